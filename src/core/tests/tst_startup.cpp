// Start-up of the data module on real encrypted banks: the upgrade state machine
// of UserInfo.Dat, the failure path and the loading of the global parameters.

#include "BankFixture.h"
#include "core/GlobaUnit.h"
#include "core/Clock.h"
#include "core/MainDm.h"
#include "core/bank/QuestionReads.h"
#include "core/bank/CategoryReads.h"
#include "core/bank/HistoryWrites.h"
#include "core/bank/WordReads.h"
#include "core/bank/PlanReads.h"
#include "TestSupport.h"

#include <QDate>
#include <QFile>
#include <QSettings>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>
#include <unistd.h>

using namespace BankFixture;
using TestSupport::ProgramFolder;

namespace {

// Tests how the data module starts on real encrypted banks, driven only through construction of
// TdmMain and the files placed beforehand in a ProgramFolder. Each test builds Data/ files, an
// optional UserInfo.Dat holding Info/NeedUpdate and an optional vellum.ini, then constructs
// TdmMain. It then checks NeedTerminate, the messages the RecordingPrompter caught, the globals
// GlobaParam and WebServiceParam, the files left behind and the text of the day's log. The upgrade
// states form a cycle: 1 asks for the download to be installed; a failed installation leaves 2
// with a backup; the next start puts that backup back. Several tests also check how the learner's
// progress is carried into a newly installed bank. UpgradeFailed is the exact text the
// failed-installation path is expected to show, with an empty caption.
const QString UpgradeFailed = QStringLiteral("升级失败，程序将自动关闭，恢复到上次正确配置！");

// Reads the log file named log/<yyyy-MM-dd>.log, using the system's current date. The time fixed
// in init does not reach this helper, so it looks for the log of the real day.
QString todaysLog(const ProgramFolder &folder)
{
    return TestSupport::readText(
        folder.path(QStringLiteral("log/") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log")));
}

// Reads Info/NeedUpdate as an INI value from UserInfo.Dat. If the file is absent, it gives an
// empty string, so a test comparing with "2" fails when the file is gone.
QString upgradeState(const ProgramFolder &folder)
{
    const QSettings info(folder.path(BankFiles::UserInfo), QSettings::IniFormat);
    return info.value(QStringLiteral("Info/NeedUpdate")).toString();
}

bool exists(const ProgramFolder &folder, const QString &relative)
{
    return QFile::exists(folder.path(relative));
}

// Which bank is in place: the tag of its parameters, read with the test key.
QString bankTag(const ProgramFolder &folder)
{
    // Opens the bank in place with the test key. It takes the ParamValue of the row with ParamKey
    // 5 and drops its first five characters to get the tag given to makeBank. A bank made with
    // another key makes this read fail, so the test calls it only where the bank should open.
    TSQLiteDatabase db(folder.path(BankFiles::Bank), TestSupport::Key);
    const TSQLiteTable t = db.getTable(QStringLiteral("select ParamValue from paramconfig where ParamKey=5"));
    return GetFieldStr(t, QStringLiteral("ParamValue")).mid(5);
}

// The kinds of download a test can place. Missing is 0 and falls to the default branch of
// placeDownload, so no file is written at all.
enum Download { Missing, Good, WrongKey, NotABank };

// Takes an int, so the int columns of the data tables can be passed straight in. Good and WrongKey
// both make a real bank tagged "new" and differ only in the key. NotABank makes a file encrypted
// with the right key that lacks paramconfig.
void placeDownload(const ProgramFolder &folder, int kind)
{
    const QString file = folder.path(BankFiles::Download);
    switch (kind) {
    case Good: makeBank(file, TestSupport::Key, QStringLiteral("new")); break;
    case WrongKey: makeBank(file, OtherKey, QStringLiteral("new")); break;
    case NotABank: makeNotABank(file, TestSupport::Key); break;
    default: break;
    }
}

} // namespace

// Each test runs with a fixed clock and cleared globals. Declaring a slot here without defining it
// below would fail at link time, since moc refers to every slot.
class StartupTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and every data row, so each row starts from empty
    // parameters. This matters because GlobaParam and WebServiceParam are globals that a previous
    // start would otherwise leave filled.
    void init()
    {
        // The exam dates of the test banks lie ahead of this day: they are carried over.
        m_today.emplace(QDateTime(QDate(2026, 12, 1), QTime(9, 0)));
        // Tests compare these fields against QString() where nothing should load, so a value left
        // from an earlier test would break those checks.
        GlobaParam = RDGlobaParam{};
        WebServiceParam = RDWebService{};
        // Cleared so that the key each test gets from its folder's vellum.ini is the only one the
        // start can find. No value left in the caller's environment reaches the start.
        qunsetenv("VELLUM_DATABASE_KEY");
    }

    void startSettlesUpgradeStateAndOpensBank_data();
    void startSettlesUpgradeStateAndOpensBank();
    void failedInstallationEndsProgramAndNextStartRestoresPreviousBank_data();
    void failedInstallationEndsProgramAndNextStartRestoresPreviousBank();
    void failedOpenWithoutInstallationRecordsNothing_data();
    void failedOpenWithoutInstallationRecordsNothing();
    void failurePathLogsEvenWithoutLogFolder();
    void loadGlobaParamStopsAtFirstMissingRow_data();
    void loadGlobaParamStopsAtFirstMissingRow();

    void keyProblemWithInstallationPendingMovesNothing_data();
    void keyProblemWithInstallationPendingMovesNothing();
    void keyWrittenPlainlyWithSeparatorsAndQuotesOpensBank_data();
    void keyWrittenPlainlyWithSeparatorsAndQuotesOpensBank();
    void leftoverBackupIsReplacedAndDownloadInstalled();
    void damagedBankShowsClearMessageAndChangesNoFile_data();
    void damagedBankShowsClearMessageAndChangesNoFile();
    void progressSurvivesInstallationOfNewBank();
    void carryOverRunTwiceGivesSameRows();
    void failedCarryOverRollsBackWithNothingLost();
    void unwritableLogFolderDoesNotStopStart();
    void readOnlyProgramFolderFailsWithoutLosingBank();
    void fullDiskDuringHistoryWriteChangesNoRow();
    void nullEmptyAndLongValuesStartAndCarryOver();
    void carryOverTakesOnlyADateStillAhead_data();
    void carryOverTakesOnlyADateStillAhead();
    void questionAddedToAPractisedSetCanBeMarkedAfterTheInstallation();
    void examDateSavedToABankWithoutItsRowIsThereAfterARestart();
    void carryOverSkipsATableOneBankLacksAndSaysSo();
    void typedReadsReportAnUnreadableRowOnceAndGiveNoValue_data();
    void typedReadsReportAnUnreadableRowOnceAndGiveNoValue();
    // Dropping the fixed time after each test keeps one test's clock from outliving it.
    void cleanup() { m_today.reset(); }

private:
    // Holds the fixed time set in init for the length of one test; it is empty between tests.
    std::optional<Clock::FixedTime> m_today;
};

namespace {

// Pairs of question id and sub-category. The old bank holds questions 1 to 4 in sub-categories 10
// and 11.
const QList<QPair<int, int>> OldQuestions{{1, 10}, {2, 10}, {3, 11}, {4, 11}};
// The new bank drops question 3, moves question 2 to sub-category 12 and adds 5.
const QList<QPair<int, int>> NewQuestions{{1, 10}, {2, 12}, {4, 11}, {5, 11}};

// The old bank in use, practised: history for 1 to 4, plan entries 1 and 3 done.
void placePractisedBank(const ProgramFolder &folder, const QString &file)
{
    // Each practise string is one MedicalOPHistory row in column order: MedicalID, SubCategory,
    // YD, WD, CD, Ext1, Ext2. For example, "1,10,3,0,1,0,2" becomes "1/10 yd=3 cd=1 last=2" in
    // carriedProgress. The {1, 3} are the study-plan entries marked done, and the last argument is
    // the exam date.
    makeFullBank(folder.path(file), TestSupport::Key, QStringLiteral("old"), OldQuestions);
    practise(folder.path(file), TestSupport::Key,
             {QStringLiteral("1,10,3,0,1,0,2"), QStringLiteral("2,10,1,0,0,0,1"), QStringLiteral("3,11,0,0,2,0,2"),
              QStringLiteral("4,11,0,0,0,0,0")},
             {1, 3}, QStringLiteral("2027/06/18"));
}

// What the learner should find in the new bank after the installation.
Progress carriedProgress()
{
    // Question 5 joined the practised set 11: it gets a row of its own.
    return Progress{{QStringLiteral("1/10 yd=3 cd=1 last=2"), QStringLiteral("2/12 yd=1 cd=0 last=1"),
                     QStringLiteral("4/11 yd=0 cd=0 last=0"), QStringLiteral("5/11 yd=0 cd=0 last=0")},
                    {QStringLiteral("1"), QStringLiteral("3")},
                    QStringLiteral("2027/06/18")};
}

// Gives an empty array when the file cannot be opened. A missing file therefore compares equal to
// an empty one, which the damaged-bank test relies on when it compares files before and after.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opens with Truncate, so the new bytes replace the whole file. If the open fails, nothing is
// written and no error is reported.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// Overwrites the whole settings file. The tests use it to write vellum.ini by hand, including line
// endings and sections a program would not write.
void writeSettings(const ProgramFolder &folder, const QByteArray &text)
{
    writeBytes(folder.path(QStringLiteral("vellum.ini")), text);
}

// Lists only the plain files directly in Data, sorted by name. Equality with a two-name list
// therefore also proves no backup or download was left behind.
QStringList dataFiles(const ProgramFolder &folder)
{
    return QDir(folder.path(QStringLiteral("Data"))).entryList(QDir::Files, QDir::Name);
}

} // namespace

void StartupTest::startSettlesUpgradeStateAndOpensBank_data()
{
    // Each row gives the state before the start, the bank in place, any leftover backup, whether a
    // good download is waiting, and the tag of the bank the start should end with.
    QTest::addColumn<QString>("state");       // NeedUpdate written before the start; empty: no UserInfo.Dat
    QTest::addColumn<QString>("bank");        // tag of the current bank; "bad": opens with another key
    QTest::addColumn<QString>("backup");      // tag of Data/MedicalDB EN.DB.BAK; empty: none
    QTest::addColumn<bool>("download");       // a good Data/UPGradeDB.BAK tagged "new"
    QTest::addColumn<QString>("expectedBank");

    QTest::newRow("no UserInfo.Dat: state 0, nothing moved") << QString() << "old" << QString() << false << "old";
    QTest::newRow("state 0 written: opens the bank") << "0" << "old" << QString() << false << "old";
    QTest::newRow("state 1, good download: installed") << "1" << "old" << QString() << true << "new";
    QTest::newRow("state 0 with leftover backup: backup deleted") << QString() << "old" << "older" << false << "old";
    // State 2 with a backup: the bank in place cannot be opened with the test key, and the start
    // must restore the "old" backup rather than fail on it.
    QTest::newRow("state 2 with backup: previous bank back") << "2" << "bad" << "old" << false << "old";
    // State 2 with no backup to restore: the start keeps and opens the bank already in place,
    // without showing a message.
    QTest::newRow("state 2 without backup: bank kept") << "2" << "old" << QString() << false << "old";
}

void StartupTest::startSettlesUpgradeStateAndOpensBank()
{
    QFETCH(QString, state);
    QFETCH(QString, bank);
    QFETCH(QString, backup);
    QFETCH(bool, download);
    QFETCH(QString, expectedBank);

    ProgramFolder folder;
    RecordingPrompter prompter;
    // The tag "bad" is also written into the bank, but only the other key matters. bankTag never
    // reads this bank, because every such row expects the backup to replace it.
    if (bank == QLatin1String("bad"))
        makeBank(folder.path(BankFiles::Bank), OtherKey, bank);
    else
        makeBank(folder.path(BankFiles::Bank), TestSupport::Key, bank);
    if (!backup.isEmpty())
        makeBank(folder.path(BankFiles::Backup), TestSupport::Key, backup);
    if (download)
        placeDownload(folder, Good);
    if (!state.isEmpty())
        writeUserInfo(folder.path(BankFiles::UserInfo), state);

    // Constructing the module runs the whole start: settling the upgrade state, opening the bank
    // and loading the parameters. Everything checked below is its result.
    TdmMain dm;

    QCOMPARE(prompter.messages, (QList<QPair<QString, QString>>{}));
    QVERIFY(!dm.NeedTerminate);
    QVERIFY(dm.SQLiteDB);
    // Reads the bank file on its own with the test key, while the module still has it open, to
    // prove which bank ended up in Data.
    QCOMPARE(bankTag(folder), expectedBank);
    // Parameters come from the bank now in place.
    QCOMPARE(GlobaParam.AppTitle, QStringLiteral("Title ") + expectedBank);
    QCOMPARE(GlobaParam.ItemType, QStringLiteral("Item-") + expectedBank);
    QCOMPARE(GlobaParam.UpgradeURL, QStringLiteral("http://127.0.0.1/") + expectedBank + QStringLiteral(".db"));
    QCOMPARE(WebServiceParam.Port, QStringLiteral("Port-") + expectedBank);
    // After any successful start, neither a backup nor a download is left, whatever state the
    // start found.
    QVERIFY(!exists(folder, BankFiles::Backup));
    QVERIFY(!exists(folder, BankFiles::Download));
    // A start that found state 0 leaves the file as it was; every other start removes it.
    QCOMPARE(exists(folder, BankFiles::UserInfo), state == QLatin1String("0"));
    // The test write touched nothing.
    auto rows = dm.OpenSQL(QStringLiteral("select count(*) as n from paramconfig where ParamValue='Test'"));
    QVERIFY(rows);
    QCOMPARE(GetFieldInt(*rows, QStringLiteral("n")), 0);
}

void StartupTest::failedInstallationEndsProgramAndNextStartRestoresPreviousBank_data()
{
    // Holds a Download value as an int. Missing means no download file is placed, though state 1
    // asks for an installation.
    QTest::addColumn<int>("download");
    // For the Missing row, the expected text is the end of a message naming the absent download
    // file, followed by a quote.
    QTest::addColumn<QString>("logged"); // what the log says went wrong

    QTest::newRow("download made with another key") << int(WrongKey) << "Error executing SQL.\nError [26]: file is encrypted or is not a database";
    QTest::newRow("download without paramconfig") << int(NotABank) << "Error executing SQL.\nError [1]: SQL logic error or missing database.\n\"update paramconfig set paramvalue='Test' where id=-1\": no such table: paramconfig";
    QTest::newRow("download missing: names the missing download, creates no empty bank") << int(Missing) << "UPGradeDB.BAK\" is missing";
}

void StartupTest::failedInstallationEndsProgramAndNextStartRestoresPreviousBank()
{
    QFETCH(int, download);
    QFETCH(QString, logged);

    ProgramFolder folder;
    makeBank(folder.path(BankFiles::Bank), TestSupport::Key, QStringLiteral("old"));
    placeDownload(folder, download);
    writeUserInfo(folder.path(BankFiles::UserInfo), QStringLiteral("1"));

    {
        RecordingPrompter prompter;
        // The first start moves the bank in use to the backup before it tries the download. This
        // is why, for a missing download, no bank is left in place afterwards.
        TdmMain dm;
        QVERIFY(dm.NeedTerminate);
        QCOMPARE(prompter.messages, (QList<QPair<QString, QString>>{{QString(), UpgradeFailed}}));
        const QString log = todaysLog(folder);
        QVERIFY2(log.contains(logged), qPrintable(log));
        // No empty bank may be created in place of the missing download.
        if (download == Missing)
            QVERIFY(!exists(folder, BankFiles::Bank));
        QVERIFY(!log.contains(QString::fromLatin1(TestSupport::Key)));
        // The failure must leave state 2 and the backup in place, so the next start knows to put
        // the previous bank back.
        QCOMPARE(upgradeState(folder), QStringLiteral("2"));
        QVERIFY(exists(folder, BankFiles::Backup));
        QVERIFY(!exists(folder, BankFiles::Download));
        // Nothing was loaded from the failed bank.
        QCOMPARE(GlobaParam.AppTitle, QString());
        QCOMPARE(GlobaParam.MType, QString());
    }

    // This second start reads state 2, restores the backup and then removes both the backup and
    // UserInfo.Dat.
    RecordingPrompter prompter;
    TdmMain dm;
    QVERIFY(!dm.NeedTerminate);
    QVERIFY(prompter.messages.isEmpty());
    QCOMPARE(bankTag(folder), QStringLiteral("old"));
    QCOMPARE(GlobaParam.AppTitle, QStringLiteral("Title old"));
    QVERIFY(!exists(folder, BankFiles::Backup));
    QVERIFY(!exists(folder, BankFiles::UserInfo));
}

void StartupTest::failedOpenWithoutInstallationRecordsNothing_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("cause");
    // The message shown is checked only by its start and one part of it, because it also holds the
    // folder's path.
    QTest::addColumn<QString>("expectedStart"); // start of the message shown
    QTest::addColumn<QString>("expectedPart");  // and a part of it

