// ExecSQL / OpenSQL of the data module and the column readers, on a real
// encrypted bank: the wrapper's error texts and the readers' rules.

#include "BankFixture.h"
#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "TestSupport.h"
#include "core/VellumError.h"

#include <QRegularExpression>
#include <QtTest>

using TestSupport::ProgramFolder;

class DataModuleTest : public QObject
{
    Q_OBJECT

private slots:
    // Creates the program folder and a bank tagged "cur", then adds a words table whose row 1
    // fills every typed column and whose row 2 holds NULLs and text in the untyped column.
    void initTestCase();
    // Clearing the recorded messages lets every case count only the messages it caused itself.
    void init() { m_prompter->messages.clear(); }
    void cleanupTestCase();

    void execSqlConstraintViolationRollsBackAndNextStatementRuns();
    void execSqlFailureMessages_data();
    void execSqlFailureMessages();
    void execSqlInsideOpenTransactionJoinsIt();
    void runInTransactionCommitsAllOrNothing();
    void openSqlReturnsAllRowsOrNoneWithMessage();
    void openSqlWithoutMatchIsAtEndAndReaderRaises();
    void fieldReaders_data();
    void fieldReaders();
    void tableNextStopsAtEnd();
    void lowerCaseIntegerTypeIsNotNumeric();
    void bankWithoutReviewIndexGetsItAtOpen();

private:
    int count(const QString &where);

    ProgramFolder *m_folder = nullptr;
    RecordingPrompter *m_prompter = nullptr;
    TdmMain *m_dm = nullptr;
};

void DataModuleTest::initTestCase()
{
    qunsetenv("VELLUM_DATABASE_KEY");
    m_folder = new ProgramFolder;
    const QString bank = m_folder->path(BankFiles::Bank);
    BankFixture::makeBank(bank, TestSupport::Key, QStringLiteral("cur"));
    {
        TSQLiteDatabase db(bank, TestSupport::Key);
        db.execSQL(QStringLiteral("create table words (id INTEGER PRIMARY KEY, Word TEXT NOT NULL UNIQUE, "
                                  "Hits INTEGER, Score REAL, Flag BOOLEAN, Note TEXT, Anything)"));
        db.execSQL(QStringLiteral("insert into words values (1, '心脏', 7, 2.5, 1, NULL, 12)"));
        db.execSQL(QStringLiteral("insert into words values (2, 'lung', NULL, NULL, 0, 'x', 'y')"));
    }
    // The prompter is created before the data module, so a message from the start would be
    // recorded.
    m_prompter = new RecordingPrompter;
    m_dm = new TdmMain;
    QVERIFY(!m_dm->NeedTerminate);
    QVERIFY(m_prompter->messages.isEmpty());
}

// Deletes in the reverse order of creation: the module, which uses the bank, goes before the
// folder that holds it.
void DataModuleTest::cleanupTestCase()
{
    delete m_dm;
    delete m_prompter;
    delete m_folder;
}

// -99 stands for a failed query; no count can take it, so a failure never passes as a count of 0.
int DataModuleTest::count(const QString &where)
{
    auto t = m_dm->OpenSQL(QStringLiteral("select count(*) as n from words where ") + where);
    return t ? int(GetFieldInt(*t, QStringLiteral("n"))) : -99;
}

