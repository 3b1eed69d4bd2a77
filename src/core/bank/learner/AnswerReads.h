#pragma once

#include <QList>
#include <QString>

class TSQLiteDatabase;

// Reads of the answers on record in the learner file, for the memory model.
namespace LearnerReads {

struct AnswerRow
{
    qint64 questionId = 0;
    QString answeredAtUtc; // ISO 8601 with milliseconds
    QString studyDay;      // ISO date
    int outcome = 0;       // Learner::Outcome
};

// Every right or wrong answer (unanswered ones left out) of the learner file
// attached as `schema` (or opened directly: "main"), in the order they were given.
QList<AnswerRow> AnsweredRows(TSQLiteDatabase &db, const QString &schema);

} // namespace LearnerReads
