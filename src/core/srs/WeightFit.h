#pragma once

#include "core/srs/MemoryReplay.h"
#include "core/srs/WorkStop.h"

#include <QHash>
#include <QList>

namespace Srs {

// Options of each question for the guess in a right answer (0: typed answer);
// questions missing from the table have `fallback` options.
struct OptionTable
{
    QHash<qint64, int> byQuestion;
    int fallback = 4;
    int of(qint64 questionId) const { return byQuestion.value(questionId, fallback); }
};

// Answers that test memory over time (neither a first answer nor a same-day
// repeat) needed before the learner's own parameters replace the defaults, and
// the growth of that number since the last fit that calls for a new one.
constexpr int ReviewsBeforeFirstFit = 200;
constexpr double GrowthBeforeRefit = 0.2;

bool FitIsDue(int reviewsAtLastFit, int reviewsNow);

struct FitOutcome
{
    Weights weights = DefaultWeights();
    int reviews = 0;          // answers the loss was taken over
    double lossBefore = 0.0;  // mean log loss of the starting parameters
    double lossAfter = 0.0;   // the same for the fitted ones
    bool fitted = false;      // false: too few reviews, the start is returned
};

// Mean log loss of the guess-aware prediction of every review in `sortedAnswers`.
double ReplayLogLoss(const Weights &weights, const QList<Answer> &sortedAnswers, const OptionTable &options,
                     int *reviews = nullptr);

// Fits the parameters that shape a learner's memory (first stabilities, growth
// after a right answer, stability after a lapse, the difficulty step and the
// curve's shape) to the guess-aware log loss of their answers, by coordinate
// search in log space with a light pull toward the start. Each trial is one
// replay; a learner file of a million answers takes seconds, so it runs on a
// worker thread, which may stop it (`stop`) between trials.
FitOutcome FitWeights(const QList<Answer> &sortedAnswers, const OptionTable &options,
                      const Weights &start = DefaultWeights(), StopFlag stop = nullptr);

} // namespace Srs