    QTest::newRow("state 0, bank with another key") << QString() << "wrong key" << "Error executing SQL.\nError [26]: "
                                                    << "file is encrypted or is not a database";
    QTest::newRow("state 0, not a bank") << QString() << "not a bank" << "Error executing SQL.\nError [1]: "
                                         << "\"update paramconfig set paramvalue='Test' where id=-1\": no such table: paramconfig";
    // The short key is 14 characters. The start refuses it before opening the bank, and the
    // message names the 21-character rule.
    QTest::newRow("state 0, key setting too short") << QString() << "short key" << "The database key from "
                                                    << "is missing or is not 21 printable ASCII characters";
    // Even state 2, with nothing to restore, records nothing on failure. UserInfo.Dat is expected
    // to be gone after this start.
    QTest::newRow("state 2 without backup, bank with another key") << "2" << "wrong key" << "Error executing SQL"
                                                                   << "file is encrypted or is not a database";
}

void StartupTest::failedOpenWithoutInstallationRecordsNothing()
{
    QFETCH(QString, state);
    QFETCH(QString, cause);
    QFETCH(QString, expectedStart);
    QFETCH(QString, expectedPart);

    const QByteArray shortKey = QByteArrayLiteral("Short-Key-0123");
    // The folder's settings get the short key only for the "short key" row; every other row gets
    // the test key and fails for another reason.
    ProgramFolder folder(cause == QLatin1String("short key") ? shortKey : TestSupport::Key);
    const QString bank = folder.path(BankFiles::Bank);
    if (cause == QLatin1String("wrong key"))
        makeBank(bank, OtherKey, QStringLiteral("old"));
    else if (cause == QLatin1String("not a bank"))
        makeNotABank(bank, TestSupport::Key);
    else
        makeBank(bank, TestSupport::Key, QStringLiteral("old"));
    if (!state.isEmpty())
        writeUserInfo(folder.path(BankFiles::UserInfo), state);
    // Keeps the bank's bytes from before the start, so the check at the end can prove the failed
    // open wrote nothing into the file.
    const QByteArray bankBytes = [&] {
        QFile f(bank);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    RecordingPrompter prompter;
    TdmMain dm;

    QVERIFY(dm.NeedTerminate);
    QVERIFY(!dm.SQLiteDB);
    QCOMPARE(prompter.messages.size(), 1);
    QCOMPARE(prompter.messages.at(0).first, QString());
    const QString shown = prompter.messages.at(0).second;
    QVERIFY2(shown.startsWith(expectedStart), qPrintable(shown));
    QVERIFY2(shown.contains(expectedPart), qPrintable(shown));
    // Neither key may appear in the message, so an error text must not echo the key in any form.
    QVERIFY(!shown.contains(QString::fromLatin1(TestSupport::Key)));
    QVERIFY(!shown.contains(QString::fromLatin1(shortKey)));
    // The log holds the same message, and no key.
    const QString log = todaysLog(folder);
    // The log must hold the whole shown text, not just a part of it.
    QVERIFY2(log.contains(shown), qPrintable(log));
    QVERIFY(!log.contains(QString::fromLatin1(TestSupport::Key)));
    QVERIFY(!log.contains(QString::fromLatin1(shortKey)));
    // Nothing recorded for a later start, and the bank is untouched.
    QVERIFY(!exists(folder, BankFiles::UserInfo));
    QFile f(bank);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), bankBytes);
    QVERIFY(GlobaParam.AppTitle.isEmpty());
}

