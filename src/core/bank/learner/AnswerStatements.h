#pragma once

#include <QList>
#include <QString>

class TSQLiteDatabase;

// The answers on record in the learner file, attached to the bank's connection
// as "learner": one row per marking, one per question of it. Values are bound;
// every statement raises VellumError on failure.
namespace Bank {

struct MarkingRow
{
    QString uid;
    QString markedAtUtc; // ISO 8601 with milliseconds
    QString studyDay;    // YYYY-MM-DD
    QString module;
    QString item;
};

struct AnswerRow
{
    QString markingUid;
    qint64 questionId = 0;
    qint64 subCategory = 0;
    int outcome = 0; // 1 right, 2 wrong, 3 unanswered
    QString answer;
};

// Insert a marking and one answer of it; a row already on record (the same
// uid; the same marking, question and set) is left as it is.
void InsertMarking(TSQLiteDatabase &db, const MarkingRow &marking);
void InsertAnswer(TSQLiteDatabase &db, const MarkingRow &marking, const AnswerRow &answer);
bool MarkingOnRecord(TSQLiteDatabase &db, const QString &uid);

// Everything on record, in the order it was written.
QList<MarkingRow> ReadMarkings(TSQLiteDatabase &db);
QList<AnswerRow> ReadAnswers(TSQLiteDatabase &db);

// The answers on record of one marking (counts what an import added).
qint64 EventsOfMarking(TSQLiteDatabase &db, const QString &uid);

} // namespace Bank
