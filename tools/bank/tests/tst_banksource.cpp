// The readable source format: values survive a write and a read unchanged, and
// malformed files are refused with the file and line named.
#include "BankSource.h"
#include "core/VellumError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace VellumBank;

// Every slot writes its files into m_dir, which lives as long as the test object. Names repeat
// across data rows: Bad.txt is rewritten for each malformed case and Sample.txt for each value, so
// a row only ever reads the file it just wrote.
class TestBankSource : public QObject
{
    Q_OBJECT

private slots:
    void valuesSurviveWriteAndRead_data();
    void valuesSurviveWriteAndRead();
    void missingColumnsStayMissing();
    void handWrittenFileIsRead();
    void malformedFilesAreRefusedWithTheirLine_data();
    void malformedFilesAreRefusedWithTheirLine();
    void valueHoldingTheClosingMarkerCannotBeWritten();

private:
    QTemporaryDir m_dir;
    // Writes the bytes exactly as given, with no encoding or newline translation, so a fixture can
    // start with a byte order mark or hold text the writer would never produce. A file that cannot
    // be opened stops the whole run through qFatal instead of failing one test. The returned path
    // is the one later expected in error messages.
    QString writeFile(const QString &name, const QByteArray &text)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write fixture");
        f.write(text);
        return path;
    }
};

void TestBankSource::valuesSurviveWriteAndRead_data()
{
    QTest::addColumn<QString>("value");
    // Each row is a value that a line-based format could plausibly alter: empty text, blanks at
    // either end, a leading hash with a colon, a trailing heredoc opener, newlines inside and at
    // the end, a line that looks like a comment, a carriage return, and a picture marker.
    QTest::newRow("empty") << QString(QLatin1String(""));
    QTest::newRow("plain") << QStringLiteral("Alzheimer's disease");
    QTest::newRow("chinese") << QStringLiteral("阿尔茨海默病，老年性痴呆");
    QTest::newRow("leading blanks") << QStringLiteral("  indented");
    QTest::newRow("trailing blank") << QStringLiteral("ends with a blank ");
    QTest::newRow("colon and hash") << QStringLiteral("# not a comment: really");
    QTest::newRow("looks like a heredoc") << QStringLiteral("x <<<");
    QTest::newRow("several lines") << QStringLiteral("<p>one</p>\n<p>two</p>");
    QTest::newRow("blank lines inside") << QStringLiteral("first\n\n\nlast");
    QTest::newRow("ends with newline") << QStringLiteral("line\n");
    QTest::newRow("only newline") << QStringLiteral("\n");
    QTest::newRow("comment line inside") << QStringLiteral("a\n# b\nc");
    QTest::newRow("carriage return") << QStringLiteral("a\r\nb");
    QTest::newRow("picture marker") << QStringLiteral("see [~heart_diagram.jpg] below");
}

void TestBankSource::valuesSurviveWriteAndRead()
{
    QFETCH(QString, value);
    SourceTable table;
    table.name = QStringLiteral("Sample");
    // A second record follows the tested one, so a value that ran past its own end would show up
    // in record two's id or Text.
    table.records << SourceRecord{0, {{QStringLiteral("id"), QStringLiteral("1")}, {QStringLiteral("Text"), value}}}
                  << SourceRecord{0, {{QStringLiteral("id"), QStringLiteral("2")}, {QStringLiteral("Text"), QStringLiteral("after")}}};
    const QString path = m_dir.filePath(QStringLiteral("Sample.txt"));
    writeSourceFile(table, path);

    const SourceTable read = readSourceFile(path);
    QCOMPARE(read.name, QStringLiteral("Sample"));
    QCOMPARE(read.records.size(), 2);
    // Checks that the column is present even for the empty row, not merely that value() comes back
    // empty.
    QVERIFY(read.records.at(0).field(QStringLiteral("Text")));
    QCOMPARE(read.records.at(0).value(QStringLiteral("Text")), value);
    QCOMPARE(read.records.at(1).value(QStringLiteral("id")), QStringLiteral("2"));
    QCOMPARE(read.records.at(1).value(QStringLiteral("Text")), QStringLiteral("after"));
    // Writing what was read gives the same file again.
    QCOMPARE(formatSourceTable(read), formatSourceTable(table));
}

