/*
 * Tests the marking history functions and the learner answer events against a small encrypted bank
 * built afresh for each test. init installs an SQLite statement trace on the data module's
 * connection. traceStatement appends each statement's text, with its ? placeholders, to
 * m_statements and counts BEGIN TRANSACTION in g_transactions, so tests compare the exact SQL a
 * call runs and how many transactions it opens. history() renders MedicalOPHistory as "id/sub=YD
 * WD CD Ext1 Ext2" strings, the form Baseline and changed() use. cleanup fails a test if any
 * message is left in the recording prompter.
 */
#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "shell/markup/MarkingHistory.h"
#include "MarkupBank.h"
#include "core/SQLiteDatabase.h"
#include "TestSupport.h"
#include "core/VellumError.h"

#include "core/Clock.h"
#include "core/GlobaUnit.h"
#include "core/learner/AnswerEvents.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTest>
#include <ctime>
#include <memory>

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

using namespace History;

namespace {

// The fixed opening and closing of every score table BuildScoreTable returns; the rows go between
// them.
const QString Head = QStringLiteral(
    R"h(<center>  <table border="1px" width="95%" >  <tr align="center">    <th>题型</th>    <th>试题数</th>    <th>答对</th>    <th>总分</th>    <th>得分</th>    <th>正确率</th>  </tr>)h");
const QString End = QStringLiteral("  </table></center>");

// One expected table row: the fourth and fifth cells repeat the count and the number right, as in
// the hand-written "two types" table.
QString row(const QString &name, const QString &count, const QString &right, const QString &rate)
{
    QString html = QStringLiteral("  <tr align=\"center\">");
    for (const QString &cell : {name, count, right, count, right, rate})
        html += QStringLiteral("    <td>") + cell + QStringLiteral("</td>");
    return html + QStringLiteral("  </tr>");
}

QString total(int count, int right, const QString &rate)
{
    // The totals row, labelled with the same word as the hand-written table.
    return row(QStringLiteral("合计"), QString::number(count), QString::number(right), rate);
}

// The statement a marking outcome runs: the ids and the set go in as bound values.
QString update(const QString &head, const QString &ids, const QString &sub)
{
    QStringList marks;
    // One placeholder per comma-separated id. An empty sub leaves out the SubCategory clause,
    // which is how an update of every set reads. Ids "101,102" with sub "12" give "... in (?,?)
    // and SubCategory=?".
    for (qsizetype i = 0; i < ids.split(u',').size(); ++i)
        marks << QStringLiteral("?");
    return head + marks.join(u',') + u')' + (sub.isEmpty() ? QString() : QStringLiteral(" and SubCategory=?"));
}

QString right(const QString &ids, const QString &sub = QString())
{
    // A right answer adds one to YD and sets Ext2 to 1.
    return update(QStringLiteral("update MedicalOPHistory set yd=yd+1,ext2=1 where MedicalID in ("), ids, sub);
}

QString wrong(const QString &ids, const QString &sub = QString())
{
    // A wrong answer adds one to CD and sets Ext2 to 2.
    return update(QStringLiteral("update MedicalOPHistory set cd=cd+1,ext2=2 where MedicalID in ("), ids, sub);
}

// Every history row once all sets below were added and nothing marked yet.
const QStringList Baseline{
    QStringLiteral("101/12=0 0 0 0 0"), QStringLiteral("101/14=0 0 0 0 0"), QStringLiteral("102/12=0 0 0 0 0"),
    QStringLiteral("103/12=0 0 0 0 0"), QStringLiteral("201/13=0 0 0 0 0"), QStringLiteral("202/13=0 0 0 0 0"),
    QStringLiteral("301/14=0 0 0 0 0"),
};

// The baseline with the given rows ("id/sub=YD WD CD Ext1 Ext2") replaced.
QStringList changed(const QStringList &rows)
{
    QStringList result = Baseline;
    for (const QString &r : rows) {
        // The key keeps the "=", so "101/12=1 0 0 0 1" replaces only "101/12=0 0 0 0 0"; a prefix
        // such as "101/1" could otherwise match both 101/12 and 101/14.
        const QString key = r.section(u'=', 0, 0) + u'=';
        for (QString &base : result) {
            if (base.startsWith(key))
                base = r;
        }
    }
    return result;
}

// Transactions begun on the traced connection.
int g_transactions = 0;

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    // An unreadable file hashes to an empty array, so two missing files would compare equal.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The answers of a page as MarkAnswers reports them: 101 right, 102 wrong, 103 unanswered.
const QString PageAnswers = QStringLiteral(
    R"j([{"id":"101","sub":"12","outcome":"right","answer":"A"},{"id":"102","sub":"12","outcome":"wrong","answer":"BD"},)j"
    R"j({"id":"103","sub":"12","outcome":"skipped","answer":""}])j");

// The marking step at which failAtStep throws; null leaves every step alone.
const char *g_failAt = nullptr;
void failAtStep(const char *step)
{
    // Installed as the marking step hook; throwing VellumError at the named step simulates a
    // failure there.
    if (g_failAt && qstrcmp(step, g_failAt) == 0)
        throw VellumError(QStringLiteral("injected failure at ") + QLatin1String(step));
}

// SQLITE_TRACE_STMT callback. text is the SQL as prepared, without the bound values, so the
// expected statements keep their ? marks; context is the QStringList given to sqlite3_trace_v2.
int traceStatement(unsigned, void *context, void *, void *text)
{
    const QString sql = QString::fromUtf8(static_cast<const char *>(text));
    // Transaction starts are counted rather than recorded, and COMMIT and ROLLBACK are dropped, so
    // m_statements holds only the statements that do work.
    if (sql == QLatin1String("BEGIN TRANSACTION"))
        ++g_transactions;
    else if (sql != QLatin1String("COMMIT") && sql != QLatin1String("ROLLBACK"))
        static_cast<QStringList *>(context)->append(sql);
    return 0;
}

} // namespace

