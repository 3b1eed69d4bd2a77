// The program binary as a person starts it: the command line without a display,
// the exit status of a start that fails, what its helper processes inherit and
// what it prints to the terminal. The key must never leave the program.

#include "TestSupport.h"
#include "core/MainDm.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QtTest>
#include <csignal>
#include <sys/types.h>

#include "LearnerFixture.h"
#include "core/AppSettings.h"

using TestSupport::ProgramFolder;

namespace {

// Result of one run of the binary. exitCode stays -1 when the run timed out or did not end
// normally, and on a timeout both texts stay empty.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts from the test's own environment but drops VELLUM_DATABASE_KEY, so a key set in the shell
// that runs the tests cannot reach the program unless a test inserts one.
QProcessEnvironment baseEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("VELLUM_DATABASE_KEY"));
    return env;
}

// Runs the binary to its end and collects both output streams. The wait is 180000 ms, three
// minutes. Past that the process is killed and an empty Run with exit code -1 comes back.
Run run(const QString &binary, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(binary, args);
    Run r;
    if (!p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    // A crash also gives -1, so a test that compares with 0, 1 or 2 fails on a crash as well as on
    // a timeout.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The key of the demo configuration in the source tree, read through QSettings, which removes the
// quotes and escapes of a quoted value. Tests use it as text that must appear nowhere, and as the
// key they pass through the environment.
QByteArray demoKey()
{
    const QSettings demo(TestSupport::sourceDir() + QStringLiteral("/config/vellum.ini"), QSettings::IniFormat);
    return demo.value(QStringLiteral("Database/DatabaseKey")).toString().toLatin1();
}

// Every process below pid, found through the parent ids in /proc.
QList<qint64> descendants(qint64 pid)
{
    // Maps each parent pid to its children over every numeric /proc entry at this moment. A
    // process that vanishes between listing and reading is skipped by the failed open.
    QMultiHash<qint64, qint64> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool isPid = false;
        const qint64 child = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // The command name in parentheses may hold spaces or ')', so the fields are taken after
        // the last ')' and its space. For "42 (a b) S 7 ..." they are "S", "7", ..., and field 1,
        // 7, is the parent.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            children.insert(fields.at(1).toLongLong(), child);
    }
    QList<qint64> result;
    // Breadth-first walk from pid: each child found is both kept and queued, so descendants of any
    // depth are reached. pid itself is not in the result.
    QList<qint64> queue{pid};
    while (!queue.isEmpty()) {
        const QList<qint64> next = children.values(queue.takeFirst());
        result << next;
        queue << next;
    }
    return result;
}

QByteArray procFile(qint64 pid, const char *name)
{
    // Whole content of a file under /proc/<pid>. It is empty when the process is gone or the file
    // cannot be read, so the tests check environ for emptiness before trusting a negative search.
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The web engine's helper processes of a running program, once they started (they
// start when the pages load); empty when none came.
QList<qint64> engineHelpers(const QProcess &program)
{
    QList<qint64> helpers;
    // Polls every 100 ms for up to 600 rounds, about a minute, while the program runs. Each round
    // clears the list and rescans all descendants, so the result is the last scan. The loop stops
    // early at two or more helpers; otherwise it returns whatever the final round saw.
    for (int i = 0; i < 600 && program.state() == QProcess::Running; ++i) {
        helpers.clear();
        for (qint64 pid : descendants(program.processId())) {
            if (procFile(pid, "cmdline").contains("QtWebEngineProcess"))
                helpers << pid;
        }
        if (helpers.size() >= 2)
            break;
        QTest::qWait(100);
    }
    return helpers;
}

// Starts the built program on the folder and waits for its web engine's helpers.
QList<qint64> startWithHelpers(QProcess &program, const ProgramFolder &folder, const QProcessEnvironment &env)
{
    // The environment must be set before start. A program that never starts gives an empty list,
    // which the callers treat as a failure.
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(VELLUM_BINARY), {QStringLiteral("--program-dir"), folder.path()});
    return program.waitForStarted() ? engineHelpers(program) : QList<qint64>();
}

QString allLogs(const ProgramFolder &folder)
{
    QString text;
    // Concatenates every file in the folder's log directory, so one search covers all the logs the
    // program wrote. A missing directory gives an empty text.
    const QDir log(folder.path(QStringLiteral("log")));
    for (const QString &file : log.entryList(QDir::Files))
        text += TestSupport::readText(log.filePath(file));
    return text;
}

// Reads the program's standard output until it holds `text`; false when the
// program ended or the time ran out first.
bool waitForOutput(QProcess &program, QByteArray &seen, const QByteArray &text, int timeoutMs)
{
    // seen accumulates across the loop and holds all output read so far, so the caller can print
    // it on failure. Reading in 200 ms slices lets the loop notice the deadline and the program's
    // end.
    QDeadlineTimer deadline(timeoutMs);
    while (!seen.contains(text)) {
        if (program.state() == QProcess::NotRunning || deadline.hasExpired())
            return false;
        program.waitForReadyRead(200);
        seen += program.readAllStandardOutput();
    }
    return true;
}

QProcessEnvironment paintReportingEnvironment()
{
    // The runs that use this environment wait for FirstPaint on standard output.
    QProcessEnvironment env = baseEnvironment();
    env.insert(QStringLiteral("VELLUM_REPORT_PAINT"), QStringLiteral("1"));
    return env;
}

// FirstPaint is matched on standard output; the other two texts are matched in the log files.
const QByteArray FirstPaint = QByteArrayLiteral("vellum: first page painted");
const QString BroughtForward = QStringLiteral("Another start on this program folder brought the running window to the front.");
const QString Installed = QStringLiteral("The downloaded question bank was installed");

} // namespace

