/*
 * Test helpers. RecordingPrompter installs itself as the prompter for its lifetime and records
 * messages and questions. ProgramFolder builds a throwaway program folder: a temporary directory
 * with Data/, log/ and a vellum.ini holding a key, made the process's program folder.
 * copyDemoProgram fills such a folder from the built program, using copyTree, and swaps in the
 * demo key.
 */
#include "TestSupport.h"

#include "core/GlobaUnit.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

// SetPrompter's return value, the prompter in place before, is kept so the destructor can restore
// it.
RecordingPrompter::RecordingPrompter() : m_previous(SetPrompter(this)) {}

RecordingPrompter::~RecordingPrompter()
{
    SetPrompter(m_previous);
}

void RecordingPrompter::message(const QString &caption, const QString &text)
{
    messages.append({caption, text});
}

bool RecordingPrompter::question(const QString &, const QString &text)
{
    questions.append(text);
    // Answers are used front first. Once the queue is empty, every further question gets false.
    return answers.isEmpty() ? false : answers.takeFirst();
}

QStringList RecordingPrompter::texts() const
{
    QStringList result;
    for (const auto &m : messages)
        result << m.second;
    return result;
}

namespace TestSupport {

QString sourceDir()
{
    return QStringLiteral(VELLUM_SOURCE_DIR);
}

QString builtProgramDir()
{
    return QStringLiteral(VELLUM_PROGRAM_DIR);
}

ProgramFolder::ProgramFolder(const QByteArray &key)
{
    QDir root(m_dir.path());
    root.mkpath(QStringLiteral("Data"));
    root.mkpath(QStringLiteral("log"));
    QSettings settings(root.filePath(QStringLiteral("vellum.ini")), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Database/DatabaseKey"), QString::fromLatin1(key));
    settings.sync();
    SetProgramDir(m_dir.path());
}

QString ProgramFolder::path(const QString &relative) const
{
    // An empty argument gives the folder itself with a trailing '/', so callers can append a name
    // directly.
    return relative.isEmpty() ? m_dir.path() + QLatin1Char('/') : m_dir.filePath(relative);
}

bool copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // Relative paths keep the tree shape: from/a/b.txt lands at to/a/b.txt.
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).path());
        // QFile::copy does not overwrite an existing file, so the target is removed first.
        QFile::remove(target);
        // The first failed copy stops the walk. Files already copied stay where they are.
        if (!QFile::copy(file, target))
            return false;
    }
    return true;
}

bool copyDemoProgram(const ProgramFolder &folder)
{
    const QString built = builtProgramDir();
    if (!copyTree(built + QStringLiteral("/Data"), folder.path(QStringLiteral("Data"))))
        return false;
    if (!copyTree(built + QStringLiteral("/images"), folder.path(QStringLiteral("images"))))
        return false;
    const QSettings demo(sourceDir() + QStringLiteral("/config/vellum.ini"), QSettings::IniFormat);
    QSettings settings(folder.path(QStringLiteral("vellum.ini")), QSettings::IniFormat);
    // Only the demo key is taken from the source config. It replaces the key ProgramFolder wrote.
    settings.setValue(QStringLiteral("Database/DatabaseKey"), demo.value(QStringLiteral("Database/DatabaseKey")));
    settings.sync();
    return true;
}

QString readText(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty string, the same result as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace TestSupport
