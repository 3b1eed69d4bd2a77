/*
 * Fits memory-model weights to a learner's answers by minimising the mean log loss of guess-aware
 * predictions. compact renumbers questions densely and turns days into Julian day numbers. logLoss
 * replays the answers with one weight set. FitWeights runs a coordinate search over the indices in
 * Fitted, and each trial costs one logLoss replay plus a pull toward the start weights. FitIsDue
 * decides when a new fit is worth running.
 */
#include "core/srs/WeightFit.h"

#include "core/srs/Prediction.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Srs {

namespace {

// The answers in a form a replay can run over many times quickly: questions
// numbered densely, days as day numbers.
struct CompactAnswer
{
    int question;
    qint64 day;
    int options;
    bool right;
};

struct CompactAnswers
{
    std::vector<CompactAnswer> answers;
    int questions = 0;
};

CompactAnswers compact(const QList<Answer> &sorted, const OptionTable &options)
{
    CompactAnswers out;
    QHash<qint64, int> index;
    out.answers.reserve(static_cast<size_t>(sorted.size()));
    for (const Answer &a : sorted) {
        auto it = index.find(a.questionId);
        // Questions are numbered 0, 1, 2 in order of first appearance, so logLoss can index a
        // vector by question.
        if (it == index.end())
            it = index.insert(a.questionId, out.questions++);
        // A question missing from the option table takes its fallback count.
        out.answers.push_back({it.value(), a.studyDay.toJulianDay(), options.of(a.questionId), a.right});
    }
    return out;
}

double logLoss(const Weights &weights, const CompactAnswers &data, int *reviews)
{
    const Fsrs model(weights);
    struct Slot
    {
        Memory memory;
        qint64 lastDay = 0;
        bool seen = false;
    };
    std::vector<Slot> table(static_cast<size_t>(data.questions));
    double sum = 0.0;
    int n = 0;
    for (const CompactAnswer &a : data.answers) {
        Slot &s = table[static_cast<size_t>(a.question)];
        const Grade grade = a.right ? Grade::Good : Grade::Again;
        // A first answer sets the starting memory but adds no loss term, because nothing predicted
        // it.
        if (!s.seen) {
            s.memory = model.first(grade);
            s.seen = true;
            s.lastDay = a.day;
            continue;
        }
        // A same-day repeat has elapsed 0 and adds no loss term. A negative gap also counts as 0.
        const qint64 elapsed = std::max<qint64>(0, a.day - s.lastDay);
        if (elapsed > 0) {
            // Clamping keeps both logs finite, so no single term exceeds about 9.2.
            const double p = std::clamp(RightChance(model.recall(static_cast<double>(elapsed), s.memory.stability), a.options),
                                        1e-4, 1.0 - 1e-4);
            sum -= a.right ? std::log(p) : std::log(1.0 - p);
            ++n;
        }
        s.memory = model.next(s.memory, static_cast<double>(elapsed), grade);
        // lastDay never moves back.
        s.lastDay = std::max(s.lastDay, a.day);
    }
    if (reviews)
        *reviews = n;
    // With no reviews the loss is 0 instead of a division by zero.
    return n > 0 ? sum / n : 0.0;
}

// The parameters a learner's answers can tell apart (see FitWeights).
constexpr int Fitted[] = {0, 2, 4, 6, 8, 9, 10, 11, 13, 14, 20};

} // namespace

bool FitIsDue(int reviewsAtLastFit, int reviewsNow)
{
    if (reviewsNow < ReviewsBeforeFirstFit)
        return false;
    // Example: a last fit on 1000 reviews needs 1200 now. A learner never fitted needs only the
    // first 200.
    return reviewsAtLastFit <= 0 || reviewsNow >= reviewsAtLastFit * (1.0 + GrowthBeforeRefit);
}

double ReplayLogLoss(const Weights &weights, const QList<Answer> &sortedAnswers, const OptionTable &options, int *reviews)
{
    return logLoss(weights, compact(sortedAnswers, options), reviews);
}

FitOutcome FitWeights(const QList<Answer> &sortedAnswers, const OptionTable &options, const Weights &start, StopFlag stop)
{
    const CompactAnswers data = compact(sortedAnswers, options);
    FitOutcome out;
    out.weights = start;
    out.lossBefore = logLoss(start, data, &out.reviews);
    out.lossAfter = out.lossBefore;
    if (out.reviews < ReviewsBeforeFirstFit)
        return out;

    // The pull toward the start: worth one review's loss per unit of squared log change.
    const double pull = 1.0 / out.reviews;
    // Every evaluation checks the stop flag, so a stop falls between trials. Example: with 500
    // reviews the pull is 0.002, and doubling one weight adds about 0.00096.
    const auto objective = [&](const Weights &w) {
        StopIfAsked(stop);
        double penalty = 0.0;
        for (int i : Fitted) {
            // The 1e-6 floors keep the log finite for zero or negative weights.
            const double change = std::log(std::max(w[i], 1e-6) / std::max(start[i], 1e-6));
            penalty += change * change;
        }
        return logLoss(w, data, nullptr) + pull * penalty;
    };

    Weights best = start;
    double bestValue = objective(best);
    // The search goes coarse to fine, multiplying each fitted weight up and down by 2, then 1.3,
    // then 1.1.
    for (const double factor : {2.0, 1.3, 1.1}) {
        for (int i : Fitted) {
            for (const double step : {factor, 1.0 / factor}) {
                // Keep stepping while it helps.
                for (int tries = 0; tries < 6; ++tries) {
                    Weights trial = best;
                    // A step the range clamp cancels ends that direction.
                    trial[i] = std::clamp(best[i] * step, LowestWeights()[i], HighestWeights()[i]);
                    if (trial[i] == best[i])
                        break;
                    const double value = objective(trial);
                    // The first step that does not lower the objective ends the direction, after
                    // at most six steps.
                    if (value >= bestValue)
                        break;
                    best = trial;
                    bestValue = value;
                }
            }
        }
    }
    out.weights = best;
    // lossAfter excludes the penalty, so it compares directly with lossBefore.
    out.lossAfter = logLoss(best, data, nullptr);
    // fitted is set even when no step helped; the weights then equal the start.
    out.fitted = true;
    return out;
}

} // namespace Srs
