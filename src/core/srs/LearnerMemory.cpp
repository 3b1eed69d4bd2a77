/*
 * Builds a learner's memory model by replaying their answers, refitting the parameters when asked
 * and due. ReplayLearner replays once with the given weights. When a fit succeeds it replays again
 * with the fitted weights, so the states and review count match the new model. ForecastExamDay
 * runs this over all answers on record and forecasts from the result.
 */
#include "core/srs/LearnerMemory.h"

#include "core/srs/AnswersOnRecord.h"
#include "core/srs/StudyBank.h"

namespace Srs {

namespace {

LearnerMemory replay(const QList<Answer> &answers, const Weights &weights, StopFlag stop)
{
    LearnerMemory out;
    out.model = Fsrs(weights);
    MemoryReplay replay(out.model);
    qsizetype done = 0;
    for (const Answer &a : answers) {
        // Checks for a stop on the first answer and after every 8192, which keeps the check off
        // most answers.
        if (done++ % 8192 == 0)
            StopIfAsked(stop);
        if (replay.apply(a).predicted)
            ++out.reviews;
    }
    out.states = replay.states();
    out.answers = static_cast<int>(answers.size());
    return out;
}

} // namespace

LearnerMemory ReplayLearner(const QList<Answer> &answers, const QList<BankQuestion> &bank, bool fit,
                            const Weights &weights, int reviewsAtFit, StopFlag stop)
{
    LearnerMemory out = replay(answers, weights, stop);
    out.reviewsAtFit = reviewsAtFit;
    out.fitted = reviewsAtFit > 0;
    // The due check uses this replay's review count against the count of the last fit.
    if (!fit || !FitIsDue(reviewsAtFit, out.reviews))
        return out;
    OptionTable options;
    for (const BankQuestion &q : bank)
        options.byQuestion.insert(q.id, q.options);
    const FitOutcome outcome = FitWeights(answers, options, weights, stop);
    if (!outcome.fitted)
        return out;
    // A second replay is needed because states built with the old weights do not match the fitted
    // model.
    out = replay(answers, outcome.weights, stop);
    out.fitted = true;
    // Recording this replay's reviews makes the next fit wait for growth beyond them.
    out.reviewsAtFit = out.reviews;
    return out;
}

ExamDayForecast ForecastExamDay(TSQLiteDatabase &db, const QDate &examDay)
{
    const QList<BankQuestion> bank = StudyBank(db);
    const LearnerMemory memory = ReplayLearner(AnswersOnRecord(db), bank, true);
    return ForecastExamDay(memory.model, memory.states, bank, examDay);
}

} // namespace Srs
