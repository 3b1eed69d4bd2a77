#pragma once

#include <QString>

// Where the program's files live: the one decision, taken once at start.
//
// Portable layout: one program folder holds everything, the executable's folder
// or the folder given with --program-dir: images/ (pages and pictures),
// MedicalSrv.wsdl, vellum.ini, Data/ (the bank and the learner's files) and log/.
// A program folder is recognised by its Data/ folder.
//
// Installed layout: the executable sits in a prefix's bin/ and its shipped files
// in the prefix's share/vellum/ (read-only; the demo bank in Data/ and the
// default vellum.ini among them). The learner's files live in the user's data
// folder ($XDG_DATA_HOME/vellum: Data/, log/, UserInfo.Dat) and the settings in the
// user's configuration folder ($XDG_CONFIG_HOME/vellum/vellum.ini), both copied
// from the shipped ones at the first start. Nothing under the prefix is written.
//
// After Apply(), ProgramDir() (core/GlobaUnit.h) names the shipped files,
// DataDir() the learner's files and ConfigDir() the settings.

// The folder of the learner's files, always ending in "/": Data/ (the bank, its
// backup, a downloaded bank, the learner file), log/ and UserInfo.Dat. Whatever
// the learner's work changes is addressed from here. The program folder in the
// portable layout; the user's data folder in an installation.
QString DataDir();
// The folder of vellum.ini, always ending in "/": the program folder in the
// portable layout, the user's configuration folder in an installation.
QString ConfigDir();
// Moves the learner's files and the settings out of the program folder set last
// (an installation). A later SetProgramDir() brings them back into the new
// program folder (the portable layout).
void SetUserDirs(const QString &dataDir, const QString &configDir);

namespace DataLocation {

struct Folders
{
    bool installed = false;
    QString program; // the shipped files
    QString data;    // Data/, log/, UserInfo.Dat
    QString config;  // vellum.ini
};

// What the decision looks at.
struct Inputs
{
    QString programDirOption; // --program-dir; empty when not given
    QString executableDir;
    QString installedShareDir; // the prefix's share/vellum as seen from the executable's folder
    QString userDataDir;       // the user's data folder for this program
    QString userConfigDir;     // the user's configuration folder for this program
};

// The decision: the folder given on the command line, else the executable's folder
// when it holds Data/, is a portable program folder; else an executable whose
// prefix holds share/vellum/ runs installed; else the executable's folder serves
// (a start there reports what is missing).
Folders Decide(const Inputs &inputs);

// The inputs of this process: the executable's folder, the share folder at the
// relative place the build installs it to, and the standard user folders.
Inputs CurrentInputs(const QString &programDirOption);

// For an installation: copies the shipped demo bank into the data folder when the
// data folder has no bank, no backup and no downloaded bank (the first start, or
// a bank the learner deleted), and the shipped settings into the configuration
// folder when it has none. Never overwrites a file; each copy appears whole or not
// at all. Returns an empty text, or what went wrong. Does nothing when portable.
QString SeedUserFolders(const Folders &folders);

// Sets ProgramDir(), DataDir() and ConfigDir() to the folders.
void Apply(const Folders &folders);

} // namespace DataLocation