class TestMarkingHistory : public QObject
{
    Q_OBJECT

private:
    // Each test gets its own program folder, created in init and removed last in cleanup.
    std::unique_ptr<TestSupport::ProgramFolder> m_folder;
    std::unique_ptr<RecordingPrompter> m_prompter;
    // The data module opened on that folder's bank; its connection is the one traced.
    std::unique_ptr<TdmMain> m_dm;
    QStringList m_statements; // every statement the connection ran, transaction control left out

    QStringList history()
    {
        // Ordered by id then set, which is the order Baseline lists.
        const auto table = m_dm->OpenSQL(QStringLiteral("select * from MedicalOPHistory order by MedicalID, SubCategory"));
        QStringList rows;
        for (; table && !table->eof(); table->next()) {
            QStringList values;
            for (int i = 0; i < table->columnCount(); ++i)
                values << table->value(i).toString();
            // The first two columns form the key "id/sub="; the remaining columns follow, joined
            // by spaces.
            rows << values.at(0) + u'/' + values.at(1) + u'=' + values.mid(2).join(u' ');
        }
        return rows;
    }

    void addAllSets()
    {
        // Seeds all three sets and checks the baseline, then forgets those statements and
        // transactions so a test counts only its own.
        for (const char *sub : {"12", "13", "14"})
            AddHistoryRows(*m_dm, QString::fromLatin1(sub));
        QCOMPARE(history(), Baseline);
        m_statements.clear();
        g_transactions = 0;
    }

    // The hostile-entry cases expect one occurrence of "refused" in the logs per refused entry.
    int refusals() { return int(MarkupBank::logText().count(QStringLiteral("refused"))); }

private slots:
    void init()
    {
        m_folder = std::make_unique<TestSupport::ProgramFolder>();
        m_prompter = std::make_unique<RecordingPrompter>();
        try {
            QStringList questions;
            // Seven questions; 101 is in both set 12 and set 14, so an update without a set
            // touches two rows.
            for (const char *values : {"101, 12", "102, 12", "103, 12", "201, 13", "202, 13", "101, 14", "301, 14"}) {
                questions << QStringLiteral("insert into MedicalInfo (MedicalID, SubCategory, AnswerCount) values (")
                                 + QString::fromLatin1(values) + QStringLiteral(", 4)");
            }
            MarkupBank::create(questions);
        } catch (const VellumError &error) {
            // A bank that cannot be written ends the test here with the error's text.
            QFAIL(qPrintable(error.message()));
        }
        m_dm = std::make_unique<TdmMain>();
        QVERIFY(!m_dm->NeedTerminate);
        m_statements.clear();
        g_transactions = 0;
        // Tracing starts only now, after the bank and the data module were set up, so their own
        // statements are never recorded.
        sqlite3_trace_v2(m_dm->SQLiteDB->handle(), SQLITE_TRACE_STMT, traceStatement, &m_statements);
    }

