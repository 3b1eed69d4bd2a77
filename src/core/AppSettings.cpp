/*
 * Finds the question bank's key, and reads and edits the program's own INI file in ConfigDir().
 * The key comes from VELLUM_DATABASE_KEY while it is still set, else from the copy
 * takeDatabaseKeyFromEnvironment moved into memory, else from DatabaseKey in [Database] of
 * vellum.ini, and it must pass isValidDatabaseKey. takeDatabaseKeyFromEnvironment must run before
 * any helper process starts, because only then is the variable missing from what those processes
 * inherit. Installation values are edited as raw lines rather than through QSettings, so comments
 * and unrelated entries survive, and each change is written through QSaveFile.
 */
#include "core/AppSettings.h"

#include "core/DataLocation.h"
#include "core/GlobaUnit.h"
#include "core/VellumError.h"

#include <QFile>
#include <QSaveFile>
#include <QList>

namespace AppSettings {

namespace {

// One name serves both the take at start and the later lookup.
const char EnvironmentVariable[] = "VELLUM_DATABASE_KEY";

// The key taken out of the environment at start.
QByteArray &takenKey()
{
    // A function-local static: it is empty until the variable is taken, then kept for the life of
    // the process.
    static QByteArray key;
    return key;
}

QByteArray unquoted(const QByteArray &value)
{
    // Needs at least two bytes with a quote at each end, or it gives empty, which
    // isValidDatabaseKey rejects. A backslash makes the next byte literal, so "a\"b" gives a"b. A
    // backslash that is the last inner byte is kept as is.
    if (value.size() < 2 || !value.startsWith('"') || !value.endsWith('"'))
        return QByteArray();
    QByteArray result;
    const QByteArray inner = value.mid(1, value.size() - 2);
    for (qsizetype i = 0; i < inner.size(); ++i) {
        char c = inner.at(i);
        if (c == '\\' && i + 1 < inner.size())
            c = inner.at(++i);
        result += c;
    }
    return result;
}

} // namespace

QString settingsFile()
{
    return ConfigDir() + QStringLiteral("vellum.ini");
}

bool isValidDatabaseKey(const QByteArray &key)
{
    // The length must be exactly DatabaseKeyLength, 21, and each byte must lie from space (0x20)
    // to '~' (0x7e). A byte of 0x80 or above fails whether char is signed or not.
    if (key.size() != DatabaseKeyLength)
        return false;
    for (char c : key) {
        if (c < 0x20 || c > 0x7e)
            return false;
    }
    return true;
}

QByteArray databaseKeyFromIniText(const QByteArray &iniText)
{
    QByteArray section;
    const QList<QByteArray> lines = iniText.split('\n');
    // Each line is a copy, so a trailing CR and a UTF-8 byte-order mark can be stripped before the
    // line is examined.
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith("\xEF\xBB\xBF"))
            line.remove(0, 3);
        const QByteArray trimmed = line.trimmed();
        // A header changes the current section. Names are compared case-sensitively after
        // trimming.
        if (trimmed.startsWith('[') && trimmed.endsWith(']')) {
            section = trimmed.mid(1, trimmed.size() - 2).trimmed();
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        // Only the first DatabaseKey line inside a Database section counts. It returns even when
        // its value is empty or invalid.
        if (section != "Database" || equals < 0 || line.left(equals).trimmed() != "DatabaseKey")
            continue;
        // The key's own characters ("," ";" '"' and the rest) are taken as written.
        // Only a value that is not a key as it stands but is one once its quotes and
        // escapes are removed is read in its quoted form.
        const QByteArray value = line.mid(equals + 1).trimmed();
        if (isValidDatabaseKey(value))
            return value;
        const QByteArray quoted = unquoted(value);
        // When neither form is valid, the raw value comes back, and databaseKey rejects it. For
        // example, "abc" gives 5 bytes raw and 3 unquoted, both short, so the quoted text is
        // returned.
        return isValidDatabaseKey(quoted) ? quoted : value;
    }
    return QByteArray();
}

void takeDatabaseKeyFromEnvironment()
{
    // A variable that is set but empty counts too: it is removed, the stored key becomes empty,
    // and databaseKey falls back to vellum.ini.
    if (qEnvironmentVariableIsSet(EnvironmentVariable)) {
        takenKey() = qgetenv(EnvironmentVariable);
        qunsetenv(EnvironmentVariable);
    }
}

