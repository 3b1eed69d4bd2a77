// A timed attempt interrupted by SIGKILL inside each of its writes (in a
// separate process): the learner file opens afterwards with every write that
// was committed, the one being written is lost whole, and the marking with the
// attempt's end is all there or not at all.

#include "BankFixture.h"
#include "TestSupport.h"
#include "core/BankInstall.h"
#include "core/SQLiteDatabase.h"
#include "core/learner/LearnerFile.h"

#include <QProcess>
#include <QtTest>

using TestSupport::ProgramFolder;

namespace {

struct Run
{
    bool killed = false;
    int exitCode = -1;
    QStringList steps; // the steps passed, and the one it was killed at
};

Run runAttempt(const ProgramFolder &folder, int killAt)
{
    QProcess child;
    child.start(QStringLiteral(ATTEMPT_STEP_CHILD), {folder.path(), QString::number(killAt)});
    Run run;
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        return run;
    }
    for (const QString &line : QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("STEP ")) || line.startsWith(QLatin1String("KILLED ")))
            run.steps << line.section(QLatin1Char(' '), 1);
    }
    run.killed = child.exitStatus() == QProcess::CrashExit;
    run.exitCode = child.exitCode();
    return run;
}

void prepare(const ProgramFolder &folder)
{
    BankFixture::makeFullBank(folder.path(BankFiles::Bank), TestSupport::Key, QStringLiteral("t"), {{1, 10}, {2, 10}, {3, 10}, {4, 10}});
}

// What the learner file holds: "attempts=<n> state=<s> answers=<ids> markings=<n> events=<n>".
QString learnerState(const QString &path)
{
    // Opened for writing, as the program does: a journal left by the kill is rolled back.
    TSQLiteDatabase db(path, TestSupport::Key, TSQLiteDatabase::OpenMode::ExistingOnly);
    const auto one = [&db](const QString &sql) {
        const TSQLiteTable t = db.getTable(sql);
        return t.eof() ? QStringLiteral("-") : t.value(0).toString();
    };
    return QStringLiteral("attempts=%1 state=%2 answers=%3 markings=%4 events=%5")
        .arg(one(QStringLiteral("select count(*) from ExamAttempt")), one(QStringLiteral("select max(State) from ExamAttempt")),
             one(QStringLiteral("select group_concat(QuestionID) from (select QuestionID from ExamAttemptAnswer order by QuestionID)")),
             one(QStringLiteral("select count(*) from Marking")), one(QStringLiteral("select count(*) from AnswerEvent")));
}

} // namespace

class AttemptCrashTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qunsetenv("VELLUM_DATABASE_KEY"); }
    void killedInEveryWrite_losesAtMostTheWriteUnderWay();
};

void AttemptCrashTest::killedInEveryWrite_losesAtMostTheWriteUnderWay()
{
    QStringList road;
    {
        ProgramFolder folder;
        prepare(folder);
        const Run run = runAttempt(folder, 0);
        QVERIFY(!run.killed);
        QCOMPARE(run.exitCode, 0);
        road = run.steps;
        QCOMPARE(learnerState(folder.path(BankFiles::Learner)), QStringLiteral("attempts=1 state=1 answers=1,2,3,4 markings=1 events=4"));
    }
    QCOMPARE(road, (QStringList{QStringLiteral("attempt written"), QStringLiteral("answer written"), QStringLiteral("answer written"),
                                QStringLiteral("answer written"), QStringLiteral("answer written"), QStringLiteral("clock written"),
                                QStringLiteral("before events"), QStringLiteral("events written"), QStringLiteral("attempt ended")}));

    for (int n = 1; n <= road.size(); ++n) {
        ProgramFolder folder;
        prepare(folder);
        const Run run = runAttempt(folder, n);
        QVERIFY2(run.killed, qPrintable(QStringLiteral("not killed at step %1").arg(n)));
        QCOMPARE(run.steps.last(), road.at(n - 1));
        const QString path = folder.path(BankFiles::Learner);
        // Every answer committed before the kill is there; the one being written is not.
        const int answersCommitted = static_cast<int>(road.mid(0, n - 1).count(QStringLiteral("answer written")));
        QStringList ids;
        for (int i = 1; i <= answersCommitted; ++i)
            ids << QString::number(i);
        const QString expected = n == 1 ? QStringLiteral("attempts=0 state= answers= markings=0 events=0")
                                        : QStringLiteral("attempts=1 state=0 answers=%1 markings=0 events=0").arg(ids.join(QLatin1Char(',')));
        QCOMPARE(learnerState(path), expected);
        const Learner::CheckResult check = Learner::Check(path, TestSupport::Key);
        QVERIFY2(check.good(), qPrintable(road.at(n - 1) + QStringLiteral(": ") + check.detail));
    }
}

QTEST_GUILESS_MAIN(AttemptCrashTest)
#include "tst_attemptcrash.moc"