    void cleanup()
    {
        // The trace is removed while the connection handle still exists, before the data module is
        // destroyed.
        if (m_dm && m_dm->SQLiteDB)
            sqlite3_trace_v2(m_dm->SQLiteDB->handle(), 0, nullptr, nullptr);
        m_dm.reset();
        // No statement may have failed: ExecSQL shows every failure in a message box.
        QVERIFY2(m_prompter->messages.isEmpty(), qPrintable(m_prompter->texts().join(u'\n')));
        m_prompter.reset();
        m_folder.reset();
    }

    void scoreTable_rowsTotalsAndRates_data()
    {
        QTest::addColumn<QString>("markResult");
        QTest::addColumn<QString>("expected");
        // 2 of 3 is 66.67% and 2 of 2 is 100.00%; the totals, 4 of 5, are 80.00%.
        QTest::newRow("two types")
            << "A:3:2|B:2:2|"
            << QStringLiteral(
                   R"h(<center>  <table border="1px" width="95%" >  <tr align="center">    <th>题型</th>    <th>试题数</th>    <th>答对</th>    <th>总分</th>    <th>得分</th>    <th>正确率</th>  </tr>)h"
                   R"h(  <tr align="center">    <td>A</td>    <td>3</td>    <td>2</td>    <td>3</td>    <td>2</td>    <td>66.67%</td>  </tr>)h"
                   R"h(  <tr align="center">    <td>B</td>    <td>2</td>    <td>2</td>    <td>2</td>    <td>2</td>    <td>100.00%</td>  </tr>)h"
                   R"h(  <tr align="center">    <td>合计</td>    <td>5</td>    <td>4</td>    <td>5</td>    <td>4</td>    <td>80.00%</td>  </tr>)h"
                   R"h(  </table></center>)h");
        QTest::newRow("last entry without closing bar")
            << "A:3:2|B:2:2" << Head + row("A", "3", "2", "66.67%") + row("B", "2", "2", "100.00%") + total(5, 4, "80.00%") + End;
        // 1 of 20 is 5%, shown with two digits before the point as 05.00%.
        QTest::newRow("leading zero") << "阅读:20:1|" << Head + row("阅读", "20", "1", "05.00%") + total(20, 1, "05.00%") + End;
        QTest::newRow("none right") << "X:7:0|" << Head + row("X", "7", "0", "00.00%") + total(7, 0, "00.00%") + End;
        // 1 of 32 is 3.125%, rounded up at the half to 03.13%.
        QTest::newRow("a half rounds up") << "X:32:1|" << Head + row("X", "32", "1", "03.13%") + total(32, 1, "03.13%") + End;
        // A zero count shows "--" and adds nothing to the totals.
        QTest::newRow("zero count shows --") << "X:0:0|Y:1:1|"
                                             << Head + row("X", "0", "0", "--") + row("Y", "1", "1", "100.00%")
                                                    + total(1, 1, "100.00%") + End;
        // No entries still give the totals row, with "--" for 0 of 0.
        QTest::newRow("no entries") << "" << Head + total(0, 0, "--") + End;
        // The empty entry between the bars ends the walk, so B is neither shown nor counted.
        QTest::newRow("walk stops at an empty entry") << "A:1:1||B:2:0|" << Head + row("A", "1", "1", "100.00%") + total(1, 1, "100.00%") + End;
        // Neither X's count nor its one right answer is added: the totals are Y's alone, 1 of 4.
        QTest::newRow("non-integer count: shown as received, adds nothing")
            << "X:abc:1|Y:4:1|" << Head + row("X", "abc", "1", "--") + row("Y", "4", "1", "25.00%") + total(4, 1, "25.00%") + End;
    }

    void scoreTable_rowsTotalsAndRates()
    {
        QFETCH(QString, markResult);
        QFETCH(QString, expected);
        QCOMPARE(BuildScoreTable(markResult), expected);
    }

