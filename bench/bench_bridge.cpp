// Figures of the HTML view bridge on this machine: script round trips, template
// loads, markup pushes and the memory of eight open views.
//
// Run:  build/bench/bench_bridge
// It runs itself twice, once with the web engine's default process model and
// once with --process-per-site, and prints one table. To run one mode alone:
//   QTWEBENGINE_CHROMIUM_FLAGS=--process-per-site build/bench/bench_bridge --child
//   QTWEBENGINE_CHROMIUM_FLAGS= build/bench/bench_bridge --child
// Headless defaults (QT_QPA_PLATFORM=offscreen, QTWEBENGINE_DISABLE_SANDBOX=1
// as root) are set when the environment does not set them.

#include "core/GlobaUnit.h"
#include "core/gui/HtmlBridge.h"
#include "core/gui/HtmlView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

// Runs the body `runs` times, sorts the per-run nanoseconds and returns the entry at index size/2,
// in milliseconds. For example, sorted runs of 1, 2, 3, 4 and 9 ms give index 2, so 3 ms; the one
// slow run does not move the figure. For an even count such as 1000, index 500 is the upper of the
// two middle runs.
double medianMs(int runs, const std::function<void()> &body)
{
    QVector<qint64> ns;
    ns.reserve(runs);
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        // The timer is restarted on each pass, so each sample covers one call of the body and
        // nothing of the loop.
        timer.start();
        body();
        ns << timer.nsecsElapsed();
    }
    std::sort(ns.begin(), ns.end());
    return ns.at(ns.size() / 2) / 1e6;
}

// The process and every process below it (the engine's zygote and renderers).
QList<qint64> processTree(qint64 root)
{
    // Maps each pid to its parent pid, as read from /proc/<pid>/stat.
    QMap<qint64, qint64> parentOf;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        bool ok = false;
        // /proc entries whose names are not numbers fail this conversion and are skipped below.
        const qint64 id = pid.toLongLong(&ok);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(id));
        if (!ok || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The command name in stat sits in parentheses and may hold spaces or ')', so the fields
        // are split after the last ')'. The +2 skips ") ", which leaves the state in field 0 and
        // the parent pid in field 1.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            parentOf.insert(id, fields.at(1).toLongLong());
    }
    QList<qint64> tree;
    for (auto it = parentOf.cbegin(); it != parentOf.cend(); ++it) {
        // Walks up from each pid through its parents and stops at pid 1, or at 0 for a parent not
        // in the map; the depth cap of 64 bounds the walk. Because the walk starts at the pid
        // itself, the root is included. Example: with root 100, a renderer 300 whose parent 200
        // has parent 100 goes 300, 200, 100 and is kept.
        for (qint64 id = it.key(), depth = 0; id > 1 && depth < 64; id = parentOf.value(id, 0), ++depth) {
            if (id == root) {
                tree << it.key();
                break;
            }
        }
    }
    return tree;
}

