#pragma once

#include <QByteArray>
#include <QString>

// Settings of the program itself (as opposed to the question bank's parameters).
// They live in vellum.ini in ConfigDir() (core/DataLocation.h); the environment can override them.
namespace AppSettings {

inline constexpr int DatabaseKeyLength = 21;

// The file the settings are read from.
QString settingsFile();

// The key of the question bank: the environment variable VELLUM_DATABASE_KEY when
// it is set (or was taken, see below), else the setting DatabaseKey of section
// [Database] in vellum.ini. Raises VellumError when it is missing or is not 21
// printable ASCII characters. The key itself never appears in a message.
QByteArray databaseKey();

// Moves VELLUM_DATABASE_KEY out of the environment into the program's memory, so
// that no process started later (the web engine's helpers) inherits it.
void takeDatabaseKeyFromEnvironment();

bool isValidDatabaseKey(const QByteArray &key);

// The value of DatabaseKey in section [Database] of an INI text as a person writes
// it: everything after the first "=" of the line, without the spaces around it, so
// that "," ";" and '"' are part of the key. A value written in double quotes with
// backslash escapes (as QSettings writes one) is read as what it quotes. Empty when
// the line is missing.
QByteArray databaseKeyFromIniText(const QByteArray &iniText);

} // namespace AppSettings
