#pragma once

#include <QEventLoop>

#include <functional>

// Turns a nested event loop until finished() holds, or until limitMs have passed
// when limitMs is not negative; returns finished(). Quitting the loop makes it
// check at once, so the code that delivers what is awaited quits it.
//
// A wait that starts inside the handler of a queued call (a finished page load,
// a network reply, a zero timer) is not always woken by events posted while it
// waits: Qt may hand them over only once the handler returns. The engine's answer
// to a page script is such an event, and the wait would sit out its whole limit.
// A short ticker hands the posted events over.
bool RunEventsUntil(QEventLoop &loop, const std::function<bool()> &finished, int limitMs,
                    QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);
