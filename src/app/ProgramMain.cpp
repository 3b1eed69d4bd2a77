#include "app/ProgramMain.h"
#include "core/StartTrace.h"

#include "app/ModuleFrames.h"
#include "app/SingleStart.h"
#include "core/AppSettings.h"
#include "core/BankInstall.h"
#include "core/DerivedKeys.h"
#include "core/VellumError.h"
#include "core/DataLocation.h"
#include "core/GlobaUnit.h"
#include "core/InstallCheck.h"
#include "core/MainDm.h"
#include "core/Prompter.h"
#include "core/gui/Drawing.h"
#include "core/gui/EngineHeap.h"
#include "core/gui/HtmlView.h"
#include "core/gui/WidgetPrompter.h"
#include "core/learner/ProgressFiles.h"
#include "shell/MainFrm.h"
#include "shell/ProgramSession.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QLoggingCategory>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

// The web engine takes its settings from the environment only. All views show
// local pages, so they share one renderer process (eight views would otherwise
// cost eight renderers); a root session cannot use the engine's sandbox. The
// program's heap, which the engine's browser side shares, is set up first.
void prepareWebEngine()
{
    EngineHeap::apply();
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--process-per-site"))
        flags = (flags + " --process-per-site").trimmed();
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

// The engine reports its set-up (GL type, init parameters, a disabled sandbox) as
// information messages at every start. The logging categories read the environment
// before main() runs, so the rules are set through the API; QT_LOGGING_RULES in the
// environment still takes precedence for whoever wants to see them.
void quietWebEngine()
{
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false\ndefault.info=false"));
}

struct Options
{
    QCommandLineOption programDir{QStringList{QStringLiteral("d"), QStringLiteral("program-dir")},
                                  QStringLiteral("Program folder holding Data/, images/, log/ and vellum.ini "
                                                 "(default: the executable's folder when it holds Data/, else the "
                                                 "installation with the learner's files in the user's folders)."),
                                  QStringLiteral("folder")};
    QCommandLineOption exportProgress{QStringLiteral("export-progress"),
                                      QStringLiteral("Writes the learner's progress to FILE (JSON) and the answers on record "
                                                     "beside it (FILE with .csv), then ends; no display needed."),
                                      QStringLiteral("FILE")};
    QCommandLineOption importProgress{QStringLiteral("import-progress"),
                                      QStringLiteral("Merges the progress of an export FILE into this computer's, after a "
                                                     "backup, then ends; no display needed."),
                                      QStringLiteral("FILE")};
};

void describe(QCommandLineParser &parser, const Options &options)
{
    parser.setApplicationDescription(QStringLiteral("医学英语考试学习系统 — study program for the medical-English examination."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(options.programDir);
    parser.addOption(options.exportProgress);
    parser.addOption(options.importProgress);
}

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("vellum"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELLUM_VERSION));
}

bool asksForProgressCommand(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--")
            break;
        if (arg.startsWith("--export-progress") || arg.startsWith("--import-progress"))
            return true;
    }
    return false;
}

// Without a display the messages go to the standard error, and every question is
// answered No: a command never restores, replaces or installs on its own.
class ConsolePrompter final : public Prompter
{
public:
    void message(const QString &, const QString &text) override
    {
        std::fprintf(stderr, "vellum: %s\n", text.toUtf8().constData());
    }
    bool question(const QString &, const QString &text) override
    {
        std::fprintf(stderr, "vellum: %s\n（命令行下回答“否”）\n", text.toUtf8().constData());
        return false;
    }
};

// --export-progress and --import-progress: the data module opens the bank and the
// learner file as a start does, the command runs, and the program ends.
int runProgressCommand(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    nameApplication();
    QCommandLineParser parser;
    Options options;
    describe(parser, options);
    parser.process(app);
    if (parser.isSet(options.exportProgress) == parser.isSet(options.importProgress)) {
        std::fputs("vellum: give either --export-progress FILE or --import-progress FILE\n", stderr);
        return 2;
    }
    const QString programDir = parser.isSet(options.programDir) ? parser.value(options.programDir)
                                                                 : QCoreApplication::applicationDirPath();
    if (!QFileInfo(programDir).isDir()) {
        std::fprintf(stderr, "vellum: the program folder %s does not exist\n", qPrintable(programDir));
        return 2;
    }
    SetProgramDir(programDir);
    ConsolePrompter console;
    Prompter *previous = SetPrompter(&console);
    int result = 0;
    {
        TdmMain dm;
        if (dm.NeedTerminate || !dm.AwaitPageCheck()) {
            result = 1;
        } else if (parser.isSet(options.exportProgress)) {
            const QString file = parser.value(options.exportProgress);
            const QString error = Learner::Transfer::ExportToFile(dm, file);
            if (!error.isEmpty()) {
                console.message(QString(), error);
                result = 1;
            } else {
                std::printf("学习进度已导出：%s\n答题记录表格：%s\n", file.toUtf8().constData(),
                            Learner::Transfer::CsvPathFor(file).toUtf8().constData());
            }
        } else {
            Learner::Transfer::MergeReport report;
            const QString error = Learner::Transfer::ImportFromFile(dm, parser.value(options.importProgress), &report);
            if (!error.isEmpty()) {
                console.message(QString(), error);
                result = 1;
            } else {
                std::printf("%s\n", Learner::Transfer::ReportText(report).toUtf8().constData());
            }
        }
    }
    SetPrompter(previous);
    return result;
}

bool asksForHelpOrVersion(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "-h" || arg == "--help" || arg == "-?" || arg == "--help-all" || arg == "-v" || arg == "--version")
            return true;
        if (arg == "--")
            break;
    }
    return false;
}