// The tests start the built binary as a child process, most of them on a fresh copy of the demo
// program folder. Each *_data slot feeds rows to the test of the same name through QFETCH.
class ProgramTest : public QObject
{
    Q_OBJECT

private slots:
    void helpAndVersionAnswerWithoutDisplay_data();
    void helpAndVersionAnswerWithoutDisplay();
    void failedStartExitsWithFailureStatus_data();
    void failedStartExitsWithFailureStatus();
    void keyFromEnvironmentNeverReachesHelpersTerminalOrLog();
    void drawingSettingDecidesHowTheEngineDraws_data();
    void drawingSettingDecidesHowTheEngineDraws();
    void secondStart_bringsTheRunningOneForwardAndEnds();
    void twoStartsAtOnce_installAPendingBankOnce();
    void progressMovesToAnotherComputerWithoutDisplay();
};

// Export on one program folder, import into another, twice, all without a
// display: the answer on record arrives once, and is kept although the bank does
// not hold its question.
void ProgramTest::progressMovesToAnotherComputerWithoutDisplay()
{
    // The two folders play the two computers. Both start from the demo copy, so they hold the same
    // bank.
    ProgramFolder home;
    ProgramFolder away;
    QVERIFY(TestSupport::copyDemoProgram(home));
    QVERIFY(TestSupport::copyDemoProgram(away));
    QProcessEnvironment env = baseEnvironment();
    // The child has no display to use, so a run that passes shows these commands need none.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    const QString file = home.path(QStringLiteral("progress.json"));
    const QStringList exportArgs{QStringLiteral("--program-dir"), home.path(), QStringLiteral("--export-progress"), file};

    // The first command makes the learner file; then an answer is put on record.
    Run r = run(QStringLiteral(VELLUM_BINARY), exportArgs, env);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QFile ini(home.path(QStringLiteral("vellum.ini")));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    // The key is read from the copied vellum.ini with the program's own parser, so the fixture
    // opens Data/Learner.db with that same key.
    const QByteArray key = AppSettings::databaseKeyFromIniText(ini.readAll());
    // One marking with uid moved-1 and a single Wrong answer whose question id the bank does not
    // hold. The import below must keep that answer anyway.
    LearnerFixture::record(home.path(QStringLiteral("Data/Learner.db")), key,
                           {LearnerFixture::marking(QStringLiteral("moved-1"), QDateTime(QDate(2026, 12, 15), QTime(9, 0), Qt::UTC),
                                                    {{999999999, Learner::Outcome::Wrong}})});
    // The same export run again now carries the recorded marking, both in the JSON file and in
    // progress.csv in the folder; the next two checks read both.
    r = run(QStringLiteral(VELLUM_BINARY), exportArgs, env);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY2(r.out.contains(QStringLiteral("学习进度已导出")), qPrintable(r.out));
    QVERIFY(TestSupport::readText(file).contains(QStringLiteral("\"uid\":\"moved-1\"")));
    QVERIFY(TestSupport::readText(home.path(QStringLiteral("progress.csv"))).contains(QStringLiteral("moved-1,")));

    const QStringList importArgs{QStringLiteral("--program-dir"), away.path(), QStringLiteral("--import-progress"), file};
    r = run(QStringLiteral(VELLUM_BINARY), importArgs, env);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    // The first import adds one practice and one answer, and it reports the answer whose question
    // is missing from the bank.
    QVERIFY2(r.out.contains(QStringLiteral("新增练习 1 次、答题记录 1 条")), qPrintable(r.out));
    QVERIFY2(r.out.contains(QStringLiteral("1 条答题记录的试题不在当前题库中")), qPrintable(r.out));
    // A second import of the same file must add nothing: the output reports no change, and the
    // learner database still holds exactly one event.
    r = run(QStringLiteral(VELLUM_BINARY), importArgs, env);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY2(r.out.contains(QStringLiteral("没有任何改变")), qPrintable(r.out));
    QCOMPARE(LearnerFixture::events(away.path(QStringLiteral("Data/Learner.db")), key).size(), 1);

    // A file that is not an export: refused, exit status 1, the reason printed.
    r = run(QStringLiteral(VELLUM_BINARY), {QStringLiteral("--program-dir"), away.path(), QStringLiteral("--import-progress"),
                                             away.path(QStringLiteral("vellum.ini"))}, env);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("进度文件无法导入")), qPrintable(r.err));
}

