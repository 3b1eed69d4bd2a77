// Downloads from a real HTTP peer on 127.0.0.1: the standard library's file
// server, and scripted faults for what no stock server produces on demand.
#include "HttpPeer.h"
#include "net/BankDownload.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using TestSupport::HttpPeer;

namespace {

// Fills a buffer with pseudo-random bytes from a seeded generator, so a given seed always yields
// the same content. bounded(256) gives one value from 0 to 255 per byte. The two seeds used below
// keep the two served files distinct.
QByteArray bytes(qsizetype size, quint32 seed)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    for (char &c : data)
        c = static_cast<char>(generator.bounded(256));
    return data;
}

// True only when the file opens and every byte is written, so a short write counts as a failure.
// WriteOnly truncates any existing file.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Returns an empty array when the file cannot be opened, so a missing target never equals a
// non-empty expected body.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each case starts a BankDownload against the shared peer and watches its progress and finished
// signals through QSignalSpy. The peer serves the files that initTestCase writes into m_served.
class BankDownloadTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void download_keepsOnlyACompleteBody_data();
    void download_keepsOnlyACompleteBody();
    void progress_reportsBytesAndWholePercent();
    void cancel_stopsTheTransferAndLeavesNoFile();
    void secondStart_whileRunning_isRefused();
    void percentOf_isTruncatedAndNeedsATotal_data();
    void percentOf_isTruncatedAndNeedsATotal();

private:
    // The folder the peer serves; it lives as long as the test object.
    QTemporaryDir m_served;
    std::unique_ptr<HttpPeer> m_peer;
    // 300 KiB, which is 307200 bytes.
    const QByteArray m_bank = bytes(300 * 1024, 1);    // several reads, several progress reports
    // 2048 bytes. Holding at 512 bytes is one quarter, which is why the progress test expects 25
    // percent.
    const QByteArray m_quarter = bytes(2048, 2);       // the slow body holds at 512 bytes
};

// Both files must be written before the peer starts serving the folder. A failed QVERIFY here
// stops every case.
void BankDownloadTest::initTestCase()
{
    QVERIFY(m_served.isValid());
    QVERIFY(writeFile(m_served.filePath(QStringLiteral("bank.db")), m_bank));
    QVERIFY(writeFile(m_served.filePath(QStringLiteral("quarter.db")), m_quarter));
    m_peer = std::make_unique<HttpPeer>(m_served.path());
    QVERIFY(m_peer->isListening());
}

void BankDownloadTest::download_keepsOnlyACompleteBody_data()
{
    QTest::addColumn<QString>("path");
    // On failure rows, this checks that an earlier file survives untouched. On the success row, it
    // checks that the earlier file is replaced.
    QTest::addColumn<bool>("earlierFile"); // a file already at the target
    QTest::addColumn<BankDownload::Outcome>("outcome");

    using O = BankDownload::Outcome;
    QTest::newRow("with Content-Length") << "/bank.db" << false << O::Completed;
    QTest::newRow("with Content-Length, replaces an earlier file") << "/bank.db" << true << O::Completed;
    QTest::newRow("without Content-Length") << "/fault/nolength/bank.db" << false << O::Completed;
    QTest::newRow("one redirect") << "/fault/redirect/bank.db" << false << O::Completed;
    // missing.db was never written to the served folder, so the file server answers 404.
    QTest::newRow("404") << "/missing.db" << true << O::Failed;
    QTest::newRow("500") << "/fault/status/500" << true << O::Failed;
    QTest::newRow("204, no body") << "/fault/status/204" << true << O::Failed;
    // 304 carries no body, so no download can complete from it.
    QTest::newRow("304, no body") << "/fault/status/304" << false << O::Failed;
    QTest::newRow("redirect loop") << "/fault/loop" << false << O::Failed;
    QTest::newRow("body shorter than Content-Length") << "/fault/truncated/bank.db" << true << O::Failed;
    QTest::newRow("dropped connection") << "/fault/drop/bank.db" << false << O::Failed;
}

void BankDownloadTest::download_keepsOnlyACompleteBody()
{
    QFETCH(QString, path);
    QFETCH(bool, earlierFile);
    QFETCH(BankDownload::Outcome, outcome);

    // A folder per row, so that entryList below sees only this row's files.
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("UPGradeDB.BAK"));
    const QByteArray earlier("an earlier download");
    if (earlierFile)
        QVERIFY(writeFile(target, earlier));

    BankDownload download;
    QSignalSpy finished(&download, &BankDownload::finished);
    // start must report success and the download must count as running at once. The test then
    // waits up to 30 s for exactly one finished signal.
    QVERIFY(download.start(m_peer->url(path), target));
    QVERIFY(download.isRunning());
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().value<BankDownload::Outcome>(), outcome);
    QVERIFY(!download.isRunning());

    // Only the target is ever left in the folder: no temporary file.
    const QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    // The no-length and redirect rows must also leave a body byte-equal to m_bank, and nothing but
    // the target.
    if (outcome == BankDownload::Outcome::Completed) {
        QCOMPARE(left, QStringList{QStringLiteral("UPGradeDB.BAK")});
        QVERIFY(readFile(target) == m_bank);
    } else {
        // Every failure must set an errorString. The folder then holds either the earlier file
        // unchanged or nothing at all, so no partial body reaches the target.
        QVERIFY2(!download.errorString().isEmpty(), "a failure says why");
        QCOMPARE(left, earlierFile ? QStringList{QStringLiteral("UPGradeDB.BAK")} : QStringList{});
        if (earlierFile)
            QCOMPARE(readFile(target), earlier);
    }
}

