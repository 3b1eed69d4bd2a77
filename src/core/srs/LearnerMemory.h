#pragma once

#include "core/srs/ExamForecast.h"
#include "core/srs/WeightFit.h"

class TSQLiteDatabase;

namespace Srs {

// The memory model of one learner: the parameters (their own once fitted) and
// the state of every question they answered, made by one replay of the answers
// on record. Built on a worker thread: with a fit it takes seconds on a large
// learner file.
struct LearnerMemory
{
    Fsrs model;
    StateTable states;
    int answers = 0;
    int reviews = 0;    // answers that tested memory over time
    bool fitted = false; // false: the default parameters (too few reviews to fit)
};

// Replays `answers` (in replay order); fits the parameters first when `fit` and
// the reviews are enough (ReviewsBeforeFirstFit).
LearnerMemory ReplayLearner(const QList<Answer> &answers, const QList<BankQuestion> &bank, bool fit);

// The exam-day forecast of the learner whose file is attached to the bank's
// connection `db` as "learner", for statistics: the chapter module's questions,
// fitted parameters when the answers allow. Raises VellumError.
ExamDayForecast ForecastExamDay(TSQLiteDatabase &db, const QDate &examDay);

} // namespace Srs
