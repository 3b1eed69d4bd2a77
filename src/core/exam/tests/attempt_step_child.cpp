// Runs a timed attempt on a program folder as the exam module does: starts it,
// saves four answers a minute apart, saves the clock, then marks it (the answer
// events and the attempt's end in one transaction). Prints every write step it
// reaches ("STEP <name>") and kills itself with SIGKILL at the n-th, inside that
// write's transaction, as a power cut would.
//   attempt_step_child <program folder> <n, 0 for never>
// Exit status: 0 when the attempt was marked, 1 when something failed.

#include "core/Clock.h"
#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/exam/TimedAttempt.h"
#include "core/learner/AnswerEvents.h"
#include "core/tests/CrashChild.h"

#include <QCoreApplication>
#include <cstdlib>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    SetProgramDir(QString::fromLocal8Bit(argv[1]));
    CrashChild::KillAt = std::atoi(argv[2]);
    CrashChild::PrintingPrompter prompter;
    SetPrompter(&prompter);
    Clock::FixedTime time(QDateTime(QDate(2026, 12, 16), QTime(1, 0), Qt::UTC));
    TdmMain dm;
    if (dm.NeedTerminate)
        return 1;
    Exam::SetAttemptStepHook(CrashChild::OnStep);
    Learner::SetMarkingStepHook(CrashChild::OnStep);

    auto attempt = Exam::TimedAttempt::start(dm, 411, QStringLiteral("试卷一"), Exam::AttemptMode::Strict, 30 * 60000);
    if (!attempt)
        return 1;
    QList<Learner::AnswerEvent> events;
    for (qint64 id = 1; id <= 4; ++id) {
        time.advance(60000);
        if (!attempt->saveAnswer(dm, id, QStringLiteral("A")))
            return 1;
        events << Learner::AnswerEvent{id, 10, id % 2 ? Learner::Outcome::Right : Learner::Outcome::Wrong, QStringLiteral("A")};
    }
    if (!attempt->saveClock(dm))
        return 1;
    const Learner::MarkingRecord marking = Learner::NewMarking(QStringLiteral("SimulationExam"), QStringLiteral("试卷一"), events);
    const bool marked = dm.RunInTransaction([&](TSQLiteDatabase &db) {
        Learner::RecordMarking(db, marking);
        attempt->writeEnd(db, Bank::AttemptState::Submitted, marking.uid, 2, 4);
    });
    return marked ? 0 : 1;
}
