#pragma once

#include "core/bank/learner/StatisticsReads.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class TdmMain;

// The figures of the statistics page, computed from the reads of
// Bank::Statistics: what was done today and this week, where the learner is
// weak, the marked papers and the days to the exam.
namespace Learner::Stats {

enum class Range { Month, Year, All }; // the last 30 days, the last 365 days, everything

// The first study day of the range ending today; invalid for All.
QDate RangeStart(Range range, const QDate &today);

struct Summary
{
    qint64 answered = 0;
    qint64 right = 0;
    qint64 seconds = 0; // estimated from the markings (see EstimatedSeconds)
};

struct Accuracy
{
    qint64 id = 0; // item or type id
    QString name;
    qint64 answered = 0;
    qint64 right = 0;
    // The chapter a click opens: the item itself, or for a type the chapter of
    // the chapter module with the lowest accuracy in that type; 0 when none.
    qint64 openGroupId = 0;
    qint64 openItemId = 0;
};

struct Gain
{
    qint64 itemId = 0;
    qint64 groupId = 0;
    QString name;
    qint64 size = 0;
    double meanRecall = 0;
    double gain = 0; // size × (1 − mean recall)
};

struct Section
{
    QString name;
    qint64 questions = 0;
    qint64 right = 0;
};

struct Paper
{
    QDateTime markedAt;
    QString name;
    QList<Section> sections; // by section order
    qint64 questions = 0;
    qint64 right = 0;
};

struct Figures
{
    QDate today;
    Range range = Range::Month;
    bool anyAnswer = false; // anything on record at all
    qint64 answersOnRecord = 0; // answered, right or wrong, on every day
    Summary todaySummary;
    Summary weekSummary;     // from this week's Monday on
    int streak = 0;          // study days in a row up to today (or yesterday, before today's first answer)
    QDate calendarStart;     // the Monday eleven weeks before this week's
    QList<qint64> calendar;  // answered per day from calendarStart to today
    QList<Bank::Statistics::DayTotal> days; // every day of the range up to today, zeros included
    QList<Accuracy> byType;    // by type, most answered first
    QList<Accuracy> byChapter; // items of the chapter module, lowest accuracy first
    QList<Gain> gains;         // the chapter module's items by gain, largest first (at most ten)
    QList<Paper> papers;       // marked papers of the range, by time
    QStringList sections;      // the papers' section names, in section order
    int passLine = 0;          // percent; 0 when none is set
    std::optional<int> daysLeft;
    QDate examDay;
    QList<Bank::Statistics::ForecastPoint> forecasts; // the exam-day forecast of each day of the range that has one
    // Filled in by the page's owner once the memory model has run (it takes a
    // while on a large file): reviews falling due on each of the next 30 days
    // (overdue ones on the first), or that it is still being computed.
    QList<int> dueNext30;
    bool readinessPending = false;
};

// Seconds spent on the day's markings (in time order): the time since the
// previous marking of the same day when that is at most 30 minutes, else one
// minute a question up to 30 minutes (the first page of a sitting).
qint64 EstimatedSeconds(const QList<Bank::Statistics::MarkingTime> &markings);

// Days in a row with answers, ending today, or yesterday when today has none yet.
int Streak(const QList<Bank::Statistics::DayTotal> &days, const QDate &today);

// Where the data lives for the figures: the chapter module's key (chapters and
// gains) and the name the markings give the exam module (papers).
struct Sources
{
    QString chapterModuleKey;
    QString examModule;
};

// All figures of the range, read now; none when a read failed (reported).
std::optional<Figures> Compute(TdmMain &dm, const Sources &sources, Range range, const QDate &today);

} // namespace Learner::Stats
