// Runs the data module's start-up on a program folder, printing every file step
// it reaches ("STEP <name>") and every message box ("MESSAGE <text>"), and kills
// itself with SIGKILL just before the n-th step, as a power cut would. The steps
// of a backup set (written before an installation) count as steps too.
//   startup_step_child <program folder> <n, 0 for never> [<action> [<argument>]]
// With an action, the start runs uninterrupted and the n-th step of the action
// is the one killed; the action's steps also include every change SQLite makes
// to a file (CrashPointVfs). Actions:
//   mark               a marking of questions 1 (right) and 2 (wrong), uid "killed-marking"
//   backup             a backup set
//   restore <set>      a backup of the present state, then a restore of the set named
//   import <file>      an import of a progress file
// Exit status: 0 when a bank opened (and the action succeeded), 1 otherwise.

#include "core/AppSettings.h"
#include "core/DataLocation.h"
#include "core/GlobaUnit.h"
#include "core/Clock.h"
#include "core/MainDm.h"
#include "core/VellumError.h"
#include "core/bank/HistoryWrites.h"
#include "core/learner/AnswerEvents.h"
#include "core/learner/Backups.h"
#include "core/learner/ProgressFiles.h"
#include "core/learner/ProgressTransfer.h"
#include "CrashPointVfs.h"
#include "core/tests/CrashChild.h"

#include <QDir>

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3 || argc > 5)
        return 2;
    SetProgramDir(QString::fromLocal8Bit(argv[1]));
    CrashChild::KillAt = std::atoi(argv[2]);
    const QString action = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    const QString argument = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString();
    CrashChild::PrintingPrompter prompter;
    SetPrompter(&prompter);
    SetStartupStepHook(CrashChild::OnStep);
    // The exam dates of the test banks lie ahead of this day: they are carried over.
    const Clock::FixedTime today(QDateTime(QDate(2026, 12, 1), QTime(9, 0)));
    Learner::Backups::SetBackupStepHook(CrashChild::OnStep);
    Learner::SetMarkingStepHook(CrashChild::OnStep);
    CrashPointVfs::Install();
    CrashChild::Counting = action.isEmpty();
    TdmMain dm;
    if (dm.NeedTerminate)
        return 1;
    if (action.isEmpty())
        return 0;

    const QByteArray key = AppSettings::databaseKey();
    CrashChild::Counting = true;
    CrashPointVfs::SetStep(CrashChild::OnStep);
    bool done = false;
    try {
    if (action == QLatin1String("mark")) {
        Learner::MarkingRecord marking = Learner::NewMarking(QStringLiteral("SpecialPractice"), QStringLiteral("第一章"),
                                                             {{1, 10, Learner::Outcome::Right, QStringLiteral("A")},
                                                              {2, 10, Learner::Outcome::Wrong, QStringLiteral("C")}});
        marking.uid = QStringLiteral("killed-marking");
        // As a marked page is saved: the counters and the answers in one transaction.
        done = dm.RunInTransaction([&](TSQLiteDatabase &db) {
            Bank::ApplyMarking(db, {{10, {1}, true}, {10, {2}, false}});
            Learner::RecordMarking(db, marking);
        });
    } else if (action == QLatin1String("backup")) {
        done = !Learner::Backups::Write(DataDir(), key, Clock::now().toUTC()).isEmpty();
    } else if (action == QLatin1String("restore")) {
        const QString dir = QDir(DataDir()).filePath(Learner::Backups::Folder + QLatin1Char('/') + argument);
        for (const Learner::Backups::BackupSet &set : Learner::Backups::List(DataDir())) {
            if (set.dir != dir)
                continue;
            // As the settings window does: the present state first, then the set.
            Learner::Backups::Write(DataDir(), key, Clock::now().toUTC().addSecs(60));
            Learner::Backups::RestoreIntoConnection(*dm.SQLiteDB, DataDir(), set, key);
            done = true;
        }
    } else if (action == QLatin1String("import")) {
        Learner::Transfer::MergeReport report;
        done = Learner::Transfer::ImportFromFile(dm, argument, &report).isEmpty();
    }
    } catch (const VellumError &error) {
        std::printf("ERROR %s\n", error.message().simplified().toUtf8().constData());
    }
    CrashPointVfs::SetStep(nullptr);
    CrashChild::Counting = false;
    std::printf("ACTION %s\n", done ? "done" : "failed");
    std::fflush(stdout);
    return done ? 0 : 1;
}
