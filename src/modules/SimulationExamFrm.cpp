#include "modules/SimulationExamFrm.h"

#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/VellumError.h"
#include "core/bank/ExamReads.h"
#include "shell/markup/ExamPage.h"
#include "shell/page/QuestionPage.h"
#include "shell/widgets/GroupBar.h"

TfrmSimulationExam::TfrmSimulationExam(QWidget *parent) : TfrmBaseTab(parent)
{
    setObjectName(QStringLiteral("frmSimulationExam"));
}

bool TfrmSimulationExam::CanChangeItem(BarItem *item)
{
    return TfrmBaseTab::CanChangeItem(item) && AskBeforeLosingAnswers(QStringLiteral("切换章节清除当前的答题，是否继续？"));
}

void TfrmSimulationExam::ShowCurrentItem()
{
    if (!CurrentItem)
        return;

    // Read first, switch after: a paper that cannot be read leaves the page on
    // screen current, with its marking. Each sub-category enters the practice
    // history before its questions are read; a failed read has been reported by
    // the read itself.
    const auto sections = Bank::ExamPaper(*dmMain, CurrentItem->Tag, [this](const QString &sub) { AddHistoryRows(sub); });
    if (!sections)
        return;
    TfrmBaseTab::ShowCurrentItem();
    page().write(Markup::ExamPage(*sections));
}
