#include "BankTool.h"

#include "core/AppSettings.h"
#include "core/SQLiteDatabase.h"
#include "core/VellumError.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cstdio>

#ifndef VELLUM_BANK_SOURCE_ROOT
#error "VELLUM_BANK_SOURCE_ROOT must name the bank source folder"
#endif

namespace VellumBank {

namespace {

struct ColumnInfo
{
    QString name;
    QString type;
};

QList<ColumnInfo> tableColumns(TSQLiteDatabase &db, const QString &table)
{
    QList<ColumnInfo> columns;
    TSQLiteTable info = db.getTable(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
    const int nameIndex = info.eof() ? -1 : info.fieldIndex(QStringLiteral("name"));
    const int typeIndex = info.eof() ? -1 : info.fieldIndex(QStringLiteral("type"));
    for (; !info.eof(); info.next())
        columns << ColumnInfo{info.value(nameIndex).toString(), info.value(typeIndex).toString()};
    return columns;
}

void requireValidKey(const QByteArray &key)
{
    if (!AppSettings::isValidDatabaseKey(key))
        throw VellumError(QStringLiteral("The database key must be %1 printable ASCII characters")
                              .arg(AppSettings::DatabaseKeyLength));
}

QVariant storedValue(const SourceTable &table, const SourceRecord &record, const SourceField &field,
                     const ColumnInfo &column)
{
    if (column.type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) != 0)
        return field.value;
    bool ok = false;
    const qlonglong number = field.value.toLongLong(&ok);
    if (!ok || field.value.trimmed() != field.value)
        throw VellumError(QStringLiteral("%1:%2: %3.%4 takes a whole number, not \"%5\"")
                              .arg(table.fileName.isEmpty() ? table.name : table.fileName)
                              .arg(record.line)
                              .arg(table.name, column.name, field.value));
    return number;
}

QString exportedValue(const SourceTable &table, const QString &column, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', 17);
    case QMetaType::QString:
        return value.toString();
    default:
        throw VellumError(QStringLiteral("Table %1, column %2 holds a value that the source format cannot carry")
                              .arg(table.name, column));
    }
}

} // namespace

QString sourceRoot()
{
    return QStringLiteral(VELLUM_BANK_SOURCE_ROOT);
}

QString schemaFile()
{
    return sourceRoot() + QStringLiteral("/schema.sql");
}

QString demoSourceDir()
{
    return sourceRoot() + QStringLiteral("/demo");
}

QString readSchema(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw VellumError(QStringLiteral("Cannot read the schema %1: %2").arg(fileName, file.errorString()));
    return QString::fromUtf8(file.readAll());
}

void createBank(const QString &path, const QByteArray &key, const QString &schemaFileName)
{
    requireValidKey(key);
    if (QFileInfo::exists(path))
        throw VellumError(QStringLiteral("Cannot create the bank %1: the file exists").arg(path));
    const QByteArray schema = readSchema(schemaFileName).toUtf8();
    TSQLiteDatabase db(path, key);
    char *error = nullptr;
    if (sqlite3_exec(db.handle(), schema.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : "unknown error");
        sqlite3_free(error);
        throw VellumError(QStringLiteral("Cannot apply the schema %1 to %2: %3").arg(schemaFileName, path, message));
    }
}

std::unique_ptr<TSQLiteDatabase> openBank(const QString &path, const QByteArray &key)
{
    if (!QFileInfo(path).isFile())
        throw VellumError(QStringLiteral("No bank file %1").arg(path));
    auto db = std::make_unique<TSQLiteDatabase>(path, key);
    db->getTable(QStringLiteral("select count(*) from sqlite_master"));
    return db;
}

QStringList tableNames(TSQLiteDatabase &db)
{
    QStringList names;
    TSQLiteTable t = db.getTable(QStringLiteral(
        "select name from sqlite_master where type='table' and name not like 'sqlite!_%' escape '!' order by rowid"));
    for (; !t.eof(); t.next())
        names << t.value(0).toString();
    return names;
}

void insertSourceRows(TSQLiteDatabase &db, const QList<SourceTable> &tables)
{
    const QStringList names = tableNames(db);
    QHash<QString, const SourceTable *> byName;
    for (const SourceTable &t : tables) {
        if (!names.contains(t.name))
            throw VellumError(QStringLiteral("%1: the schema has no table %2").arg(t.fileName, t.name));
        if (byName.contains(t.name))
            throw VellumError(QStringLiteral("Table %1 is given twice").arg(t.name));
        byName.insert(t.name, &t);
    }

    for (const QString &name : names) {
        const SourceTable *table = byName.value(name);
        if (!table)
            continue;
        const QList<ColumnInfo> columns = tableColumns(db, name);
        for (const SourceRecord &record : table->records) {
            QStringList columnList;
            QStringList placeholders;
            QVariantList values;
            for (const SourceField &field : record.fields) {
                const auto column = std::find_if(columns.begin(), columns.end(),
                                                 [&](const ColumnInfo &c) { return c.name == field.column; });
                if (column == columns.end())
                    throw VellumError(QStringLiteral("%1:%2: table %3 has no column %4")
                                          .arg(table->fileName)
                                          .arg(record.line)
                                          .arg(name, field.column));
                columnList << QLatin1Char('"') + field.column + QLatin1Char('"');
                placeholders << QStringLiteral("?");
                values << storedValue(*table, record, field, *column);
            }
            const QString sql = QStringLiteral("insert into \"%1\" (%2) values (%3)")
                                    .arg(name, columnList.join(QLatin1Char(',')), placeholders.join(QLatin1Char(',')));
            try {
                db.execSQL(sql, values);
            } catch (const VellumError &e) {
                throw VellumError(QStringLiteral("%1:%2: %3")
                                      .arg(table->fileName)
                                      .arg(record.line)
                                      .arg(e.message()));
            }
        }
    }
}

