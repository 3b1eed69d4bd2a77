#include "core/srs/MemoryReplay.h"

#include <algorithm>

namespace Srs {

void SortForReplay(QList<Answer> &answers)
{
    std::stable_sort(answers.begin(), answers.end(), [](const Answer &a, const Answer &b) {
        if (a.atMs != b.atMs)
            return a.atMs < b.atMs;
        if (a.questionId != b.questionId)
            return a.questionId < b.questionId;
        return a.right < b.right; // a question twice in one instant: wrong first, for a fixed order
    });
}

double RecallOn(const Fsrs &model, const QuestionState &state, const QDate &day)
{
    if (state.answers == 0)
        return 0.0;
    return model.recall(static_cast<double>(state.lastDay.daysTo(day)), state.memory.stability);
}

MemoryReplay::MemoryReplay(const Fsrs &model)
    : m_model(model)
{
}

MemoryReplay::Before MemoryReplay::apply(const Answer &answer)
{
    const Grade grade = answer.right ? Grade::Good : Grade::Again;
    QuestionState &state = m_states[answer.questionId];
    Before before;
    if (state.answers == 0) {
        state.memory = m_model.first(grade);
        state.firstDay = answer.studyDay;
    } else {
        // Days are counted in study days: a session past midnight belongs to the
        // evening before, and an answer on the same study day uses the short-term rule.
        const qint64 elapsed = std::max<qint64>(0, state.lastDay.daysTo(answer.studyDay));
        if (elapsed > 0) {
            before.predicted = true;
            before.recall = m_model.recall(static_cast<double>(elapsed), state.memory.stability);
        }
        state.memory = m_model.next(state.memory, static_cast<double>(elapsed), grade);
        if (!answer.right)
            ++state.lapses;
    }
    ++state.answers;
    state.lastRight = answer.right;
    if (!state.lastDay.isValid() || answer.studyDay > state.lastDay)
        state.lastDay = answer.studyDay;
    return before;
}

void MemoryReplay::applyAll(const QList<Answer> &sortedAnswers)
{
    m_states.reserve(m_states.size() + sortedAnswers.size() / 4);
    for (const Answer &a : sortedAnswers)
        apply(a);
}

} // namespace Srs
