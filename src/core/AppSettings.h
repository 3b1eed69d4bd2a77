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

// Values of the installation that the program writes itself (the window's place).
// The file is edited line by line, so that its comments and every other value stay
// as they were; the write is atomic. A value is plain text without line breaks.
QString installationValue(const QString &section, const QString &key);
bool setInstallationValue(const QString &section, const QString &key, const QString &value);

// The value of key in [section] of an INI text, or empty; the same text with it
// set (added to the section, or a new section at the end, when missing).
QString iniValue(const QByteArray &iniText, const QString &section, const QString &key);
QByteArray iniTextWithValue(const QByteArray &iniText, const QString &section, const QString &key, const QString &value);

} // namespace AppSettings