// Calls `then` once the first module page is on screen (the page of the shown
// window's visible view), or at once when no view shows.
void whenFirstPagePainted(QWidget *window, std::function<void()> then)
{
    for (HtmlView *view : window->findChildren<HtmlView *>()) {
        if (view->isVisible()) {
            view->whenPainted(std::move(then));
            return;
        }
    }
    then();
}

// The keys of the bank and of the learner file are derived beside the rest of
// the start (the window system, the theme, the web engine), on the other
// processor, instead of one after the other when the data module opens them. A
// key that cannot be read is left for the data module to report.
void deriveKeysAhead()
{
    try {
        DerivedKeys::DeriveAhead({DataDir() + BankFiles::Bank, DataDir() + BankFiles::Learner}, AppSettings::databaseKey());
    } catch (const VellumError &) {
    }
}

// With VELLUM_REPORT_PAINT set, one line on stdout tells a benchmark that the
// first module page is on screen.
void reportFirstPaint()
{
    if (qEnvironmentVariableIsEmpty("VELLUM_REPORT_PAINT"))
        return;
    std::fputs("vellum: first page painted\n", stdout);
    std::fflush(stdout);
}

// The read of every page of the bank starts once the learner sees the first
// page: on two processors it would otherwise delay that page by a tenth of a
// second. If that page never paints, it starts a few seconds into the run; a
// write before then reads the pages itself.
void startPageCheckAfterFirstPaint(TfrmMain *main, TdmMain *dm)
{
    whenFirstPagePainted(main, [dm] {
        StartTrace::mark("first page painted");
        reportFirstPaint();
        dm->StartPageCheck();
    });
    QTimer::singleShot(3000, main, [dm] { dm->StartPageCheck(); });
}

} // namespace

int RunProgram(int argc, char *argv[])
{
    // Before anything else: no process started later inherits the key.
    AppSettings::takeDatabaseKeyFromEnvironment();
    StartTrace::mark("main");

    if (asksForHelpOrVersion(argc, argv)) {
        // Answered without a window system: no display is needed to read the help.
        QCoreApplication app(argc, argv);
        nameApplication();
        QCommandLineParser parser;
        Options options;
        describe(parser, options);
        parser.process(app); // prints and exits
        return 0;
    }

    if (asksForProgressCommand(argc, argv))
        return runProgressCommand(argc, argv);

    prepareWebEngine();
    quietWebEngine();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    StartTrace::mark("application made");
    nameApplication();

    QCommandLineParser parser;
    Options options;
    describe(parser, options);
    parser.process(app);

    const QString programDir = parser.isSet(options.programDir) ? parser.value(options.programDir) : QString();
    if (parser.isSet(options.programDir) && !QFileInfo(programDir).isDir()) {
        fprintf(stderr, "vellum: the program folder %s does not exist\n", qPrintable(programDir));
        return 2;
    }
    const DataLocation::Folders folders = DataLocation::Decide(DataLocation::CurrentInputs(programDir));
    DataLocation::Apply(folders);
    // Before any of the learner's files is read, copied or moved: a second start
    // leaves the folder, its bank and a pending installation to the run that has it.
    SingleStart singleStart(folders.data);
    if (!singleStart.claim()) {
        fprintf(stderr, "vellum: the program already runs on %s\n", qPrintable(folders.data));
        return 0;
    }
    // An installation's first start: the learner's own copy of the demo bank and
    // of the settings, before anything reads them.
    const QString seedError = DataLocation::SeedUserFolders(folders);
    if (seedError.isEmpty())
        deriveKeysAhead();
    // Before the first web view: the engine reads how to draw when it starts.
    Drawing::apply(Drawing::configuredMode());

    // Chinese text needs a Chinese font, or it falls back to Japanese glyph shapes.
    QFont uiFont(QStringLiteral("Noto Sans CJK SC"));
    uiFont.setPointSize(10);
    QApplication::setFont(uiFont);

    std::unique_ptr<WidgetPrompter> widgetPrompter;
    if (!CurrentPrompter()) {
        widgetPrompter = std::make_unique<WidgetPrompter>();
        SetPrompter(widgetPrompter.get());
    }

    if (!seedError.isEmpty()) {
        TryWriteLog(seedError);
        MsgBox(QStringLiteral("无法准备学习数据文件夹 %1：\n%2").arg(QDir::toNativeSeparators(DataDir()), seedError));
        if (widgetPrompter)
            SetPrompter(nullptr);
        return 1;
    }

    int result = 0;
    // Without its page templates the program can show nothing: the start ends
    // before anything is opened or moved, as a failed start does.
    if (InstallCheck::ReportMissingTemplates()) {
        if (widgetPrompter)
            SetPrompter(nullptr);
        return 1;
    }
    {
        StartTrace::mark("session begins");
        ProgramSession session(ModuleFrames());
        StartTrace::mark("session made");
        if (!session.dataModule()->NeedTerminate) {
            session.showMainWindow();
            StartTrace::mark("main window shown");
            singleStart.setWindow(session.mainWindow());
            startPageCheckAfterFirstPaint(session.mainWindow(), session.dataModule());
            InstallCheck::ReportMissingPictures(*session.dataModule());
        }
        result = QApplication::exec();
        // A start that could not open a usable bank is a failure for whoever
        // started the program, even though the learner closed the message.
        if (session.dataModule()->NeedTerminate)
            result = 1;
    }
    if (widgetPrompter)
        SetPrompter(nullptr);
    return result;
}
