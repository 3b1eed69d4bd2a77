#include "core/SQLiteDatabase.h"

#include "core/DerivedKeys.h"
#include "core/VellumError.h"

#include <QFileInfo>

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

TSQLiteTable::TSQLiteTable(QStringList columns, QStringList columnTypes, QVector<QVector<QVariant>> rows)
    : m_columns(std::move(columns)), m_columnTypes(std::move(columnTypes)), m_rows(std::move(rows))
{
}

void TSQLiteTable::next()
{
    if (!eof())
        ++m_current;
}

int TSQLiteTable::fieldIndex(const QString &name) const
{
    if (m_rows.isEmpty())
        throw VellumError(QStringLiteral("Field ") + name + QStringLiteral(" Not found. Empty dataset"));
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    throw VellumError(QStringLiteral("Field not found in dataset: ") + name);
}

QVariant TSQLiteTable::value(int index) const
{
    if (eof())
        throw VellumError(QStringLiteral("Table is at End of File"));
    return m_rows.at(m_current).value(index);
}

struct TSQLiteDatabase::Statement
{
    sqlite3_stmt *stmt = nullptr;
    Statement() = default;
    Statement(const Statement &) = delete;
    Statement(Statement &&other) noexcept : stmt(other.stmt) { other.stmt = nullptr; }
    ~Statement() { sqlite3_finalize(stmt); }
};

