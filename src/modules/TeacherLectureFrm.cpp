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
    TfrmBaseTab::ShowCurrentItem();
    if (!CurrentItem)
        return;

    // A failed read has been reported by the read itself.
    const auto texts = Bank::LessonTextsOf(*dmMain, CurrentItem->Tag);
    // A lesson without lecture texts is not shown at all.
    if (!texts || texts->isEmpty())
        return;
    // Each sub-category enters the practice history before its questions are read.
    const auto exercises = Bank::LessonExercises(*dmMain, CurrentItem->Tag, [this](const QString &sub) { AddHistoryRows(sub); });
    if (!exercises)
        return;
    page().write(Markup::LecturePage(texts->first(), *exercises));
}