void StartupTest::failurePathLogsEvenWithoutLogFolder()
{
    ProgramFolder folder;
    // Removes the log folder, so the failure path itself must create it for todaysLog to find any
    // text.
    QVERIFY(QDir(folder.path(QStringLiteral("log"))).removeRecursively());
    // Both the bank and the download are made with the other key. The installation therefore fails
    // on opening the download, and state 2 is still recorded.
    makeBank(folder.path(BankFiles::Bank), OtherKey, QStringLiteral("old"));
    writeUserInfo(folder.path(BankFiles::UserInfo), QStringLiteral("1"));
    makeBank(folder.path(BankFiles::Download), OtherKey, QStringLiteral("new"));

    RecordingPrompter prompter;
    TdmMain dm;
    QVERIFY(dm.NeedTerminate);
    QCOMPARE(prompter.texts(), QStringList{UpgradeFailed});
    QVERIFY(todaysLog(folder).contains(QStringLiteral("file is encrypted or is not a database")));
    QCOMPARE(upgradeState(folder), QStringLiteral("2"));
}

void StartupTest::loadGlobaParamStopsAtFirstMissingRow_data()
{
    // Each row removes one ParamKey from the bank; 0 matches no key in AllKeys, so it removes
    // nothing.
    QTest::addColumn<int>("missingKey");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("titleLoaded");
    QTest::addColumn<bool>("upgradeUrlLoaded");
    QTest::addColumn<bool>("webLoaded");

    QTest::newRow("all rows") << 0 << QStringList{} << true << true << true;
    // The row for key 18 can be missing without a message; only UpgradeURL is left empty.
    QTest::newRow("no key 18: UpgradeURL empty, web service loaded") << 18 << QStringList{} << true << false << true;
    // Without key 5, the first message stops the load, so even the title that would serve as
    // caption stays empty.
    QTest::newRow("no key 5: one message, nothing loaded")
        << 5 << QStringList{QStringLiteral("Field ParamDesc Not found. Empty dataset")} << false << false << false;
    // Each of keys 14 to 17 stops the load at the web-service part: the title and UpgradeURL are
    // loaded, but the web-service fields and MType stay empty.
    for (int key : {14, 15, 16, 17}) {
        QTest::addRow("no key %d: web service and MType empty", key)
            << key << QStringList{QStringLiteral("Field defWSDL Not found. Empty dataset")} << true << true << false;
    }
}