    void addHistoryRows_insertsOnlyForASetWithoutRows()
    {
        // Two bound values: the set, used both to pick its questions and to check that it has no
        // history rows yet.
        const QString insert12 = QStringLiteral(
            "insert into MedicalOPHistory select MedicalID,SubCategory,0 As YD,0 As WD,0 As CD,0 As Ext1,0 As Ext2 "
            "from MedicalInfo where SubCategory=? and ? not in (select SubCategory from MedicalOPHistory)");
        AddHistoryRows(*m_dm, QStringLiteral("12"));
        QCOMPARE(m_statements, QStringList{insert12});
        const QStringList first{QStringLiteral("101/12=0 0 0 0 0"), QStringLiteral("102/12=0 0 0 0 0"),
                                QStringLiteral("103/12=0 0 0 0 0")};
        QCOMPARE(history(), first);

        // A second call for the same set adds nothing because the set already has rows.
        AddHistoryRows(*m_dm, QStringLiteral("12"));
        QCOMPARE(history(), first);

        // A question added to a set that already has history gets no row.
        QCOMPARE(m_dm->ExecSQL(QStringLiteral("insert into MedicalInfo (MedicalID, SubCategory) values (104, 12)")), 0);
        AddHistoryRows(*m_dm, QStringLiteral("12"));
        QCOMPARE(history(), first);

        AddHistoryRows(*m_dm, QStringLiteral("14"));
        // Sorting the strings gives the same order as history() here, since every id has three
        // digits.
        QStringList both = first + QStringList{QStringLiteral("101/14=0 0 0 0 0"), QStringLiteral("301/14=0 0 0 0 0")};
        both.sort();
        QCOMPARE(history(), both);
        QCOMPARE(refusals(), 0);
    }

    // The sets of a page (a paper of many sections) are seeded in one commit.
    void addHistoryRows_ofAPageInOneTransaction()
    {
        // Among the sets are a duplicate 12 and an expression, which leaves three distinct valid
        // sets.
        AddHistoryRows(*m_dm, QStringList{QStringLiteral("12"), QStringLiteral("13"), QStringLiteral("12 or 1=1"),
                                          QStringLiteral("14"), QStringLiteral("12")});
        QCOMPARE(g_transactions, 1);
        QCOMPARE(m_statements.size(), 3); // one insert per distinct set; the refused one runs nothing
        QCOMPARE(history(), Baseline);
        QVERIFY(MarkupBank::logText().contains(QStringLiteral("History rows not added: sub-category \"12 or 1=1\"")));

        // Shown again: the rows are there, nothing changes.
        AddHistoryRows(*m_dm, QStringList{QStringLiteral("12"), QStringLiteral("13"), QStringLiteral("14")});
        QCOMPARE(history(), Baseline);
    }

    // A set whose rows cannot be written leaves the whole page without new rows,
    // and the learner is told.
    void addHistoryRows_aFailingSetLeavesNoneOfThePage()
    {
        // A temporary trigger aborts inserts for set 14 only, the last set of the page.
        QCOMPARE(m_dm->ExecSQL(QStringLiteral("create temp trigger refuse14 before insert on MedicalOPHistory "
                                              "when new.SubCategory = 14 begin select raise(abort, 'refused set 14'); end")),
                 0);
        AddHistoryRows(*m_dm, QStringList{QStringLiteral("12"), QStringLiteral("13"), QStringLiteral("14")});
        // Sets 12 and 13 were written before 14 failed, yet none of their rows stayed.
        QCOMPARE(history(), QStringList());
        // Exactly one message, carrying the trigger's abort text.
        QCOMPARE(m_prompter->messages.size(), 1);
        QVERIFY2(m_prompter->messages.first().second.contains(QStringLiteral("refused set 14")),
                 qPrintable(m_prompter->texts().join(u'\n')));
        m_prompter->messages.clear();

        // Once the set can be written, the page's rows come all together.
        QCOMPARE(m_dm->ExecSQL(QStringLiteral("drop trigger refuse14")), 0);
        AddHistoryRows(*m_dm, QStringList{QStringLiteral("12"), QStringLiteral("13"), QStringLiteral("14")});
        QCOMPARE(history(), Baseline);
    }

    void addHistoryRows_refusesNonIntegerSubCategory_data()
    {
        QTest::addColumn<QString>("subCategory");
        // Refused values: an expression, a second statement, empty, exponent notation, a bracket,
        // a leading space, a lone sign and full-width digits.
        for (const char *sub : {"12 or 1=1", "12; drop table MedicalOPHistory", "", "1e3", "12)", " 12", "-", "１２"})
            QTest::newRow(sub) << QString::fromUtf8(sub);
    }

    void addHistoryRows_refusesNonIntegerSubCategory()
    {
        QFETCH(QString, subCategory);
        AddHistoryRows(*m_dm, subCategory);
        // A refused set runs no statement at all, not even a failing one.
        QCOMPARE(m_statements, QStringList());
        QCOMPARE(history(), QStringList());
        QVERIFY(MarkupBank::logText().contains(QStringLiteral("History rows not added: sub-category \"") + subCategory + u'"'));
    }

