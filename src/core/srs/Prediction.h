#pragma once

#include <algorithm>

namespace Srs {

// The chance a question is answered right when the learner recalls it with
// probability `recall`: with `options` choices a learner who does not recall may
// still pick the right one by chance. A typed answer (options 0) has no guess.
inline double RightChance(double recall, int options)
{
    const double guess = options > 0 ? 1.0 / options : 0.0;
    return std::clamp(recall + (1.0 - recall) * guess, 0.0, 1.0);
}

// The chance of a right answer to a question never seen: a guess.
inline double GuessChance(int options)
{
    return options > 0 ? 1.0 / options : 0.0;
}

} // namespace Srs
