#include "core/AppSettings.h"

#include "core/DataLocation.h"
#include "core/GlobaUnit.h"
#include "core/VellumError.h"

#include <QFile>
#include <QList>

namespace AppSettings {

namespace {

const char EnvironmentVariable[] = "VELLUM_DATABASE_KEY";

// The key taken out of the environment at start.
QByteArray &takenKey()
{
    static QByteArray key;
    return key;
}

QByteArray unquoted(const QByteArray &value)
{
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
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith("\xEF\xBB\xBF"))
            line.remove(0, 3);
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith('[') && trimmed.endsWith(']')) {
            section = trimmed.mid(1, trimmed.size() - 2).trimmed();
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (section != "Database" || equals < 0 || line.left(equals).trimmed() != "DatabaseKey")
            continue;
        // The key's own characters ("," ";" '"' and the rest) are taken as written.
        // Only a value that is not a key as it stands but is one once its quotes and
        // escapes are removed is read in its quoted form.
        const QByteArray value = line.mid(equals + 1).trimmed();
        if (isValidDatabaseKey(value))
            return value;
        const QByteArray quoted = unquoted(value);
        return isValidDatabaseKey(quoted) ? quoted : value;
    }
    return QByteArray();
}

void takeDatabaseKeyFromEnvironment()
{
    if (qEnvironmentVariableIsSet(EnvironmentVariable)) {
        takenKey() = qgetenv(EnvironmentVariable);
        qunsetenv(EnvironmentVariable);
    }
}

QByteArray databaseKey()
{
    QByteArray key = qgetenv(EnvironmentVariable);
    if (key.isEmpty())
        key = takenKey();
    QString source = QStringLiteral("the environment variable VELLUM_DATABASE_KEY");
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

} // namespace AppSettings