void StartupTest::loadGlobaParamStopsAtFirstMissingRow()
{
    QFETCH(int, missingKey);
    QFETCH(QStringList, messages);
    QFETCH(bool, titleLoaded);
    QFETCH(bool, upgradeUrlLoaded);
    QFETCH(bool, webLoaded);

    ProgramFolder folder;
    // AllKeys is copied so that removing one key does not change the list shared by other rows.
    QList<int> keys = AllKeys;
    keys.removeAll(missingKey);
    makeBank(folder.path(BankFiles::Bank), TestSupport::Key, QStringLiteral("cur"), keys);

    RecordingPrompter prompter;
    TdmMain dm;
    QVERIFY(!dm.NeedTerminate);
    QCOMPARE(prompter.texts(), messages);
    // The caption is the title as loaded at the moment of the message.
    for (const auto &m : std::as_const(prompter.messages))
        QCOMPARE(m.first, titleLoaded ? QStringLiteral("Title cur") : QString());

    QCOMPARE(GlobaParam.AppTitle, titleLoaded ? QStringLiteral("Title cur") : QString());
    QCOMPARE(GlobaParam.ItemImagePath, titleLoaded ? QStringLiteral("images/Item/cur") : QString());
    QCOMPARE(GlobaParam.ItemType, titleLoaded ? QStringLiteral("Item-cur") : QString());
    QCOMPARE(GlobaParam.UpgradeURL, upgradeUrlLoaded ? QStringLiteral("http://127.0.0.1/cur.db") : QString());
    QCOMPARE(WebServiceParam.WSDL, webLoaded ? QStringLiteral("http://127.0.0.1/cur?wsdl") : QString());
    QCOMPARE(WebServiceParam.URL, webLoaded ? QStringLiteral("http://127.0.0.1/cur") : QString());
    QCOMPARE(WebServiceParam.Service, webLoaded ? QStringLiteral("Svc-cur") : QString());
    QCOMPARE(WebServiceParam.Port, webLoaded ? QStringLiteral("Port-cur") : QString());
    QCOMPARE(GlobaParam.MType, webLoaded ? QStringLiteral("H") : QString());
}

void StartupTest::keyProblemWithInstallationPendingMovesNothing_data()
{
    // An empty array stands for no settings file at all: the test removes vellum.ini instead of
    // writing it.
    QTest::addColumn<QByteArray>("settings"); // vellum.ini as written by hand
    QTest::newRow("no key setting") << QByteArray("[Database]\n");
    QTest::newRow("key too short") << QByteArray("[Database]\nDatabaseKey=Short-Key\n");
    QTest::newRow("no settings file") << QByteArray();
}

void StartupTest::keyProblemWithInstallationPendingMovesNothing()
{
    QFETCH(QByteArray, settings);
    ProgramFolder folder;
    makeBank(folder.path(BankFiles::Bank), TestSupport::Key, QStringLiteral("old"));
    placeDownload(folder, Good);
    writeUserInfo(folder.path(BankFiles::UserInfo), QStringLiteral("1"));
    if (settings.isEmpty())
        QFile::remove(folder.path(QStringLiteral("vellum.ini")));
    else
        writeSettings(folder, settings);
    // Keeps the bytes of both the bank and the download so the test can prove the refused start
    // moved and changed neither.
    const QByteArray bank = fileBytes(folder.path(BankFiles::Bank));
    const QByteArray download = fileBytes(folder.path(BankFiles::Download));

    {
        RecordingPrompter prompter;
        TdmMain dm;
        // A key problem is reported with its own message, not with UpgradeFailed. The state stays
        // 1 instead of becoming 2.
        QVERIFY(dm.NeedTerminate);
        QCOMPARE(prompter.texts().size(), 1);
        QVERIFY2(prompter.texts().at(0).contains(QStringLiteral("21 printable ASCII characters")), qPrintable(prompter.texts().at(0)));
        QVERIFY(!prompter.texts().contains(UpgradeFailed));
        QVERIFY(todaysLog(folder).contains(QStringLiteral("The database key from")));
    }
    // Nothing moved, the installation is still pending.
    QCOMPARE(fileBytes(folder.path(BankFiles::Bank)), bank);
    QCOMPARE(fileBytes(folder.path(BankFiles::Download)), download);
    QVERIFY(!exists(folder, BankFiles::Backup));
    QCOMPARE(upgradeState(folder), QStringLiteral("1"));

    // Once the key is mended the next start installs the download.
    writeSettings(folder, "[Database]\nDatabaseKey=" + TestSupport::Key + "\n");
    RecordingPrompter prompter;
    TdmMain dm;
    QVERIFY(!dm.NeedTerminate);
    QVERIFY(prompter.messages.isEmpty());
    QCOMPARE(bankTag(folder), QStringLiteral("new"));
}

void StartupTest::keyWrittenPlainlyWithSeparatorsAndQuotesOpensBank_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("line"); // the DatabaseKey line of a hand-written vellum.ini

    // 21 characters, so that only the way the value is written decides the outcome: a,b;c"d
    // e=f\g#h0123[x. It holds every character an INI reader might treat as special.
    const QByteArray withAll = QByteArrayLiteral("a,b;c\"d e=f\\g#h0123[x");
    QTest::newRow("plain, with , ; \" = \\ # [") << withAll << ("DatabaseKey=" + withAll);
    QTest::newRow("spaces around =") << withAll << ("DatabaseKey = " + withAll + "  ");
    QTest::newRow("comma only") << QByteArrayLiteral("key,with,commas,12345") << QByteArrayLiteral("DatabaseKey=key,with,commas,12345");
    QTest::newRow("semicolon first") << QByteArrayLiteral(";starts-with-semi-123") << QByteArrayLiteral("DatabaseKey=;starts-with-semi-123");
    // The escaped form: backslash-quote stands for a quote and a doubled backslash for one
    // backslash. Read back, it must give the same 21 characters as withAll.
    QTest::newRow("quoted with escapes, as QSettings writes it")
        << withAll << QByteArrayLiteral("DatabaseKey=\"a,b;c\\\"d e=f\\\\g#h0123[x\"");
}

void StartupTest::keyWrittenPlainlyWithSeparatorsAndQuotesOpensBank()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, line);
    // Checks the data row itself. A key of the wrong length would fail for the length rule, not
    // for the way it is written.
    QCOMPARE(key.size(), 21);
    ProgramFolder folder;
    makeBank(folder.path(BankFiles::Bank), key, QStringLiteral("cur"));
    // CRLF line endings, a comment line and a DatabaseKey in another section come first. Only the
    // key under [Database] may be taken.
    writeSettings(folder, "; settings written by hand\r\n[Other]\r\nDatabaseKey=not-this-one\r\n[Database]\r\n" + line + "\r\n");

    RecordingPrompter prompter;
    TdmMain dm;
    // On failure, the joined messages are printed, so a reader can see why the key was refused.
    QVERIFY2(prompter.messages.isEmpty(), qPrintable(prompter.texts().join(QLatin1Char('\n'))));
    QVERIFY(!dm.NeedTerminate);
    QCOMPARE(GlobaParam.AppTitle, QStringLiteral("Title cur"));
}

void StartupTest::leftoverBackupIsReplacedAndDownloadInstalled()
{
    ProgramFolder folder;
    placePractisedBank(folder, BankFiles::Bank);
    // The leftover backup has its own, different progress. The expected result below is
    // carriedProgress, which shows the carry-over came from the bank in use, not from this backup.
    makeFullBank(folder.path(BankFiles::Backup), TestSupport::Key, QStringLiteral("older"), OldQuestions);
    practise(folder.path(BankFiles::Backup), TestSupport::Key, {QStringLiteral("1,10,9,0,9,0,1")}, {2}, QStringLiteral("2020/01/01"));
    makeFullBank(folder.path(BankFiles::Download), TestSupport::Key, QStringLiteral("new"), NewQuestions);
    writeUserInfo(folder.path(BankFiles::UserInfo), QStringLiteral("1"));

    RecordingPrompter prompter;
    TdmMain dm;
    QVERIFY(!dm.NeedTerminate);
    QVERIFY(prompter.messages.isEmpty());
    QCOMPARE(GlobaParam.AppTitle, QStringLiteral("Title new"));
    // Shuts the module down before the bank file is read on its own.
    dm.DataModuleDestroy();
    QCOMPARE(bankTag(folder), QStringLiteral("new"));
    // The progress is the bank in use's, not the old backup's.
    QCOMPARE(readProgress(folder.path(BankFiles::Bank), TestSupport::Key), carriedProgress());
    // Only the new bank and Learner.db remain; the leftover backup and the download are both gone.
    QCOMPARE(dataFiles(folder), (QStringList{QStringLiteral("Learner.db"), QStringLiteral("MedicalDB EN.DB")}));
    QVERIFY(!exists(folder, BankFiles::UserInfo));
    const QString log = todaysLog(folder);
    QVERIFY2(log.contains(QStringLiteral("An old backup")), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("was installed")), qPrintable(log));
}

