#pragma once

// What the screenshot programs share: the application as the program starts it,
// a pause for the engine to paint, and a picture saved with a line saying so.

#include "GuiTestSupport.h"

#include <QApplication>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <cstdio>

namespace Shots {

// Called before the QApplication is made: the engine's settings of the program
// (one renderer for the program's pages, contexts shared with the widgets).
inline void prepareEngine()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--process-per-site");
}

// Called after: the font of a Chinese desktop, so that pictures do not depend
// on the machine's default.
inline void useDesktopFont()
{
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
}

// The folder named first on the command line, or the current one.
inline QString folderArgument(int argc, char *argv[])
{
    return argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
}

// Lets the engine lay out and paint what the last step changed.
inline void settle(int ms = 500)
{
    GuiTest::waitFor([] { return false; }, ms);
}

inline void save(const QPixmap &picture, const QString &folder, const QString &name)
{
    const QString file = folder + QLatin1Char('/') + name;
    std::printf("%s: %s\n", qPrintable(file), picture.save(file) ? "written" : "FAILED");
}

} // namespace Shots