// Row 2 already holds the word 'lung', so the UNIQUE constraint on Word fails, with SQLite's code
// 19 (SQLITE_CONSTRAINT); the message title comes from the bank tagged "cur".
void DataModuleTest::execSqlConstraintViolationRollsBackAndNextStatementRuns()
{
    QCOMPARE(m_dm->ExecSQL(QStringLiteral("insert into words (id, Word) values (10, 'lung')")), -1);
    QCOMPARE(m_prompter->messages.size(), 1);
    QCOMPARE(m_prompter->messages.at(0).first, QStringLiteral("Title cur"));
    const QString text = m_prompter->messages.at(0).second;
    QVERIFY2(text.startsWith(QStringLiteral("Error executing SQL statement.\nError [19]: ")), qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral("\n\"insert into words (id, Word) values (10, 'lung')\": UNIQUE constraint failed: words.Word")),
             qPrintable(text));
    QVERIFY(!m_dm->SQLiteDB->inTransaction());
    QCOMPARE(count(QStringLiteral("id=10")), 0);

    // A failing statement that had changed rows before failing leaves nothing behind.
    QCOMPARE(m_dm->ExecSQL(QStringLiteral("insert into words (id, Word) select id + 100, 'dup' from words")), -1);
    QCOMPARE(count(QStringLiteral("id>100")), 0);

    m_prompter->messages.clear();
    // The same id with another word then succeeds, showing the failure left neither a row nor an
    // open transaction behind.
    QCOMPARE(m_dm->ExecSQL(QStringLiteral("insert into words (id, Word) values (10, 'liver')")), 0);
    QVERIFY(m_prompter->messages.isEmpty());
    QCOMPARE(count(QStringLiteral("id=10")), 1);
    // Removes the row again so the later cases see only rows 1 and 2.
    QCOMPARE(m_dm->ExecSQL(QStringLiteral("delete from words where id=10")), 0);
}

// A failure at prepare starts with "Error executing SQL." where a failure while running starts
// with "Error executing SQL statement."; [^\n]+ matches a middle line whose wording the tests
// leave open.
void DataModuleTest::execSqlFailureMessages_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("pattern"); // whole message

    QTest::newRow("syntax error: prepare failed, extended text")
        << "selec * from words"
        << R"(^Error executing SQL\.\nError \[1\]: [^\n]+\.\n"selec \* from words": near "selec": syntax error$)";
    QTest::newRow("unknown table")
        << "delete from nowhere"
        << R"(^Error executing SQL\.\nError \[1\]: [^\n]+\.\n"delete from nowhere": no such table: nowhere$)";
    // Empty text or a lone comment gives SQLite no statement to run, which the wrapper reports
    // with its own text and no error code.
    QTest::newRow("empty statement") << "" << "^Could not prepare SQL statement$";
    QTest::newRow("only a comment") << "-- nothing" << "^Could not prepare SQL statement$";
}

void DataModuleTest::execSqlFailureMessages()
{
    QFETCH(QString, sql);
    QFETCH(QString, pattern);

    // After the message, the connection must still be usable outside any transaction, as the
    // harmless update shows.
    QCOMPARE(m_dm->ExecSQL(sql), -1);
    QCOMPARE(m_prompter->messages.size(), 1);
    const QString text = m_prompter->messages.at(0).second;
    QVERIFY2(QRegularExpression(pattern).match(text).hasMatch(), qPrintable(text));
    QVERIFY(!m_dm->SQLiteDB->inTransaction());
    QCOMPARE(m_dm->ExecSQL(QStringLiteral("update words set Hits=Hits where id=1")), 0);

    // OpenSQL reports the same texts and returns none.
    m_prompter->messages.clear();
    QVERIFY(!m_dm->OpenSQL(sql));
    QCOMPARE(m_prompter->messages.size(), 1);
    QVERIFY2(QRegularExpression(pattern).match(m_prompter->messages.at(0).second).hasMatch(),
             qPrintable(m_prompter->messages.at(0).second));
}

