#include "modules/ContactUsFrm.h"

#include "shell/markup/InfoPages.h"

#include <QBoxLayout>

TfrmContactUs::TfrmContactUs(QWidget *parent) : TfrmExamGuide(parent)
{
    setObjectName(QStringLiteral("frmContactUs"));
    // Unlike the exam guide, the bottom panel keeps its own height at the foot of
    // the column; the group bar stays at the top.
    if (auto *left = qobject_cast<QBoxLayout *>(rsplBaseMain->layout())) {
        left->setStretchFactor(pnelLeftButtom, 0);
        left->insertStretch(left->indexOf(pnelLeftButtom), 1);
    }
    pnelLeftButtom->setFixedHeight(114);
}

QString TfrmContactUs::InfoDocument(const QString &storedPage) const
{
    return Markup::ContactPageDocument(storedPage);
}
