/*
 * Draws the options of a vocabulary question: a uniform position for the right answer, then three
 * distinct wrong word ids from a window of ids around the letter's words. OptionDraw owns one
 * 64-bit Mersenne Twister, and every draw goes through upTo, so a fixed seed replays the same
 * choices. WordIdCache stands in front of a lookup so that ChooseOptionIDs can ask hasWord for
 * each candidate without repeating lookups.
 */
#include "shell/markup/OptionDraw.h"

#include <QRandomGenerator>

#include <algorithm>

namespace Markup {

namespace {

std::mt19937_64 fromSystemEntropy()
{
    std::array<std::uint32_t, 8> words{};
    // Eight 32-bit words through std::seed_seq seed the generator from 256 bits rather than from
    // one integer.
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    std::seed_seq seed(words.begin(), words.end());
    return std::mt19937_64(seed);
}

} // namespace

OptionDraw::OptionDraw() : m_random(fromSystemEntropy()) {}

OptionDraw::OptionDraw(std::uint32_t seed) : m_random(seed) {}

qint64 OptionDraw::upTo(qint64 max)
{
    // The bounds are inclusive: upTo(3) gives 0, 1, 2 or 3.
    return std::uniform_int_distribution<qint64>(0, max)(m_random);
}

OptionDraw::Range OptionDraw::CandidateRange(qint64 lo, qint64 hi, qint64 tableMin, qint64 tableMax)
{
    const qint64 size = hi - lo + 1;
    qint64 below = 0;
    qint64 above = 0;
    if (size < MinimumSpan) {
        // Example: lo 100, hi 119, so size 20 and half (50 - 20 + 1) / 2 = 15; with tableMin 90
        // only 10 ids fit below, giving 90..134, and a side cut at the table edge is not made up
        // on the other side.
        const qint64 half = (MinimumSpan - size + 1) / 2;
        below = std::max<qint64>(0, std::min(half, lo - tableMin));
        above = std::max<qint64>(0, std::min(half, tableMax - hi));
    }
    return {lo - below, hi + above};
}

OptionDraw::Options OptionDraw::ChooseOptionIDs(qint64 lo, qint64 right, qint64 hi, qint64 tableMin, qint64 tableMax,
                                                const std::function<bool(qint64)> &hasWord)
{
    const Range range = CandidateRange(lo, hi, tableMin, tableMax);
    Options options;
    std::array<int, 4> free{0, 1, 2, 3};

    options.right = static_cast<int>(upTo(3));
    options.ids[static_cast<size_t>(options.right)] = right;
    // The right answer's position moves to free[3], so free[0..2] are the positions still open.
    std::swap(free[static_cast<size_t>(options.right)], free[3]);

    // free[0..k] are the positions still open; each wrong option goes to one of
    // them at random.
    for (int k = 2; k >= 0; --k) {
        qint64 candidate = 0;
        // Id 0 marks "not found", so an id of 0 is never chosen as a wrong option.
        for (int attempt = 0; attempt < MaxAttempts && candidate == 0; ++attempt) {
            const qint64 c = range.first + upTo(std::max<qint64>(0, range.last - range.first));
            // The ids already placed, the right one included, are never drawn twice.
            const bool taken = std::find(options.ids.begin(), options.ids.end(), c) != options.ids.end();
            if (!taken && c != 0 && (!hasWord || hasWord(c)))
                candidate = c;
        }
        if (candidate == 0)
            return options; // the range holds no further word: the rest stay empty
        // Example: with k = 2 and j = 0, free[0] is filled and swapped to free[2], out of reach of
        // the next draw.
        const auto j = static_cast<size_t>(upTo(k));
        options.ids[static_cast<size_t>(free[j])] = candidate;
        std::swap(free[j], free[static_cast<size_t>(k)]);
    }
    options.complete = true;
    return options;
}

bool WordIdCache::hasWord(qint64 id)
{
    // After one failed lookup every id counts as a word, so the draws go on without a filter.
    if (m_unreadable)
        return true;
    const auto known = m_known.constFind(id);
    if (known != m_known.cend())
        return *known;
    const std::optional<bool> exists = m_lookUp(id);
    if (!exists) {
        // A failed lookup is not cached; only clear makes the lookup run again.
        m_unreadable = true;
        return true;
    }
    m_known.insert(id, *exists);
    return *exists;
}

void WordIdCache::clear()
{
    m_known.clear();
    m_unreadable = false;
}

} // namespace Markup
