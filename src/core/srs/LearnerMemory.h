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
    int reviewsAtFit = 0; // reviews the parameters were fitted on (0: never fitted)
};

// Replays `answers` (in replay order) with the parameters `weights`, fitted on
// `reviewsAtFit` reviews (0: the defaults). When `fit` and a fit is due
// (FitIsDue) the parameters are fitted again, from `weights`, and the answers
// replayed with the new ones. `stop` stops the work (VellumError) between steps.
LearnerMemory ReplayLearner(const QList<Answer> &answers, const QList<BankQuestion> &bank, bool fit,
                            const Weights &weights = DefaultWeights(), int reviewsAtFit = 0, StopFlag stop = nullptr);

// The exam-day forecast of the learner whose file is attached to the bank's
// connection `db` as "learner", for statistics: the chapter module's questions,
// fitted parameters when the answers allow. Raises VellumError.
ExamDayForecast ForecastExamDay(TSQLiteDatabase &db, const QDate &examDay);

} // namespace Srs
