#include "core/GlobaUnit.h"
#include "shell/MainFrm.h"
#include "shell/ProgramSession.h"
#include "core/gui/WidgetPrompter.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <unistd.h>

namespace {

// The web engine takes its settings from the environment only. All views show
// local pages, so they share one renderer process (eight views would otherwise
// cost eight renderers); a root session cannot use the engine's sandbox.
void prepareWebEngine()
{
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--process-per-site"))
        flags = (flags + " --process-per-site").trimmed();
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        qputenv("QT_LOGGING_RULES", "qt.webenginecontext.info=false");
}

} // namespace

int main(int argc, char *argv[])
{
    prepareWebEngine();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vellum"));
    QApplication::setApplicationVersion(QStringLiteral(VELLUM_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("医学英语考试学习系统 — study program for the medical-English examination."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption programDirOption(
        QStringList{QStringLiteral("d"), QStringLiteral("program-dir")},
        QStringLiteral("Program folder holding Data/, images/, log/ and vellum.ini (default: the executable's folder)."),
        QStringLiteral("folder"));
    parser.addOption(programDirOption);
    parser.process(app);

    const QString programDir = parser.isSet(programDirOption) ? parser.value(programDirOption)
                                                               : QCoreApplication::applicationDirPath();
    if (!QFileInfo(programDir).isDir()) {
        fprintf(stderr, "vellum: the program folder %s does not exist\n", qPrintable(programDir));
        return 2;
    }
    SetProgramDir(programDir);

    // Chinese text needs a Chinese font, or it falls back to Japanese glyph shapes.
    QFont uiFont(QStringLiteral("Noto Sans CJK SC"));
    uiFont.setPointSize(10);
    QApplication::setFont(uiFont);

    WidgetPrompter prompter;
    SetPrompter(&prompter);

    ProgramSession session;
    session.mainWindow()->showMaximized();
    const int result = QApplication::exec();
    SetPrompter(nullptr);
    return result;
}
