// The installation of a downloaded bank interrupted by SIGKILL before each of its
// file steps (rename, delete, open, commit, state-file write), in a separate
// process, then started again: every road ends in a bank that opens and holds the
// learner's progress, and no file is left behind.

#include "BankFixture.h"
#include "LearnerFixture.h"
#include "core/MainDm.h"
#include "TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QtTest>

using namespace BankFixture;
using TestSupport::ProgramFolder;

namespace {

const QList<QPair<int, int>> OldQuestions{{1, 10}, {2, 10}, {3, 11}};
const QList<QPair<int, int>> NewQuestions{{1, 10}, {2, 12}, {4, 11}};

struct Start
{
    bool killed = false;
    int exitCode = -1;
    QStringList steps; // the steps passed, and the one it was killed at
};

Start runStart(const ProgramFolder &folder, int killAt)
{
    QProcess child;
    child.start(QStringLiteral(STARTUP_STEP_CHILD), {folder.path(), QString::number(killAt)});
    Start start;
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        return start;
    }
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("STEP ")) || line.startsWith(QLatin1String("KILLED ")))
            start.steps << line.section(QLatin1Char(' '), 1);
    }
    start.killed = child.exitStatus() == QProcess::CrashExit;
    start.exitCode = child.exitCode();
    return start;
}

enum Scenario { GoodDownload, DownloadWithOtherKey, LeftoverBackup };

// The bank in use, practised; a downloaded bank; the installation pending.
Progress prepare(const ProgramFolder &folder, int scenario)
{
    const QString bank = folder.path(BankFiles::Bank);
    makeFullBank(bank, TestSupport::Key, QStringLiteral("old"), OldQuestions);
    practise(bank, TestSupport::Key, {QStringLiteral("1,10,2,0,1,0,2"), QStringLiteral("2,10,1,0,0,0,1"), QStringLiteral("3,11,0,0,1,0,2")},
             {2}, QStringLiteral("2027/03/09"));
    if (scenario == LeftoverBackup) {
        // A backup left over from an earlier installation, with older progress.
        makeFullBank(folder.path(BankFiles::Backup), TestSupport::Key, QStringLiteral("older"), OldQuestions);
        practise(folder.path(BankFiles::Backup), TestSupport::Key, {QStringLiteral("1,10,7,0,7,0,1")}, {1, 3},
                 QStringLiteral("2020/01/01"));
    }
    const QByteArray downloadKey = scenario == DownloadWithOtherKey ? OtherKey : TestSupport::Key;
    makeFullBank(folder.path(BankFiles::Download), downloadKey, QStringLiteral("new"), NewQuestions);
    BankFixture::writeUserInfo(folder.path(BankFiles::UserInfo), QStringLiteral("1"));
    // The learner file with its answers, one of a question the new bank lacks.
    Learner::Create(folder.path(BankFiles::Learner), TestSupport::Key);
    LearnerFixture::record(folder.path(BankFiles::Learner), TestSupport::Key,
                           {LearnerFixture::marking(QStringLiteral("m"), QDateTime(QDate(2026, 12, 1), QTime(8, 0), Qt::UTC),
                                                    {{1, Learner::Outcome::Right}, {3, Learner::Outcome::Wrong}})});
    if (scenario != DownloadWithOtherKey)
        return Progress{{QStringLiteral("1/10 yd=2 cd=1 last=2"), QStringLiteral("2/12 yd=1 cd=0 last=1")},
                        {QStringLiteral("2")}, QStringLiteral("2027/03/09")};
    return readProgress(bank, TestSupport::Key);
}

// Copies the prepared files of one folder into another: each kill point starts
// from the same files without deriving the key again to make them.
bool copyPrepared(const ProgramFolder &from, const ProgramFolder &to)
{
    for (const QString &name : QDir(from.path(QStringLiteral("Data"))).entryList(QDir::Files)) {
        const QString relative = QStringLiteral("Data/") + name;
        if (!QFile::copy(from.path(relative), to.path(relative)))
            return false;
    }
    return QFile::copy(from.path(BankFiles::UserInfo), to.path(BankFiles::UserInfo));
}

QString bankTag(const ProgramFolder &folder)
{
    TSQLiteDatabase db(folder.path(BankFiles::Bank), TestSupport::Key, TSQLiteDatabase::OpenMode::ExistingOnly);
    const TSQLiteTable t = db.getTable(QStringLiteral("select ParamDesc from ParamConfig where ParamKey=5"));
    return t.value(0).toString().mid(6);
}

} // namespace

class InstallCrashTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qunsetenv("VELLUM_DATABASE_KEY"); }
    void killedAtEveryStepThenStartedAgain_data();
    void killedAtEveryStepThenStartedAgain();
};