void ProgramTest::helpAndVersionAnswerWithoutDisplay_data()
{
    // expected is a fragment that the option's standard output must contain.
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("expected");
    QTest::newRow("--help") << "--help" << "--program-dir <folder>";
    QTest::newRow("-h") << "-h" << "Usage:";
    QTest::newRow("--version") << "--version" << "vellum 0.1.0";
}

void ProgramTest::helpAndVersionAnswerWithoutDisplay()
{
    QFETCH(QString, option);
    QFETCH(QString, expected);
    // With no display variables and no key, help and version must answer before the program needs
    // either.
    QProcessEnvironment env = baseEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    const Run r = run(QStringLiteral(VELLUM_BINARY), {option}, env);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY2(r.out.contains(expected), qPrintable(r.out));
    QVERIFY2(!r.err.contains(QLatin1String("Reinstalling")), qPrintable(r.err));
}

void ProgramTest::failedStartExitsWithFailureStatus_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("shown"); // part of the message the learner sees

    // The first three rows expect status 1 and a message on standard output. The missing-folder
    // row expects status 2 and no message, so the message checks are skipped for it.
    QTest::newRow("bank missing") << "missing" << 1 << QStringLiteral("找不到题库文件：");
    QTest::newRow("key of the wrong length in the environment") << "short key" << 1 << "21 printable ASCII characters";
    QTest::newRow("bank made with another key") << "other key" << 1 << "file is encrypted or is not a database";
    QTest::newRow("program folder missing") << "no folder" << 2 << QString();
}

