#pragma once

#include "core/VellumError.h"

#include <QString>

// Test seam: called with a short name before every step of the start-up that
// changes a file (rename, delete, open, commit, state-file write). A test installs
// one to stop the process at a chosen step; the program installs none.
using StartupStepHook = void (*)(const char *step);
StartupStepHook SetStartupStepHook(StartupStepHook hook);

// Files of the upgrade road, relative to the data folder (DataDir()).
namespace BankFiles {
inline const QString Bank = QStringLiteral("Data/MedicalDB EN.DB");
inline const QString Backup = QStringLiteral("Data/MedicalDB EN.DB.BAK");
inline const QString Download = QStringLiteral("Data/UPGradeDB.BAK");
inline const QString UserInfo = QStringLiteral("UserInfo.Dat");
// The learner's own file: no installation touches it.
inline const QString Learner = QStringLiteral("Data/Learner.db");
} // namespace BankFiles

// The installation state recorded in an upgrade state file (UserInfo.Dat, key
// NeedUpdate of section Info): "1" a downloaded bank waits to be installed, "2" the
// last installation failed; "0" when the file or the key is missing.
QString ReadUpgradeState(const QString &fileName);

// The file steps of installing a downloaded bank and of going back after a failed
// installation. Each move is decided from the files found, so that a start after
// an interruption at any point finishes the same installation.
namespace BankInstall {

// A failure of the installation before the bank in use has moved: nothing has
// changed, so there is nothing to put back.
class NothingMoved : public VellumError
{
public:
    using VellumError::VellumError;
};

// Announces a file step to the test seam.
void Step(const char *name);

// Whether the file (relative to the data folder) exists.
bool Exists(const QString &relative);
QString InDataDir(const QString &relative);

// The state recorded in the data folder's state file.
QString State();

// Moves the downloaded bank into place, the bank in use becoming the backup.
// Raises NothingMoved when nothing has moved yet, VellumError once the bank in
// use is the backup (the failure path puts it back).
void MoveDownloadIntoPlace();

// After a failed installation: puts the previous bank back (only when the backup
// is there to take the failed bank's place) and removes the state file.
void PutPreviousBankBack();

// The installation is complete: the state file goes.
void Finish();

// Records a failed installation (state "2") for the next start; raises VellumError
// when the state file cannot be written.
void RecordFailure();

// Deletes the backup once the bank in use has opened.
void DeleteBackup();

} // namespace BankInstall