void InstallCrashTest::killedAtEveryStepThenStartedAgain_data()
{
    QTest::addColumn<int>("scenario");
    QTest::addColumn<QString>("expectedBank");
    QTest::addColumn<int>("startsWithoutKill"); // how many starts the uninterrupted road takes

    QTest::newRow("good download: installed, progress carried") << int(GoodDownload) << "new" << 1;
    QTest::newRow("good download, old backup left over: installed, progress of the bank in use") << int(LeftoverBackup) << "new" << 1;
    QTest::newRow("download that does not open: previous bank back") << int(DownloadWithOtherKey) << "old" << 2;
}

void InstallCrashTest::killedAtEveryStepThenStartedAgain()
{
    QFETCH(int, scenario);
    QFETCH(QString, expectedBank);
    QFETCH(int, startsWithoutKill);

    // The files before the first start, made once and copied for every road.
    ProgramFolder prepared;
    const Progress expected = prepare(prepared, scenario);
    const QStringList learnerEvents = LearnerFixture::events(prepared.path(BankFiles::Learner), TestSupport::Key);
    QCOMPARE(learnerEvents.size(), 2);

    // The uninterrupted road: its steps, across all its starts.
    QStringList road;
    {
        ProgramFolder folder;
        QVERIFY(copyPrepared(prepared, folder));
        for (int i = 0; i < startsWithoutKill; ++i) {
            const Start start = runStart(folder, 0);
            QVERIFY(!start.killed);
            QCOMPARE(start.exitCode, i + 1 == startsWithoutKill ? 0 : 1);
            road << start.steps;
        }
        QCOMPARE(bankTag(folder), expectedBank);
        QCOMPARE(readProgress(folder.path(BankFiles::Bank), TestSupport::Key), expected);
    }
    qDebug("steps of the road: %s", qPrintable(road.join(QStringLiteral(", "))));
    QVERIFY(road.contains(QStringLiteral("rename bank to backup")));
    QVERIFY(road.contains(QStringLiteral("set written"))); // the backup before the installation

    for (int n = 1; n <= road.size(); ++n) {
        ProgramFolder folder;
        QVERIFY(copyPrepared(prepared, folder));
        // Walk the road until the n-th step, where the process is killed.
        int passed = 0;
        Start start;
        for (int s = 0; s < startsWithoutKill && !start.killed; ++s) {
            start = runStart(folder, n - passed);
            passed += start.steps.size();
        }
        QVERIFY2(start.killed, qPrintable(QStringLiteral("not killed at step %1").arg(n)));
        const QString at = start.steps.last();
        QCOMPARE(at, road.at(n - 1));

        // Started again: a bank opens, at the latest when the road's own failed start
        // has been followed by the start that puts the previous bank back.
        int exitCode = 1;
        for (int s = 0; s < 3 && exitCode != 0; ++s) {
            const Start again = runStart(folder, 0);
            QVERIFY2(!again.killed, qPrintable(at));
            exitCode = again.exitCode;
            if (scenario != DownloadWithOtherKey)
                QVERIFY2(exitCode == 0, qPrintable(QStringLiteral("the start after a kill at \"%1\" failed").arg(at)));
        }
        QVERIFY2(exitCode == 0, qPrintable(at));
        QVERIFY2(bankTag(folder) == expectedBank, qPrintable(at));
        QVERIFY2(readProgress(folder.path(BankFiles::Bank), TestSupport::Key) == expected,
                 qPrintable(QStringLiteral("progress lost after a kill at \"%1\"").arg(at)));
        QVERIFY2(QDir(folder.path(QStringLiteral("Data"))).entryList(QDir::Files)
                     == (QStringList{QStringLiteral("Learner.db"), QStringLiteral("MedicalDB EN.DB")}),
                 qPrintable(at));
        // The installation never touches the learner file: every answer is there.
        QVERIFY2(LearnerFixture::events(folder.path(BankFiles::Learner), TestSupport::Key) == learnerEvents, qPrintable(at));
        // The state file is gone, or (killed just before its deletion) says nothing is pending.
        if (QFile::exists(folder.path(BankFiles::UserInfo))) {
            const QSettings info(folder.path(BankFiles::UserInfo), QSettings::IniFormat);
            QVERIFY2(info.allKeys() == QStringList{QStringLiteral("Info/NeedUpdate")}, qPrintable(at));
            QVERIFY2(info.value(QStringLiteral("Info/NeedUpdate")).toString() == QLatin1String("0"), qPrintable(at));
        }
    }
}

QTEST_GUILESS_MAIN(InstallCrashTest)
#include "tst_installcrash.moc"