    void saveMarkResult_appliesEntriesInStepAndAddsUp()
    {
        addAllSets();
        // Entries are "sub:ids|" pairs and the right and wrong lists are walked in step. Ids -1
        // mark nothing in that set, so only two updates run: right for 12, then wrong for 12.
        SaveMarkResult(*m_dm, QStringLiteral("12:101,102|13:-1|"), QStringLiteral("12:103|13:-1|"));
        const QStringList example{right(QStringLiteral("101,102"), QStringLiteral("12")), wrong(QStringLiteral("103"), QStringLiteral("12"))};
        QCOMPARE(m_statements, example);
        QCOMPARE(g_transactions, 1); // the whole marking is one transaction
        // YD and Ext2 1 for the two right answers; CD 1 and Ext2 2 for the wrong one.
        QCOMPARE(history(), changed({QStringLiteral("101/12=1 0 0 0 1"), QStringLiteral("102/12=1 0 0 0 1"),
                                     QStringLiteral("103/12=0 0 1 0 2")}));

        // Marking again adds again; a later wrong answer turns the last outcome to wrong.
        SaveMarkResult(*m_dm, QStringLiteral("12:101,102|13:-1|"), QStringLiteral("12:103|13:-1|"));
        SaveMarkResult(*m_dm, QStringLiteral("12:-1|13:201|"), QStringLiteral("12:101|13:-1|"));
        // 101 was right twice and then wrong once, giving YD 2 and CD 1, with Ext2 2 from the last
        // outcome.
        QCOMPARE(history(), changed({QStringLiteral("101/12=2 0 1 0 2"), QStringLiteral("102/12=2 0 0 0 1"),
                                     QStringLiteral("103/12=0 0 2 0 2"), QStringLiteral("201/13=1 0 0 0 1")}));
        QCOMPARE(refusals(), 0);
    }

    void saveMarkResult_failureMidwayKeepsNoPartOfTheMarking_data()
    {
        // The bank refuses the update of one question; every entry before it has
        // already run inside the marking.
        QTest::addColumn<QString>("refusedId");
        QTest::addColumn<QString>("rightList");
        QTest::addColumn<QString>("wrongList");
        // In each case the refused id's update comes after at least one other update of the same
        // marking.
        QTest::newRow("in the last entry") << "201" << "12:101,102|13:201|" << "12:103|13:-1|";
        QTest::newRow("in a wrong entry between right ones") << "103" << "12:101|14:301|" << "12:103|14:-1|";
        QTest::newRow("in a long id list") << "101" << "14:301|12:102,103,101|" << "14:-1|12:-1|";
    }

    void saveMarkResult_failureMidwayKeepsNoPartOfTheMarking()
    {
        QFETCH(QString, refusedId);
        QFETCH(QString, rightList);
        QFETCH(QString, wrongList);
        addAllSets();
        // The trigger aborts any update of the row with that MedicalID.
        QCOMPARE(m_dm->ExecSQL(QStringLiteral("create trigger refuse_one before update on MedicalOPHistory when old.MedicalID=")
                               + refusedId + QStringLiteral(" begin select raise(abort, 'refused by the test'); end")),
                 0);
        // Creating the trigger was itself traced; clearing leaves only the marking's statements.
        m_statements.clear();
        SaveMarkResult(*m_dm, rightList, wrongList);
        QVERIFY(m_statements.size() >= 2); // statements before the refused one ran
        // Said once, and nothing of the marking kept - in the connection and in the file.
        QCOMPARE(m_prompter->messages.size(), 1);
        QVERIFY2(m_prompter->texts().constFirst().contains(QStringLiteral("refused by the test")), qPrintable(m_prompter->texts().constFirst()));
        m_prompter->messages.clear();
        QCOMPARE(history(), Baseline);
        // A second connection on the existing file shows that nothing of the marking reached the
        // disk, not only that the first connection rolled back.
        TSQLiteDatabase file(ProgramDir() + BankFiles::Bank, TestSupport::Key, TSQLiteDatabase::OpenMode::ExistingOnly);
        // A marked row would have a nonzero YD, CD or Ext2.
        const TSQLiteTable marked = file.getTable(QStringLiteral("select count(*) from MedicalOPHistory where YD<>0 or CD<>0 or Ext2<>0"));
        QCOMPARE(marked.value(0).toInt(), 0);
    }

