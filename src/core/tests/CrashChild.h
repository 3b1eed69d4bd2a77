#pragma once

// What a crash child shares: a child process that runs one of the program's
// writes, prints every step it reaches ("STEP <name>") and every message box
// ("MESSAGE <text>"), and kills itself with SIGKILL at the n-th step, as a power
// cut would ("KILLED <name>" printed first). Its parent test reads the lines.

#include "core/Prompter.h"

#include <QString>
#include <csignal>
#include <cstdio>

namespace CrashChild {

// The step to be killed at (0: never), and whether steps are counted now.
inline int KillAt = 0;
inline bool Counting = true;
inline int Steps = 0;

// The step hook handed to the program's writes.
inline void OnStep(const char *name)
{
    if (!Counting)
        return;
    ++Steps;
    if (Steps == KillAt) {
        std::printf("KILLED %s\n", name);
        std::fflush(stdout);
        std::raise(SIGKILL);
    }
    std::printf("STEP %s\n", name);
    std::fflush(stdout);
}

// Prints every message box; answers every question with no.
class PrintingPrompter final : public Prompter
{
public:
    void message(const QString &, const QString &text) override
    {
        std::printf("MESSAGE %s\n", text.simplified().toUtf8().constData());
        std::fflush(stdout);
    }
    bool question(const QString &, const QString &) override { return false; }
};

} // namespace CrashChild
