#include "core/bank/learner/LearnerFileStatements.h"

#include "core/DerivedKeys.h"
#include "core/SQLiteDatabase.h"
#include "core/VellumError.h"
#include "core/bank/learner/LearnerMigrations.h"

#include <QFileInfo>

namespace Bank {

// Schema names cannot be bound; they are the program's own ("main",
// "learner"), never outside input. Every value is bound.

int ReadLearnerVersion(TSQLiteDatabase &db, const QString &schema)
{
    const TSQLiteTable t = db.getTable(QStringLiteral("pragma %1.user_version").arg(schema));
    return t.eof() ? 0 : t.value(0).toInt();
}

void ApplyLearnerMigration(TSQLiteDatabase &db, const QString &schema, int to)
{
    for (const QString &statement : LearnerMigrations().value(to - 1))
        db.execSQL(statement.arg(schema));
    // PRAGMA takes no bound value; `to` is an integer of the program's own.
    db.execSQL(QStringLiteral("pragma %1.user_version = %2").arg(schema).arg(to));
}

QString ReadLearnerFormat(TSQLiteDatabase &db)
{
    const TSQLiteTable tables =
        db.getTable(QStringLiteral("select count(*) from sqlite_master where type='table' and name='LearnerInfo'"));
    if (tables.eof() || tables.value(0).toInt() != 1)
        return {};
    const TSQLiteTable format = db.getTable(QStringLiteral("select Value from LearnerInfo where Key=?"), {QStringLiteral("Format")});
    return format.eof() ? QString() : format.value(0).toString();
}

void MakeConnectionReadOnly(TSQLiteDatabase &db)
{
    db.execSQL(QStringLiteral("pragma query_only = 1"));
}

void UseRollbackJournal(TSQLiteDatabase &db, const QString &schema)
{
    db.getTable(QStringLiteral("pragma %1.journal_mode = DELETE").arg(schema));
}

void AttachEncrypted(TSQLiteDatabase &db, const QString &path, const QByteArray &key, const QString &schema)
{
    // The key is bound as a value, never part of a statement's text.
    const QString attach = QStringLiteral("ATTACH DATABASE ? AS %1 KEY ?").arg(schema);
    // A file still to be written is attached with the passphrase, which makes its key.
    const QByteArray rawKey = QFileInfo(path).size() > 0 ? DerivedKeys::RawKeyFor(path, key) : QByteArray();
    if (!rawKey.isEmpty()) {
        db.execSQL(attach, {path, QString::fromLatin1(rawKey)});
        // Reading the first page proves the key; a refused one is attached again
        // with the passphrase, so a file is never judged by the cache's key.
        try {
            db.getTable(QStringLiteral("select count(*) from %1.sqlite_master").arg(schema));
            return;
        } catch (const VellumError &) {
            db.execSQL(QStringLiteral("DETACH DATABASE %1").arg(schema));
        }
    }
    db.execSQL(attach, {path, QString::fromLatin1(key)});
}

LearnerCounts ReadLearnerCounts(TSQLiteDatabase &db, const QString &schema)
{
    LearnerCounts c;
    const TSQLiteTable t = db.getTable(
        QStringLiteral("select (select count(*) from %1.AnswerEvent), (select count(*) from %1.Marking)").arg(schema));
    if (!t.eof()) {
        c.events = t.value(0).toLongLong();
        c.markings = t.value(1).toLongLong();
    }
    return c;
}

} // namespace Bank