// The slow route holds quarter.db at 512 of 2048 bytes. Progress carries (received, total), and
// percentOf(512, 2048) = 512 * 100 / 2048 = 25.
void BankDownloadTest::progress_reportsBytesAndWholePercent()
{
    QTemporaryDir folder;
    BankDownload download;
    QSignalSpy progress(&download, &BankDownload::progress);
    QSignalSpy finished(&download, &BankDownload::finished);
    QVERIFY(download.start(m_peer->url(QStringLiteral("/fault/slow/quarter.db")), folder.filePath(QStringLiteral("t.BAK"))));
    // Polls until the latest report reaches 512 bytes; earlier reports may carry smaller counts.
    QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last().at(0).toLongLong() == 512, 30000);
    QCOMPARE(progress.last().at(1).toLongLong(), 2048);
    QCOMPARE(BankDownload::percentOf(512, 2048), std::optional<int>(25));
    QVERIFY(finished.isEmpty());
    download.cancel();
    // cancel() emits finished before it returns, so no wait is needed here.
    QCOMPARE(finished.count(), 1);
}

void BankDownloadTest::cancel_stopsTheTransferAndLeavesNoFile()
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("UPGradeDB.BAK"));
    // The earlier file must survive the cancelled download unchanged.
    const QByteArray earlier("kept");
    QVERIFY(writeFile(target, earlier));

    BankDownload download;
    QSignalSpy progress(&download, &BankDownload::progress);
    QSignalSpy finished(&download, &BankDownload::finished);
    QVERIFY(download.start(m_peer->url(QStringLiteral("/fault/slow/quarter.db")), target));
    // Waits for the first report, which shows the transfer is under way.
    QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty(), 30000);
    // The body is held back half way: the transfer is running when it is cancelled.
    QVERIFY(download.isRunning());
    download.cancel();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().value<BankDownload::Outcome>(), BankDownload::Outcome::Cancelled);
    QVERIFY(!download.isRunning());
    // No temporary file is left next to the target.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("UPGradeDB.BAK")});
    QCOMPARE(readFile(target), earlier);

    // A cancelled download says nothing more, and the next one runs as usual.
    QVERIFY(download.start(m_peer->url(QStringLiteral("/bank.db")), target));
    QVERIFY(finished.wait(30000));
    // The count is two: one for the cancelled run and one for the new run, with no late signal
    // from the cancelled one.
    QCOMPARE(finished.count(), 2);
    QCOMPARE(finished.last().first().value<BankDownload::Outcome>(), BankDownload::Outcome::Completed);
    QVERIFY(readFile(target) == m_bank);
}

void BankDownloadTest::secondStart_whileRunning_isRefused()
{
    QTemporaryDir folder;
    BankDownload download;
    QSignalSpy progress(&download, &BankDownload::progress);
    QSignalSpy finished(&download, &BankDownload::finished);
    // The peer's request log is shared by all cases, so only entries added after this point are
    // compared.
    const int before = m_peer->requests().size();
    QVERIFY(download.start(m_peer->url(QStringLiteral("/fault/slow/quarter.db")), folder.filePath(QStringLiteral("a.BAK"))));
    QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty(), 30000);
    // A second start while one runs must return false.
    QVERIFY(!download.start(m_peer->url(QStringLiteral("/bank.db")), folder.filePath(QStringLiteral("b.BAK"))));
    // release() lets the held body finish.
    m_peer->release();
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.count(), 1);
    // Only the first request reached the peer, so the refused start sent nothing over the network.
    QCOMPARE(m_peer->requests().mid(before), QStringList{QStringLiteral("/fault/slow/quarter.db")});
    // The refused start never created b.BAK.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.BAK")});
    QVERIFY(readFile(folder.filePath(QStringLiteral("a.BAK"))) == m_quarter);
}

void BankDownloadTest::percentOf_isTruncatedAndNeedsATotal_data()
{
    QTest::addColumn<qint64>("received");
    QTest::addColumn<qint64>("total");
    // -1 stands for no percent, which is an empty optional.
    QTest::addColumn<int>("percent"); // -1: none

    QTest::newRow("512 of 2048") << qint64(512) << qint64(2048) << 25;
    // 2047 * 100 / 2048 is 99.95, which is truncated to 99.
    QTest::newRow("truncated, not rounded") << qint64(2047) << qint64(2048) << 99;
    QTest::newRow("complete") << qint64(2048) << qint64(2048) << 100;
    // 3 GiB times 100 exceeds 32 bits, so the arithmetic must stay 64-bit. The result is 75.
    QTest::newRow("beyond 32 bits") << qint64(3) * 1024 * 1024 * 1024 << qint64(4) * 1024 * 1024 * 1024 << 75;
    // With a total of 0, no percent exists, which also avoids a division by zero.
    QTest::newRow("no total") << qint64(512) << qint64(0) << -1;
}

void BankDownloadTest::percentOf_isTruncatedAndNeedsATotal()
{
    QFETCH(qint64, received);
    QFETCH(qint64, total);
    QFETCH(int, percent);
    const std::optional<int> result = BankDownload::percentOf(received, total);
    // value_or(-1) folds the empty case into the same integer column.
    QCOMPARE(result.value_or(-1), percent);
}

QTEST_GUILESS_MAIN(BankDownloadTest)
#include "tst_bankdownload.moc"
