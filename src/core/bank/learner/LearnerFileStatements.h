#pragma once

#include <QByteArray>
#include <QString>

class TSQLiteDatabase;

// The statements that open, identify, version and attach the learner file
// (Data/Learner.db). `schema` is the name the file is reached under on the
// connection: "main" when opened on its own, "learner" when attached to the
// bank's. Every one raises VellumError on failure.
namespace Bank {

// The file's schema version (PRAGMA user_version; 0 for a new file).
int ReadLearnerVersion(TSQLiteDatabase &db, const QString &schema);
// Runs the statements of the migration to version `to` and records the version,
// inside the caller's transaction.
void ApplyLearnerMigration(TSQLiteDatabase &db, const QString &schema, int to);
// The value of the file's identity row ("vellum-learner" for a learner file);
// empty when the file has no identity table. Reads the file opened on its own.
QString ReadLearnerFormat(TSQLiteDatabase &db);
// Refuses every write on this connection: a check never changes the file.
void MakeConnectionReadOnly(TSQLiteDatabase &db);
// The rollback journal for one file of the connection: one COMMIT covers
// several attached files only with it on each.
void UseRollbackJournal(TSQLiteDatabase &db, const QString &schema);
// Attaches the encrypted file at `path` under `schema`; path and key are bound.
void AttachEncrypted(TSQLiteDatabase &db, const QString &path, const QByteArray &key, const QString &schema);

// Counts of what a learner file holds.
struct LearnerCounts
{
    qint64 events = 0;
    qint64 markings = 0;
};
LearnerCounts ReadLearnerCounts(TSQLiteDatabase &db, const QString &schema);

} // namespace Bank