void DataModuleTest::execSqlInsideOpenTransactionJoinsIt()
{
    // Inside an open transaction (the work of RunInTransaction) ExecSQL writes as
    // part of it: the caller's rollback undoes it, and a failing statement raises
    // to the caller, who rolls the whole back and tells the learner once.
    m_dm->SQLiteDB->beginTransaction();
    QCOMPARE(m_dm->ExecSQL(QStringLiteral("update words set Hits=1 where id=1")), 0);
    QCOMPARE(count(QStringLiteral("id=1 and Hits=1")), 1);
    QVERIFY_THROWS_EXCEPTION(VellumError, m_dm->ExecSQL(QStringLiteral("update no_such_table set x=1")));
    QVERIFY(m_prompter->messages.isEmpty());
    try {
        m_dm->SQLiteDB->beginTransaction();
        QFAIL("a second transaction began");
    } catch (const VellumError &e) {
        QCOMPARE(e.message(), QStringLiteral("Transaction already open"));
    }
    m_dm->SQLiteDB->rollback();
    // Hits is back to 7, the value from initTestCase, so the first update inside the transaction
    // was undone.
    QCOMPARE(count(QStringLiteral("id=1 and Hits=7")), 1);
}

// RunInTransaction: all of the work or none of it, one message on failure.
void DataModuleTest::runInTransactionCommitsAllOrNothing()
{
    // The first run commits: its ExecSQL joins the transaction and Hits becomes 2.
    QVERIFY(m_dm->RunInTransaction([this](TSQLiteDatabase &) {
        QCOMPARE(m_dm->ExecSQL(QStringLiteral("update words set Hits=2 where id=1")), 0);
    }));
    QCOMPARE(count(QStringLiteral("id=1 and Hits=2")), 1);
    // In the second run the ExecSQL to 3 succeeds, then the db.execSQL raises; RunInTransaction
    // rolls both back and returns false, so Hits stays 2.
    QVERIFY(!m_dm->RunInTransaction([this](TSQLiteDatabase &db) {
        m_dm->ExecSQL(QStringLiteral("update words set Hits=3 where id=1"));
        db.execSQL(QStringLiteral("update no_such_table set x=1"));
    }));
    QCOMPARE(count(QStringLiteral("id=1 and Hits=2")), 1);
    QVERIFY(!m_dm->SQLiteDB->inTransaction());
    // Only RunInTransaction's own message is shown; the failing statement inside it raised instead
    // of showing one.
    QCOMPARE(m_prompter->messages.size(), 1);
    QVERIFY(m_prompter->messages.first().second.contains(QStringLiteral("题库和学习记录都保持原样")));
    m_prompter->messages.clear();
    // The field reader rows expect Hits=7 in row 1.
    QCOMPARE(m_dm->ExecSQL(QStringLiteral("update words set Hits=7 where id=1")), 0); // as the other cases expect
}

// OpenSQL reads every row at once, so rowCount is known before the first next().
void DataModuleTest::openSqlReturnsAllRowsOrNoneWithMessage()
{
    auto t = m_dm->OpenSQL(QStringLiteral("select * from words order by id"));
    QVERIFY(t);
    QCOMPARE(t->rowCount(), 2);
    QVERIFY(!t->eof());
    QCOMPARE(GetFieldStr(*t, QStringLiteral("Word")), QStringLiteral("心脏"));
    t->next();
    QCOMPARE(GetFieldStr(*t, QStringLiteral("Word")), QStringLiteral("lung"));
    t->next();
    QVERIFY(t->eof());
    QVERIFY(m_prompter->messages.isEmpty());
}

// A query that matches no row still returns a table, at end from the start, and no message; only
// reading a field from it raises.
void DataModuleTest::openSqlWithoutMatchIsAtEndAndReaderRaises()
{
    auto t = m_dm->OpenSQL(QStringLiteral("select Word from words where id=-5"));
    QVERIFY(t);
    QVERIFY(t->eof());
    QVERIFY(m_prompter->messages.isEmpty());
    try {
        GetFieldStr(*t, QStringLiteral("Word"));
        QFAIL("reading an empty result returned a value");
    } catch (const VellumError &e) {
        QCOMPARE(e.message(), QStringLiteral("Field Word Not found. Empty dataset"));
    }
}