namespace {

QByteArray pragmaText(sqlite3 *db, const char *pragma)
{
    sqlite3_stmt *stmt = nullptr;
    QByteArray value;
    if (sqlite3_prepare_v2(db, pragma, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        value = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    return value;
}

bool readsFirstPage(sqlite3 *db)
{
    return sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool derivesAsKept(sqlite3 *db)
{
    return DerivedKeys::DerivesAsSQLCipher(QString::fromLatin1(pragmaText(db, "pragma cipher_version")),
                                           pragmaText(db, "pragma kdf_iter").toInt());
}

} // namespace

TSQLiteDatabase::TSQLiteDatabase(const QString &fileName, const QByteArray &key, OpenMode mode)
{
    const QFileInfo file(fileName);
    const bool written = file.size() > 0;
    const QByteArray rawKey = mode == OpenMode::ExistingOnly && !file.exists()
                                  ? QByteArray()
                                  : DerivedKeys::RawKeyFor(fileName, key);
    if (rawKey.isEmpty()) {
        open(fileName, key, mode);
        return;
    }
    open(fileName, rawKey, mode);
    // A written file proves the key by its first page; a new one is keyed so only
    // where SQLCipher would derive the same key from the passphrase. Otherwise the
    // file is opened again with the passphrase, so that it is never judged by, or
    // written with, a key of the cache's.
    if (written ? readsFirstPage(m_db) : derivesAsKept(m_db))
        return;
    sqlite3_close(m_db);
    m_db = nullptr;
    open(fileName, key, mode);
    if (!written || readsFirstPage(m_db))
        DerivedKeys::StopDeriving();
}

void TSQLiteDatabase::open(const QString &fileName, const QByteArray &key, OpenMode mode)
{
    const QByteArray utf8Name = fileName.toUtf8();
    const int flags = SQLITE_OPEN_READWRITE | (mode == OpenMode::ExistingOnly ? 0 : SQLITE_OPEN_CREATE);
    const int rc = sqlite3_open_v2(utf8Name.constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString reason = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("unknown error");
        sqlite3_close(m_db);
        m_db = nullptr;
        throw VellumError(QStringLiteral("Failed to open database \"%1\" : %2").arg(fileName, reason));
    }
    // The key call is the only place where the key is used; it is never logged.
    sqlite3_key(m_db, key.constData(), static_cast<int>(key.size()));
    // Another connection may be reading the file (the start's page check, the bank
    // tool): a write waits for it a while instead of failing at once as "locked".
    sqlite3_busy_timeout(m_db, 5000);
}

TSQLiteDatabase::~TSQLiteDatabase()
{
    if (m_inTransaction)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(m_db);
}

void TSQLiteDatabase::raise(const QString &text, const QString &sql) const
{
    QString message = text;
    const int code = sqlite3_errcode(m_db);
    if (code != SQLITE_OK && code != SQLITE_ROW && code != SQLITE_DONE) {
        message += QStringLiteral(".\nError [%1]: %2.\n\"%3\": %4")
                       .arg(code)
                       .arg(QString::fromUtf8(sqlite3_errstr(code)), sql,
                            QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
    throw VellumError(message);
}

TSQLiteDatabase::Statement TSQLiteDatabase::prepare(const QString &sql, const QVariantList &params)
{
    Statement st;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, utf8.constData(), static_cast<int>(utf8.size()), &st.stmt, nullptr) != SQLITE_OK)
        raise(QStringLiteral("Error executing SQL"), sql);
    if (!st.stmt)
        raise(QStringLiteral("Could not prepare SQL statement"), sql);
    for (int i = 0; i < params.size(); ++i) {
        const QVariant &p = params.at(i);
        const int slot = i + 1;
        int rc = SQLITE_OK;
        if (p.isNull()) {
            rc = sqlite3_bind_null(st.stmt, slot);
        } else if (p.typeId() == QMetaType::Int || p.typeId() == QMetaType::LongLong
                   || p.typeId() == QMetaType::UInt || p.typeId() == QMetaType::Bool) {
            rc = sqlite3_bind_int64(st.stmt, slot, p.toLongLong());
        } else if (p.typeId() == QMetaType::Double) {
            rc = sqlite3_bind_double(st.stmt, slot, p.toDouble());
        } else if (p.typeId() == QMetaType::QByteArray) {
            const QByteArray blob = p.toByteArray();
            rc = sqlite3_bind_blob(st.stmt, slot, blob.constData(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
        } else {
            const QByteArray text = p.toString().toUtf8();
            rc = sqlite3_bind_text(st.stmt, slot, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            raise(QStringLiteral("Error executing SQL"), sql);
    }
    return st;
}

qint64 TSQLiteDatabase::changes() const
{
    return sqlite3_changes(m_db);
}

void TSQLiteDatabase::beginTransaction()
{
    if (m_inTransaction)
        throw VellumError(QStringLiteral("Transaction already open"));
    execSQL(QStringLiteral("BEGIN TRANSACTION"));
    m_inTransaction = true;
}

void TSQLiteDatabase::commit()
{
    m_inTransaction = false;
    execSQL(QStringLiteral("COMMIT"));
}

void TSQLiteDatabase::rollback()
{
    m_inTransaction = false;
    execSQL(QStringLiteral("ROLLBACK"));
}

void TSQLiteDatabase::execSQL(const QString &sql)
{
    execSQL(sql, {});
}

void TSQLiteDatabase::execSQL(const QString &sql, const QVariantList &params)
{
    Statement st = prepare(sql, params);
    if (sqlite3_step(st.stmt) != SQLITE_DONE)
        raise(QStringLiteral("Error executing SQL statement"), sql);
}

TSQLiteTable TSQLiteDatabase::getTable(const QString &sql)
{
    return getTable(sql, {});
}

static QVariant columnValue(sqlite3_stmt *stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)),
                                          sqlite3_column_bytes(stmt, i)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i)));
    default:
        return QVariant();
    }
}

static QString storageClassName(int type)
{
    switch (type) {
    case SQLITE_INTEGER: return QStringLiteral("INTEGER");
    case SQLITE_FLOAT: return QStringLiteral("FLOAT");
    case SQLITE_BLOB: return QStringLiteral("BLOB");
    case SQLITE_NULL: return QStringLiteral("NULL");
    default: return QStringLiteral("TEXT");
    }
}

TSQLiteTable TSQLiteDatabase::getTable(const QString &sql, const QVariantList &params)
{
    Statement st = prepare(sql, params);
    const int columnCount = sqlite3_column_count(st.stmt);
    QStringList columns;
    QStringList declared;
    for (int i = 0; i < columnCount; ++i) {
        columns << QString::fromUtf8(sqlite3_column_name(st.stmt, i));
        const char *decl = sqlite3_column_decltype(st.stmt, i);
        declared << (decl ? QString::fromUtf8(decl) : QString());
    }
    QVector<QVector<QVariant>> rows;
    QStringList types = declared;
    for (;;) {
        const int rc = sqlite3_step(st.stmt);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            raise(QStringLiteral("Could not retrieve data"), sql);
        if (rows.isEmpty()) {
            // A computed column has no declared type: it takes the type of its value.
            for (int i = 0; i < columnCount; ++i) {
                if (declared.at(i).isEmpty())
                    types[i] = storageClassName(sqlite3_column_type(st.stmt, i));
            }
        }
        QVector<QVariant> row;
        row.reserve(columnCount);
        for (int i = 0; i < columnCount; ++i)
            row << columnValue(st.stmt, i);
        rows << std::move(row);
    }
    return TSQLiteTable(std::move(columns), std::move(types), std::move(rows));
}
