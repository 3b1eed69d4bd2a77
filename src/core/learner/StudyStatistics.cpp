/*
 * Computes the figures of the statistics page from per-day totals, marking times, practice rows,
 * recall sums, section scores, the pass line and forecasts, all read through the data module.
 * Compute reads each source in turn and returns nothing as soon as any read fails. From these it
 * derives today's and this week's summaries, the streak, a twelve-week calendar, and the days of
 * the chosen range. It also derives accuracy by type and chapter, the items with most to gain, the
 * marked papers and the exam day.
 */
#include "core/learner/StudyStatistics.h"

#include "core/Clock.h"
#include "core/ExamDate.h"
#include "core/bank/PlanReads.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>

namespace Learner::Stats {

namespace {

using namespace Bank::Statistics;

// Markings of one day no more than 30 minutes apart count as one sitting; outside a sitting, 60
// seconds are assumed per question.
constexpr qint64 SittingGapSeconds = 30 * 60;
constexpr qint64 SecondsPerQuestion = 60;
constexpr int GainsShown = 10;

double Ratio(qint64 right, qint64 answered)
{
    return answered > 0 ? double(right) / double(answered) : 0.0;
}

// Sums the practice rows by key, keeping the first row's names.
template <typename Key>
QList<Accuracy> SumBy(const QList<PracticeRow> &rows, Key key, bool items)
{
    QList<Accuracy> sums;
    QHash<qint64, qsizetype> at;
    for (const PracticeRow &r : rows) {
        const qint64 id = key(r);
        auto found = at.find(id);
        if (found == at.end()) {
            found = at.insert(id, sums.size());
            sums << Accuracy{id, items ? r.item : r.type, 0, 0, items ? r.groupId : 0, items ? r.itemId : 0};
        }
        Accuracy &a = sums[*found];
        a.answered += r.answered;
        a.right += r.right;
    }
    return sums;
}

} // namespace

// A month is the last 30 days including today and a year the last 365. All gives an invalid date,
// which Compute treats as no lower bound.
QDate RangeStart(Range range, const QDate &today)
{
    switch (range) {
    case Range::Month:
        return today.addDays(-29);
    case Range::Year:
        return today.addDays(-364);
    case Range::All:
        break;
    }
    return {};
}

// Walks the markings in the given order. A marking in the same sitting as the previous one adds
// the gap between them, never less than 0. Any other marking adds its questions at 60 seconds
// each, capped at 30 minutes. For example, 10 questions, another marking 12 minutes later the same
// day, then 40 questions two hours later give 600 + 720 + 1800 = 3120 seconds.
qint64 EstimatedSeconds(const QList<MarkingTime> &markings)
{
    qint64 seconds = 0;
    for (qsizetype i = 0; i < markings.size(); ++i) {
        const MarkingTime &m = markings.at(i);
        const bool sameSitting = i > 0 && markings.at(i - 1).day == m.day
                                 && markings.at(i - 1).markedAt.secsTo(m.markedAt) <= SittingGapSeconds;
        seconds += sameSitting ? std::max<qint64>(0, markings.at(i - 1).markedAt.secsTo(m.markedAt))
                               : std::min(m.questions * SecondsPerQuestion, SittingGapSeconds);
    }
    return seconds;
}

// Counts the run of practised days ending today, or ending yesterday when today has no answer yet,
// so the streak survives until the day's first answer. Practised yesterday and the day before but
// not today gives 2.
int Streak(const QList<DayTotal> &days, const QDate &today)
{
    QSet<QDate> practised;
    for (const DayTotal &d : days) {
        if (d.answered > 0)
            practised.insert(d.day);
    }
    QDate day = practised.contains(today) ? today : today.addDays(-1);
    int streak = 0;
    while (practised.contains(day)) {
        ++streak;
        day = day.addDays(-1);
    }
    return streak;
}

std::optional<Figures> Compute(TdmMain &dm, const Sources &sources, Range range, const QDate &today)
{
    Figures f;
    f.today = today;
    f.range = range;
    const QDate from = RangeStart(range, today);

    const auto allDays = DayTotals(dm);
    if (!allDays)
        return std::nullopt;
    f.anyAnswer = !allDays->isEmpty();
    QHash<QDate, DayTotal> byDay;
    for (const DayTotal &d : *allDays) {
        byDay.insert(d.day, d);
        f.answersOnRecord += d.answered;
    }

    // Today and this week.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    // Monday lies dayOfWeek - 1 days before today, so a Wednesday (day 3) goes back 2. Marking
    // times are read from that Monday on, and today's are picked out of them below.
    const auto markings = MarkingTimes(dm, monday);
    if (!markings)
        return std::nullopt;
    for (QDate d = monday; d <= today; d = d.addDays(1)) {
        const DayTotal t = byDay.value(d);
        f.weekSummary.answered += t.answered;
        f.weekSummary.right += t.right;
    }
    const DayTotal todays = byDay.value(today);
    f.todaySummary.answered = todays.answered;
    f.todaySummary.right = todays.right;
    f.weekSummary.seconds = EstimatedSeconds(*markings);
    QList<MarkingTime> todaysMarkings;
    for (const MarkingTime &m : *markings) {
        if (m.day == today)
            todaysMarkings << m;
    }
    f.todaySummary.seconds = EstimatedSeconds(todaysMarkings);
    f.streak = Streak(*allDays, today);

    // The calendar: twelve whole weeks, the last one this week.
    f.calendarStart = monday.addDays(-7 * 11);
    // The calendar starts 77 days before this Monday, so it covers eleven earlier weeks plus this
    // one up to today.
    for (QDate d = f.calendarStart; d <= today; d = d.addDays(1))
        f.calendar << byDay.value(d).answered;

    // Every day of the range; "all" starts at the first day on record.
    const QDate first = from.isValid() ? from : (allDays->isEmpty() ? today : allDays->first().day);
    // For All, the range starts at the first entry of the day totals, or at today when there is
    // none. Days without answers are filled in as zero totals carrying their date.
    for (QDate d = first; d <= today; d = d.addDays(1)) {
        DayTotal t = byDay.value(d);
        t.day = d;
        f.days << t;
    }

    // Where the learner is weak.
    // A range that begins on or before the first day on record holds everything:
    // the kept totals of all time answer it.
    const bool holdsAll = !from.isValid() || allDays->isEmpty() || from <= allDays->first().day;
    // When holdsAll is true an invalid date is passed, so the totals of all time are read.
    const auto practice = PracticeByItemAndType(dm, holdsAll ? QDate() : from);
    if (!practice)
        return std::nullopt;
    // Types are ordered by answers, most first, keeping read order among equals.
    f.byType = SumBy(*practice, [](const PracticeRow &r) { return r.typeId; }, false);
    std::stable_sort(f.byType.begin(), f.byType.end(),
                     [](const Accuracy &a, const Accuracy &b) { return a.answered > b.answered; });
    QList<PracticeRow> chapterRows;
    for (const PracticeRow &r : *practice) {
        if (r.moduleKey == sources.chapterModuleKey)
            chapterRows << r;
    }
    // Chapters are only the rows of the chapter module, summed by item and ordered from the
    // weakest accuracy. An item with no answers has ratio 0 and sorts among the weakest.
    f.byChapter = SumBy(chapterRows, [](const PracticeRow &r) { return r.itemId; }, true);
    std::stable_sort(f.byChapter.begin(), f.byChapter.end(), [](const Accuracy &a, const Accuracy &b) {
        return Ratio(a.right, a.answered) < Ratio(b.right, b.answered);
    });
    for (Accuracy &type : f.byType) {
        // Starts above any possible ratio, so the type's first chapter row is always taken. A
        // later row replaces it only when strictly weaker, leaving the type's link on its weakest
        // chapter item.
        double weakest = 2.0;
        for (const PracticeRow &r : chapterRows) {
            if (r.typeId == type.id && Ratio(r.right, r.answered) < weakest) {
                weakest = Ratio(r.right, r.answered);
                type.openGroupId = r.groupId;
                type.openItemId = r.itemId;
            }
        }
    }

    const auto recalls = ItemRecalls(dm, sources.chapterModuleKey, today);
    if (!recalls)
        return std::nullopt;
    for (const ItemRecall &r : *recalls) {
        if (r.size <= 0)
            continue;
        // The gain is the part of the item not yet recalled, in questions: 40 questions with a
        // mean recall of 0.75 give 10. Items with no size are skipped, and only the ten largest
        // gains are kept.
        const double mean = std::clamp(r.recallSum / double(r.size), 0.0, 1.0);
        f.gains << Gain{r.itemId, r.groupId, r.item, r.size, mean, double(r.size) * (1.0 - mean)};
    }
    std::stable_sort(f.gains.begin(), f.gains.end(), [](const Gain &a, const Gain &b) { return a.gain > b.gain; });
    if (f.gains.size() > GainsShown)
        f.gains.resize(GainsShown);

    // Marked papers.
    const auto scores = SectionScores(dm, sources.examModule, from);
    if (!scores)
        return std::nullopt;
    QMap<int, QString> sectionOrder;
    QString paperUid;
    for (const SectionScore &s : *scores) {
        // Scores of one marking form one paper only while they come in a row; a change of marking
        // uid starts a new paper.
        if (f.papers.isEmpty() || s.markingUid != paperUid) {
            paperUid = s.markingUid;
            Paper p;
            p.markedAt = s.markedAt;
            p.name = s.paper;
            f.papers << p;
        }
        const QString name = s.type.isEmpty() ? QStringLiteral("其他") : s.type;
        Paper &p = f.papers.last();
        p.sections << Section{name, s.questions, s.right};
        p.questions += s.questions;
        p.right += s.right;
        if (!sectionOrder.values().contains(name))
            sectionOrder.insert(s.typeOrder * 1000 + int(sectionOrder.size()), name);
    }
    f.sections = sectionOrder.values();
    const auto passLine = PassLine(dm);
    if (!passLine)
        return std::nullopt;
    f.passLine = *passLine;

    const auto forecasts = ForecastPoints(dm, from);
    if (!forecasts)
        return std::nullopt;
    f.forecasts = *forecasts;

    // The exam day.
    if (const auto text = Bank::ExamDateText(dm); text && !text->isEmpty()) {
        // The exam day is filled only when a non-empty date text parses; otherwise it keeps its
        // default.
        if (const auto exam = ExamDate::Parse(*text)) {
            f.examDay = exam->date();
            f.daysLeft = ExamDate::DaysLeft(*exam, Clock::now());
        }
    }
    return f;
}

} // namespace Learner::Stats
