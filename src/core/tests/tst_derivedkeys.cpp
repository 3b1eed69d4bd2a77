// A file's key is derived once per passphrase and salt and then handed to
// SQLCipher as a raw key: files open and read as with the passphrase, a wrong
// passphrase is refused as before, and a file whose key SQLCipher derives
// another way still opens, through the passphrase.

#include "core/DerivedKeys.h"
#include "core/SQLiteDatabase.h"
#include "core/VellumError.h"

#include <QTemporaryDir>
#include <QtTest>

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

namespace {

const QByteArray Passphrase = "a passphrase of the test";

void write(const QString &file, const QByteArray &passphrase, const QString &firstPragma = {})
{
    TSQLiteDatabase db(file, passphrase);
    if (!firstPragma.isEmpty())
        db.execSQL(firstPragma);
    db.execSQL(QStringLiteral("create table T (Word text)"));
    db.execSQL(QStringLiteral("insert into T values (?)"), {QStringLiteral("心电图")});
}

QString read(const QString &file, const QByteArray &passphrase)
{
    TSQLiteDatabase db(file, passphrase, TSQLiteDatabase::OpenMode::ExistingOnly);
    const TSQLiteTable t = db.getTable(QStringLiteral("select Word from T"));
    return t.eof() ? QString() : t.value(0).toString();
}

// Read by SQLCipher from the passphrase alone, as another program would.
QString readWithThePassphraseAlone(const QString &file, const QByteArray &passphrase)
{
    sqlite3 *db = nullptr;
    QString word;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_key(db, passphrase.constData(), int(passphrase.size())) == SQLITE_OK) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, "select Word from T", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            word = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return word;
}

// Written by SQLCipher from the passphrase alone: no key of this process's cache.
void writeWithThePassphraseAlone(const QString &file, const QByteArray &passphrase)
{
    sqlite3 *db = nullptr;
    QVERIFY(sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK);
    QVERIFY(sqlite3_key(db, passphrase.constData(), int(passphrase.size())) == SQLITE_OK);
    QVERIFY(sqlite3_exec(db, "create table T (Word text); insert into T values ('心电图')", nullptr, nullptr, nullptr) == SQLITE_OK);
    sqlite3_close(db);
}

} // namespace

class DerivedKeysTest : public QObject
{
    Q_OBJECT

private slots:
    void derivedOncePerFile();
    void wrongPassphraseRefused();
    void attachedFileReadWithTheKeptKey();
    void derivedAheadOnceAndWaitedFor();
    // Last: it makes this process stop deriving.
    void otherDerivationFallsBackToThePassphrase();

private:
    QTemporaryDir m_dir;
};

void DerivedKeysTest::derivedOncePerFile()
{
    const QString a = m_dir.filePath(QStringLiteral("a.db"));
    const QString b = m_dir.filePath(QStringLiteral("b.db"));
    const int before = DerivedKeys::Derivations();
    write(a, Passphrase);
    write(b, Passphrase);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(read(a, Passphrase), QStringLiteral("心电图"));
        QCOMPARE(read(b, Passphrase), QStringLiteral("心电图"));
    }
    // Two files, two salts: two derivations for two writes and six reads.
    QCOMPARE(DerivedKeys::Derivations() - before, 2);
    QCOMPARE(DerivedKeys::RawKeyFor(a, Passphrase).size(), 2 + 64 + 32 + 1);
    // Files written with kept keys open with the passphrase alone.
    QCOMPARE(readWithThePassphraseAlone(a, Passphrase), QStringLiteral("心电图"));
    QCOMPARE(readWithThePassphraseAlone(b, Passphrase), QStringLiteral("心电图"));
}

// Keys derived ahead on threads serve the opens that follow at once: an open of a
// file whose key is still being derived waits for it rather than deriving again,
// and a file not yet written gets nothing ahead.
void DerivedKeysTest::derivedAheadOnceAndWaitedFor()
{
    const QString d = m_dir.filePath(QStringLiteral("ahead-d.db"));
    const QString e = m_dir.filePath(QStringLiteral("ahead-e.db"));
    writeWithThePassphraseAlone(d, Passphrase);
    writeWithThePassphraseAlone(e, Passphrase);
    const int before = DerivedKeys::Derivations();
    DerivedKeys::DeriveAhead({d, e, m_dir.filePath(QStringLiteral("not-yet.db"))}, Passphrase);
    QCOMPARE(read(d, Passphrase), QStringLiteral("心电图"));
    QCOMPARE(read(e, Passphrase), QStringLiteral("心电图"));
    QCOMPARE(DerivedKeys::Derivations() - before, 2);
    QVERIFY_THROWS_EXCEPTION(VellumError, read(d, "another passphrase"));
}

void DerivedKeysTest::wrongPassphraseRefused()
{
    const QString file = m_dir.filePath(QStringLiteral("c.db"));
    write(file, Passphrase);
    QVERIFY_THROWS_EXCEPTION(VellumError, read(file, "another passphrase"));
    // The refusal did not stop the cache: the right passphrase still uses it.
    QCOMPARE(read(file, Passphrase), QStringLiteral("心电图"));
    QVERIFY(!DerivedKeys::RawKeyFor(file, Passphrase).isEmpty());
}

void DerivedKeysTest::attachedFileReadWithTheKeptKey()
{
    const QString mainFile = m_dir.filePath(QStringLiteral("main.db"));
    const QString other = m_dir.filePath(QStringLiteral("other.db"));
    write(mainFile, Passphrase);
    write(other, Passphrase);
    TSQLiteDatabase db(mainFile, Passphrase);
    db.execSQL(QStringLiteral("ATTACH DATABASE ? AS other KEY ?"),
               {other, QString::fromLatin1(DerivedKeys::RawKeyFor(other, Passphrase))});
    const TSQLiteTable t = db.getTable(QStringLiteral("select count(*) from other.T"));
    QCOMPARE(t.value(0).toInt(), 1);
}

void DerivedKeysTest::otherDerivationFallsBackToThePassphrase()
{
    // A SQLCipher that derives with other rounds than the kept keys assume.
    {
        TSQLiteDatabase db(m_dir.filePath(QStringLiteral("settings.db")), Passphrase);
        db.execSQL(QStringLiteral("pragma cipher_default_kdf_iter = 4000"));
    }
    const QString file = m_dir.filePath(QStringLiteral("d.db"));
    write(file, Passphrase);
    QCOMPARE(readWithThePassphraseAlone(file, Passphrase), QStringLiteral("心电图"));
    // From then on the passphrase is used as it is.
    QVERIFY(DerivedKeys::RawKeyFor(file, Passphrase).isEmpty());
    QCOMPARE(read(file, Passphrase), QStringLiteral("心电图"));
}

QTEST_GUILESS_MAIN(DerivedKeysTest)
#include "tst_derivedkeys.moc"