void ProgramTest::failedStartExitsWithFailureStatus()
{
    QFETCH(QString, cause);
    QFETCH(int, exitCode);
    QFETCH(QString, shown);

    ProgramFolder folder;
    QVERIFY(TestSupport::copyDemoProgram(folder));
    QProcessEnvironment env = baseEnvironment();
    QString dir = folder.path();
    // Fourteen characters against the required 21, so the format check rejects it before the bank
    // is tried.
    const QByteArray shortKey = QByteArrayLiteral("Short,Key;0123");
    if (cause == QLatin1String("missing"))
        QVERIFY(QFile::remove(folder.path(BankFiles::Bank)));
    else if (cause == QLatin1String("short key"))
        env.insert(QStringLiteral("VELLUM_DATABASE_KEY"), QString::fromLatin1(shortKey));
    else if (cause == QLatin1String("other key"))
        env.insert(QStringLiteral("VELLUM_DATABASE_KEY"), QStringLiteral("Other-Key-0123456789a"));
    else
        dir = folder.path(QStringLiteral("no-such-folder"));

    // This binary prints each message box as a line starting with MESSAGE and answers every
    // question with no, so a failed start ends without waiting for a person.
    const Run r = run(QStringLiteral(VELLUM_RECORDED_BINARY), {QStringLiteral("--program-dir"), dir}, env);
    QCOMPARE(r.exitCode, exitCode);
    if (!shown.isEmpty()) {
        QVERIFY2(r.out.startsWith(QLatin1String("MESSAGE")), qPrintable(r.out));
        QVERIFY2(r.out.contains(shown), qPrintable(r.out));
    }
    // No empty bank was made in place of a missing one.
    QCOMPARE(QFile::exists(folder.path(BankFiles::Bank)), cause != QLatin1String("missing"));
    // The key, good or rejected, shows nowhere.
    for (const QByteArray &key : {demoKey(), shortKey}) {
        QVERIFY(!r.out.contains(QString::fromLatin1(key)));
        QVERIFY(!r.err.contains(QString::fromLatin1(key)));
        QVERIFY(!allLogs(folder).contains(QString::fromLatin1(key)));
    }
}

void ProgramTest::keyFromEnvironmentNeverReachesHelpersTerminalOrLog()
{
    // The key comes only from the environment: vellum.ini holds none.
    ProgramFolder folder;
    QVERIFY(TestSupport::copyDemoProgram(folder));
    QFile ini(folder.path(QStringLiteral("vellum.ini")));
    // Truncating leaves just the section header with no DatabaseKey line, so the only key the
    // program can find is the one in the environment.
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("[Database]\n");
    ini.close();
    const QByteArray key = demoKey();
    // Checking the length keeps the test from passing with an empty or malformed key that could
    // never show up anywhere.
    QCOMPARE(key.size(), 21);

    QProcessEnvironment env = baseEnvironment();
    env.insert(QStringLiteral("VELLUM_DATABASE_KEY"), QString::fromLatin1(key));
    env.remove(QStringLiteral("QT_LOGGING_RULES")); // the program's own default decides what is printed
    QProcess program;
    // Waits until the web engine helpers exist, since they are the processes that must not inherit
    // the key.
    const QList<qint64> helpers = startWithHelpers(program, folder, env);
    QVERIFY2(!helpers.isEmpty(), "the program or its web engine did not start");
    for (qint64 pid : std::as_const(helpers)) {
        const QByteArray environ = procFile(pid, "environ");
        // An unreadable environ would make the searches below pass without proving anything.
        QVERIFY(!environ.isEmpty());
        QVERIFY2(!environ.contains("VELLUM_DATABASE_KEY"), "a helper inherited VELLUM_DATABASE_KEY");
        QVERIFY2(!environ.contains(key), "a helper's environment holds the key");
        QVERIFY2(!procFile(pid, "cmdline").contains(key), "a helper's command line holds the key");
    }
    // The bank opened: the program is still running its message loop.
    QCOMPARE(program.state(), QProcess::Running);

    // terminate lets the program end on its own. Its output is read only after it has finished, so
    // nothing printed at shutdown is missed.
    program.terminate();
    QVERIFY(program.waitForFinished(60000));
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    const QString err = QString::fromUtf8(program.readAllStandardError());
    const QString terminal = out + err;
    QVERIFY2(!terminal.contains(QString::fromLatin1(key)), qPrintable(terminal));
    // A start is quiet: none of the engine's set-up report.
    for (const char *line : {"GL Type", "Init Parameters", "Surface Type", "Sandboxing disabled"})
        QVERIFY2(!terminal.contains(QLatin1String(line)), qPrintable(terminal));
    QVERIFY(!allLogs(folder).contains(QString::fromLatin1(key)));
}