void StartupTest::damagedBankShowsClearMessageAndChangesNoFile_data()
{
    // Each row names one kind of damage. The second column is a part of the single message
    // expected, with %1 standing for the folder's path.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("shown"); // part of the one message shown

    const QString bank = QStringLiteral("/Data/MedicalDB EN.DB");
    // folder.path() ends in a slash. The test chops it before filling %1 because the bank path
    // here starts with one, so /tmp/x/ and /Data/... join as /tmp/x/Data/....
    QTest::newRow("missing") << "missing" << (QStringLiteral("找不到题库文件：") + "%1" + bank);
    QTest::newRow("empty (0 bytes)") << "empty" << (QStringLiteral("题库文件是空的：") + "%1" + bank);
    QTest::newRow("truncated to half") << "truncated" << QStringLiteral("题库文件：%1") + bank;
    // No path is expected for this row, only the start of the message.
    QTest::newRow("zero-filled in the middle, among question pages") << "zeroed" << QStringLiteral("题库文件已损坏：");
    QTest::newRow("zero-filled page near the end") << "zeroed end" << QStringLiteral("题库文件：%1") + bank;
    QTest::newRow("made with another key") << "other key" << "file is encrypted or is not a database";
    QTest::newRow("not a bank: text file") << "text" << "file is encrypted or is not a database";
    QTest::newRow("not a bank: encrypted without paramconfig") << "no table" << "no such table: paramconfig";
}

void StartupTest::damagedBankShowsClearMessageAndChangesNoFile()
{
    QFETCH(QString, damage);
    QFETCH(QString, shown);

    ProgramFolder folder;
    const QString bank = folder.path(BankFiles::Bank);
    if (damage == QLatin1String("other key")) {
        makeBank(bank, OtherKey, QStringLiteral("cur"));
    } else if (damage == QLatin1String("no table")) {
        makeNotABank(bank, TestSupport::Key);
    } else if (damage == QLatin1String("text")) {
        // 200 copies of a 28-byte line give a 5600-byte plain text file with no database header.
        writeBytes(bank, QByteArray("this is not a question bank\n").repeated(200));
    } else if (damage != QLatin1String("missing")) {
        makeFullBank(bank, TestSupport::Key, QStringLiteral("cur"), OldQuestions);
        if (damage == QLatin1String("zeroed")) {
            // Mostly question pages, which the start's test write never reads.
            TSQLiteDatabase db(bank, TestSupport::Key);
            db.beginTransaction();
            // Adds 300 rows of 1500 characters each, about 450 KB, so the middle of the file falls
            // among question pages.
            for (int id = 100; id < 400; ++id)
                db.execSQL(QStringLiteral("insert into MedicalInfo (MedicalID, SubCategory, QuestionText) values (?, 20, ?)"),
                           {id, QString(1500, QLatin1Char('q'))});
            db.commit();
        }
        QByteArray bytes = fileBytes(bank);
        // The offsets below reach back 2048 bytes from the middle and from the end. At least 8 KB
        // keeps every replaced range inside the file.
        QVERIFY(bytes.size() >= 8 * 1024);
        if (damage == QLatin1String("empty"))
            bytes.clear();
        else if (damage == QLatin1String("truncated"))
            bytes.truncate(bytes.size() / 2);
        else if (damage == QLatin1String("zeroed"))
            bytes.replace(bytes.size() / 2 - 2048, 4096, QByteArray(4096, '\0'));
        else
            bytes.replace(bytes.size() - 2048, 1024, QByteArray(1024, '\0'));
        writeBytes(bank, bytes);
    }
    const QByteArray before = fileBytes(bank);
    const QStringList filesBefore = dataFiles(folder);

    // The prompter lives outside the module's scope, so the message count is taken after the
    // module is destroyed. This also catches any message raised by the destructor.
    RecordingPrompter prompter;
    {
        TdmMain dm;
        // The first write waits for the read of every page and is refused on a
        // damaged bank, without a second message.
        QCOMPARE(dm.ExecSQL(QStringLiteral("update studyplan set IsEnd=1")), -1);
        QVERIFY(dm.NeedTerminate);
        QVERIFY(!dm.SQLiteDB);
    }
    QCOMPARE(prompter.messages.size(), 1);
    const QString text = prompter.messages.at(0).second;
    QVERIFY2(text.contains(shown.arg(folder.path().chopped(1))), qPrintable(text));
    qDebug("%s -> %s", qPrintable(damage), qPrintable(text.simplified()));
    // The shown text must also be in the day's log, in full.
    QVERIFY(todaysLog(folder).contains(text));
    // No file was moved or changed. The only file that may have been made is the
    // learner file, new and empty, when the bank opened before its damage was found.
    QStringList filesAfter = dataFiles(folder);
    // Learner.db may appear only when it was not there before the start; a file that existed
    // before must still be listed.
    if (!filesBefore.contains(QStringLiteral("Learner.db")))
        filesAfter.removeAll(QStringLiteral("Learner.db"));
    QCOMPARE(filesAfter, filesBefore);
    QCOMPARE(fileBytes(bank), before);
    QVERIFY(!exists(folder, BankFiles::UserInfo));
}

void StartupTest::progressSurvivesInstallationOfNewBank()
{
    ProgramFolder folder;
    placePractisedBank(folder, BankFiles::Bank);
    // The new bank ships its own date and a history row for question 1.
    makeFullBank(folder.path(BankFiles::Download), TestSupport::Key, QStringLiteral("new"), NewQuestions, QStringLiteral("2026/12/31"));
    practise(folder.path(BankFiles::Download), TestSupport::Key, {QStringLiteral("1,10,0,0,0,0,0")}, {}, QStringLiteral("2026/12/31"));
    writeUserInfo(folder.path(BankFiles::UserInfo), QStringLiteral("1"));

    RecordingPrompter prompter;
    TdmMain dm;
    QVERIFY(!dm.NeedTerminate);
    QVERIFY(prompter.messages.isEmpty());
    dm.DataModuleDestroy();
    QCOMPARE(bankTag(folder), QStringLiteral("new"));
    const Progress progress = readProgress(folder.path(BankFiles::Bank), TestSupport::Key);
    // Question 1's zero row shipped with the new bank is replaced by the old one: yd=3, not 0.
    QCOMPARE(progress.history, carriedProgress().history); // question 3 is gone, and its history with it
    QCOMPARE(progress.donePlans, carriedProgress().donePlans);
    QCOMPARE(progress.examDate, carriedProgress().examDate);
    QCOMPARE(dataFiles(folder), (QStringList{QStringLiteral("Learner.db"), QStringLiteral("MedicalDB EN.DB")}));
    const QString log = todaysLog(folder);
    // Questions 1, 2 and 4 are carried; question 5 is seeded because set 11 was practised;
    // question 3 is dropped because the new bank lacks it.
    QVERIFY2(log.contains(QStringLiteral("3 history rows carried, 1 seeded, 1 dropped")), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("exam date 2027/06/18 carried")), qPrintable(log));
    QVERIFY2(!log.contains(QStringLiteral("Skipped")), qPrintable(log));
}

