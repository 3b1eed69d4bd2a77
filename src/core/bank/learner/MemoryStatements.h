#pragma once

#include "core/bank/BankRows.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

class TdmMain;
class TSQLiteDatabase;

// The memory model's kept state in the learner file (attached to the bank's
// connection as "learner"): one row per question answered, the model's
// parameters and the answers the state was made from, and the day's plan of
// 今日复习. Values are bound; every statement raises VellumError on failure
// unless it says otherwise.
namespace Bank {

struct MemoryStateRow
{
    qint64 questionId = 0;
    double stability = 0.0;
    double difficulty = 0.0;
    QString firstDay; // ISO dates
    QString lastDay;
    int answers = 0;
    int lapses = 0;
    bool lastRight = false;
};

// What the kept state was made from: the right and wrong answers on record it
// covers, the last moment applied, the parameters (as text) and the review counts.
struct MemoryModelRow
{
    qint64 events = 0;
    qint64 lastAtMs = 0;
    QString weights;
    int reviews = 0;
    int reviewsAtFit = 0;
};

// Right and wrong answers on record, from the running totals (a few rows a day).
qint64 AnsweredEventCount(TSQLiteDatabase &db);

// Nothing when the state was never made (or the file predates it).
std::optional<MemoryModelRow> ReadMemoryModel(TSQLiteDatabase &db);
void WriteMemoryModel(TSQLiteDatabase &db, const MemoryModelRow &row);
// Marks the kept state as not matching the answers: the next reader rebuilds it.
void ForgetMemoryModel(TSQLiteDatabase &db);

QList<MemoryStateRow> ReadMemoryStates(TSQLiteDatabase &db);
// The rows of the given questions (missing ones have none).
QHash<qint64, MemoryStateRow> ReadMemoryStatesOf(TSQLiteDatabase &db, const QList<qint64> &questionIds);
void WriteMemoryState(TSQLiteDatabase &db, const MemoryStateRow &row);
void ClearMemoryStates(TSQLiteDatabase &db);

// The day's plan of 今日复习 (study day as ISO date), in the order to study it,
// made on `basis` (the exam day and the budget as text): nothing when the plan
// on record was made for another day or basis.
std::optional<QList<qint64>> ReadDayPlan(TSQLiteDatabase &db, const QString &studyDay, const QString &basis);
// Replaces the plan of `studyDay` and drops the plans of earlier days.
void WriteDayPlan(TSQLiteDatabase &db, const QString &studyDay, const QString &basis, const QList<qint64> &questionIds);

// One answer of a question's history, oldest first.
struct QuestionAnswerRow
{
    QString answeredAtUtc;
    QString studyDay;
    int outcome = 0; // 1 right, 2 wrong, 3 unanswered
    QString module;
};
QList<QuestionAnswerRow> QuestionAnswers(TSQLiteDatabase &db, qint64 questionId);

// 今日复习 by category type: the types holding questions of `studyDay`'s plan not
// yet answered that day, each with their number (ReviewType::text is the type's
// name; the count is separate).
struct PlanType
{
    int id = 0;
    QString text;
    int left = 0;
};
QList<PlanType> ReadDayPlanTypes(TSQLiteDatabase &db, const QString &studyDay);
std::optional<QList<PlanType>> DayPlanTypes(TdmMain &dm, const QString &studyDay);
// The sets of a category type holding questions of the day's plan not yet
// answered that day: a set with a passage whole, any other with those questions only.
std::optional<QList<QuestionSet>> DayPlanSets(TdmMain &dm, const QString &studyDay, qint64 categoryTypeId);

} // namespace Bank