void ProgramTest::drawingSettingDecidesHowTheEngineDraws_data()
{
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<bool>("software");
    QTest::newRow("software") << QByteArray("software") << true;
    QTest::newRow("gpu") << QByteArray("gpu") << false;
}

// The helpers inherit the drawing set-up the program chose before the engine started.
void ProgramTest::drawingSettingDecidesHowTheEngineDraws()
{
    QFETCH(QByteArray, setting);
    QFETCH(bool, software);
    // Under the offscreen platform both rows would see software drawing, so the gpu row could not
    // pass.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        QSKIP("the offscreen platform always draws in software");
    ProgramFolder folder;
    QVERIFY(TestSupport::copyDemoProgram(folder));
    QFile ini(folder.path(QStringLiteral("vellum.ini")));
    QVERIFY(ini.open(QIODevice::Append));
    // The leading newline keeps the new section off the file's last line when that line has no
    // line break.
    ini.write("\n[Display]\nDrawing=" + setting + "\n");
    ini.close();

    QProcessEnvironment env = baseEnvironment();
    // With both variables removed, anything about drawing in the helpers' environments was put
    // there by the program.
    env.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
    env.remove(QStringLiteral("QT_QUICK_BACKEND"));
    QProcess program;
    const QList<qint64> helpers = startWithHelpers(program, folder, env);
    QVERIFY2(!helpers.isEmpty(), "the program or its web engine did not start");
    for (qint64 pid : helpers) {
        const QByteArray environ = procFile(pid, "environ");
        QVERIFY(!environ.isEmpty());
        // In the software row each helper's environment holds both --disable-gpu and
        // QT_QUICK_BACKEND=software; in the gpu row it holds neither.
        QCOMPARE(environ.contains("--disable-gpu"), software);
        QCOMPARE(environ.contains("QT_QUICK_BACKEND=software"), software);
    }
    // The program must still run after starting the engine with either setting.
    QCOMPARE(program.state(), QProcess::Running);
    program.terminate();
    QVERIFY(program.waitForFinished(60000));
}

void ProgramTest::secondStart_bringsTheRunningOneForwardAndEnds()
{
    ProgramFolder folder;
    QVERIFY(TestSupport::copyDemoProgram(folder));
    const QProcessEnvironment env = paintReportingEnvironment();
    const QStringList args{QStringLiteral("--program-dir"), folder.path()};

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(VELLUM_BINARY), args);
    QByteArray firstOut;
    // The first run must have painted its first page before the second starts, so the second finds
    // it running.
    QVERIFY2(waitForOutput(first, firstOut, FirstPaint, 180000), firstOut.constData());

    // The second start asks the running one to come forward and ends without a
    // window of its own.
    const Run second = run(QStringLiteral(VELLUM_BINARY), args, env);
    QCOMPARE(second.exitCode, 0);
    QVERIFY2(second.err.contains(QLatin1String("already runs")), qPrintable(second.err));
    // The absence of FirstPaint shows the second start never painted a page of its own.
    QVERIFY2(!second.out.contains(QString::fromLatin1(FirstPaint)), qPrintable(second.out));
    QCOMPARE(first.state(), QProcess::Running);
    // The log line may come after the second start has ended, so the log is polled for up to 30 s.
    // Then the line must appear exactly once.
    QTRY_VERIFY_WITH_TIMEOUT(allLogs(folder).contains(BroughtForward), 30000);
    QCOMPARE(allLogs(folder).count(BroughtForward), 1);

    // A run that is killed leaves its lock behind; the next start takes it over
    // and runs.
    first.kill();
    QVERIFY(first.waitForFinished(60000));
    QProcess third;
    third.setProcessEnvironment(env);
    third.start(QStringLiteral(VELLUM_BINARY), args);
    QByteArray thirdOut;
    // The third start reaching its first paint shows it took the lock over.
    QVERIFY2(waitForOutput(third, thirdOut, FirstPaint, 180000), thirdOut.constData());
    third.kill();
    QVERIFY(third.waitForFinished(60000));
}