void StartupTest::carryOverRunTwiceGivesSameRows()
{
    ProgramFolder folder;
    // The practised bank is placed under a name the start does not look at, so this start simply
    // opens the new bank with state 0.
    placePractisedBank(folder, QStringLiteral("Data/previous.db"));
    makeFullBank(folder.path(BankFiles::Bank), TestSupport::Key, QStringLiteral("new"), NewQuestions);

    RecordingPrompter prompter;
    TdmMain dm;
    QVERIFY(!dm.NeedTerminate);
    // Calls the carry-over directly with the path and key of the previous bank.
    dm.CarryOverProgress(folder.path(QStringLiteral("Data/previous.db")), TestSupport::Key);
    const Progress once = readProgress(folder.path(BankFiles::Bank), TestSupport::Key);
    QCOMPARE(once, carriedProgress());
    // A second run over a bank that already holds the carried rows must add none and change none.
    dm.CarryOverProgress(folder.path(QStringLiteral("Data/previous.db")), TestSupport::Key);
    QCOMPARE(readProgress(folder.path(BankFiles::Bank), TestSupport::Key), once);
    QVERIFY(prompter.messages.isEmpty());
}

void StartupTest::failedCarryOverRollsBackWithNothingLost()
{
    ProgramFolder folder;
    placePractisedBank(folder, BankFiles::Bank);
    // Progress read before the start. The failed start must leave exactly these rows once the next
    // start has restored the bank.
    const Progress before = readProgress(folder.path(BankFiles::Bank), TestSupport::Key);
    // A new bank whose history table cannot take the rows: the carry-over fails.
    makeFullBank(folder.path(BankFiles::Download), TestSupport::Key, QStringLiteral("new"), NewQuestions);
    {
        TSQLiteDatabase db(folder.path(BankFiles::Download), TestSupport::Key);
        db.execSQL(QStringLiteral("drop table MedicalOPHistory"));
        // The CHECK accepts only a negative Ext2, but every carried or seeded row has Ext2 of 0 or
        // more. The first insert fails, for example question 1 with Ext2 2.
        db.execSQL(QStringLiteral("create table MedicalOPHistory (MedicalID INTEGER, SubCategory INTEGER, YD INTEGER, "
                                  "WD INTEGER, CD INTEGER, Ext1 INTEGER, Ext2 INTEGER CHECK (Ext2 < 0))"));
    }
    writeUserInfo(folder.path(BankFiles::UserInfo), QStringLiteral("1"));

    {
        RecordingPrompter prompter;
        TdmMain dm;
        QVERIFY(dm.NeedTerminate);
        QCOMPARE(prompter.texts(), QStringList{UpgradeFailed});
        QVERIFY(todaysLog(folder).contains(QStringLiteral("Cannot carry the learner's progress over")));
        // The previous bank is attached with the key bound as a value: no trace of it.
        QVERIFY(!todaysLog(folder).contains(QString::fromLatin1(TestSupport::Key)));
        QCOMPARE(upgradeState(folder), QStringLiteral("2"));
    }
    // The next start restores the old bank from the backup and adds nothing carried.
    RecordingPrompter prompter;
    TdmMain dm;
    QVERIFY(!dm.NeedTerminate);
    QVERIFY(prompter.messages.isEmpty());
    dm.DataModuleDestroy();
    QCOMPARE(bankTag(folder), QStringLiteral("old"));
    QCOMPARE(readProgress(folder.path(BankFiles::Bank), TestSupport::Key), before);
    // The failed download is not kept anywhere in Data.
    QCOMPARE(dataFiles(folder), (QStringList{QStringLiteral("Learner.db"), QStringLiteral("MedicalDB EN.DB")}));
}

void StartupTest::unwritableLogFolderDoesNotStopStart()
{
    // "log" is a file: no one, root included, can write a log file inside it.
    ProgramFolder folder;
    QVERIFY(QDir(folder.path(QStringLiteral("log"))).removeRecursively());
    // A plain file named log takes the folder's place, so opening a log file under it fails
    // whatever the user's rights are.
    writeBytes(folder.path(QStringLiteral("log")), "not a folder");
    placePractisedBank(folder, BankFiles::Bank);
    makeFullBank(folder.path(BankFiles::Download), TestSupport::Key, QStringLiteral("new"), NewQuestions);
    writeUserInfo(folder.path(BankFiles::UserInfo), QStringLiteral("1"));

    RecordingPrompter prompter;
    TdmMain dm;
    QVERIFY(!dm.NeedTerminate);
    QVERIFY(prompter.messages.isEmpty());
    dm.DataModuleDestroy();
    QCOMPARE(readProgress(folder.path(BankFiles::Bank), TestSupport::Key), carriedProgress());
    // The file standing in for the folder must be unchanged: the start must not replace it with a
    // folder or write into it.
    QCOMPARE(fileBytes(folder.path(QStringLiteral("log"))), QByteArray("not a folder"));
}

void StartupTest::readOnlyProgramFolderFailsWithoutLosingBank()
{
    // Root ignores the permission bits, so the read-only folder would not stop any write and the
    // test would prove nothing.
    if (geteuid() == 0)
        QSKIP("Running as root: file permissions are not enforced, so a read-only folder cannot be made here.");
    ProgramFolder folder;
    placePractisedBank(folder, BankFiles::Bank);
    makeFullBank(folder.path(BankFiles::Download), TestSupport::Key, QStringLiteral("new"), NewQuestions);
    writeUserInfo(folder.path(BankFiles::UserInfo), QStringLiteral("1"));
    const QByteArray bank = fileBytes(folder.path(BankFiles::Bank));
    // Removes the write right from Data first and then from the program folder, so the start can
    // neither move the bank nor create files beside it.
    QFile::setPermissions(folder.path(QStringLiteral("Data")), QFile::ReadOwner | QFile::ExeOwner);
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner);
    RecordingPrompter prompter;
    {
        TdmMain dm;
        QVERIFY(dm.NeedTerminate);
    }
    // Write rights come back before any comparison, so a failed comparison does not leave a folder
    // the temporary directory cannot remove.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(folder.path(QStringLiteral("Data")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(prompter.messages.size(), 1);
    QCOMPARE(fileBytes(folder.path(BankFiles::Bank)), bank);
}