    void updateHistoryRows_validArguments_data()
    {
        QTest::addColumn<QString>("subCategory");
        QTest::addColumn<QString>("ids");
        QTest::addColumn<bool>("isRight");
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QStringList>("rows");
        // Set 0 and ids -1 are accepted values that run no statement and log no refusal.
        QTest::newRow("sub-category 0 changes nothing") << "0" << "101" << true << QStringList() << Baseline;
        QTest::newRow("ids -1 change nothing") << "12" << "-1" << false << QStringList() << Baseline;
        // Set -1 updates every set: with no SubCategory clause, both rows of 101 change.
        QTest::newRow("sub-category -1: every set")
            << "-1" << "101" << true << QStringList{right("101")}
            << changed({QStringLiteral("101/12=1 0 0 0 1"), QStringLiteral("101/14=1 0 0 0 1")});
        QTest::newRow("wrong, one set") << "14" << "101,301" << false << QStringList{wrong("101,301", "14")}
                                        << changed({QStringLiteral("101/14=0 0 1 0 2"), QStringLiteral("301/14=0 0 1 0 2")});
        // -5 is bound as an integer and matches no row.
        QTest::newRow("negative ids are integers too") << "13" << "-5,201" << true << QStringList{right("-5,201", "13")}
                                                       << changed({QStringLiteral("201/13=1 0 0 0 1")});
    }

    void updateHistoryRows_validArguments()
    {
        QFETCH(QString, subCategory);
        QFETCH(QString, ids);
        QFETCH(bool, isRight);
        QFETCH(QStringList, statements);
        QFETCH(QStringList, rows);
        addAllSets();
        UpdateHistoryRows(*m_dm, subCategory, ids, isRight);
        QCOMPARE(m_statements, statements);
        QCOMPARE(history(), rows);
        QCOMPARE(refusals(), 0);
    }

    void saveMarkResult_hostileEntriesChangeNothingAndAreLogged_data()
    {
        QTest::addColumn<QString>("rightList");
        QTest::addColumn<QString>("wrongList");
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("refused");
        // The last column counts the refusals logged. A refused entry runs nothing, while the
        // other entries of the same marking still run.
        QTest::newRow("closing bracket and comment") << "12:101) or 1=1 --|" << "12:-1|" << QStringList() << Baseline << 1;
        // Only the right entry for 12 is refused; set 13's right and wrong entries both run.
        QTest::newRow("word in the ids, valid set after it")
            << "12:101,abc|13:201|" << "12:-1|13:202|" << QStringList{right("201", "13"), wrong("202", "13")}
            << changed({QStringLiteral("201/13=1 0 0 0 1"), QStringLiteral("202/13=0 0 1 0 2")}) << 1;
        // The expression is refused once in each list, hence 2.
        QTest::newRow("expression as sub-category")
            << "1 or 1=1:5|12:102|" << "1 or 1=1:5|12:-1|" << QStringList{right("102", "12")}
            << changed({QStringLiteral("102/12=1 0 0 0 1")}) << 2;
        // The trailing space after 102 is enough to refuse the wrong entry as well.
        QTest::newRow("semicolon and trailing space") << "12:101;delete from MedicalOPHistory|" << "12:102 |"
                                                      << QStringList() << Baseline << 2;
        QTest::newRow("space after a comma") << "12:101, 102|" << "12:103|" << QStringList{wrong("103", "12")}
                                             << changed({QStringLiteral("103/12=0 0 1 0 2")}) << 1;
        QTest::newRow("missing colon") << "12|" << "12:103|" << QStringList{wrong("103", "12")}
                                       << changed({QStringLiteral("103/12=0 0 1 0 2")}) << 1;
        QTest::newRow("two colons") << "12:101:102|" << "12:-1|" << QStringList() << Baseline << 1;
        QTest::newRow("empty ids, trailing comma") << "12:|13:201,|" << "12:-1|13:-1|" << QStringList() << Baseline << 2;
        // +12 is refused, while -1:101 runs as an update of every set.
        QTest::newRow("plus sign; -1 still means every set")
            << "+12:101|-1:101|" << "12:-1|-1:-1|" << QStringList{right("101")}
            << changed({QStringLiteral("101/12=1 0 0 0 1"), QStringLiteral("101/14=1 0 0 0 1")}) << 1;
        // A number past the 64-bit range is refused rather than wrapped.
        QTest::newRow("beyond 64 bits") << "99999999999999999999:101|" << "12:-1|" << QStringList() << Baseline << 1;
        QTest::newRow("full-width digits, leading space") << "12:１０１| 12:101|" << "12:-1|12:-1|" << QStringList()
                                                          << Baseline << 2;
        // Ids are checked even where set 0 would run nothing.
        QTest::newRow("sub-category 0 with hostile ids") << "0:1) or (1=1|" << "0:-1|" << QStringList() << Baseline << 1;
        // The second right entry has no wrong partner; it still runs, and one refusal is logged.
        QTest::newRow("wrong list shorter than the right list")
            << "12:101|13:201|" << "12:103|" << QStringList{right("101", "12"), wrong("103", "12"), right("201", "13")}
            << changed({QStringLiteral("101/12=1 0 0 0 1"), QStringLiteral("103/12=0 0 1 0 2"),
                        QStringLiteral("201/13=1 0 0 0 1")})
            << 1;
    }

