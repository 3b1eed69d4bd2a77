// Start-up as a learner feels it (not a test): the time from starting the built
// program to its first module page painted, measured from outside the process.
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" build-release/bench/bench_start [--bank FILE] [--program FILE]
//
// Lays out a fresh copy of the built program folder (as the tests do), starts
// the program on it twice and prints the figures "start cold" (the first start on
// the new folder) and "start warm" (the start right after). The program reports
// its first paint with one line on stdout when VELLUM_REPORT_PAINT is set.
// --program starts another build of the program (a copy of an earlier one), so
// that before and after can be run in turn on the same machine; with
// VELLUM_TRACE_START set the program's own timestamps of the start pass through.
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdio>

using namespace Bench;

namespace {

const QByteArray PaintedLine = "vellum: first page painted";

// Milliseconds from the start of the process to its report; -1 when it never came.
double timeStart(const QString &program, const QString &folder)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELLUM_REPORT_PAINT"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {QStringLiteral("--program-dir"), folder});
    double elapsed = -1;
    QByteArray output;
    while (elapsed < 0 && timer.elapsed() < 60000 && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(100);
        output += process.readAllStandardOutput();
        if (output.contains(PaintedLine))
            elapsed = timer.nsecsElapsed() / 1e6;
    }
    if (elapsed < 0)
        std::fprintf(stderr, "bench_start: no paint report from %s (exit status %d)\n", qPrintable(program), process.exitCode());
    // The program and, with it, its web-engine helpers end here.
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return elapsed;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    BenchFolder folder(bankArgument(argc, argv));
    if (!folder.isValid()) {
        std::fprintf(stderr, "bench_start: could not lay out the program folder\n");
        return 1;
    }
    QString program = TestSupport::builtProgramDir() + QStringLiteral("/vellum");
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "--program") == 0)
            program = QString::fromLocal8Bit(argv[i + 1]);
    printFigure(QStringLiteral("start cold"), timeStart(program, folder.path()));
    printFigure(QStringLiteral("start warm"), timeStart(program, folder.path()));
    return 0;
}
