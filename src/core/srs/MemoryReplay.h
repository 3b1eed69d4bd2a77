#pragma once

#include "core/srs/Fsrs.h"

#include <QDate>
#include <QHash>
#include <QList>

namespace Srs {

// One answer on record as the memory model reads it. Unanswered questions are
// not answers: the learner skipped them, which says nothing about memory.
struct Answer
{
    qint64 questionId = 0;
    QDate studyDay;   // the learner's study day (starts at 04:00 local)
    qint64 atMs = 0;  // the moment, milliseconds since the epoch (UTC): the order of answers
    bool right = false;
};

// What the model knows of one question after the answers so far.
struct QuestionState
{
    Memory memory;
    QDate firstDay;
    QDate lastDay;
    int answers = 0;
    int lapses = 0;
    bool lastRight = false;
};

using StateTable = QHash<qint64, QuestionState>;

// Puts answers in replay order (time, then question): the same answers in any
// reading order replay to the same states.
void SortForReplay(QList<Answer> &answers);

// The model's recall of a question on `day` (0 for one never answered).
double RecallOn(const Fsrs &model, const QuestionState &state, const QDate &day);

// Replays answers, one at a time, into the state of every question.
class MemoryReplay final
{
public:
    explicit MemoryReplay(const Fsrs &model);

    // What the state said of an answer before it was applied: the recall it
    // predicted, when it predicted one. The first answer of a question and a
    // repeat on the same study day are not predictions of memory over time.
    struct Before
    {
        bool predicted = false;
        double recall = 0.0;
    };

    Before apply(const Answer &answer);
    void applyAll(const QList<Answer> &sortedAnswers);
    // Starts from states made before (the kept state), to apply later answers.
    void seed(const StateTable &states) { m_states = states; }

    const StateTable &states() const { return m_states; }
    const Fsrs &model() const { return m_model; }

private:
    Fsrs m_model;
    StateTable m_states;
};

} // namespace Srs
