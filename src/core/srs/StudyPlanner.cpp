/*
 * Chooses each day's questions under a daily budget before an exam day. PlanDay hands over to
 * finalPass once the days left fit within FinalPassDays. Before that it mixes unseen questions at
 * a fixed pace with seen ones ordered by recall. takeSmallest draws from each group in key order
 * and removes what it took.
 */
#include "core/srs/StudyPlanner.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Srs {

int DefaultDailyBudget(int bankSize, int daysLeft)
{
    const int days = std::max(1, daysLeft);
    // Example: 600 questions and 30 days give ceil(60) = 60 a day. Results are held within
    // 20..200.
    return std::clamp(static_cast<int>(std::ceil(3.0 * bankSize / days)), 20, 200);
}

int FinalPassDays(int bankSize, int dailyBudget)
{
    const int budget = std::max(1, dailyBudget);
    // Example: 600 questions at 60 a day give 10 days, held within 3..28.
    return std::clamp(static_cast<int>(std::ceil(static_cast<double>(bankSize) / budget)), 3, 28);
}

namespace {

struct Candidate
{
    qint64 id;
    double key; // smaller first
};

void takeSmallest(std::vector<Candidate> &candidates, int count, QList<qint64> *plan)
{
    // count is negative once the budget is spent. It clamps to zero, and nothing is taken.
    const auto n = std::min(candidates.size(), static_cast<size_t>(std::max(0, count)));
    // Ties break by id, so equal keys give the same plan every time.
    std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(n), candidates.end(),
                      [](const Candidate &a, const Candidate &b) { return a.key < b.key || (a.key == b.key && a.id < b.id); });
    for (size_t i = 0; i < n; ++i)
        plan->append(candidates[i].id);
    // Taken entries are removed, so a later call on the same vector cannot take them again.
    candidates.erase(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(n));
}

QList<qint64> finalPass(const Fsrs &model, const StateTable &states, const QList<BankQuestion> &bank, const QDate &today,
                        const QDate &examDay, int budget)
{
    std::vector<Candidate> candidates;
    candidates.reserve(static_cast<size_t>(bank.size()));
    for (const BankQuestion &q : bank) {
        const auto it = states.constFind(q.id);
        const QuestionState *state = it == states.cend() ? nullptr : &it.value();
        // Questions answered today are skipped. Unseen ones go on with a null state.
        if (state && state->lastDay >= today)
            continue;
        const double gain = ExamDayChanceAfterAnswer(model, state, q.options, today, examDay)
                            - ExamDayChance(model, state, q.options, examDay);
        // The key is the negated gain, so the largest gain comes first.
        candidates.push_back({q.id, -gain});
    }
    QList<qint64> plan;
    takeSmallest(candidates, budget, &plan);
    return plan;
}

} // namespace

QList<qint64> PlanDay(const Fsrs &model, const StateTable &states, const QList<BankQuestion> &bank, const QDate &today,
                      const QDate &examDay, int dailyBudget)
{
    const qint64 daysLeft = today.daysTo(examDay);
    // Returns an empty plan for a budget of zero or less, an exam today or past, or an empty bank.
    if (dailyBudget <= 0 || daysLeft <= 0 || bank.isEmpty())
        return {};
    const int finalDays = FinalPassDays(static_cast<int>(bank.size()), dailyBudget);
    if (daysLeft <= finalDays)
        return finalPass(model, states, bank, today, examDay, dailyBudget);

    std::vector<Candidate> due;
    std::vector<Candidate> other;
    QList<qint64> unseen;
    for (const BankQuestion &q : bank) {
        const auto it = states.constFind(q.id);
        // unseen keeps bank order, so new questions come in chapter order.
        if (it == states.cend() || it->answers == 0) {
            unseen.append(q.id);
            continue;
        }
        if (it->lastDay >= today)
            continue;
        // Recall at or below ReviewRecallTarget makes a question due. Recall is the key, so the
        // most forgotten comes first.
        const double recall = RecallOn(model, *it, today);
        (recall <= ReviewRecallTarget ? due : other).push_back({q.id, recall});
    }

    const qint64 learnDays = daysLeft - finalDays;
    // learnDays is positive here because daysLeft exceeds finalDays. Example: 120 unseen over 30
    // learn days gives 4 new a day.
    const int newPace = static_cast<int>(std::ceil(static_cast<double>(unseen.size()) / static_cast<double>(learnDays)));
    QList<qint64> plan;
    // Order of filling: new questions up to the pace, then due reviews, then more new ones, then
    // the other seen ones, each limited by the budget left.
    const int firstNew = std::min<int>(std::min(newPace, dailyBudget), static_cast<int>(unseen.size()));
    plan << unseen.mid(0, firstNew);
    takeSmallest(due, dailyBudget - static_cast<int>(plan.size()), &plan);
    const int moreNew = std::min<int>(dailyBudget - static_cast<int>(plan.size()), static_cast<int>(unseen.size()) - firstNew);
    if (moreNew > 0)
        plan << unseen.mid(firstNew, moreNew);
    takeSmallest(other, dailyBudget - static_cast<int>(plan.size()), &plan);
    return plan;
}

} // namespace Srs