// Two starts at the same moment on a folder with a downloaded bank waiting: one
// installs it and runs, the other ends at once and moves no file.
void ProgramTest::twoStartsAtOnce_installAPendingBankOnce()
{
    ProgramFolder folder;
    QVERIFY(TestSupport::copyDemoProgram(folder));
    // A copy of the bank itself, placed where a download goes, serves as the downloaded bank.
    QVERIFY(QFile::copy(folder.path(BankFiles::Bank), folder.path(BankFiles::Download)));
    {
        // Scoped so that QSettings writes NeedUpdate=1 to the state file when it is destroyed,
        // before either start reads it.
        QSettings state(folder.path(BankFiles::UserInfo), QSettings::IniFormat);
        state.setValue(QStringLiteral("Info/NeedUpdate"), QStringLiteral("1"));
    }
    const QProcessEnvironment env = paintReportingEnvironment();
    const QStringList args{QStringLiteral("--program-dir"), folder.path()};
    // Both are started back to back before either is waited on, so their start-ups overlap.
    QProcess starts[2];
    for (QProcess &start : starts) {
        start.setProcessEnvironment(env);
        start.start(QStringLiteral(VELLUM_RECORDED_BINARY), args);
    }
    for (QProcess &start : starts)
        QVERIFY(start.waitForStarted());

    // Waits up to three minutes for either start to end.
    QTRY_VERIFY_WITH_TIMEOUT(starts[0].state() == QProcess::NotRunning || starts[1].state() == QProcess::NotRunning, 180000);
    // Whichever ended is checked as the one that gave way: normal exit, status 0 and no message
    // box.
    QProcess &ended = starts[0].state() == QProcess::NotRunning ? starts[0] : starts[1];
    QProcess &running = &ended == &starts[0] ? starts[1] : starts[0];
    QCOMPARE(ended.exitStatus(), QProcess::NormalExit);
    QCOMPARE(ended.exitCode(), 0);
    const QString endedOut = QString::fromUtf8(ended.readAllStandardOutput());
    QVERIFY2(!endedOut.contains(QLatin1String("MESSAGE")), qPrintable(endedOut));

    QByteArray runningOut;
    // The start that kept running must reach its first paint without any message box.
    QVERIFY2(waitForOutput(running, runningOut, FirstPaint, 180000), runningOut.constData());
    QVERIFY2(!runningOut.contains("MESSAGE"), runningOut.constData());
    // One installation message across all logs shows that only one start installed the bank.
    QCOMPARE(allLogs(folder).count(Installed), 1);
    // After the installation the download is gone, the state file has been deleted, and a bank is
    // in place.
    QVERIFY(!QFile::exists(folder.path(BankFiles::Download)));
    QVERIFY(!QFile::exists(folder.path(BankFiles::UserInfo)));
    QVERIFY(QFile::exists(folder.path(BankFiles::Bank)));
    running.kill();
    QVERIFY(running.waitForFinished(60000));
}

// QTEST_GUILESS_MAIN creates a QCoreApplication. The tests need an event loop for qWait and QTRY_
// but no window of their own.
QTEST_GUILESS_MAIN(ProgramTest)
#include "tst_program.moc"
