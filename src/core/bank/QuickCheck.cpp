#include "core/bank/QuickCheck.h"

#include "core/SQLiteDatabase.h"

namespace Bank {

QString QuickCheckVerdict(TSQLiteDatabase &db, const QString &schema)
{
    // A schema name is not a value SQLite can bind; callers pass the program's
    // own names ("main", "learner"), never outside input.
    const TSQLiteTable check = db.getTable(QStringLiteral("pragma %1.quick_check(1)").arg(schema));
    return check.eof() ? QString() : check.value(0).toString();
}

} // namespace Bank
