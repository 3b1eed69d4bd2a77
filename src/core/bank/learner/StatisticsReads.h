#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class TdmMain;

// The reads behind the statistics page: over the bank with the learner file
// attached as "learner", from the running totals the learner file keeps at every
// event (StudyDayTally, SetTally, DayTally, QuestionTally) and from the
// markings, never from every event.
// Each read gives no value when it failed (reported once, by the data module).
namespace Bank::Statistics {

// Questions answered (right or wrong) and answered right on one study day.
struct DayTotal
{
    QDate day;
    qint64 answered = 0;
    qint64 right = 0;
};

// The answers of one question type within one item (chapter, paper, lesson).
struct PracticeRow
{
    qint64 itemId = 0;
    qint64 groupId = 0;
    QString item;
    QString moduleKey; // the toolbar key of the item's module
    qint64 typeId = 0;
    QString type;
    qint64 answered = 0;
    qint64 right = 0;
};

// An item of one module with its size and the sum of its questions' estimated
// recall (see ItemRecalls).
struct ItemRecall
{
    qint64 itemId = 0;
    qint64 groupId = 0;
    QString item;
    qint64 size = 0;
    double recallSum = 0;
};

// One marking: when, and how many questions its page held.
struct MarkingTime
{
    QDate day;
    QDateTime markedAt;
    qint64 questions = 0;
};

// One section (question type) of one marked paper.
struct SectionScore
{
    QString markingUid;
    QDateTime markedAt;
    QString paper;
    qint64 typeId = 0;
    QString type;
    int typeOrder = 0;
    qint64 questions = 0;
    qint64 right = 0;
};

// Every study day with answers, in order.
std::optional<QList<DayTotal>> DayTotals(TdmMain &dm);

// Answers from the study day `from` on (all when invalid: read from the kept
// totals of every set, much the quickest), by item and question type, for every
// set the bank still holds.
std::optional<QList<PracticeRow>> PracticeByItemAndType(TdmMain &dm, const QDate &from);

// Every item of the module with its number of questions and the sum of its
// questions' estimated recall on `today`: a question never answered counts 0; an
// answered one its smoothed accuracy, (right + 1) / (answered + 2), times a
// forgetting factor by days since it was last answered (1 within a week, 0.75
// within a month, 0.5 within three months, 0.25 after), and 0.5 of that when its
// last answer was not right.
std::optional<QList<ItemRecall>> ItemRecalls(TdmMain &dm, const QString &moduleKey, const QDate &today);

// The markings from the study day `from` on, by time.
std::optional<QList<MarkingTime>> MarkingTimes(TdmMain &dm, const QDate &from);

// The sections of every paper marked in `module` (as the markings name it) from
// `from` on (all when invalid), by time of marking and section order.
std::optional<QList<SectionScore>> SectionScores(TdmMain &dm, const QString &module, const QDate &from);

// The exam-day forecast as computed on one study day.
struct ForecastPoint
{
    QDate day;
    QDate examDay;
    double score = 0;     // expected share of the chapter questions answered right on the exam day
    double seenShare = 0; // share answered at least once
};

// The forecasts from `from` on (all when invalid), by day.
std::optional<QList<ForecastPoint>> ForecastPoints(TdmMain &dm, const QDate &from);
// Keeps the day's forecast (replacing one of the same day). True when written.
bool KeepForecast(TdmMain &dm, const ForecastPoint &point);

// The pass line the learner set for marked papers, in percent; 0 when none.
std::optional<int> PassLine(TdmMain &dm);
// Stores the pass line (0 clears it). True when written.
bool SetPassLine(TdmMain &dm, int percent);

} // namespace Bank::Statistics
