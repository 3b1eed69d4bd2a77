#pragma once

#include <QList>
#include <QString>

#include <optional>

class TSQLiteDatabase;

// The bank's side of moving progress between computers (export and import of
// core/learner/ProgressTransfer): the exam date, the plan's done marks and the
// practice counters of the bank open as "main". Values are bound; every
// statement raises VellumError on failure.
namespace Bank {

// The counters of one question of one set (MedicalOPHistory).
struct CounterRow
{
    qint64 questionId = 0;
    qint64 subCategory = 0;
    qint64 right = 0; // YD
    qint64 wrong = 0; // CD
    qint64 last = 0;  // Ext2: 0 none, 1 right, 2 wrong
};

// Whether the bank has the table (a bank of another make may lack one).
bool BankHasTable(TSQLiteDatabase &db, const QString &table);

QString ReadExamDateValue(TSQLiteDatabase &db);
QList<qint64> ReadPlansDone(TSQLiteDatabase &db);
// Every counter that is not all zero, by question and set.
QList<CounterRow> ReadPractisedCounters(TSQLiteDatabase &db);
std::optional<CounterRow> ReadCounter(TSQLiteDatabase &db, qint64 questionId, qint64 subCategory);

// Whether the bank holds the question (in any set, or in the set given).
bool BankHoldsQuestion(TSQLiteDatabase &db, qint64 questionId);
bool BankHoldsQuestionInSet(TSQLiteDatabase &db, qint64 questionId, qint64 subCategory);

void InsertCounter(TSQLiteDatabase &db, const CounterRow &counter);
void UpdateCounter(TSQLiteDatabase &db, const CounterRow &counter);
// Marks the plan entry done; the number of rows that were not yet.
qint64 MarkPlanDone(TSQLiteDatabase &db, qint64 studyPlanId);
// Sets the exam date; true when it changed.
bool WriteExamDateValue(TSQLiteDatabase &db, const QString &date);

} // namespace Bank
