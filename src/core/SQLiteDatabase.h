#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

struct sqlite3;

// A query result held completely in memory: the column names, each column's
// type name and every row. It has a current row; eof() is true once the current
// row is past the last one (at once for an empty result).
class TSQLiteTable final
{
public:
    TSQLiteTable(QStringList columns, QStringList columnTypes, QVector<QVector<QVariant>> rows);

    bool eof() const { return m_current >= m_rows.size(); }
    void next();
    int rowCount() const { return m_rows.size(); }
    int columnCount() const { return m_columns.size(); }
    const QStringList &columns() const { return m_columns; }

    // Index of the column, found without regard to letter case; raises the
    // reader errors for an empty result or an unknown name.
    int fieldIndex(const QString &name) const;
    // The declared type of a column exactly as declared ("INTEGER", "TEXT", ...), or,
    // for a computed column, the storage class of its value in the first row.
    QString fieldType(int index) const { return m_columnTypes.value(index); }
    // Value of the column in the current row; raises "Table is at End of File".
    QVariant value(int index) const;

private:
    QStringList m_columns;
    QStringList m_columnTypes;
    QVector<QVector<QVariant>> m_rows;
    int m_current = 0;
};

// A thin layer over one SQLCipher connection. Every failure raises a VellumError
// whose text names the failing step and, where SQLite holds an error code, the
// code, its description, the statement and SQLite's own message.
class TSQLiteDatabase final
{
public:
    enum class OpenMode { CreateIfMissing, ExistingOnly };

    // Opens the file and applies the key. CreateIfMissing makes a new empty file
    // when there is none; ExistingOnly fails instead, so that a missing bank is
    // never replaced by an empty one.
    TSQLiteDatabase(const QString &fileName, const QByteArray &key, OpenMode mode = OpenMode::CreateIfMissing);
    ~TSQLiteDatabase();
    TSQLiteDatabase(const TSQLiteDatabase &) = delete;
    TSQLiteDatabase &operator=(const TSQLiteDatabase &) = delete;

    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    void execSQL(const QString &sql);
    // Runs a statement with positional parameters bound as values (never spliced
    // into the text).
    void execSQL(const QString &sql, const QVariantList &params);
    TSQLiteTable getTable(const QString &sql);
    TSQLiteTable getTable(const QString &sql, const QVariantList &params);
    // Rows inserted, changed or deleted by the last statement that ran.
    qint64 changes() const;

    // Rekeys an open database (used by the bank tool when exporting plain copies).
    sqlite3 *handle() const { return m_db; }

private:
    void open(const QString &fileName, const QByteArray &key, OpenMode mode);
    [[noreturn]] void raise(const QString &text, const QString &sql) const;
    struct Statement;
    Statement prepare(const QString &sql, const QVariantList &params);

    sqlite3 *m_db = nullptr;
    bool m_inTransaction = false;
};