    void saveMarkResult_hostileEntriesChangeNothingAndAreLogged()
    {
        QFETCH(QString, rightList);
        QFETCH(QString, wrongList);
        QFETCH(QStringList, statements);
        QFETCH(QStringList, rows);
        QFETCH(int, refused);
        addAllSets();
        SaveMarkResult(*m_dm, rightList, wrongList);
        QCOMPARE(m_statements, statements);
        QCOMPARE(history(), rows);
        QCOMPARE(refusals(), refused);
    }

    void saveMarkResult_longHostileEntryIsLoggedShortOnOneLine()
    {
        addAllSets();
        // The ids part is "101) or 1=1" (11 characters), CR LF (2) and 5000 x, which makes 5013
        // characters.
        const QString hostile = QStringLiteral("12:101) or 1=1\r\n") + QString(5000, u'x');
        SaveMarkResult(*m_dm, hostile + u'|', QStringLiteral("12:-1|"));
        QCOMPARE(m_statements, QStringList());
        const QString log = MarkupBank::logText();
        // Log lines end in CR LF, so a line break kept from the entry would split it across two
        // lines.
        const QStringList lines = log.split(QStringLiteral("\r\n"));
        QCOMPARE(lines.filter(QStringLiteral("refused")).size(), 1);
        const QString entry = lines.filter(QStringLiteral("refused")).constFirst();
        QVERIFY2(entry.size() < 400, qPrintable(entry));
        // The ids part: "101) or 1=1", the line break, then 5000 characters.
        QVERIFY2(entry.contains(QStringLiteral("ids \"101) or 1=1??xxx")), qPrintable(entry));
        QVERIFY2(entry.contains(QStringLiteral("(5013 characters)")), qPrintable(entry));
    }
    QStringList answersOnRecord()
    {
        // learner is a second database on the same connection; the last column is 1 for each event
        // joined to its marking.
        const auto table = m_dm->OpenSQL(QStringLiteral(
            "select e.QuestionID, e.SubCategory, e.Outcome, e.Answer, e.AnsweredAtUtc, e.StudyDay, e.Module, e.Item, "
            "m.Uid = e.MarkingUid from learner.AnswerEvent e join learner.Marking m on m.Uid = e.MarkingUid "
            "order by e.EventID"));
        QStringList rows;
        for (; table && !table->eof(); table->next()) {
            QStringList values;
            for (int i = 0; i < table->columnCount(); ++i)
                values << table->value(i).toString();
            rows << values.join(u'|');
        }
        return rows;
    }

    // One event per question of the page, in the same commit as the counters:
    // UTC time, the study day (03:30 in China still counts for the day before),
    // module, item, outcome and the answer given.
    void saveMarkResult_recordsEveryAnswerOfThePage()
    {
        addAllSets();
        // TZ is switched to a China time zone and tzset called so the C runtime rereads it; the
        // old value is put back after the marking.
        const QByteArray tz = qgetenv("TZ");
        qputenv("TZ", "Asia/Shanghai");
        tzset();
        // 19:30 UTC is 03:30 the next morning in that zone, which still counts for the day before,
        // so the study day in tail equals the UTC date.
        Clock::FixedTime at(QDateTime(QDate(2026, 12, 15), QTime(19, 30), Qt::UTC));
        const Learner::MarkingRecord record =
            Learner::NewMarking(QStringLiteral("SpecialPractice"), QStringLiteral("第一章"), Learner::EventsFromPage(PageAnswers));
        // Only the counters of 101 and 102 change; the skipped 103 is recorded as an event alone.
        SaveMarkResult(*m_dm, QStringLiteral("12:101|"), QStringLiteral("12:102|"), record);
        qputenv("TZ", tz);
        tzset();
        QCOMPARE(history(), changed({QStringLiteral("101/12=1 0 0 0 1"), QStringLiteral("102/12=0 0 1 0 2")}));
        const QString tail = QStringLiteral("|2026-12-15T19:30:00.000Z|2026-12-15|SpecialPractice|第一章|1");
        // Outcomes are stored as 1 right, 2 wrong and 3 skipped; 103 keeps its empty answer.
        QCOMPARE(answersOnRecord(), (QStringList{QStringLiteral("101|12|1|A") + tail, QStringLiteral("102|12|2|BD") + tail,
                                                 QStringLiteral("103|12|3|") + tail}));
    }