void TestBankSource::missingColumnsStayMissing()
{
    // "b:" with nothing after the colon is accepted as a present but empty column, unlike "id:1"
    // in the malformed rows. The blank line ends the first record, and the second record never
    // names b, so field() must report it absent rather than empty.
    const QString path = writeFile(QStringLiteral("Gaps.txt"), "a: 1\nb:\n\na: 2\n");
    const SourceTable t = readSourceFile(path);
    QCOMPARE(t.records.size(), 2);
    QVERIFY(t.records.at(0).field(QStringLiteral("b")));
    QVERIFY(t.records.at(0).value(QStringLiteral("b")).isEmpty());
    QVERIFY(!t.records.at(1).field(QStringLiteral("b")));
}

void TestBankSource::handWrittenFileIsRead()
{
    // The byte order mark sits in front of a comment. Blank lines come before the first record, a
    // comment falls between two columns, a heredoc value holds an empty line, and three blank
    // lines separate the two records.
    const QString path = writeFile(QStringLiteral("Hand.txt"),
                                   "\xEF\xBB\xBF# header\n\n\n"
                                   "id: 7\n# a comment inside a record\nText <<<\nfirst\n\nsecond\n>>>\n"
                                   "Other: x\n\n\n\nid: 8\n");
    const SourceTable t = readSourceFile(path);
    QCOMPARE(t.records.size(), 2);
    QCOMPARE(t.records.at(0).line, 4);
    // The newline just before ">>>" is not part of the value, but the empty line inside it is.
    QCOMPARE(t.records.at(0).value(QStringLiteral("Text")), QStringLiteral("first\n\nsecond"));
    QCOMPARE(t.records.at(0).value(QStringLiteral("Other")), QStringLiteral("x"));
    QCOMPARE(t.records.at(1).line, 15);
}

void TestBankSource::malformedFilesAreRefusedWithTheirLine_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("what");
    QTest::newRow("no colon") << QByteArray("id: 1\njust words\n") << QStringLiteral(":2:") << QStringLiteral("expected");
    QTest::newRow("no blank after colon") << QByteArray("id:1\n") << QStringLiteral(":1:") << QStringLiteral("blank");
    QTest::newRow("bad column name") << QByteArray("\nmy column: 1\n") << QStringLiteral(":2:") << QStringLiteral("not a column name");
    QTest::newRow("unterminated") << QByteArray("id: 1\nText <<<\nabc\n") << QStringLiteral(":2:") << QStringLiteral("no closing");
    QTest::newRow("column twice") << QByteArray("id: 1\nid: 2\n") << QStringLiteral(":2:") << QStringLiteral("twice");
}

void TestBankSource::malformedFilesAreRefusedWithTheirLine()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, where);
    QFETCH(QString, what);
    const QString path = writeFile(QStringLiteral("Bad.txt"), text);
    try {
        readSourceFile(path);
        QFAIL("the malformed file was accepted");
    } catch (const VellumError &e) {
        // path + where requires the line number to come directly after the file name, in the form
        // "path:N:".
        QVERIFY2(e.message().contains(path + where), qPrintable(e.message()));
        QVERIFY2(e.message().contains(what), qPrintable(e.message()));
    }
}

void TestBankSource::valueHoldingTheClosingMarkerCannotBeWritten()
{
    SourceTable table;
    table.name = QStringLiteral("Sample");
    table.records << SourceRecord{0, {{QStringLiteral("Text"), QStringLiteral("a\n>>>\nb")}}};
    // A line holding only ">>>" inside a heredoc would end the value early on reading. So
    // formatSourceTable, not just the file writer, throws VellumError before any text is produced.
    QVERIFY_THROWS_EXCEPTION(VellumError, formatSourceTable(table));
}

QTEST_GUILESS_MAIN(TestBankSource)
#include "tst_banksource.moc"
