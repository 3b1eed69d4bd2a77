#pragma once

#include <array>

// The memory model of one question: stability S (days until recall falls to
// 90 %), difficulty D (1..10) and the forgetting curve between reviews, in the
// form of the FSRS-6 model with its 21 parameters. Only the formulas are here;
// which answers move the state is the replay's business (MemoryReplay).
namespace Srs {

constexpr int WeightCount = 21;
using Weights = std::array<double, WeightCount>;

// The published default parameters, a start for every learner until their own
// answers are enough to fit them (FitWeights).
const Weights &DefaultWeights();

// The lowest and highest value each parameter may take in a fit.
const Weights &LowestWeights();
const Weights &HighestWeights();

// A right answer is graded Good, a wrong one Again; Hard and Easy stay for
// completeness of the model.
enum class Grade { Again = 1, Hard = 2, Good = 3, Easy = 4 };

struct Memory
{
    double stability = 0.0;
    double difficulty = 0.0;
};

class Fsrs final
{
public:
    explicit Fsrs(const Weights &weights = DefaultWeights());

    const Weights &weights() const { return m_w; }

    // The state after a question's first answer.
    Memory first(Grade grade) const;

    // Probability of recall `elapsedDays` after the last review.
    double recall(double elapsedDays, double stability) const;

    // The state after an answer given `elapsedDays` after the last one; 0 days is
    // an answer on the same study day, which moves stability by the short-term
    // rule only.
    Memory next(const Memory &memory, double elapsedDays, Grade grade) const;

    // Days until recall falls to `desiredRetention` (not rounded).
    double intervalDays(double stability, double desiredRetention) const;
    // The same in whole days, at least one.
    int scheduledDays(double stability, double desiredRetention) const;

private:
    double initialDifficulty(Grade grade) const;
    double nextDifficulty(double difficulty, Grade grade) const;
    double stabilityAfterSuccess(const Memory &memory, double recall, Grade grade) const;
    double stabilityAfterLapse(const Memory &memory, double recall) const;
    double stabilitySameDay(double stability, Grade grade) const;

    Weights m_w;
    double m_factor; // 0.9^(-1/w20) - 1: makes recall 0.9 when elapsed equals stability
};

} // namespace Srs
