#include "modules/TeacherLectureFrm.h"

#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/VellumError.h"
#include "core/bank/LectureReads.h"
#include "shell/markup/LecturePage.h"
#include "shell/page/QuestionPage.h"
#include "shell/widgets/GroupBar.h"

TfrmTeacher_Lecture::TfrmTeacher_Lecture(QWidget *parent) : TfrmBaseTab(parent)
{
    setObjectName(QStringLiteral("frmTeacher_Lecture"));
}

bool TfrmTeacher_Lecture::CanChangeItem(BarItem *item)
{
    return TfrmBaseTab::CanChangeItem(item) && AskBeforeLosingAnswers(QStringLiteral("切换章节清除当前的答题，是否继续？"));
}

void TfrmTeacher_Lecture::ShowCurrentItem()
{
    if (!CurrentItem)
        return;

    // Read first, switch after: a lesson that cannot be read (or has no texts)
    // leaves the page on screen current, with its marking. A failed read has been
    // reported by the read itself.
    const auto texts = Bank::LessonTextsOf(*dmMain, CurrentItem->Tag);
    if (!texts)
        return;
    if (texts->isEmpty()) {
        ShowMessageWindow(TfrmShowMessage::SystemNotice, QStringLiteral("本课没有讲解内容！"));
        return;
    }
    // Every set of the lesson enters the practice history, in one transaction.
    const auto exercises = Bank::LessonExercises(*dmMain, CurrentItem->Tag);
    if (!exercises)
        return;
    QStringList subs;
    for (const Bank::QuestionSet &set : *exercises)
        subs << set.sub;
    AddHistoryRows(subs);
    TfrmBaseTab::ShowCurrentItem();
    page().write(Markup::LecturePage(texts->first(), *exercises));
}
