// Runs the data module's start-up on a program folder, printing every file step
// it reaches ("STEP <name>") and every message box ("MESSAGE <text>"), and kills
// itself with SIGKILL just before the n-th step, as a power cut would. The steps
// of a backup set (written before an installation) count as steps too.
//   startup_step_child <program folder> <n, 0 for never>
// Exit status: 0 when a bank opened, 1 when the start failed.

#include "core/GlobaUnit.h"
#include "core/Clock.h"
#include "core/MainDm.h"
#include "core/Prompter.h"
#include "core/learner/Backups.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

int g_killAt = 0;
int g_steps = 0;

void onStep(const char *name)
{
    ++g_steps;
    if (g_steps == g_killAt) {
        std::printf("KILLED %s\n", name);
        std::fflush(stdout);
        std::raise(SIGKILL);
    }
    std::printf("STEP %s\n", name);
    std::fflush(stdout);
}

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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    SetProgramDir(QString::fromLocal8Bit(argv[1]));
    g_killAt = std::atoi(argv[2]);
    PrintingPrompter prompter;
    SetPrompter(&prompter);
    SetStartupStepHook(onStep);
    // The exam dates of the test banks lie ahead of this day: they are carried over.
    const Clock::FixedTime today(QDateTime(QDate(2026, 12, 1), QTime(9, 0)));
    Learner::Backups::SetBackupStepHook(onStep);
    TdmMain dm;
    return dm.NeedTerminate ? 1 : 0;
}
