#pragma once

#include "core/VellumError.h"

#include <atomic>

// The long work of the memory model (a replay, a fit over a million answers)
// runs on worker threads and can take minutes. Whoever started it may ask it to
// stop (the program closes, the frame goes) rather than wait for a result nobody
// will see: the work looks at the flag between steps and raises VellumError, and
// nothing half done is written.
namespace Srs {

using StopFlag = const std::atomic_bool *;

inline void StopIfAsked(StopFlag stop)
{
    if (stop && stop->load(std::memory_order_relaxed))
        throw VellumError(QStringLiteral("The memory model's work was stopped"));
}

} // namespace Srs
