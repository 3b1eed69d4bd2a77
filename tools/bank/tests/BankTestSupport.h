#pragma once

#include "BankTool.h"
#include "core/SQLiteDatabase.h"

#include <QTemporaryDir>
#include <QTest>

// A key for the banks the tests build; the program's own key is never needed here.
inline const QByteArray TestKey = QByteArrayLiteral("Test-Key-For-Banks-21");
inline const QByteArray OtherKey = QByteArrayLiteral("Another-Key-Of-21-Chr");

// All rows of a query as text, one "a|b|c" line per row, for compact comparisons.
inline QStringList rowsOf(TSQLiteDatabase &db, const QString &sql, const QVariantList &params = {})
{
    QStringList lines;
    TSQLiteTable t = db.getTable(sql, params);
    for (; !t.eof(); t.next()) {
        QStringList cells;
        for (int i = 0; i < t.columnCount(); ++i)
            cells << t.value(i).toString();
        lines << cells.join(QLatin1Char('|'));
    }
    return lines;
}

inline qint64 countOf(TSQLiteDatabase &db, const QString &sql, const QVariantList &params = {})
{
    TSQLiteTable t = db.getTable(sql, params);
    return t.eof() ? -1 : t.value(0).toLongLong();
}