// Worked rule for the numeric reader: INTEGER, REAL, BOOLEAN and untyped columns holding a number
// are read, NULL reads as 0, TEXT is refused, and column names match in any case.
void DataModuleTest::fieldReaders_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("skip");   // rows to step over first
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("asInt");
    QTest::addColumn<QVariant>("expected"); // value, or the error text as QString when 'fails'
    QTest::addColumn<bool>("fails");

    const QString all = QStringLiteral("select * from words order by id");
    QTest::newRow("int: INTEGER column") << all << 0 << "Hits" << true << QVariant(qint64(7)) << false;
    QTest::newRow("int: INTEGER PRIMARY KEY") << all << 1 << "id" << true << QVariant(qint64(2)) << false;
    QTest::newRow("int: NULL in INTEGER column is 0") << all << 1 << "Hits" << true << QVariant(qint64(0)) << false;
    // Score is 2.5 in row 1, so truncation gives 2.
    QTest::newRow("int: REAL column truncates") << all << 0 << "Score" << true << QVariant(qint64(2)) << false;
    QTest::newRow("int: BOOLEAN column") << all << 0 << "Flag" << true << QVariant(qint64(1)) << false;
    QTest::newRow("int: name in other case") << all << 0 << "hITS" << true << QVariant(qint64(7)) << false;
    QTest::newRow("int: TEXT column") << all << 0 << "Word" << true << QVariant(QStringLiteral("Not an integer or numeric field")) << true;
    QTest::newRow("int: untyped column takes the type of its first value") << all << 0 << "Anything" << true
                                                                            << QVariant(qint64(12)) << false;
    // A computed column has no declared type, yet count(*) is still read as a number.
    QTest::newRow("int: count(*) column") << "select count(*) from words" << 0 << "count(*)" << true << QVariant(qint64(2)) << false;
    QTest::newRow("int: computed alias") << "select count(*) as Total from words" << 0 << "total" << true
                                         << QVariant(qint64(2)) << false;
    QTest::newRow("str: TEXT column, UTF-8") << all << 0 << "Word" << false << QVariant(QStringLiteral("心脏")) << false;
    QTest::newRow("str: INTEGER column gives digits") << all << 0 << "Hits" << false << QVariant(QStringLiteral("7")) << false;
    QTest::newRow("str: NULL gives empty text") << all << 0 << "Note" << false << QVariant(QString()) << false;
    QTest::newRow("str: name in other case") << all << 1 << "NOTE" << false << QVariant(QStringLiteral("x")) << false;
    // The same unknown column gives the same error text from both readers.
    QTest::newRow("str: unknown column") << all << 0 << "x" << false << QVariant(QStringLiteral("Field not found in dataset: x")) << true;
    QTest::newRow("int: unknown column") << all << 0 << "x" << true << QVariant(QStringLiteral("Field not found in dataset: x")) << true;
    QTest::newRow("str: empty result") << "select * from words where id<0" << 0 << "x" << false
                                       << QVariant(QStringLiteral("Field x Not found. Empty dataset")) << true;
    QTest::newRow("int: empty result, named column") << "select id from words where id<0" << 0 << "id" << true
                                                     << QVariant(QStringLiteral("Field id Not found. Empty dataset")) << true;
    // skip 2 steps over both rows to the end; this gives the end-of-file error, not the
    // empty-dataset one, which only a result with no rows gives.
    QTest::newRow("str: at end of file") << all << 2 << "Word" << false << QVariant(QStringLiteral("Table is at End of File")) << true;
    QTest::newRow("int: at end of file") << all << 2 << "id" << true << QVariant(QStringLiteral("Table is at End of File")) << true;
}

