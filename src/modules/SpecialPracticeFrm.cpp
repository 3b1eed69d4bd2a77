/*
 * Adds three groups to the base tab's side bar and serves their pages alongside the chapter pages:
 * today's plan, inserted ahead of the wrong-answer review group, and the flagged questions, added
 * last. When opened, each of these groups is filled from learner-file reads with one item per
 * category type, and every click goes through ReviewItemClick. ShowCurrentItem then writes either
 * a chapter page or a review page built from the current item's question sets. A DayPlanService,
 * made once, reports new plans to todayPlanned, which refills or recounts today's group but holds
 * back while a click is still running. Page reports named "history" open one question's answer
 * record in a message window.
 */
#include "modules/SpecialPracticeFrm.h"

#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/VellumError.h"
#include "core/bank/QuestionReads.h"
#include "core/Clock.h"
#include "core/bank/learner/FlagStatements.h"
#include "core/bank/learner/MemoryStatements.h"
#include "core/learner/LearnerFile.h"
#include "core/srs/DayPlanService.h"
#include "modules/DayPlanRequest.h"
#include "core/srs/QuestionOutlook.h"
#include "shell/markup/MarkingHistory.h"
#include "shell/markup/QuestionHistory.h"
#include "services/ShowMessageFrm.h"
#include "shell/markup/QuestionPages.h"
#include "shell/page/QuestionPage.h"
#include "shell/widgets/GroupBar.h"

#include <QTimer>
#include <utility>

TfrmSpecialPractice::TfrmSpecialPractice(QWidget *parent) : TfrmBaseTab(parent)
{
    setObjectName(QStringLiteral("frmSpecialPractice"));
}

// Items are told apart only by their group's caption, and a null item belongs to none of the three
// groups.
bool TfrmSpecialPractice::isReviewItem(const BarItem *item) const
{
    return item && item->group()->Caption() == ReviewGroupCaption;
}

bool TfrmSpecialPractice::isFlaggedItem(const BarItem *item) const
{
    return item && item->group()->Caption() == FlaggedGroupCaption;
}

bool TfrmSpecialPractice::isTodayItem(const BarItem *item) const
{
    return item && item->group()->Caption() == TodayGroupCaption;
}

// Returns the first group with today's caption, or nullptr before FillSideBar has added one.
BarGroup *TfrmSpecialPractice::todayGroup() const
{
    for (BarGroup *group : grbrLeft->groups()) {
        if (group->Caption() == TodayGroupCaption)
            return group;
    }
    return nullptr;
}

void TfrmSpecialPractice::FillSideBar()
{
    // The base fill runs first so that the review group exists and today's group can be inserted
    // ahead of it.
    TfrmBaseTab::FillSideBar();
    // Today's plan and the flags live in the learner file, not in the bank's category tree.
    BarGroup *review = nullptr;
    for (BarGroup *group : grbrLeft->groups()) {
        if (group->Caption() == ReviewGroupCaption)
            review = group;
    }
    BarGroup *today = grbrLeft->insertGroup(TodayGroupCaption, review);
    today->DividerVisible = true;
    bindGroup(today);
    BarGroup *group = grbrLeft->addGroup(FlaggedGroupCaption);
    group->DividerVisible = true;
    bindGroup(group);
    // The service and its connection are made only on the first fill, so filling the side bar
    // again adds no second service and no second connection.
    if (!m_dayPlan) {
        m_dayPlan = new Srs::DayPlanService(this);
        connect(m_dayPlan, &Srs::DayPlanService::planned, this, &TfrmSpecialPractice::todayPlanned);
    }
}

bool TfrmSpecialPractice::CanChangeItem(BarItem *item)
{
    // The learner is asked about losing answers only when the base tab already allows the change.
    return TfrmBaseTab::CanChangeItem(item) && AskBeforeLosingAnswers(QStringLiteral("切换章节清除当前的答题，是否继续？"));
}

