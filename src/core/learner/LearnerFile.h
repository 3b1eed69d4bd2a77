#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

class TSQLiteDatabase;

// The learner's own file, Data/Learner.db beside the bank: everything the learner
// does that the bank does not keep (every answer on record now; schedules, flags
// and timed attempts later). An upgrade replaces the bank and never this file.
// It is encrypted with the bank's key and carries its schema version in
// SQLite's user_version; each version step is one migration, applied in order and
// in one transaction with the version number, so that a file is always at one
// version or the next and never in between.
namespace Learner {

inline const QString FileName = QStringLiteral("Data/Learner.db");
// The name the file is attached under on the bank's connection.
inline const QString Schema = QStringLiteral("learner");
// The identity row that tells this program's learner file from any other
// database that opens with the same key.
inline const QString FormatValue = QStringLiteral("vellum-learner");
// Beside the file while a page check found it damaged: the next start reads it whole.
inline const QString UncheckedSuffix = QStringLiteral(".damage-found");
// Up to this size every page is read at the start (about 20 ms); a larger file is
// read beside the start, and nothing is written to it before the verdict.
inline constexpr qint64 LearnerPageCheckAtStartLimit = 4 * 1024 * 1024;

// The schema version this program writes.
int CurrentVersion();
// The statements of the migration from version `to` - 1 to `to` (1 ..
// CurrentVersion()), to be run in a schema named `schema`. The list itself is
// core/bank/learner/LearnerMigrations.
QStringList MigrationStatements(int to, const QString &schema);
// Brings the file attached as `schema` up to `upTo` (CurrentVersion() when 0),
// one migration per transaction. Returns the version it started from. Raises
// VellumError (the failed migration rolled back) on failure.
int Migrate(TSQLiteDatabase &db, const QString &schema = QStringLiteral("main"), int upTo = 0);
int Version(TSQLiteDatabase &db, const QString &schema = QStringLiteral("main"));

// What the check of a learner file found.
enum class FileState {
    Good,    // opens with the key, is a learner file, every page reads
    Missing, // no file: the first start, or the file was removed
    Damaged, // cannot be read (truncated, overwritten, wrong key) or a page is broken
    Foreign, // a readable database that is not a learner file (a bank, a plain SQLite file)
    Newer,   // a learner file of a later program version
};

struct CheckResult
{
    FileState state = FileState::Missing;
    QString detail; // SQLite's or the check's own words, for the log
    int version = 0;
    bool good() const { return state == FileState::Good; }
};

// Reads the file over a connection of its own: the header and schema always,
// every page too when `everyPage` (pragma quick_check).
CheckResult Check(const QString &path, const QByteArray &key, bool everyPage = true);

// The learner's study day of a moment: the local date, where a day starts at
// 04:00 local time (a session after midnight counts for the evening before).
QDate StudyDay(const QDateTime &moment);

// Makes a new learner file at `path` at the current version: written as
// "<path>.new" and renamed into place once complete, so that a file of that name
// is never half made. Raises VellumError.
void Create(const QString &path, const QByteArray &key);

// Opens the learner file of the run: creates it when it is missing, migrates a
// good one to the current version. Returns the check's verdict; only Good and
// Missing (then created) leave a usable file behind. Raises nothing.
CheckResult Prepare(const QString &path, const QByteArray &key, bool everyPage = true);

// The message the learner reads for a file that cannot be used, naming it.
QString ProblemText(const QString &path, const CheckResult &result);

// Attaches the learner file to the bank's connection as `learner`, both files
// with the rollback journal so that one COMMIT covers both. Raises VellumError.
void Attach(TSQLiteDatabase &bank, const QString &path, const QByteArray &key);

// Counts of what a learner file holds (answers on record, markings).
struct Content
{
    qint64 events = 0;
    qint64 markings = 0;
};
Content ReadContent(TSQLiteDatabase &db, const QString &schema = QStringLiteral("main"));

} // namespace Learner
