#include "core/BankInstall.h"

#include "core/DataLocation.h"
#include "core/GlobaUnit.h"

#include <QFile>
#include <QSettings>

namespace {

const QString NeedUpdateKey = QStringLiteral("Info/NeedUpdate");
// Set while an installation is under way, so that a start after a power cut can
// tell a backup made by this installation from one left over from before it.
const QString InstallingKey = QStringLiteral("Info/Installing");

StartupStepHook g_stepHook = nullptr;

using BankInstall::Exists;
using BankInstall::InDataDir;
using BankInstall::NothingMoved;
using BankInstall::Step;

// Renames and deletions of the state-2 road report nothing: a missing source or an
// existing target leaves everything as it was and the start-up goes on.
void renameQuietly(const QString &from, const QString &to)
{
    QFile::rename(InDataDir(from), InDataDir(to));
}

void deleteQuietly(const QString &relative)
{
    QFile::remove(InDataDir(relative));
}

// The installation's own moves must happen, or the installation stops.
void renameOrRaise(const QString &from, const QString &to)
{
    QFile file(InDataDir(from));
    if (!file.rename(InDataDir(to)))
        throw VellumError(QStringLiteral("Cannot rename \"%1\" to \"%2\": %3").arg(file.fileName(), InDataDir(to), file.errorString()));
}

void writeUserInfo(const QString &key, const QString &value)
{
    QSettings userInfo(InDataDir(BankFiles::UserInfo), QSettings::IniFormat);
    userInfo.setValue(key, value);
    userInfo.sync();
    if (userInfo.status() != QSettings::NoError)
        throw VellumError(QStringLiteral("Cannot write \"%1\"").arg(InDataDir(BankFiles::UserInfo)));
}

void removeUserInfo(const QString &key)
{
    QSettings userInfo(InDataDir(BankFiles::UserInfo), QSettings::IniFormat);
    userInfo.remove(key);
    userInfo.sync();
    if (userInfo.status() != QSettings::NoError)
        throw VellumError(QStringLiteral("Cannot write \"%1\"").arg(InDataDir(BankFiles::UserInfo)));
}

QString readUserInfo(const QString &key, const QString &fallback)
{
    const QSettings userInfo(InDataDir(BankFiles::UserInfo), QSettings::IniFormat);
    return userInfo.value(key, fallback).toString();
}

} // namespace

StartupStepHook SetStartupStepHook(StartupStepHook hook)
{
    StartupStepHook previous = g_stepHook;
    g_stepHook = hook;
    return previous;
}

QString ReadUpgradeState(const QString &fileName)
{
    const QSettings userInfo(fileName, QSettings::IniFormat);
    return userInfo.value(NeedUpdateKey, QStringLiteral("0")).toString();
}

namespace BankInstall {

void Step(const char *name)
{
    if (g_stepHook)
        g_stepHook(name);
}

QString InDataDir(const QString &relative)
{
    return DataDir() + relative;
}

bool Exists(const QString &relative)
{
    return QFile::exists(InDataDir(relative));
}

QString State()
{
    return ReadUpgradeState(InDataDir(BankFiles::UserInfo));
}

void MoveDownloadIntoPlace()
{
    const bool resuming = readUserInfo(InstallingKey, QString()) == QLatin1String("1");
    try {
        if (!resuming) {
            Step("write install mark");
            writeUserInfo(InstallingKey, QStringLiteral("1"));
        }
    } catch (const VellumError &error) {
        throw NothingMoved(error.message());
    }
    // Once the download has taken the bank's place there is nothing left to move.
    if (resuming && !Exists(BankFiles::Download))
        return;
    if (!Exists(BankFiles::Download))
        TryWriteLog(QStringLiteral("The downloaded bank \"%1\" is missing: the installation fails and the next start "
                                   "puts the bank in use back.").arg(InDataDir(BankFiles::Download)));
    if (Exists(BankFiles::Bank) && Exists(BankFiles::Backup)) {
        // The bank in use has not moved yet, so this backup is older than the
        // installation; it would keep the bank from moving aside.
        Step("delete old backup");
        if (!QFile::remove(InDataDir(BankFiles::Backup)))
            throw NothingMoved(QStringLiteral("Cannot delete the old backup \"%1\"").arg(InDataDir(BankFiles::Backup)));
        TryWriteLog(QStringLiteral("An old backup \"%1\" was left over from an earlier installation; it was deleted "
                                   "so that the bank in use can be kept as the backup of this one.")
                        .arg(InDataDir(BankFiles::Backup)));
    }
    if (Exists(BankFiles::Bank)) {
        Step("rename bank to backup");
        try {
            renameOrRaise(BankFiles::Bank, BankFiles::Backup);
        } catch (const VellumError &error) {
            throw NothingMoved(error.message());
        }
    }
    if (Exists(BankFiles::Download)) {
        Step("rename download to bank");
        renameOrRaise(BankFiles::Download, BankFiles::Bank);
    }
}

void PutPreviousBankBack()
{
    // The failed bank is removed only when the backup is there to take its place,
    // so that no start ever leaves the program without a bank.
    if (Exists(BankFiles::Backup)) {
        Step("delete failed bank");
        deleteQuietly(BankFiles::Bank);
        Step("rename backup to bank");
        renameQuietly(BankFiles::Backup, BankFiles::Bank);
    }
    Step("write state 0");
    try {
        writeUserInfo(NeedUpdateKey, QStringLiteral("0"));
        // The installation is over; a later download starts a new one.
        removeUserInfo(InstallingKey);
    } catch (const VellumError &) {
        // The state file is deleted next in any case.
    }
    Finish();
}

void Finish()
{
    Step("delete state file");
    deleteQuietly(BankFiles::UserInfo);
}

void RecordFailure()
{
    Step("write state 2");
    writeUserInfo(NeedUpdateKey, QStringLiteral("2"));
}

void DeleteBackup()
{
    if (Exists(BankFiles::Backup)) {
        Step("delete backup");
        deleteQuietly(BankFiles::Backup);
    }
}

} // namespace BankInstall
