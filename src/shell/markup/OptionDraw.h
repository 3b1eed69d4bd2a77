#pragma once

#include <QtGlobal>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>

#include <QHash>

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

// Whether the ids drawn for one page's options belong to a word, asked of
// `lookUp` once per id: a letter's ids may span the whole word table, so the
// answers are kept only for the ids the draws need. A lookup that fails (no
// value) makes every id count as a word until the cache is cleared.
class WordIdCache final
{
public:
    using LookUp = std::function<std::optional<bool>(qint64 id)>;
    explicit WordIdCache(LookUp lookUp) : m_lookUp(std::move(lookUp)) {}

    bool hasWord(qint64 id);
    // Forgets every answer (a new page draws again).
    void clear();

private:
    LookUp m_lookUp;
    QHash<qint64, bool> m_known;
    bool m_unreadable = false;
};

} // namespace Markup