void DataModuleTest::fieldReaders()
{
    QFETCH(QString, sql);
    QFETCH(int, skip);
    QFETCH(QString, column);
    QFETCH(bool, asInt);
    QFETCH(QVariant, expected);
    QFETCH(bool, fails);

    auto t = m_dm->OpenSQL(sql);
    QVERIFY(t);
    for (int i = 0; i < skip; ++i)
        t->next();
    try {
        // If the reader returns on a row that should fail, QVERIFY2 fails; if it raises on a row
        // that should pass, the catch fails.
        const QVariant got = asInt ? QVariant(GetFieldInt(*t, column)) : QVariant(GetFieldStr(*t, column));
        QVERIFY2(!fails, "the reader returned instead of raising");
        QCOMPARE(got, expected);
    } catch (const VellumError &e) {
        QVERIFY2(fails, qPrintable(e.message()));
        QCOMPARE(e.message(), expected.toString());
    }
}

// Stepping past the end keeps the table at end and raises nothing.
void DataModuleTest::tableNextStopsAtEnd()
{
    auto t = m_dm->OpenSQL(QStringLiteral("select id from words where id=1"));
    QVERIFY(t);
    t->next();
    QVERIFY(t->eof());
    t->next();
    QVERIFY(t->eof());
}

void DataModuleTest::lowerCaseIntegerTypeIsNotNumeric()
{
    // The numeric type names are compared exactly, in upper case.
    TSQLiteDatabase db(m_folder->path(QStringLiteral("Data/lower.db")), TestSupport::Key);
    // A second bank file with its own connection, so the words table of the shared bank is not
    // touched.
    db.execSQL(QStringLiteral("create table t (n integer)"));
    db.execSQL(QStringLiteral("insert into t values (3)"));
    const TSQLiteTable lower = db.getTable(QStringLiteral("select n from t"));
    // The text reader still reads the lower-case integer column; only the numeric reader refuses
    // it.
    QCOMPARE(GetFieldStr(lower, QStringLiteral("n")), QStringLiteral("3"));
    try {
        GetFieldInt(lower, QStringLiteral("n"));
        QFAIL("GetFieldInt accepted a column declared as lower-case integer");
    } catch (const VellumError &e) {
        QCOMPARE(e.message(), QStringLiteral("Not an integer or numeric field"));
    }
}

// The case defined below is declared last in the class, so it runs as the last case.
QTEST_GUILESS_MAIN(DataModuleTest)
#include "tst_datamodule.moc"

void DataModuleTest::bankWithoutReviewIndexGetsItAtOpen()
{
    const QString restoreDir = ProgramDir();
    {
        ProgramFolder folder; // the program folder of this test until it ends
        const QString bank = folder.path(BankFiles::Bank);
        BankFixture::makeFullBank(bank, TestSupport::Key, QStringLiteral("old"), {{1, 1}, {2, 1}});
        {
            TSQLiteDatabase db(bank, TestSupport::Key);
            // The bank reaches the data module without the index, so the plan below can only name
            // it if opening the bank created it again.
            db.execSQL(QStringLiteral("drop index IX_MedicalOPHistory_SubCategory_Ext2"));
        }
        TdmMain dm;
        QVERIFY(!dm.NeedTerminate);
        // The wrong questions of one set are found through the new index, not by
        // reading every wrong answer of the history.
        const TSQLiteTable plan = dm.SQLiteDB->getTable(QStringLiteral(
            "explain query plan select * from MedicalInfo where SubCategory=1 and MedicalID in "
            "(select MedicalID From MedicalOPHistory B Where B.SubCategory=1 and Ext2 In (2)) order by MedicalID"));
        QString steps;
        // Column 3 of an EXPLAIN QUERY PLAN row is its detail text, which names any index the step
        // uses.
        for (TSQLiteTable rows = plan; !rows.eof(); rows.next())
            steps += rows.value(3).toString() + QLatin1Char('\n');
        QVERIFY2(steps.contains(QStringLiteral("IX_MedicalOPHistory_SubCategory_Ext2")), qPrintable(steps));
    }
    // Puts the shared fixture's folder back as the program folder for the shared data module.
    SetProgramDir(restoreDir);
    // The prompter from initTestCase also recorded this start, so no message may have come from
    // opening the bank without the index.
    QVERIFY(m_prompter->messages.isEmpty());
}
