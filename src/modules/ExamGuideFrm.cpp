#include "modules/ExamGuideFrm.h"

#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/VellumError.h"
#include "core/bank/InfoReads.h"
#include "core/gui/HtmlBridge.h"
#include "shell/widgets/GroupBar.h"

#include <QBoxLayout>

TfrmExamGuide::TfrmExamGuide(QWidget *parent) : TfrmBaseTab(parent)
{
    setObjectName(QStringLiteral("frmExamGuide"));
    // No template page is loaded, so these keep their initial values: no answer
    // tools in the title bar, the word lookup below the groups.
    ShowFinishButtons = false;
    ShowToolButtons = false;
    // The group bar keeps to the top of the left column; the panel below it
    // takes the rest of the column.
    if (auto *left = qobject_cast<QBoxLayout *>(rsplBaseMain->layout())) {
        left->setStretchFactor(grbrLeft, 0);
        left->setAlignment(grbrLeft, Qt::AlignTop);
        left->setStretchFactor(pnelLeftButtom, 1);
    }
    pnelLeftButtom->setMinimumHeight(114);
    pnelLeftButtom->setMaximumHeight(QWIDGETSIZE_MAX);
}

void TfrmExamGuide::OpenGroup(BarGroup *group)
{
    CurrentGroup = group;
    ShowInfoGroup(group);
}

void TfrmExamGuide::LoadTemplate() {}

void TfrmExamGuide::GroupsLoaded()
{
    TfrmBaseTab::GroupsLoaded();
    // Room for the group captions only: a group here stands for a page and never
    // lists items, so its (empty) item list takes no room when it opens.
    for (BarGroup *group : grbrLeft->groups())
        group->itemList()->setMaximumHeight(0);
    grbrLeft->setFixedHeight(static_cast<int>(grbrLeft->groups().size()) * grbrLeft->captionHeight());
    if (CurrentGroup)
        ShowInfoGroup(CurrentGroup);
}

void TfrmExamGuide::ShowInfoGroup(BarGroup *group)
{
    SetTitle(group->Caption());
    LoadInfoPage(GetInfoID(group->Hint));
}

void TfrmExamGuide::LoadInfoPage(const QString &infoId)
{
    const std::optional<QString> stored = Bank::InfoPage(*dmMain, infoId);
    if (!stored)
        return;
    WBLoadHTML(wbHTMLContainer, InfoDocument(*stored));
}

QString TfrmExamGuide::InfoDocument(const QString &storedPage) const
{
    return storedPage;
}
