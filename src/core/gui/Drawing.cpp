#include "core/gui/Drawing.h"

#include "core/AppSettings.h"

#include <QByteArray>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSettings>

namespace Drawing {

Mode configuredMode()
{
    const QSettings settings(AppSettings::settingsFile(), QSettings::IniFormat);
    const QString value = settings.value(QStringLiteral("Display/Drawing")).toString().trimmed().toLower();
    if (value == QLatin1String("software"))
        return Mode::Software;
    if (value == QLatin1String("gpu"))
        return Mode::Graphics;
    return Mode::Automatic;
}

bool openGlIsEmulated()
{
    QOpenGLContext context;
    if (!context.create())
        return true;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return true;
    const auto *renderer = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    const QByteArray name = QByteArray(renderer ? renderer : "").toLower();
    context.doneCurrent();
    static const char *const emulators[] = {"llvmpipe", "softpipe", "software rasterizer", "swiftshader", "swrast"};
    for (const char *emulator : emulators) {
        if (name.contains(emulator))
            return true;
    }
    return name.isEmpty();
}

bool apply(Mode mode)
{
    const bool software = mode == Mode::Software || (mode == Mode::Automatic && openGlIsEmulated());
    if (!software)
        return false;
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--disable-gpu"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --disable-gpu").trimmed());
    return true;
}

} // namespace Drawing
