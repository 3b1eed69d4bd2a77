// The learner's actions killed with SIGKILL midway, in a separate process, then
// the program started again: a marking, a backup, a restore and an import. The
// kill points are the action's steps, the program's own and every change SQLite
// makes to a file (CrashPointVfs), one point per run of changes to the same file.
// After each the learner file opens with every answer committed before the
// action, and the two files are both as before the action or both as after it.

#include "BankFixture.h"
#include "LearnerFixture.h"
#include "TestSupport.h"
#include "core/BankInstall.h"
#include "core/learner/Backups.h"
#include "core/learner/ProgressTransfer.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

using namespace BankFixture;
using TestSupport::ProgramFolder;

namespace {

struct Run
{
    bool killed = false;
    int exitCode = -1;
    bool actionDone = false;
    QStringList steps; // the steps passed, and the one it was killed at
    QString output;
};

Run runChild(const ProgramFolder &folder, int killAt, const QStringList &action = {})
{
    QProcess child;
    child.start(QStringLiteral(STARTUP_STEP_CHILD), QStringList{folder.path(), QString::number(killAt)} + action);
    Run run;
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        return run;
    }
    run.output = QString::fromUtf8(child.readAllStandardOutput());
    for (const QString &line : run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("STEP ")) || line.startsWith(QLatin1String("KILLED ")))
            run.steps << line.section(QLatin1Char(' '), 1);
        run.actionDone = run.actionDone || line == QLatin1String("ACTION done");
    }
    run.killed = child.exitStatus() == QProcess::CrashExit;
    run.exitCode = child.exitCode();
    return run;
}

// Both files, as the test compares them.
struct State
{
    QStringList events;
    Progress progress;
    bool operator==(const State &) const = default;
};

State stateOf(const ProgramFolder &folder)
{
    return State{LearnerFixture::events(folder.path(BankFiles::Learner), TestSupport::Key),
                 readProgress(folder.path(BankFiles::Bank), TestSupport::Key)};
}

const QDateTime Morning(QDate(2026, 11, 30), QTime(8, 0), Qt::UTC);

// A practised bank and a learner file with one marking on record; for a restore
// a set of that state and one more marking after it, for an import the file.
QStringList prepare(const ProgramFolder &folder, const QString &action)
{
    const QString bank = folder.path(BankFiles::Bank);
    makeFullBank(bank, TestSupport::Key, QStringLiteral("b"), {{1, 10}, {2, 10}, {3, 11}});
    practise(bank, TestSupport::Key, {QStringLiteral("1,10,2,0,1,0,2"), QStringLiteral("2,10,1,0,0,0,1")}, {2},
             QStringLiteral("2027/03/09"));
    const QString learner = folder.path(BankFiles::Learner);
    Learner::Create(learner, TestSupport::Key);
    LearnerFixture::record(learner, TestSupport::Key,
                           {LearnerFixture::marking(QStringLiteral("m"), Morning, {{1, Learner::Outcome::Right},
                                                                                   {3, Learner::Outcome::Wrong}})});
    if (action == QLatin1String("restore")) {
        const QString set = Learner::Backups::Write(folder.path(), TestSupport::Key, Morning.addSecs(3600));
        LearnerFixture::record(learner, TestSupport::Key,
                               {LearnerFixture::marking(QStringLiteral("after the set"), Morning.addSecs(7200),
                                                        {{2, Learner::Outcome::Wrong}})});
        practise(bank, TestSupport::Key, {QStringLiteral("3,11,0,0,4,0,2")}, {1}, QStringLiteral("2027/03/09"));
        return {action, QFileInfo(set).fileName()};
    }
    if (action == QLatin1String("import")) {
        Learner::Transfer::Progress progress;
        progress.examDate = QStringLiteral("2027/06/01");
        progress.planDone = {3};
        progress.counters = {{3, 11, 5, 1, 1}};
        progress.markings = {LearnerFixture::marking(QStringLiteral("imported"), Morning.addDays(-3),
                                                     {{2, Learner::Outcome::Right}, {3, Learner::Outcome::Unanswered}})};
        progress.markings.first().studyDay = QDate(2026, 11, 27);
        const QString file = folder.path(QStringLiteral("progress.json"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(Learner::Transfer::ToJson(progress, Morning)) < 0)
            return {};
        return {action, file};
    }
    return {action};
}

bool isFileChange(const QString &step)
{
    static const QStringList kinds{QStringLiteral("write "), QStringLiteral("sync "), QStringLiteral("truncate "),
                                   QStringLiteral("delete ")};
    return std::any_of(kinds.begin(), kinds.end(), [&step](const QString &k) { return step.startsWith(k); });
}

// Steps that end alike share a kill point: SQLite's changes to one file in a
// row, and every change to a copy being made (a kill anywhere in it leaves the
// same unfinished copy).
QString runOf(const QString &step)
{
    return step.contains(QLatin1String(" copy ")) ? QStringLiteral("copy") : step;
}

// The kill points of a road: one per run of steps. Runs of file changes each
// count from the step `fileChangesFrom` on (from the start when it is empty);
// elsewhere only the first file change after each of the program's steps does.
// The marking's case kills at every point of the commit over both files; a
// restore and an import commit the same way, and their own steps are their points.
QList<int> killPoints(const QStringList &road, const QString &fileChangesFrom)
{
    const qsizetype from = fileChangesFrom.isEmpty() ? 0 : road.indexOf(fileChangesFrom);
    QList<int> points;
    for (int i = 0; i < road.size(); ++i) {
        if (i > 0 && runOf(road.at(i)) == runOf(road.at(i - 1)))
            continue;
        const bool everyFileChange = from >= 0 && i > from;
        if (!everyFileChange && i > 0 && isFileChange(road.at(i)) && isFileChange(road.at(i - 1)))
            continue;
        points << i + 1;
    }
    return points;
}

QStringList leftovers(const ProgramFolder &folder)
{
    QStringList found;
    for (const QString &name : QDir(folder.path(QStringLiteral("Data"))).entryList(QDir::Files)) {
        // A journal may stay: one the kill left before its header was complete is
        // not hot, and SQLite leaves it to the next write.
        if (name.endsWith(QLatin1String(".restore")) || name.endsWith(QLatin1String(".new")))
            found << name;
    }
    const QDir backups(folder.path(Learner::Backups::Folder));
    found << backups.entryList({QStringLiteral("*.partial"), Learner::Backups::PendingRestoreNote}, QDir::AllEntries | QDir::NoDotAndDotDot);
    return found;
}

} // namespace

class LearnerCrashTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qunsetenv("VELLUM_DATABASE_KEY");
        LearnerFixture::useChinaTime();
    }
    void killedMidwayThenStartedAgain_data();
    void killedMidwayThenStartedAgain();
};

void LearnerCrashTest::killedMidwayThenStartedAgain_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("marking") << "mark";
    QTest::newRow("backup") << "backup";
    QTest::newRow("restore") << "restore";
    QTest::newRow("import") << "import";
}

void LearnerCrashTest::killedMidwayThenStartedAgain()
{
    QFETCH(QString, action);

    // The uninterrupted action: its steps, and the state before and after.
    QStringList road;
    State before, after, ofSet;
    {
        ProgramFolder folder;
        const QStringList args = prepare(folder, action);
        QVERIFY(!args.isEmpty());
        before = stateOf(folder);
        const Run run = runChild(folder, 0, args);
        QVERIFY2(!run.killed && run.exitCode == 0 && run.actionDone, qPrintable(run.output));
        road = run.steps;
        after = stateOf(folder);
        QVERIFY(leftovers(folder).isEmpty());
    }
    // What each action changes: both files, or (a backup) neither.
    if (action == QLatin1String("backup"))
        QCOMPARE(after, before);
    else
        QVERIFY(after.events != before.events && after.progress != before.progress);
    const QList<int> points = killPoints(road, action == QLatin1String("mark")     ? QStringLiteral("events written")
                                               : action == QLatin1String("backup") ? QString()
                                                                                   : QStringLiteral("no such step"));
    qDebug("%s: %lld steps, %lld kill points: %s", qPrintable(action), qint64(road.size()), qint64(points.size()),
           qPrintable(road.join(QStringLiteral(", "))));
    QVERIFY(road.contains(QStringLiteral("write Learner.db-journal")) || action == QLatin1String("backup"));

    // Each kill point starts from a copy of one prepared folder: the same files,
    // made once.
    ProgramFolder prepared;
    const QStringList preparedArgs = prepare(prepared, action);
    for (int n : points) {
        ProgramFolder folder;
        QVERIFY(TestSupport::copyTree(prepared.path(), folder.path()));
        QStringList args = preparedArgs;
        args.replaceInStrings(prepared.path(), folder.path());
        const Run killed = runChild(folder, n, args);
        QVERIFY2(killed.killed, qPrintable(QStringLiteral("not killed at step %1").arg(n)));
        const QString at = QStringLiteral("killed at step %1 \"%2\"").arg(n).arg(killed.steps.value(killed.steps.size() - 1));
        QCOMPARE(killed.steps.last(), road.at(n - 1));

        const Run again = runChild(folder, 0);
        QVERIFY2(!again.killed && again.exitCode == 0, qPrintable(at + QLatin1Char('\n') + again.output));
        QVERIFY2(Learner::Check(folder.path(BankFiles::Learner), TestSupport::Key).good(), qPrintable(at));
        const State now = stateOf(folder);
        // Both files before the action, or both after it; never one of each.
        QVERIFY2(now == before || now == after, qPrintable(at + QStringLiteral(": ") + now.events.join(u' ')));
        for (const QString &event : before.events) {
            if (action != QLatin1String("restore")) // a restore gives up what came after its set, by the learner's choice
                QVERIFY2(now.events.contains(event), qPrintable(at));
        }
        QVERIFY2(leftovers(folder).isEmpty(), qPrintable(at + QStringLiteral(": ") + leftovers(folder).join(u' ')));
        for (const Learner::Backups::BackupSet &set : Learner::Backups::List(folder.path()))
            QVERIFY2(Learner::Check(QDir(set.dir).filePath(Learner::Backups::LearnerCopy), TestSupport::Key).good(), qPrintable(at));
    }
}

QTEST_GUILESS_MAIN(LearnerCrashTest)
#include "tst_learnercrash.moc"
