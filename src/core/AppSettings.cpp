#include "core/AppSettings.h"

#include "core/GlobaUnit.h"
#include "core/VellumError.h"

#include <QSettings>

namespace AppSettings {

QString settingsFile()
{
    return ProgramDir() + QStringLiteral("vellum.ini");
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

QByteArray databaseKey()
{
    QByteArray key = qgetenv("VELLUM_DATABASE_KEY");
    QString source = QStringLiteral("the environment variable VELLUM_DATABASE_KEY");
    if (key.isEmpty()) {
        const QSettings settings(settingsFile(), QSettings::IniFormat);
        key = settings.value(QStringLiteral("Database/DatabaseKey")).toString().toLatin1();
        source = QStringLiteral("the setting Database/DatabaseKey in ") + settingsFile();
    }
    if (!isValidDatabaseKey(key))
        throw VellumError(QStringLiteral("The database key from %1 is missing or is not %2 printable ASCII characters")
                              .arg(source)
                              .arg(DatabaseKeyLength));
    return key;
}

} // namespace AppSettings