    // A failure after the counters were written - before the events, or with the
    // events written and the commit not yet made - leaves both files as they
    // were, byte for byte, and tells the learner once.
    void saveMarkResult_failureChangesNeitherFile_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("after the counters") << "before events";
        QTest::newRow("after the events, before the commit") << "events written";
    }
    void saveMarkResult_failureChangesNeitherFile()
    {
        QFETCH(QString, step);
        addAllSets();
        // This first marking puts three events on record, the state both files must keep.
        SaveMarkResult(*m_dm, QStringLiteral("12:101|"), QStringLiteral("12:-1|"),
                       Learner::NewMarking(QStringLiteral("M"), QStringLiteral("I"), Learner::EventsFromPage(PageAnswers)));
        const QStringList historyBefore = history();
        const QStringList eventsBefore = answersOnRecord();
        QCOMPARE(eventsBefore.size(), 3);
        const QString bank = ProgramDir() + BankFiles::Bank;
        const QString learner = ProgramDir() + BankFiles::Learner;
        const QByteArray bankBefore = fileHash(bank);
        const QByteArray learnerBefore = fileHash(learner);

        // name owns the bytes g_failAt points to and outlives the hooked marking.
        const QByteArray name = step.toLatin1();
        g_failAt = name.constData();
        // The previous hook is put back right after the marking, so the marking at the end runs
        // unhooked.
        const Learner::MarkingStepHook previous = Learner::SetMarkingStepHook(failAtStep);
        SaveMarkResult(*m_dm, QStringLiteral("12:102,103|"), QStringLiteral("12:101|"),
                       Learner::NewMarking(QStringLiteral("M"), QStringLiteral("I"), Learner::EventsFromPage(PageAnswers)));
        Learner::SetMarkingStepHook(previous);
        g_failAt = nullptr;

        QCOMPARE(history(), historyBefore);
        QCOMPARE(answersOnRecord(), eventsBefore);
        QCOMPARE(fileHash(bank), bankBefore);
        QCOMPARE(fileHash(learner), learnerBefore);
        QCOMPARE(m_prompter->messages.size(), 1);
        // The message must contain the fixed text below, said only when neither file changed.
        QVERIFY(m_prompter->messages.first().second.contains(QStringLiteral("题库和学习记录都保持原样")));
        m_prompter->messages.clear();

        // The next marking goes through as usual.
        SaveMarkResult(*m_dm, QStringLiteral("12:102|"), QStringLiteral("12:-1|"),
                       Learner::NewMarking(QStringLiteral("M"), QStringLiteral("I"), Learner::EventsFromPage(PageAnswers)));
        // Three events from the first marking and three from this one; the failed marking added
        // none.
        QCOMPARE(answersOnRecord().size(), 6);
    }

    // Entries of MarkAnswers that are not plain ids and known outcomes are left out.
    void eventsFromPage_refusesWhatIsNotPlain()
    {
        int refused = 0;
        // Refused: an expression as id, a set that is not a number, the outcomes maybe and
        // unanswered, and a bare string. JSON numbers are accepted as well as digit strings.
        const QList<Learner::AnswerEvent> events = Learner::EventsFromPage(QStringLiteral(
            R"j([{"id":"1 or 1=1","sub":"12","outcome":"right"},{"id":"7","sub":"x","outcome":"right"},)j"
            R"j({"id":"8","sub":"12","outcome":"maybe"},{"id":8,"sub":-1,"outcome":"wrong","answer":"C"},)j"
            R"j({"id":"9","sub":"12","outcome":"unanswered"},"junk"])j"), &refused);
        QCOMPARE(refused, 5);
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.first().questionId, 8);
        QCOMPARE(events.first().subCategory, -1);
        QCOMPARE(events.first().answer, QStringLiteral("C"));
        // Text that is not JSON yields no events.
        QCOMPARE(Learner::EventsFromPage(QStringLiteral("not json")).size(), 0);
    }
};

// Runs without a GUI application object.
QTEST_GUILESS_MAIN(TestMarkingHistory)
#include "tst_markinghistory.moc"
