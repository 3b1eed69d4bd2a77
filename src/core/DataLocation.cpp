#include "core/DataLocation.h"

#include "core/GlobaUnit.h"
#include "core/MainDm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The user's folders, and the program folder they were set for.
QString g_userDirsFor;
QString g_dataDir;
QString g_configDir;

QString asFolder(const QString &dir)
{
    QString folder = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

bool userDirsApply()
{
    return !g_userDirsFor.isEmpty() && g_userDirsFor == ProgramDir();
}

} // namespace

QString DataDir()
{
    return userDirsApply() ? g_dataDir : ProgramDir();
}

QString ConfigDir()
{
    return userDirsApply() ? g_configDir : ProgramDir();
}

void SetUserDirs(const QString &dataDir, const QString &configDir)
{
    g_userDirsFor = ProgramDir();
    g_dataDir = asFolder(dataDir);
    g_configDir = asFolder(configDir);
}

namespace DataLocation {

namespace {

const QString SettingsName = QStringLiteral("vellum.ini");

Folders portable(const QString &dir)
{
    return Folders{false, dir, dir, dir};
}

QString joined(const QString &folder, const QString &relative)
{
    return QDir(folder).filePath(relative);
}

// Copies through a temporary file beside the target and renames it into place, so
// that a start cut short never leaves half a bank where the program looks for one.
QString copyWhole(const QString &from, const QString &to)
{
    if (!QFileInfo(from).isFile())
        return QStringLiteral("缺少安装的文件：%1").arg(from);
    if (!QDir().mkpath(QFileInfo(to).absolutePath()))
        return QStringLiteral("无法建立文件夹：%1").arg(QFileInfo(to).absolutePath());
    const QString part = to + QStringLiteral(".part");
    QFile::remove(part);
    QFile source(from);
    if (!source.copy(part))
        return QStringLiteral("无法复制 %1 到 %2：%3").arg(from, part, source.errorString());
    // The shipped files are read-only; the learner's copy must be writable.
    QFile::setPermissions(part, QFile::permissions(part) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    QFile copy(part);
    if (!copy.rename(to)) {
        const QString why = copy.errorString();
        QFile::remove(part);
        return QStringLiteral("无法建立 %1：%2").arg(to, why);
    }
    return QString();
}

} // namespace

Folders Decide(const Inputs &inputs)
{
    if (!inputs.programDirOption.isEmpty())
        return portable(inputs.programDirOption);
    if (QFileInfo(joined(inputs.executableDir, QStringLiteral("Data"))).isDir())
        return portable(inputs.executableDir);
    if (!inputs.installedShareDir.isEmpty() && QFileInfo(inputs.installedShareDir).isDir()
        && !inputs.userDataDir.isEmpty() && !inputs.userConfigDir.isEmpty())
        return Folders{true, QDir::cleanPath(inputs.installedShareDir), inputs.userDataDir, inputs.userConfigDir};
    return portable(inputs.executableDir);
}

Inputs CurrentInputs(const QString &programDirOption)
{
    Inputs inputs;
    inputs.programDirOption = programDirOption;
    inputs.executableDir = QCoreApplication::applicationDirPath();
#ifdef VELLUM_INSTALLED_SHARE_RELATIVE
    // Relative to bin/, so that a prefix moved as a whole still finds its files.
    inputs.installedShareDir = joined(inputs.executableDir, QStringLiteral(VELLUM_INSTALLED_SHARE_RELATIVE));
#endif
    inputs.userDataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    inputs.userConfigDir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return inputs;
}

QString SeedUserFolders(const Folders &folders)
{
    if (!folders.installed)
        return QString();
    // A backup or a downloaded bank without a bank is an upgrade cut short: the
    // start-up puts the learner's own bank back, the demo must not take its place.
    const bool hasBank = QFileInfo::exists(joined(folders.data, BankFiles::Bank))
                         || QFileInfo::exists(joined(folders.data, BankFiles::Backup))
                         || QFileInfo::exists(joined(folders.data, BankFiles::Download));
    if (!hasBank) {
        const QString error = copyWhole(joined(folders.program, BankFiles::Bank), joined(folders.data, BankFiles::Bank));
        if (!error.isEmpty())
            return error;
    }
    if (!QFileInfo::exists(joined(folders.config, SettingsName)))
        return copyWhole(joined(folders.program, SettingsName), joined(folders.config, SettingsName));
    return QString();
}

void Apply(const Folders &folders)
{
    SetProgramDir(folders.program);
    if (folders.installed)
        SetUserDirs(folders.data, folders.config);
}

} // namespace DataLocation