void StartupTest::fullDiskDuringHistoryWriteChangesNoRow()
{
    // A program folder on a small file system of its own, filled up once the bank is open.
    QTemporaryDir mountPoint;
    QVERIFY(mountPoint.isValid());
    QProcess mount;
    // Mounts a 1 MB tmpfs on the temporary folder. Filling it takes only a few hundred 4 KB
    // blocks, and it makes writes fail for lack of space.
    mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                          QStringLiteral("size=1m"), QStringLiteral("tmpfs"), mountPoint.path()});
    if (!mount.waitForFinished() || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0)
        QSKIP("A size-limited file system cannot be mounted here (needs root and mount rights).");
    // Its destructor unmounts on every way out of the test, including a failed QVERIFY. Declared
    // after mountPoint, it runs before the temporary folder is removed, so the folder is no longer
    // a mount point by then.
    struct Unmount
    {
        QString path;
        ~Unmount() { QProcess::execute(QStringLiteral("umount"), {path}); }
    } unmount{mountPoint.path()};

    const QString dir = mountPoint.path();
    QDir().mkpath(dir + QStringLiteral("/Data"));
    QDir().mkpath(dir + QStringLiteral("/log"));
    writeBytes(dir + QStringLiteral("/vellum.ini"), "[Database]\nDatabaseKey=" + TestSupport::Key + "\n");
    // Points the program at the mounted folder instead of a ProgramFolder, so the bank and the log
    // live on the small file system.
    SetProgramDir(dir);
    const QString bank = dir + QLatin1Char('/') + BankFiles::Bank;
    makeFullBank(bank, TestSupport::Key, QStringLiteral("cur"), OldQuestions);
    practise(bank, TestSupport::Key, {QStringLiteral("1,10,3,0,1,0,2"), QStringLiteral("2,10,1,0,0,0,1")}, {1},
             QStringLiteral("2027/06/18"));
    const Progress before = readProgress(bank, TestSupport::Key);

    RecordingPrompter prompter;
    {
        TdmMain dm;
        QVERIFY(!dm.NeedTerminate);
        QFile filler(dir + QStringLiteral("/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        // Writes 4 KB blocks until a write or a flush fails, which leaves no free space for the
        // bank's next write.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();

        // The update touches both history rows. It must fail as a whole, with -1 and one message
        // naming a full disk or an I/O error.
        QCOMPARE(dm.ExecSQL(QStringLiteral("update MedicalOPHistory set yd=yd+1,ext2=1 where MedicalID in (1,2) and SubCategory=10")), -1);
        QCOMPARE(prompter.messages.size(), 1);
        qDebug("full disk -> %s", qPrintable(prompter.texts().at(0).simplified()));
        QVERIFY2(prompter.texts().at(0).contains(QStringLiteral("disk is full")) || prompter.texts().at(0).contains(QStringLiteral("disk I/O error")),
                 qPrintable(prompter.texts().at(0)));
        // The program goes on: a read still answers.
        auto rows = dm.OpenSQL(QStringLiteral("select count(*) as n from MedicalOPHistory"));
        QVERIFY(rows);
        // Still 2 rows: the failed write added none and the read works on the same connection.
        QCOMPARE(GetFieldInt(*rows, QStringLiteral("n")), 2);
    }
    // Frees the space before the bank is read on its own after the module has gone.
    QVERIFY(QFile::remove(dir + QStringLiteral("/filler")));
    QCOMPARE(readProgress(bank, TestSupport::Key), before);
}

void StartupTest::nullEmptyAndLongValuesStartAndCarryOver()
{
    ProgramFolder folder;
    // One MiB of text, about 1 million characters, tests that a long ParamValue loads in full.
    const QString longText(1 << 20, QLatin1Char('L'));
    makeFullBank(folder.path(BankFiles::Bank), TestSupport::Key, QStringLiteral("old"), OldQuestions);
    {
        TSQLiteDatabase db(folder.path(BankFiles::Bank), TestSupport::Key);
        // A NULL ParamDesc for key 5 gives an empty title, and the start must neither stop nor
        // show a message.
        db.execSQL(QStringLiteral("update ParamConfig set ParamDesc=NULL where ParamKey=5"));
        db.execSQL(QStringLiteral("update ParamConfig set ParamValue='' where ParamKey=12"));
        db.execSQL(QStringLiteral("update ParamConfig set ParamValue=? where ParamKey=18"), {longText});
        db.execSQL(QStringLiteral("update ParamConfig set ParamValue=NULL where ParamKey=10"));
        // A history row with every counter NULL. It must come over as zeros: "1/10 yd=0 cd=0
        // last=0".
        db.execSQL(QStringLiteral("insert into MedicalOPHistory values (1, 10, NULL, NULL, NULL, NULL, NULL)"));
        // A history row with a NULL sub-category. It is carried to the question's sub-category in
        // the new bank, giving 12 for question 2.
        db.execSQL(QStringLiteral("insert into MedicalOPHistory values (2, NULL, 4, 0, 1, 0, 2)"));
    }
    makeFullBank(folder.path(BankFiles::Download), TestSupport::Key, QStringLiteral("new"), NewQuestions);
    {
        TSQLiteDatabase db(folder.path(BankFiles::Download), TestSupport::Key);
        db.execSQL(QStringLiteral("update ParamConfig set ParamDesc=NULL where ParamKey=5"));
        db.execSQL(QStringLiteral("update ParamConfig set ParamValue=? where ParamKey=18"), {longText});
    }
    writeUserInfo(folder.path(BankFiles::UserInfo), QStringLiteral("1"));

    RecordingPrompter prompter;
    TdmMain dm;
    QVERIFY(!dm.NeedTerminate);
    QVERIFY(prompter.messages.isEmpty());
    QCOMPARE(GlobaParam.AppTitle, QString());
    QCOMPARE(GlobaParam.UpgradeURL, longText);
    dm.DataModuleDestroy();
    const Progress progress = readProgress(folder.path(BankFiles::Bank), TestSupport::Key);
    // Only the two inserted rows appear. Set 11 has no history in this old bank, so question 5
    // gets no seeded row.
    QCOMPARE(progress.history, (QStringList{QStringLiteral("1/10 yd=0 cd=0 last=0"), QStringLiteral("2/12 yd=4 cd=1 last=2")}));
    QCOMPARE(progress.examDate, QStringLiteral("2027/01/01")); // an empty old date leaves the new bank's
}

void StartupTest::carryOverTakesOnlyADateStillAhead_data()
{
    // A QVariant, so a null value can be bound as well as an empty or wrongly written string.
    QTest::addColumn<QVariant>("oldDate");
    QTest::addColumn<bool>("newBankHasRow");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("logged");
    const QString newDate = QStringLiteral("2027/01/01");
    QTest::newRow("ahead") << QVariant(QStringLiteral("2027/06/18")) << true << QStringLiteral("2027/06/18") << "2027/06/18 carried";
    // The fixed day itself counts as still ahead, and a date with dashes is carried as it was
    // written.
    QTest::newRow("today") << QVariant(QStringLiteral("2026-12-01")) << true << QStringLiteral("2026-12-01") << "carried";
    QTest::newRow("yesterday") << QVariant(QStringLiteral("2026/11/30")) << true << newDate << "has passed";
    // Dots are read as a date too; this one lies years before 2026-12-01, so it has passed.
    QTest::newRow("years ago") << QVariant(QStringLiteral("2019.05.04")) << true << newDate << "has passed";
    QTest::newRow("empty") << QVariant(QString()) << true << newDate << "is no date";
    QTest::newRow("null") << QVariant() << true << newDate << "is no date";
    QTest::newRow("words") << QVariant(QStringLiteral("考试前一周")) << true << newDate << "is no date";
    // 30 February is not a real day, so it is treated as no date rather than as a passed one.
    QTest::newRow("no such day") << QVariant(QStringLiteral("2027/02/30")) << true << newDate << "is no date";
    QTest::newRow("ahead, new bank without the row")
        << QVariant(QStringLiteral("2027/06/18")) << false << QStringLiteral("2027/06/18") << "carried";
    // A passed date with no row in the new bank leaves no exam date at all, so readProgress gives
    // an empty string.
    QTest::newRow("passed, new bank without the row") << QVariant(QStringLiteral("2020/01/01")) << false << QString() << "has passed";
}

void StartupTest::carryOverTakesOnlyADateStillAhead()
{
    QFETCH(QVariant, oldDate);
    QFETCH(bool, newBankHasRow);
    QFETCH(QString, expected);
    QFETCH(QString, logged);
    ProgramFolder folder;
    placePractisedBank(folder, BankFiles::Bank);
    {
        TSQLiteDatabase db(folder.path(BankFiles::Bank), TestSupport::Key);
        // Binds the row's value as given, so an empty string and a null reach the bank as two
        // different values.
        db.execSQL(QStringLiteral("update ParamConfig set ParamValue=? where ParamKey=10"), {oldDate});
    }
    makeFullBank(folder.path(BankFiles::Download), TestSupport::Key, QStringLiteral("new"), NewQuestions);
    if (!newBankHasRow) {
        TSQLiteDatabase db(folder.path(BankFiles::Download), TestSupport::Key);
        db.execSQL(QStringLiteral("delete from ParamConfig where ParamKey=10"));
    }
    writeUserInfo(folder.path(BankFiles::UserInfo), QStringLiteral("1"));

    RecordingPrompter prompter;
    TdmMain dm;
    QVERIFY(!dm.NeedTerminate);
    QVERIFY(prompter.messages.isEmpty());
    dm.DataModuleDestroy();
    const Progress progress = readProgress(folder.path(BankFiles::Bank), TestSupport::Key);
    QCOMPARE(progress.examDate, expected);
    QCOMPARE(progress.history, carriedProgress().history); // the date decides nothing else
    QVERIFY2(todaysLog(folder).contains(logged), qPrintable(todaysLog(folder)));
}

void StartupTest::examDateSavedToABankWithoutItsRowIsThereAfterARestart()
{
    ProgramFolder folder;
    makeFullBank(folder.path(BankFiles::Bank), TestSupport::Key, QStringLiteral("cur"), OldQuestions);
    {
        TSQLiteDatabase db(folder.path(BankFiles::Bank), TestSupport::Key);
        db.execSQL(QStringLiteral("delete from ParamConfig where ParamKey=10"));
    }
    RecordingPrompter prompter;
    {
        TdmMain dm;
        QVERIFY(!dm.NeedTerminate);
        // With no row in the bank, the read gives an empty string, not an empty optional.
        QCOMPARE(Bank::ExamDateText(dm), std::optional<QString>(QString()));
        QVERIFY(Bank::WriteExamDateText(dm, QStringLiteral("2027/05/05")));
        // The first write inserts the missing row. This second one must update it, so only one row
        // with ParamKey 10 exists after the restart.
        QVERIFY(Bank::WriteExamDateText(dm, QStringLiteral("2027/05/06"))); // now an update of that row
    }
    TdmMain dm;
    QVERIFY(!dm.NeedTerminate);
    QCOMPARE(Bank::ExamDateText(dm), std::optional<QString>(QStringLiteral("2027/05/06")));
    const auto rows = dm.OpenSQL(QStringLiteral("select count(*) as n from ParamConfig where ParamKey=10"));
    QVERIFY(rows);
    QCOMPARE(GetFieldInt(*rows, QStringLiteral("n")), 1);
    QVERIFY(prompter.messages.isEmpty());
}

void StartupTest::carryOverSkipsATableOneBankLacksAndSaysSo()
{
    ProgramFolder folder;
    placePractisedBank(folder, BankFiles::Bank);
    makeFullBank(folder.path(BankFiles::Download), TestSupport::Key, QStringLiteral("new"), NewQuestions);
    {
        TSQLiteDatabase db(folder.path(BankFiles::Download), TestSupport::Key);
        // With studyplan gone, the carry-over must skip the plan marks, say so in the log and
        // carry the rest.
        db.execSQL(QStringLiteral("drop table studyplan"));
    }
    writeUserInfo(folder.path(BankFiles::UserInfo), QStringLiteral("1"));

    RecordingPrompter prompter;
    TdmMain dm;
    QVERIFY(!dm.NeedTerminate);
    QVERIFY(prompter.messages.isEmpty());
    // In the new bank, set 10 holds only question 1, so one row proves its carried history
    // arrived.
    const auto wrong = Bank::QuestionsOf(dm, QStringLiteral("10"), QStringLiteral("0"), true);
    QVERIFY(wrong);
    QCOMPARE(wrong->size(), 1); // the history came over all the same
    const QString log = todaysLog(folder);
    QVERIFY2(log.contains(QStringLiteral("0 study-plan marks")), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("Skipped: studyplan (the new bank has no studyplan table).")), qPrintable(log));
}

