#pragma once

#include "core/srs/MemoryReplay.h"

#include <QDate>
#include <QList>

namespace Srs {

// A question of the bank as the plan sees it: its id, its options for a guess
// (0: typed answer) and its place in the bank's chapter order.
struct BankQuestion
{
    qint64 id = 0;
    int options = 4;
};

struct ExamDayForecast
{
    double score = 0.0;     // expected share of the bank answered right on the exam day, 0..1
    double seenShare = 0.0; // share of the bank answered at least once
    int seen = 0;
    int bankSize = 0;
};

// The chance of a right answer to one question on `examDay`, given its state
// (nullptr: never seen, a guess).
double ExamDayChance(const Fsrs &model, const QuestionState *state, int options, const QDate &examDay);

// The expected exam-day chance of a question answered once more on `day`: a
// right answer (recall or a guess, both graded Good) with the chance the model
// gives, a wrong one otherwise.
double ExamDayChanceAfterAnswer(const Fsrs &model, const QuestionState *state, int options, const QDate &day,
                                const QDate &examDay);

// The exam-day score of the whole bank as the learner stands: unseen questions
// count at a guess's chance.
ExamDayForecast ForecastExamDay(const Fsrs &model, const StateTable &states, const QList<BankQuestion> &bank,
                                const QDate &examDay);

// The same once the questions of `plannedToday` were answered today (expected
// outcomes): what today's plan adds is the difference.
ExamDayForecast ForecastAfterPlan(const Fsrs &model, const StateTable &states, const QList<BankQuestion> &bank,
                                  const QList<qint64> &plannedToday, const QDate &today, const QDate &examDay);

} // namespace Srs
