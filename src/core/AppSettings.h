#pragma once

#include <QByteArray>
#include <QString>

// Settings of the program itself (as opposed to the question bank's parameters).
// They live in vellum.ini in the program folder; the environment can override them.
namespace AppSettings {

inline constexpr int DatabaseKeyLength = 21;

// The file the settings are read from.
QString settingsFile();

// The key of the question bank: setting "Database/DatabaseKey", overridden by the
// environment variable VELLUM_DATABASE_KEY. Raises VellumError when it is missing
// or is not 21 printable ASCII characters. The key itself never appears in a message.
QByteArray databaseKey();

bool isValidDatabaseKey(const QByteArray &key);

} // namespace AppSettings
