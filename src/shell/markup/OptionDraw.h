#pragma once

#include <QtGlobal>

#include <array>
#include <cstdint>
#include <functional>
#include <random>

namespace Markup {

// The draws of the vocabulary quiz: where the right meaning stands among the
// options A to D, and which neighbouring words give the three wrong ones.
//
// One generator, seeded once: from the system's entropy source, or from a fixed
// seed so that a test sees the same draws every run. Every draw is uniform.
class OptionDraw final
{
public:
    // Ids spanned by the candidates of one question, at least.
    static constexpr qint64 MinimumSpan = 50;
    // Draws for one wrong option before it is given up (a range with too few
    // words, or ids without a word).
    static constexpr int MaxAttempts = 200;

    OptionDraw();
    explicit OptionDraw(std::uint32_t seed);

    struct Range
    {
        qint64 first = 0;
        qint64 last = 0;
    };
    // The candidate ids for a letter whose words span lo..hi: widened to at least
    // MinimumSpan ids, half on each side (the odd one above), but never past the
    // smallest or largest id of the table (tableMin, tableMax).
    static Range CandidateRange(qint64 lo, qint64 hi, qint64 tableMin, qint64 tableMax);

    struct Options
    {
        int right = 0;                // position of the right answer: 0..3 for A..D
        std::array<qint64, 4> ids{};  // the word of each option; 0 where none was found
        bool complete = false;        // four different words
    };
    // The options of the question on word `right`, whose letter spans lo..hi.
    // hasWord, when given, tells whether a candidate id belongs to a word; an id
    // without one is drawn again.
    Options ChooseOptionIDs(qint64 lo, qint64 right, qint64 hi, qint64 tableMin, qint64 tableMax,
                            const std::function<bool(qint64)> &hasWord = {});

private:
    // A uniform integer in 0..max.
    qint64 upTo(qint64 max);

    std::mt19937_64 m_random;
};

} // namespace Markup