void TfrmSpecialPractice::ShowCurrentItem()
{
    if (isReviewItem(CurrentItem) || isFlaggedItem(CurrentItem) || isTodayItem(CurrentItem)) {
        // A reloaded page while a review type is current shows that review again.
        ShowReview();
        return;
    }
    TfrmBaseTab::ShowCurrentItem();
    if (!CurrentItem)
        return;

    // A failed read (nullopt) leaves the page as the base tab showed it.
    const auto sets = Bank::ChapterSets(*dmMain, CurrentItem->Tag);
    if (!sets)
        return;
    // Each set's sub key feeds the history rows, which are added before the page is written.
    QStringList subs;
    for (const Bank::QuestionSet &set : std::as_const(*sets))
        subs << set.sub;
    AddHistoryRows(subs);
    page().write(Markup::ChapterPage(*sets));
}

namespace {

// The study day in ISO form is the key for every day-plan read.
QString todayDay()
{
    return Learner::StudyDay(Clock::now()).toString(Qt::ISODate);
}

// A type with text "Choice" and 12 left gives "Choice (12)". recountToday and ShowReview cut at "
// (" to get the text back.
QString planCaption(const Bank::PlanType &type)
{
    return QStringLiteral("%1 (%2)").arg(type.text).arg(type.left);
}

} // namespace

void TfrmSpecialPractice::OpenGroup(BarGroup *group)
{
    // Keeps a failed read (nullopt) apart from an empty list, so fillTypeGroup shows its note only
    // for a real empty result.
    const auto typeItems = [](const std::optional<QList<Bank::ReviewType>> &types) -> std::optional<QList<TypeItem>> {
        if (!types)
            return std::nullopt;
        QList<TypeItem> items;
        for (const Bank::ReviewType &type : *types)
            items << TypeItem{type.id, type.text};
        return items;
    };
    if (group->Caption() == TodayGroupCaption) {
        // The stored plan is listed right away; the planned signal later brings todayPlanned with
        // any new plan.
        fillTodayGroup(group);
        // The plan on record shows at once; a new day, budget or exam date plans again.
        if (dmMain && m_dayPlan)
            RequestDayPlan(*dmMain, *m_dayPlan);
    } else if (group->Caption() == FlaggedGroupCaption) {
        fillTypeGroup(group, typeItems(Bank::FlaggedTypes(*dmMain)),
                      {QStringLiteral("暂无标记的题目"), QStringLiteral("点击题目右上角的“标记”按钮，题目会按题型列在这里")});
    } else if (group->Caption() == ReviewGroupCaption) {
        fillTypeGroup(group, typeItems(Bank::ReviewTypes(*dmMain)),
                      {QStringLiteral("暂无答错的题目"), QStringLiteral("批阅后答错的题目会按题型列在这里")});
    } else {
        TfrmBaseTab::OpenGroup(group);
    }
}

void TfrmSpecialPractice::fillTypeGroup(BarGroup *group, const std::optional<QList<TypeItem>> &types, const EmptyNote &empty)
{
    // The current item is cleared before its group is emptied, so it never names an item that the
    // clear removes.
    if (CurrentItem && group->contains(CurrentItem))
        CurrentItem = nullptr;
    group->clearItems();
    // On a failed read the group stays empty, with no note.
    if (!types)
        return;
    if (types->isEmpty()) {
        // Say so, rather than leave the learner in front of an empty list.
        BarItem *note = group->addItem(empty.text, 0, -1);
        note->setFlags(Qt::ItemIsEnabled);
        note->setToolTip(empty.tip);
        return;
    }
    for (const TypeItem &type : *types) {
        BarItem *item = group->addItem(type.caption, type.id, 0);
        item->OnClick = [this](BarItem *clicked) { ReviewItemClick(clicked); };
        // The first type item becomes current when none is current.
        if (!CurrentItem)
            CurrentItem = item;
    }
}

