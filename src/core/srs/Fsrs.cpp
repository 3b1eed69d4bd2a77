/*
 * Implements the memory model's formulas over one weight array: the forgetting curve and its
 * inverse, the state after a first answer, and the state after each later answer. next picks the
 * same-day, lapse or success rule for stability from the elapsed days and the grade, clamps the
 * result, and moves difficulty. Every formula reads the weights and the factor fixed at
 * construction.
 */
#include "core/srs/Fsrs.h"

#include <algorithm>
#include <cmath>

namespace Srs {

namespace {

// Keeping stability between these bounds keeps recall's division finite and intervals under about
// a hundred years.
constexpr double MinStability = 0.001;
constexpr double MaxStability = 36500.0;

double clampStability(double s)
{
    return std::clamp(s, MinStability, MaxStability);
}

double clampDifficulty(double d)
{
    return std::clamp(d, 1.0, 10.0);
}

// The grade's enum value (1 to 4) as a number for the formulas.
double g(Grade grade)
{
    return static_cast<double>(grade);
}

} // namespace

const Weights &DefaultWeights()
{
    static const Weights w{0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001,  1.8722, 0.1666, 0.796,
                           1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};
    return w;
}

const Weights &LowestWeights()
{
    static const Weights w{0.001, 0.001, 0.001, 0.001, 1.0,   0.001, 0.001, 0.001, 0.0, 0.0, 0.001,
                           0.001, 0.001, 0.001, 0.0,   0.0,   1.0,   0.0,   0.0,   0.0, 0.1};
    return w;
}

const Weights &HighestWeights()
{
    static const Weights w{100.0, 100.0, 100.0, 100.0, 10.0, 4.0, 4.0, 0.75, 4.5, 0.8, 3.5,
                           5.0,   0.25,  0.9,   4.0,   1.0,  6.0, 2.0, 2.0,  0.8, 0.8};
    return w;
}

Fsrs::Fsrs(const Weights &weights)
    : m_w(weights)
    , m_factor(std::pow(0.9, -1.0 / weights[20]) - 1.0)
{
}

double Fsrs::initialDifficulty(Grade grade) const
{
    // A higher grade subtracts a larger exponential, so easier first answers start lower. Again
    // gives exactly w4, since exp(0) is 1.
    return m_w[4] - std::exp(m_w[5] * (g(grade) - 1.0)) + 1.0;
}

Memory Fsrs::first(Grade grade) const
{
    // Initial stability is the weight at the grade's value minus one, so Again reads w0 and Easy
    // reads w3.
    return {clampStability(m_w[static_cast<int>(grade) - 1]), clampDifficulty(initialDifficulty(grade))};
}

double Fsrs::recall(double elapsedDays, double stability) const
{
    // Negative elapsed days count as zero, so recall is 1 right after a review.
    return std::pow(1.0 + m_factor * std::max(0.0, elapsedDays) / stability, -m_w[20]);
}

double Fsrs::intervalDays(double stability, double desiredRetention) const
{
    // The inverse of recall: it solves recall(t, S) = r for t. At r = 0.9 it returns S.
    return stability / m_factor * (std::pow(desiredRetention, -1.0 / m_w[20]) - 1.0);
}

int Fsrs::scheduledDays(double stability, double desiredRetention) const
{
    // Rounded to the nearest day, and at least 1 so a question is never scheduled for the same
    // day.
    return std::max(1, static_cast<int>(std::lround(intervalDays(stability, desiredRetention))));
}

double Fsrs::nextDifficulty(double difficulty, Grade grade) const
{
    // Good leaves delta at 0, Again raises difficulty by 2·w6, and Easy lowers it by w6.
    const double delta = -m_w[6] * (g(grade) - 3.0);
    // At difficulty 10 the factor is 0, so no grade moves it higher; at difficulty 1 the full
    // delta applies.
    const double damped = difficulty + delta * (10.0 - difficulty) / 9.0; // steps shrink near the top
    // Mean reversion toward the difficulty of a first Easy (not clamped).
    return clampDifficulty(m_w[7] * initialDifficulty(Grade::Easy) + (1.0 - m_w[7]) * damped);
}

double Fsrs::stabilityAfterSuccess(const Memory &m, double r, Grade grade) const
{
    const double hard = grade == Grade::Hard ? m_w[15] : 1.0;
    const double easy = grade == Grade::Easy ? m_w[16] : 1.0;
    // A lower recall at the time of the answer gives a larger gain, while harder questions and
    // already high stability gain less.
    const double increase = std::exp(m_w[8]) * (11.0 - m.difficulty) * std::pow(m.stability, -m_w[9])
                            * (std::exp(m_w[10] * (1.0 - r)) - 1.0) * hard * easy;
    return m.stability * (increase + 1.0);
}

double Fsrs::stabilityAfterLapse(const Memory &m, double r) const
{
    const double s = m_w[11] * std::pow(m.difficulty, -m_w[12]) * (std::pow(m.stability + 1.0, m_w[13]) - 1.0)
                     * std::exp(m_w[14] * (1.0 - r));
    // A lapse never leaves the question more stable than a same-day Again would.
    return std::min(s, m.stability / std::exp(m_w[17] * m_w[18]));
}

double Fsrs::stabilitySameDay(double stability, Grade grade) const
{
    double increase = std::exp(m_w[17] * (g(grade) - 3.0 + m_w[18])) * std::pow(stability, -m_w[19]);
    // Good and Easy are floored at a factor of 1, so a same-day right answer never lowers
    // stability.
    if (grade >= Grade::Good)
        increase = std::max(increase, 1.0);
    return stability * increase;
}

Memory Fsrs::next(const Memory &m, double elapsedDays, Grade grade) const
{
    Memory out;
    // Zero or negative elapsed days are treated as a same-day answer.
    if (elapsedDays <= 0.0) {
        out.stability = stabilitySameDay(m.stability, grade);
    } else {
        const double r = recall(elapsedDays, m.stability);
        out.stability = grade == Grade::Again ? stabilityAfterLapse(m, r) : stabilityAfterSuccess(m, r, grade);
    }
    // Clamped after each rule, since the lapse, success and same-day rules can all go beyond the
    // bounds.
    out.stability = clampStability(out.stability);
    out.difficulty = nextDifficulty(m.difficulty, grade);
    return out;
}

} // namespace Srs
