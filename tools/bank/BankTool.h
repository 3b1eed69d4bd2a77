#pragma once

#include "BankSource.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class TSQLiteDatabase;

// Building, exporting and inspecting encrypted question banks.
//
// A bank is made from the schema (bank/schema.sql) and a source folder (see
// BankSource.h). Values of the source files are stored by the declared type of
// their column: INTEGER columns take whole numbers (anything else is an error
// naming file and line), all other columns the text as it stands.
//
// Every function raises VellumError on failure. Keys are passed through to the
// SQLite key call only; no message ever contains one.
//
// Typical use in a test:
//
//     const QByteArray key("0123456789abcdefghijk");           // 21 characters
//     VellumBank::createBank(dir.filePath("t.db"), key);       // schema only
//     auto db = VellumBank::openBank(dir.filePath("t.db"), key);
//     db->execSQL(QStringLiteral("insert into CategoryInfo values (?,?,?,?,?)"),
//                 {1, 0, QStringLiteral("1"), QStringLiteral("学习计划"), QString()});
//
//     VellumBank::buildBank(VellumBank::demoSourceDir(), dir.filePath("demo.db"), key);
namespace VellumBank {

// Locations in the source tree this library was built from.
QString sourceRoot();    // the folder "bank"
QString schemaFile();    // bank/schema.sql
QString demoSourceDir(); // bank/demo

// The text of a schema file (default: the project's schema).
QString readSchema(const QString &fileName = schemaFile());

// Creates a new bank holding the schema and no rows. The file must not exist yet.
// The key must be a valid database key (AppSettings::isValidDatabaseKey).
void createBank(const QString &path, const QByteArray &key, const QString &schemaFileName = schemaFile());

// Opens an existing bank with the key and proves that the key fits by reading the
// schema; raises the wrapper's error ("file is encrypted or is not a database")
// when it does not. Never creates a file.
std::unique_ptr<TSQLiteDatabase> openBank(const QString &path, const QByteArray &key);

// Names of the bank's tables in the order the schema created them.
QStringList tableNames(TSQLiteDatabase &db);

// Inserts the records of the source tables (one transaction). Tables go in schema
// order, records in file order, so the rows' order is the files' order.
void insertSource(TSQLiteDatabase &db, const QList<SourceTable> &tables);
// The same inside the caller's transaction.
void insertSourceRows(TSQLiteDatabase &db, const QList<SourceTable> &tables);

// Creates a bank at path holding the schema, lets fill write its rows, and renames
// it over path only once fill returned: path holds either the previous bank or the
// complete new one, never a part.
void writeNewBank(const QString &path, const QByteArray &key, const std::function<void(TSQLiteDatabase &)> &fill,
                  const QString &schemaFileName = schemaFile());

// Creates the bank at path from a source folder. The bank is written to a
// temporary file beside path and renamed over path only once it is complete, so
// path holds either the previous bank or the new one.
void buildBank(const QString &sourceDir, const QString &path, const QByteArray &key,
               const QString &schemaFileName = schemaFile());

// Every table of the bank with its rows as source records (rows in rowid order,
// fields in column order, NULL values left out). Tables without rows are included.
QList<SourceTable> readBank(TSQLiteDatabase &db);

// Writes the bank's non-empty tables as source files into outDir (created when
// missing) and removes the files of its empty tables there, so that building
// from outDir gives the same content.
void exportBank(const QString &bankPath, const QByteArray &key, const QString &outDir);

struct TableCount
{
    QString table;
    qint64 rows = 0;
};
QList<TableCount> inspectBank(const QString &bankPath, const QByteArray &key);

// The database key: the environment variable VELLUM_DATABASE_KEY, else the setting
// Database/DatabaseKey of the INI file. Raises when neither gives a valid key.
QByteArray resolveDatabaseKey(const QString &settingsFile);

} // namespace VellumBank