QByteArray databaseKey()
{
    // A variable set again after the take wins over the taken copy.
    QByteArray key = qgetenv(EnvironmentVariable);
    if (key.isEmpty())
        key = takenKey();
    QString source = QStringLiteral("the environment variable VELLUM_DATABASE_KEY");
    // source only names where the key was sought. The message carries that and the length, never
    // the key.
    if (key.isEmpty()) {
        QFile file(settingsFile());
        if (file.open(QIODevice::ReadOnly))
            key = databaseKeyFromIniText(file.readAll());
        source = QStringLiteral("the setting DatabaseKey of [Database] in ") + settingsFile();
    }
    if (!isValidDatabaseKey(key))
        throw VellumError(QStringLiteral("The database key from %1 is missing or is not %2 printable ASCII characters. "
                                         "Write it on one line after \"DatabaseKey=\" exactly as it is, "
                                         "\",\" \";\" and '\"' included, without quotes.")
                              .arg(source)
                              .arg(DatabaseKeyLength));
    return key;
}

namespace {

// Index of the line that opens [section], or -1.
qsizetype sectionLine(const QList<QByteArray> &lines, const QByteArray &section)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The trimmed line must match exactly and case-sensitively. The first such header wins, so
        // a repeated section is seen only where it first appears.
        if (lines.at(i).trimmed() == '[' + section + ']')
            return i;
    }
    return -1;
}

// Index of the line of key inside the section that opens at `start`, or -1.
qsizetype keyLine(const QList<QByteArray> &lines, qsizetype start, const QByteArray &key)
{
    // Scans until the next line that starts with '['. equals > 0 skips lines that begin with '='.
    for (qsizetype i = start + 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        if (line.startsWith('['))
            break;
        const qsizetype equals = line.indexOf('=');
        if (equals > 0 && line.left(equals).trimmed() == key)
            return i;
    }
    return -1;
}

} // namespace

QString iniValue(const QByteArray &iniText, const QString &section, const QString &key)
{
    const QList<QByteArray> lines = iniText.split('\n');
    const qsizetype start = sectionLine(lines, section.toUtf8());
    // A missing section, a missing key and an empty value all give an empty string.
    const qsizetype at = start < 0 ? -1 : keyLine(lines, start, key.toUtf8());
    if (at < 0)
        return QString();
    const QByteArray line = lines.at(at);
    return QString::fromUtf8(line.mid(line.indexOf('=') + 1).trimmed());
}

QByteArray iniTextWithValue(const QByteArray &iniText, const QString &section, const QString &key, const QString &value)
{
    QString clean = value;
    // Line breaks are dropped so the entry stays on one line.
    clean.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    const QByteArray entry = key.toUtf8() + '=' + clean.toUtf8();
    // Lines are split and joined on '\n' only, so when the text holds any CRLF, new and replaced
    // lines get a '\r' of their own.
    const bool crlf = iniText.contains("\r\n");
    QList<QByteArray> lines = iniText.split('\n');
    const qsizetype start = sectionLine(lines, section.toUtf8());
    const QByteArray end = crlf ? QByteArray("\r") : QByteArray();
    if (start < 0) {
        // For a missing section, trailing blank lines are dropped, one blank line separates, and
        // the final empty element makes the text end in a newline. So "a=1\n" becomes
        // "a=1\n\n[S]\nk=v\n", and empty text becomes "[S]\nk=v\n".
        while (!lines.isEmpty() && lines.constLast().trimmed().isEmpty())
            lines.removeLast();
        if (!lines.isEmpty())
            lines << end;
        lines << '[' + section.toUtf8() + ']' + end << entry + end << QByteArray();
    } else {
        const qsizetype at = keyLine(lines, start, key.toUtf8());
        if (at >= 0) {
            // The whole line is replaced, so spacing around '=' and any text after the old value
            // are lost.
            lines[at] = entry + end;
        } else {
            // After the section's last value, before the blank lines and comments
            // that lead to the next section.
            qsizetype insertAt = start + 1;
            // Any line with '=' moves the place down, a commented one included. With no such line,
            // the entry goes right under the header.
            for (qsizetype i = start + 1; i < lines.size() && !lines.at(i).trimmed().startsWith('['); ++i) {
                if (lines.at(i).contains('='))
                    insertAt = i + 1;
            }
            lines.insert(insertAt, entry + end);
        }
    }
    return lines.join('\n');
}

QString installationValue(const QString &section, const QString &key)
{
    QFile file(settingsFile());
    // A missing or unreadable file reads as an empty value.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return iniValue(file.readAll(), section, key);
}

bool setInstallationValue(const QString &section, const QString &key, const QString &value)
{
    QByteArray text;
    QFile current(settingsFile());
    // A missing file counts as empty text, so the first write creates it with just this section.
    if (current.exists()) {
        if (!current.open(QIODevice::ReadOnly))
            return false;
        text = current.readAll();
        current.close();
    }
    const QByteArray changed = iniTextWithValue(text, section, key, value);
    // Unchanged text skips the write and reports success.
    if (changed == text)
        return true;
    // QSaveFile writes a temporary file and replaces settingsFile() only on commit, so a failed
    // write leaves the old file whole.
    QSaveFile file(settingsFile());
    if (!file.open(QIODevice::WriteOnly) || file.write(changed) != changed.size())
        return false;
    return file.commit();
}

} // namespace AppSettings