QByteArray procFile(qint64 pid, const char *name)
{
    QFile f(QStringLiteral("/proc/%1/").arg(pid) + QLatin1String(name));
    // Gives an empty array when the file cannot be opened, for instance for a process that exited
    // after the listing, so callers count nothing for it.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// VmRSS in kB summed over the process tree.
qint64 treeRssKb(qint64 root)
{
    qint64 total = 0;
    for (qint64 pid : processTree(root)) {
        // A line reads like "VmRSS:   12345 kB". mid(6) drops the label and the first token after
        // trimming is the number. Processes without the line, or already gone, add 0.
        for (const QByteArray &l : procFile(pid, "status").split('\n')) {
            if (l.startsWith("VmRSS:"))
                total += l.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return total;
}

// Renderers are forked by the engine's zygote and keep its command line, so they
// are the processes whose parent is a zygote.
int countRenderers(qint64 root)
{
    int n = 0;
    for (qint64 pid : processTree(root)) {
        const QByteArray stat = procFile(pid, "stat");
        const qint64 parent = stat.mid(stat.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
        // A process counts when its parent's command line carries the zygote type flag.
        if (procFile(parent, "cmdline").contains("--type=zygote"))
            ++n;
    }
    return n;
}

QString markup(int bytes)
{
    const QString row = QStringLiteral("<p class=\"q\">心脏 heart — 题目 question text %1</p>\n");
    QString html;
    // Measures the UTF-8 size, not the QString length, because the rows mix CJK and ASCII text.
    // The result is at least `bytes` long and overshoots by less than one row.
    for (int i = 0; html.toUtf8().size() < bytes; ++i)
        html += row.arg(i);
    return html;
}

int runChild()
{
    // The temporary directory lives until runChild returns, which keeps the fallback program
    // folder in place for the whole run.
    QTemporaryDir dir;
    const QString built = QStringLiteral(VELLUM_PROGRAM_DIR);
    // Uses the built program's templates when present. Otherwise it writes a minimal message
    // template with an empty DIV_Message, so that navigation and the markup pushes still have a
    // target.
    const bool realTemplates = QFile::exists(built + QStringLiteral("/images/Template/Template_ShowMessage.html"));
    if (realTemplates) {
        SetProgramDir(built);
    } else {
        SetProgramDir(dir.path());
        QDir().mkpath(dir.filePath(QStringLiteral("images/Template")));
        QFile f(dir.filePath(QStringLiteral("images/Template/Template_ShowMessage.html")));
        if (f.open(QIODevice::WriteOnly))
            f.write("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><div id=\"DIV_Message\"></div></body></html>");
    }
    const QUrl message = QUrl::fromLocalFile(ProgramDir() + QStringLiteral("images/Template/Template_ShowMessage.html"));
    const QString studyPath = ProgramDir() + QStringLiteral("images/Template/Template_Study.html");
    // Without a study template, the study figure loads the message template again.
    const QUrl study = QFile::exists(studyPath) ? QUrl::fromLocalFile(studyPath) : message;

    QTextStream out(stdout);
    // Each figure is printed as key, tab, value with three decimals; main splits the lines on that
    // tab.
    auto row = [&](const QString &key, double value) { out << key << '\t' << QString::number(value, 'f', 3) << '\n'; };

    HtmlView view;
    view.resize(800, 600);
    view.Navigate(message);
    WBWaitForState(&view, HtmlView::Complete);
    // benchVar is set only after the page is complete. The two round trips below read it and
    // increment it.
    WBSetScriptVar(&view, QStringLiteral("benchVar"), 42);

    row(QStringLiteral("WBGetScriptVar round trip, ms (median of 1000)"),
        medianMs(1000, [&] { WBGetScriptVar(&view, QStringLiteral("benchVar")); }));
    row(QStringLiteral("WBRunScript round trip, ms (median of 1000)"),
        medianMs(1000, [&] { WBRunScript(&view, QStringLiteral("benchVar = benchVar + 1")); }));
    row(QStringLiteral("message template load, ms (median of 20)"), medianMs(20, [&] {
            view.Navigate(message);
            WBWaitForState(&view, HtmlView::Complete);
        }));
    row(QStringLiteral("study template load, ms (median of 20)"), medianMs(20, [&] {
            view.Navigate(study);
            WBWaitForState(&view, HtmlView::Complete);
        }));
    // Returns to the message template, whose DIV_Message is the target of the markup pushes.
    view.Navigate(message);
    WBWaitForState(&view, HtmlView::Complete);
    // The markup is built outside the timed bodies, so only the push is measured.
    const QString small = markup(100 * 1024);
    const QString large = markup(1024 * 1024);
    row(QStringLiteral("WBSetInnerHTML 100 KB, ms (median of 20)"),
        medianMs(20, [&] { WBSetInnerHTML(&view, QStringLiteral("DIV_Message"), small); }));
    row(QStringLiteral("WBSetInnerHTML 1 MB, ms (median of 5)"),
        medianMs(5, [&] { WBSetInnerHTML(&view, QStringLiteral("DIV_Message"), large); }));
    row(QStringLiteral("WBLoadHTML 1 MB + wait, ms (median of 5)"), medianMs(5, [&] {
            WBLoadHTML(&view, QStringLiteral("<html><body>") + large + QStringLiteral("</body></html>"));
            WBWaitForState(&view, HtmlView::Complete);
        }));

    const qint64 self = getpid();
    // The one-view figure is taken before the other seven views exist.
    const qint64 oneView = treeRssKb(self);
    QList<HtmlView *> views;
    for (int i = 0; i < 7; ++i) { // with the one above: eight views
        auto *v = new HtmlView;
        v->resize(800, 600);
        // Odd i loads the study template and even i the message template: four message views and
        // three study views.
        v->Navigate(i % 2 ? study : message);
        views << v;
    }
    for (HtmlView *v : std::as_const(views))
        WBWaitForState(v, HtmlView::Complete);
    QElapsedTimer settle;
    settle.start();
    // Keeps serving events for 1.5 s after every load completes, so renderer memory settles before
    // the second reading.
    while (settle.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    row(QStringLiteral("RSS with 1 view, MB (process + engine children)"), oneView / 1024.0);
    row(QStringLiteral("RSS with 8 views, MB (process + engine children)"), treeRssKb(self) / 1024.0);
    row(QStringLiteral("renderer processes with 8 views"), countRenderers(self));
    out.flush();
    // The views are deleted after the output is flushed; the stack view goes at return.
    qDeleteAll(views);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // The child flag is recognised only as the first argument.
    const bool child = argc > 1 && qstrcmp(argv[1], "--child") == 0;
    // These variables are set before any application object exists, so the web engine sees them.
    // Each is set only when unset, so the caller's values win.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (!qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
        qputenv("QT_LOGGING_RULES", "qt.webenginecontext.info=false");

    if (child) {
        // The attribute has to be set before the QApplication is constructed.
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        QApplication app(argc, argv);
        return runChild();
    }

    // The parent only spawns and collects, so it needs no GUI application.
    QCoreApplication app(argc, argv);
    const QStringList modes{QStringLiteral("default"), QStringLiteral("--process-per-site")};
    QMap<QString, QMap<QString, QString>> table;
    QStringList keys;
    for (const QString &mode : modes) {
        QProcess proc;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Keeps the caller's flags but removes --process-per-site and adds it back only for that
        // mode. The default run therefore lacks it even when the environment had it.
        QStringList flags = env.value(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        flags.removeAll(QStringLiteral("--process-per-site"));
        if (mode != QLatin1String("default"))
            flags << mode;
        env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), flags.join(QLatin1Char(' ')));
        proc.setProcessEnvironment(env);
        // The child's stderr reaches the terminal, while its stdout is captured for the table.
        proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proc.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
        proc.waitForFinished(-1);
        for (const QString &line : QString::fromUtf8(proc.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QString key = line.section(QLatin1Char('\t'), 0, 0);
            // Keys are kept in the order they were first seen, since the QMap would sort them.
            if (!keys.contains(key))
                keys << key;
            table[mode][key] = line.section(QLatin1Char('\t'), 1);
        }
    }
    std::printf("%-52s %12s %20s\n", "measure", "default", "--process-per-site");
    // A measure that one mode never printed, for example after a child stopped early, shows as
    // "-".
    for (const QString &key : std::as_const(keys))
        std::printf("%-52s %12s %20s\n", qPrintable(key), qPrintable(table[modes[0]].value(key, QStringLiteral("-"))),
                    qPrintable(table[modes[1]].value(key, QStringLiteral("-"))));
    return 0;
}