// Chooses which typed read a data row calls; it is stored as an int in the data table.
enum TypedRead { SideBarItems, PlanList, WordLookup, ReportQuestion };

void StartupTest::typedReadsReportAnUnreadableRowOnceAndGiveNoValue_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("read");
    QTest::addColumn<QString>("message");
    QTest::newRow("side-bar item with a text id")
        << "create table CategoryInfo (CategoryID TEXT, pid INTEGER, OrderIndex TEXT, DisplayText TEXT, Remark TEXT)"
        << int(SideBarItems) << "Not an integer or numeric field";
    QTest::newRow("plan entry with a text done mark")
        << "create table studyplan (StudyPlanID INTEGER, Title TEXT, IsEnd TEXT)" << int(PlanList)
        << "Not an integer or numeric field";
    QTest::newRow("word without its meaning")
        << "create table Words (WordID INTEGER, Word TEXT, Similar TEXT, ExampleEn TEXT, ExampleCn TEXT)" << int(WordLookup)
        << "Field not found in dataset: Explain";
    QTest::newRow("reported question without its answer count")
        << "create table MedicalInfo (MedicalID INTEGER, SubCategory INTEGER, OrderIndex INTEGER, QuestionText TEXT, AnswerCount TEXT);"
           "create table CategoryDetail (CategoryID INTEGER, SubCategory INTEGER, TypeID TEXT)"
        << int(ReportQuestion) << "Not an integer or numeric field";
}

void StartupTest::typedReadsReportAnUnreadableRowOnceAndGiveNoValue()
{
    QFETCH(QString, table);
    QFETCH(int, read);
    QFETCH(QString, message);
    ProgramFolder folder;
    makeBank(folder.path(BankFiles::Bank), TestSupport::Key, QStringLiteral("cur"));
    {
        TSQLiteDatabase db(folder.path(BankFiles::Bank), TestSupport::Key);
        // Splits on ';' so the report row can create two tables. The single-statement rows give
        // one part.
        for (const QString &statement : table.split(u';'))
            db.execSQL(statement);
        const QVariantList row{7, 3, QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("y")};
        // The third space-separated word of the statement is the table's name, for example
        // CategoryInfo.
        const QString name = table.section(u' ', 2, 2);
        // Counts the commas of the first statement only. For example, CategoryInfo's five columns
        // give four commas, so five values are bound: 7, 3, "1", "x", "y".
        const int columns = int(table.section(u';', 0, 0).count(u',')) + 1;
        // Builds one placeholder for each column and drops the trailing comma, for example ?,?,?
        // for studyplan's three columns.
        db.execSQL(QStringLiteral("insert into %1 values (%2)").arg(name, QStringLiteral("?,").repeated(columns).chopped(1)),
                   row.mid(0, columns));
        // The report read also needs a CategoryDetail row for sub-category 3, the value the first
        // insert gave the question.
        if (read == ReportQuestion)
            db.execSQL(QStringLiteral("insert into CategoryDetail values (1, 3, '0')"));
    }
    RecordingPrompter prompter;
    TdmMain dm;
    QVERIFY(!dm.NeedTerminate);
    bool gaveValue = true;
    switch (read) {
    case SideBarItems: gaveValue = Bank::ItemsOf(dm, 3).has_value(); break;
    case PlanList: gaveValue = Bank::PlanEntries(dm).has_value(); break;
    case WordLookup: gaveValue = Bank::LookUpWord(dm, QStringLiteral("3")).has_value(); break;
    case ReportQuestion: gaveValue = Bank::QuestionForReport(dm, 7).has_value(); break;
    }
    // A read that meets an unreadable row must give no value at all, not a partial list.
    QVERIFY(!gaveValue);
    // Exactly one message with the expected text: the failure is reported once, not once for each
    // field or row.
    QCOMPARE(prompter.texts(), QStringList{message});
}

// A set practised in the old bank gains a question in the new one: after the
// installation that question's marking counts and brings it to the review.
void StartupTest::questionAddedToAPractisedSetCanBeMarkedAfterTheInstallation()
{
    ProgramFolder folder;
    placePractisedBank(folder, BankFiles::Bank);
    makeFullBank(folder.path(BankFiles::Download), TestSupport::Key, QStringLiteral("new"), NewQuestions);
    writeUserInfo(folder.path(BankFiles::UserInfo), QStringLiteral("1"));

    RecordingPrompter prompter;
    TdmMain dm;
    QVERIFY(!dm.NeedTerminate);
    // Showing set 11 again gives it no rows (it has some); question 5 has its own.
    QVERIFY(Bank::SeedHistoryRows(dm, 11));
    // Marks question 4 with true and question 5 with false. The read below must bring back only
    // question 5, which shows the marking of the added question took effect.
    QVERIFY(Bank::SaveMarking(dm, {{11, {4}, true}, {11, {5}, false}}));
    const auto wrong = Bank::QuestionsOf(dm, QStringLiteral("11"), QStringLiteral("0"), true);
    QVERIFY(wrong);
    QCOMPARE(wrong->size(), 1);
    QCOMPARE(wrong->constFirst().id, QStringLiteral("5"));
    QVERIFY(prompter.messages.isEmpty());
}

QTEST_GUILESS_MAIN(StartupTest)
#include "tst_startup.moc"
