#include "core/NestedWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace {

// Short against a human's patience, long against the few microseconds a tick costs.
constexpr int TickMs = 10;

} // namespace

bool RunEventsUntil(QEventLoop &loop, const std::function<bool()> &finished, int limitMs,
                    QEventLoop::ProcessEventsFlags flags)
{
    QElapsedTimer clock;
    clock.start();
    const auto timeLeft = [&] { return limitMs < 0 || clock.elapsed() < limitMs; };
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
        QCoreApplication::sendPostedEvents();
        if (finished() || !timeLeft())
            loop.quit();
    });
    ticker.start(TickMs);
    // A quit that came before the loop ran is lost to it; the condition is not.
    while (!finished() && timeLeft())
        loop.exec(flags);
    return finished();
}