void TfrmSpecialPractice::fillTodayGroup(BarGroup *group)
{
    const std::optional<QList<Bank::PlanType>> types = Bank::DayPlanTypes(*dmMain, todayDay());
    std::optional<QList<TypeItem>> items;
    if (types) {
        items.emplace();
        for (const Bank::PlanType &type : *types)
            items->append({type.id, planCaption(type)});
    }
    const Srs::DayPlan &plan = m_dayPlan->last();
    // The stored plan counts only when it succeeded and was made for today's study day.
    const bool planned = plan.ok && plan.today == Learner::StudyDay(Clock::now());
    EmptyNote empty{QStringLiteral("今日复习安排中…"), QStringLiteral("按考试日期和每天题数安排今天要做的题目")};
    // With a plan for today, an exam day that is not after today asks for an exam date; any other
    // empty plan means today is done. Without such a plan the note says the plan is still being
    // made.
    if (planned && plan.today >= plan.examDay)
        empty = {QStringLiteral("请先设置考试日期"), QStringLiteral("在“学习计划”中设置考试日期后，这里会安排每天的复习")};
    else if (planned)
        empty = {QStringLiteral("今日复习已完成"), QStringLiteral("今天安排的题目都已批阅，明天会有新的安排")};
    fillTypeGroup(group, items, empty);
}

void TfrmSpecialPractice::todayPlanned()
{
    // The refill would replace the clicked item while its click is still running, so it is noted
    // here and run by ReviewItemClick at the end.
    if (m_clicksInProgress > 0) {
        m_planArrivedDuringClick = true;
        return;
    }
    BarGroup *group = todayGroup();
    // A closed group is left alone; opening it fills it from the stored plan.
    if (!group || !group->isOpen())
        return;
    // A page of the group being answered stays; only its counts change.
    if (CurrentItem && group->contains(CurrentItem) && CurrentItem->Tag != 0)
        recountToday();
    else
        fillTodayGroup(group);
}

void TfrmSpecialPractice::recountToday()
{
    BarGroup *group = todayGroup();
    if (!group || group->itemCount() == 0)
        return;
    const std::optional<QList<Bank::PlanType>> types = Bank::DayPlanTypes(*dmMain, todayDay());
    if (!types)
        return;
    // Notes (tag 0) are skipped. A caption "Choice (12)" becomes "Choice (11)" when the plan now
    // has 11 left. A type that has gone from the plan keeps its text with the count of a default
    // PlanType.
    for (int i = 0; i < group->itemCount(); ++i) {
        BarItem *item = group->item(i);
        if (item->Tag == 0)
            continue;
        Bank::PlanType left;
        left.text = item->Caption().section(QStringLiteral(" ("), 0, 0);
        for (const Bank::PlanType &type : *types) {
            if (type.id == item->Tag)
                left = type;
        }
        item->setText(planCaption(left));
    }
}

void TfrmSpecialPractice::PageReported(const QString &name, const QString &value)
{
    // Any other report goes to the base tab.
    if (name != QLatin1String("history")) {
        TfrmBaseTab::PageReported(name, value);
        return;
    }
    // A value that is not a plain integer is ignored.
    if (!History::IsPlainInteger(value))
        return;
    // The message window runs its own loop: not inside the page's report.
    const qint64 id = value.toLongLong();
    // The zero-delay timer shows the window after the report's handler has returned.
    QTimer::singleShot(0, this, [this, id] { ShowQuestionHistory(id); });
}

