/*
 * Estimates exam-day results from the memory model. For each question it gives the chance of
 * answering right on the exam day, either from its current state or after one more answer today.
 * Over the whole bank it gives the mean of those chances and the share already seen.
 * ForecastExamDay and ForecastAfterPlan share one loop and differ only in which questions count as
 * answered today.
 */
#include "core/srs/ExamForecast.h"

#include "core/srs/Prediction.h"

#include <QSet>

namespace Srs {

double ExamDayChance(const Fsrs &model, const QuestionState *state, int options, const QDate &examDay)
{
    // A question never answered scores the guess chance for its option count.
    if (!state || state->answers == 0)
        return GuessChance(options);
    return RightChance(RecallOn(model, *state, examDay), options);
}

double ExamDayChanceAfterAnswer(const Fsrs &model, const QuestionState *state, int options, const QDate &day,
                                const QDate &examDay)
{
    // An answer on or after the exam day counts as zero days before it.
    const double daysToExam = static_cast<double>(std::max<qint64>(0, day.daysTo(examDay)));
    Memory right;
    Memory wrong;
    double pRight;
    // An unseen question's next answer is its first one, and it is right with the guess chance.
    if (!state || state->answers == 0) {
        right = model.first(Grade::Good);
        wrong = model.first(Grade::Again);
        pRight = GuessChance(options);
    } else {
        // An elapsed value of 0 (a second answer on the same day) makes next use its same-day
        // rule.
        const double elapsed = static_cast<double>(std::max<qint64>(0, state->lastDay.daysTo(day)));
        pRight = RightChance(model.recall(elapsed, state->memory.stability), options);
        right = model.next(state->memory, elapsed, Grade::Good);
        wrong = model.next(state->memory, elapsed, Grade::Again);
    }
    // Expectation over the two outcomes. With pRight 0.25, a right-branch chance of 0.9 and a
    // wrong-branch chance of 0.6, the result is 0.25*0.9 + 0.75*0.6 = 0.675.
    return pRight * RightChance(model.recall(daysToExam, right.stability), options)
           + (1.0 - pRight) * RightChance(model.recall(daysToExam, wrong.stability), options);
}

namespace {

ExamDayForecast forecast(const Fsrs &model, const StateTable &states, const QList<BankQuestion> &bank,
                         const QSet<qint64> &planned, const QDate &today, const QDate &examDay)
{
    ExamDayForecast out;
    out.bankSize = static_cast<int>(bank.size());
    // An empty bank returns zeros before the divisions below are reached.
    if (bank.isEmpty())
        return out;
    double sum = 0.0;
    for (const BankQuestion &q : bank) {
        const auto it = states.constFind(q.id);
        const QuestionState *state = it == states.cend() ? nullptr : &it.value();
        if (state && state->answers > 0)
            ++out.seen;
        sum += planned.contains(q.id) ? ExamDayChanceAfterAnswer(model, state, q.options, today, examDay)
                                      : ExamDayChance(model, state, q.options, examDay);
    }
    // For example, four questions whose chances sum to 2.6 give a score of 0.65.
    out.score = sum / out.bankSize;
    out.seenShare = static_cast<double>(out.seen) / out.bankSize;
    return out;
}

} // namespace

ExamDayForecast ForecastExamDay(const Fsrs &model, const StateTable &states, const QList<BankQuestion> &bank,
                                const QDate &examDay)
{
    // No question is planned and today equals the exam day, so every question takes ExamDayChance.
    return forecast(model, states, bank, {}, examDay, examDay);
}

ExamDayForecast ForecastAfterPlan(const Fsrs &model, const StateTable &states, const QList<BankQuestion> &bank,
                                  const QList<qint64> &plannedToday, const QDate &today, const QDate &examDay)
{
    // A set gives constant-time lookups in the loop, and duplicate ids collapse to one.
    const QSet<qint64> planned(plannedToday.cbegin(), plannedToday.cend());
    return forecast(model, states, bank, planned, today, examDay);
}

} // namespace Srs
