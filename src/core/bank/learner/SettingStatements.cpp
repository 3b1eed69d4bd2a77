#include "core/bank/learner/SettingStatements.h"

#include "core/SQLiteDatabase.h"

namespace Bank::LearnerSettingRows {

namespace {

const QString AllRows = QStringLiteral("select Key, Value from learner.Setting");
// SQLite 3.15 has no UPSERT; the key is the primary key, so a replace is one row.
const QString KeepRow = QStringLiteral("insert or replace into learner.Setting (Key, Value) values (?, ?)");

} // namespace

QHash<QString, QString> ReadAll(TSQLiteDatabase &db)
{
    QHash<QString, QString> values;
    for (TSQLiteTable rows = db.getTable(AllRows); !rows.eof(); rows.next())
        values.insert(rows.value(0).toString(), rows.value(1).toString());
    return values;
}

void Write(TSQLiteDatabase &db, const QString &key, const QString &value)
{
    db.execSQL(KeepRow, {key, value});
}

} // namespace Bank::LearnerSettingRows
