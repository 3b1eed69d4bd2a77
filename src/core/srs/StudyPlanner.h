#pragma once

#include "core/srs/ExamForecast.h"

#include <QDate>
#include <QList>

namespace Srs {

// The questions a day when the learner has not chosen a number: enough to see
// the bank about three times before the exam, within what a day can hold.
int DefaultDailyBudget(int bankSize, int daysLeft);

// Days before the exam given to the final pass: as many as one pass over the
// bank takes at the daily budget, at least 3 and at most four weeks.
int FinalPassDays(int bankSize, int dailyBudget);

// Recall below which a seen question is due while new questions are still
// being brought in.
constexpr double ReviewRecallTarget = 0.9;

// 今日复习: the questions of `today`, toward the best expected score on
// `examDay`, at most `dailyBudget` of them, in the order to study them.
//
// Until the final pass begins, new questions come in at the pace that shows
// the whole bank (in chapter order) before it, and the rest of the budget goes
// to the questions due (recall under the target, most forgotten first), then to
// more new questions. In the final pass each question is chosen by what one
// more answer today adds to its exam-day chance, so that the last answers to
// the weak questions fall near the exam while the budget spreads them over the
// final weeks instead of piling them on one day. Questions already answered
// today are left out.
QList<qint64> PlanDay(const Fsrs &model, const StateTable &states, const QList<BankQuestion> &bank, const QDate &today,
                      const QDate &examDay, int dailyBudget);

} // namespace Srs