void insertSource(TSQLiteDatabase &db, const QList<SourceTable> &tables)
{
    db.beginTransaction();
    try {
        insertSourceRows(db, tables);
        db.commit();
    } catch (...) {
        if (db.inTransaction())
            db.rollback();
        throw;
    }
}

void writeNewBank(const QString &path, const QByteArray &key, const std::function<void(TSQLiteDatabase &)> &fill,
                  const QString &schemaFileName)
{
    requireValidKey(key);
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath()))
        throw VellumError(QStringLiteral("Cannot create the folder %1").arg(target.absolutePath()));
    const QString temp = target.absoluteFilePath() + QStringLiteral(".tmp%1").arg(QCoreApplication::applicationPid());
    QFile::remove(temp);
    try {
        createBank(temp, key, schemaFileName);
        {
            auto db = openBank(temp, key);
            fill(*db);
        }
        // rename(2) replaces the target in one step; QFile::rename would refuse an existing one.
        if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
            throw VellumError(QStringLiteral("Cannot move the new bank to %1").arg(path));
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
}

void buildBank(const QString &sourceDir, const QString &path, const QByteArray &key, const QString &schemaFileName)
{
    requireValidKey(key);
    const QList<SourceTable> tables = readSourceDir(sourceDir);
    writeNewBank(path, key, [&](TSQLiteDatabase &db) { insertSource(db, tables); }, schemaFileName);
}

QList<SourceTable> readBank(TSQLiteDatabase &db)
{
    QList<SourceTable> result;
    for (const QString &name : tableNames(db)) {
        SourceTable table;
        table.name = name;
        TSQLiteTable rows = db.getTable(QStringLiteral("select * from \"%1\" order by rowid").arg(name));
        int line = 0;
        for (; !rows.eof(); rows.next()) {
            SourceRecord record;
            record.line = ++line;
            for (int i = 0; i < rows.columnCount(); ++i) {
                const QVariant value = rows.value(i);
                if (value.isNull())
                    continue;
                const QString column = rows.columns().at(i);
                record.fields << SourceField{column, exportedValue(table, column, value)};
            }
            table.records << record;
        }
        result << table;
    }
    return result;
}

void exportBank(const QString &bankPath, const QByteArray &key, const QString &outDir)
{
    auto db = openBank(bankPath, key);
    const QList<SourceTable> tables = readBank(*db);
    db.reset();
    const QDir dir(outDir);
    if (!QDir().mkpath(dir.absolutePath()))
        throw VellumError(QStringLiteral("Cannot create the folder %1").arg(outDir));
    for (const SourceTable &table : tables) {
        const QString fileName = dir.filePath(table.name + QStringLiteral(".txt"));
        if (table.records.isEmpty())
            QFile::remove(fileName);
        else
            writeSourceFile(table, fileName);
    }
}

QList<TableCount> inspectBank(const QString &bankPath, const QByteArray &key)
{
    auto db = openBank(bankPath, key);
    QList<TableCount> counts;
    for (const QString &name : tableNames(*db)) {
        TSQLiteTable t = db->getTable(QStringLiteral("select count(*) as n from \"%1\"").arg(name));
        counts << TableCount{name, t.value(0).toLongLong()};
    }
    return counts;
}

QByteArray resolveDatabaseKey(const QString &settingsFile)
{
    const QByteArray fromEnv = qgetenv("VELLUM_DATABASE_KEY");
    if (!fromEnv.isEmpty()) {
        if (!AppSettings::isValidDatabaseKey(fromEnv))
            throw VellumError(QStringLiteral("The key in VELLUM_DATABASE_KEY is not %1 printable ASCII characters")
                                  .arg(AppSettings::DatabaseKeyLength));
        return fromEnv;
    }
    if (!QFileInfo(settingsFile).isFile())
        throw VellumError(QStringLiteral("No database key: VELLUM_DATABASE_KEY is not set and there is no settings file %1")
                              .arg(settingsFile));
    // Read as the program reads it, so that a key holding "," ";" or '"' works in both.
    QFile file(settingsFile);
    const QByteArray key = file.open(QIODevice::ReadOnly) ? AppSettings::databaseKeyFromIniText(file.readAll()) : QByteArray();
    if (!AppSettings::isValidDatabaseKey(key))
        throw VellumError(QStringLiteral("The setting Database/DatabaseKey in %1 is missing or is not %2 printable ASCII characters")
                              .arg(settingsFile)
                              .arg(AppSettings::DatabaseKeyLength));
    return key;
}

} // namespace VellumBank
