/*
 * Builds a modal date dialog in code that moves a date between the public ExamDate field and the
 * picker. The caller sets ExamDate, shows the dialog and reads ExamDate back after OK. The first
 * show after construction, or after the dialog has ended, copies ExamDate into the picker and
 * centres the dialog on the opener's window. A show while the dialog is still open leaves the
 * picker alone. OK stores the picked day and accepts; Cancel rejects and leaves ExamDate as it
 * was.
 */
#include "modules/SetExamTimeFrm.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSetExamTime::TfrmSetExamTime(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSetExamTime"));
    setWindowTitle(QStringLiteral("设置考试时间"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(24, 20, 24, 18);
    root->setSpacing(14);
    auto *tip = new QLabel(QStringLiteral("请在此设置准确的考试时间"), this);
    tip->setObjectName(QStringLiteral("lblTip"));
    root->addWidget(tip);

    auto *row = new QHBoxLayout;
    auto *caption = new QLabel(QStringLiteral("考试时间"), this);
    caption->setObjectName(QStringLiteral("lblExamTime"));
    dateExamTime = new QDateEdit(this);
    dateExamTime->setObjectName(QStringLiteral("dateExamTime"));
    dateExamTime->setDisplayFormat(QStringLiteral("yyyy年MM月dd日"));
    dateExamTime->setCalendarPopup(true);
    dateExamTime->setMinimumWidth(160);
    caption->setBuddy(dateExamTime);
    dateExamTime->setAccessibleName(QStringLiteral("考试时间"));
    row->addWidget(caption);
    row->addWidget(dateExamTime, 1);
    root->addLayout(row);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bbtnOK = new QPushButton(QStringLiteral("确定"), this);
    bbtnOK->setObjectName(QStringLiteral("bbtnOK"));
    bbtnOK->setDefault(true);
    bbtnCancel = new QPushButton(QStringLiteral("取消"), this);
    bbtnCancel->setObjectName(QStringLiteral("bbtnCancel"));
    buttons->addWidget(bbtnOK);
    buttons->addWidget(bbtnCancel);
    root->addLayout(buttons);

    setTabOrder(dateExamTime, bbtnOK);
    setTabOrder(bbtnOK, bbtnCancel);
    connect(bbtnOK, &QPushButton::clicked, this, [this] { bbtnOKClick(); });
    connect(bbtnCancel, &QPushButton::clicked, this, [this] { bbtnCancelClick(); });
    // A fixed dialog border: the dialog keeps the size its contents ask for.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmSetExamTime::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show of each opening reloads the date and recentres; done() sets the flag
    // again.
    if (!m_opensAnew)
        return;
    m_opensAnew = false;
    FormShow();
    // Centred on the window that opened it.
    if (QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr)
        move(owner->frameGeometry().center() - rect().center());
}

void TfrmSetExamTime::done(int result)
{
    // Set before QDialog::done hides the dialog, so the next show reloads ExamDate whichever of
    // OK, Cancel or a close ended it.
    m_opensAnew = true;
    QDialog::done(result);
}

void TfrmSetExamTime::closeEvent(QCloseEvent *event)
{
    // FormCloseQuery returns true here, so the close goes ahead; a false result would keep the
    // dialog open.
    if (FormCloseQuery())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void TfrmSetExamTime::FormShow()
{
    dateExamTime->setDate(ExamDate.date());
    dateExamTime->setFocus();
}

void TfrmSetExamTime::bbtnOKClick()
{
    // Only the day is kept and the time is set to 00:00: picking 15 June gives 15 June 00:00
    // whatever time ExamDate held before.
    ExamDate = QDateTime(dateExamTime->date(), QTime(0, 0));
    accept();
}

void TfrmSetExamTime::bbtnCancelClick()
{
    reject();
}

bool TfrmSetExamTime::FormCloseQuery()
{
    return true;
}
