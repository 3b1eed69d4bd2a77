#pragma once

#include <QList>

#include <cstdint>
#include <utility>

namespace VellumBank {

// A small pseudo-random generator (splitmix64) whose sequence depends on the seed
// only: the standard distributions may differ between library versions, this one
// gives the same numbers everywhere, so a generated bank is the same on every
// machine.
class SeededRandom
{
public:
    explicit SeededRandom(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    // A number in [0, n); 0 when n is 0. The bias of the modulo is below 2^-40 for
    // the sizes used here.
    int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

    // A number in [low, high].
    int between(int low, int high) { return low + below(high - low + 1); }

    // True in `percent` of the draws.
    bool chance(int percent) { return below(100) < percent; }

    template <typename T>
    const T &pick(const QList<T> &list) { return list.at(below(static_cast<int>(list.size()))); }

    template <typename T>
    void shuffle(QList<T> &list)
    {
        for (qsizetype i = list.size() - 1; i > 0; --i)
            std::swap(list[i], list[below(static_cast<int>(i + 1))]);
    }

private:
    std::uint64_t m_state;
};

} // namespace VellumBank
