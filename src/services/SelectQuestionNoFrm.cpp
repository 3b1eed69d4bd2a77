/*
 * A modal chooser that asks which of a page's questions a report concerns. The caller sets
 * QuestionCount and calls exec. Each show started by the program refills the list with the numbers
 * 1 to QuestionCount. OK, Cancel or Escape then leave the answer in SelectedNo for the caller to
 * read once exec returns.
 */
#include "services/SelectQuestionNoFrm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TfrmSelectQustionNo::TfrmSelectQustionNo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectQustionNo"));
    setWindowTitle(QStringLiteral("选择需要反馈的题目编号"));
    // Only the title and close hints are given with CustomizeWindowHint, so the window has no
    // minimise or maximise buttons and keeps a fixed size.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    auto *label = new QLabel(QStringLiteral("题目编号："), this);
    cbbQuestionNums = new QComboBox(this);
    cbbQuestionNums->setObjectName(QStringLiteral("cbbQuestionNums"));
    cbbQuestionNums->setEditable(false);
    cbbQuestionNums->setMinimumWidth(160);
    label->setBuddy(cbbQuestionNums);
    cbbQuestionNums->setAccessibleName(QStringLiteral("题目编号"));

    bbtnOK = new QPushButton(QStringLiteral("确定"), this);
    bbtnOK->setObjectName(QStringLiteral("bbtnOK"));
    // Enter presses OK.
    bbtnOK->setDefault(true);
    bbtnCancel = new QPushButton(QStringLiteral("取消"), this);
    bbtnCancel->setObjectName(QStringLiteral("bbtnCancel"));
    connect(bbtnOK, &QPushButton::clicked, this, &TfrmSelectQustionNo::bbtnOKClick);
    connect(bbtnCancel, &QPushButton::clicked, this, &TfrmSelectQustionNo::bbtnCancelClick);

    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(cbbQuestionNums, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbtnOK);
    buttons->addWidget(bbtnCancel);
    auto *column = new QVBoxLayout(this);
    column->addLayout(row);
    column->addSpacing(12);
    column->addLayout(buttons);
    setTabOrder(cbbQuestionNums, bbtnOK);
    setTabOrder(bbtnOK, bbtnCancel);
}

void TfrmSelectQustionNo::showEvent(QShowEvent *event)
{
    // A window brought back from the task bar is shown again by the system; only
    // the program's own show starts afresh.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TfrmSelectQustionNo::keyPressEvent(QKeyEvent *event)
{
    // Escape is the Cancel button, not "closed by other means".
    if (event->key() == Qt::Key_Escape) {
        bbtnCancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmSelectQustionNo::FormShow()
{
    // Clearing first keeps a second showing from appending to the list of the first.
    cbbQuestionNums->clear();
    for (int k = 1; k <= QuestionCount; ++k)
        cbbQuestionNums->addItem(QStringLiteral("-----%1-----").arg(k, 2, 10, QLatin1Char('0')));
    // With QuestionCount 0 the list is empty and the index is -1, so OK then yields SelectedNo 0.
    cbbQuestionNums->setCurrentIndex(cbbQuestionNums->count() > 0 ? 0 : -1);
    cbbQuestionNums->setFocus();
}

void TfrmSelectQustionNo::bbtnOKClick()
{
    // The combo index is 0-based, so the first entry gives 1.
    SelectedNo = cbbQuestionNums->currentIndex() + 1;
    accept();
}

void TfrmSelectQustionNo::bbtnCancelClick()
{
    SelectedNo = -1;
    reject();
}
