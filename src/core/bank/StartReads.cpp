#include "core/bank/StartReads.h"

#include "core/SQLiteDatabase.h"

namespace Bank {

void ReadParameterTable(TSQLiteDatabase &db)
{
    // The result does not matter: the statement fails on a file that is not a
    // bank of this key, and on one without the table the start writes to.
    db.getTable(QStringLiteral("select count(*) from ParamConfig"));
}

} // namespace Bank
