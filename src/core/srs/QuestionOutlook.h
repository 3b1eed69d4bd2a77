#pragma once

#include "core/srs/Fsrs.h"

#include <QDate>
#include <QList>
#include <QString>

class TSQLiteDatabase;

namespace Srs {

// One question as the learner's memory model sees it: every answer on record
// and the chance of a right answer from today up to the exam day.
struct QuestionOutlook
{
    struct Answered
    {
        QString studyDay; // ISO date
        int outcome = 0;  // Learner::Outcome
        QString module;
    };
    struct Point
    {
        QDate day;
        double recall = 0.0; // the model's recall
        double right = 0.0;  // with a guess's chance added
    };
    qint64 questionId = 0;
    int options = 0;          // options for a guess (0: a typed answer)
    bool seen = false;        // answered right or wrong at least once
    QList<Answered> answers;  // oldest first
    QList<Point> points;      // today, then steps up to the exam day (its last point)
};

// Points from `today` to `examDay`: about `steps` evenly spread days, the exam day last.
QList<QDate> OutlookDays(const QDate &today, const QDate &examDay, int steps = 6);

// The outlook of one question of the file attached to `db` as "learner" (beside
// the bank): its answers replayed with the learner's kept parameters, the same
// state the kept table holds for it. Raises VellumError.
QuestionOutlook OutlookOf(TSQLiteDatabase &db, qint64 questionId, const QDate &today, const QDate &examDay);

} // namespace Srs
