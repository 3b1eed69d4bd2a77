#include "core/StartTrace.h"

#include <QElapsedTimer>
#include <QtGlobal>
#include <cstdio>

namespace StartTrace {

namespace {

bool enabled()
{
    static const bool on = !qEnvironmentVariableIsEmpty("VELLUM_TRACE_START");
    return on;
}

} // namespace

void mark(const char *what)
{
    if (!enabled())
        return;
    static QElapsedTimer sinceFirst;
    if (!sinceFirst.isValid())
        sinceFirst.start();
    std::fprintf(stderr, "vellum-trace: %8.1f %s\n", static_cast<double>(sinceFirst.nsecsElapsed()) / 1e6, what);
    std::fflush(stderr);
}

} // namespace StartTrace