bool TfrmSpecialPractice::ShowQuestionHistory(qint64 questionId)
{
    // The history needs the database and an open learner file.
    if (!dmMain || !dmMain->SQLiteDB || dmMain->LearnerPath().isEmpty()) {
        ShowMessageWindow(TfrmShowMessage::SystemNotice, QStringLiteral("学习记录文件没有打开，无法显示作答记录。"));
        return false;
    }
    try {
        // One question's answers, replayed: quick on the interface thread.
        const QDate today = Learner::StudyDay(Clock::now());
        // The outlook runs up to the stored exam day, worked out from today's study day.
        const Srs::QuestionOutlook outlook = Srs::OutlookOf(*dmMain->SQLiteDB, questionId, today, StoredExamDay(*dmMain, today));
        const auto question = Bank::QuestionForReport(*dmMain, questionId);
        // The first row's question text is shown; with no rows, or an empty list, the text is
        // empty.
        const QString text = question && !question->isEmpty() ? question->constFirst().question.text : QString();
        ShowMessageWindow(TfrmShowMessage::SystemNotice, Markup::QuestionHistoryHtml(outlook, text));
        return true;
    } catch (const VellumError &error) {
        TryWriteLog(QStringLiteral("The history of question %1 could not be read: %2").arg(questionId).arg(error.message()));
        ShowMessageWindow(TfrmShowMessage::SystemNotice, QStringLiteral("这道题的作答记录暂时无法读取。"));
        return false;
    }
}

void TfrmSpecialPractice::MarkPaper()
{
    // Counts are redone only when this call first marks the paper, not when the paper was already
    // marked.
    const bool wasMarked = Marked;
    TfrmBaseTab::MarkPaper();
    // The marking is in the kept memory state: the counts follow at once.
    if (!wasMarked && Marked)
        recountToday();
}

void TfrmSpecialPractice::ReviewItemClick(BarItem *item)
{
    // The click may wait on the page (does it hold answers?), and a day plan that
    // arrives meanwhile would refill the group under the clicked item: it waits
    // for the click to end.
    ++m_clicksInProgress;
    ItemClick(item);
    // At most one todayPlanned runs, and only once the last click has ended; the flag is reset in
    // the same step.
    if (--m_clicksInProgress == 0 && std::exchange(m_planArrivedDuringClick, false))
        todayPlanned();
}

// Today's items read by day and type, flagged items by type; every other item is read as a review
// type.
std::optional<QList<Bank::QuestionSet>> TfrmSpecialPractice::setsOf(const BarItem *item)
{
    if (isTodayItem(item))
        return Bank::DayPlanSets(*dmMain, todayDay(), item->Tag);
    if (isFlaggedItem(item))
        return Bank::FlaggedSets(*dmMain, item->Tag);
    return Bank::ReviewSets(*dmMain, item->Tag);
}

// Items outside the three groups always have a page. A group item with a failed or empty read
// shows a notice and returns false.
bool TfrmSpecialPractice::HasPageFor(BarItem *item)
{
    if (isTodayItem(item)) {
        const auto sets = setsOf(item);
        if (sets && !sets->isEmpty())
            return true;
        ShowMessageWindow(TfrmShowMessage::SystemNotice, QStringLiteral("该题型今天的复习已经完成！"));
        return false;
    }
    if (isFlaggedItem(item)) {
        const auto sets = Bank::FlaggedSets(*dmMain, item->Tag);
        if (sets && !sets->isEmpty())
            return true;
        ShowMessageWindow(TfrmShowMessage::SystemNotice, QStringLiteral("该题型下已经没有标记的题目！"));
        return false;
    }
    if (!isReviewItem(item))
        return true;
    const auto sets = Bank::ReviewSets(*dmMain, item->Tag);
    if (sets && !sets->isEmpty())
        return true;
    ShowMessageWindow(TfrmShowMessage::SystemNotice, QStringLiteral("该分类下已经没有错题！"));
    return false;
}

void TfrmSpecialPractice::ShowReview()
{
    // The base tab's work runs first. The title drops the count, so "Choice (12)" becomes
    // "Choice".
    TfrmBaseTab::ShowCurrentItem();
    if (!CurrentItem)
        return;
    const auto sets = setsOf(CurrentItem);
    if (!sets)
        return;
    const QString title = CurrentItem->Caption().section(QStringLiteral(" ("), 0, 0);
    page().write(Markup::ReviewPage(QString::number(CurrentItem->Tag), title, *sets));
}
