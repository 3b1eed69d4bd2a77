// Start-up of the data module on real encrypted banks: the upgrade state machine
// of UserInfo.Dat, the failure path and the loading of the global parameters.

#include "BankFixture.h"
#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "TestSupport.h"

#include <QDate>
#include <QFile>
#include <QSettings>
#include <QtTest>

using namespace BankFixture;
using TestSupport::ProgramFolder;

namespace {

const QString UpgradeFailed = QStringLiteral("升级失败，程序将自动关闭，恢复到上次正确配置！");

QString todaysLog(const ProgramFolder &folder)
{
    return TestSupport::readText(
        folder.path(QStringLiteral("log/") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log")));
}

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
    TSQLiteDatabase db(folder.path(BankFiles::Bank), TestSupport::Key);
    const TSQLiteTable t = db.getTable(QStringLiteral("select ParamValue from paramconfig where ParamKey=5"));
    return GetFieldStr(t, QStringLiteral("ParamValue")).mid(5);
}

enum Download { Missing, Good, WrongKey, NotABank };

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

class StartupTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        GlobaParam = RDGlobaParam{};
        WebServiceParam = RDWebService{};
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
};

void StartupTest::startSettlesUpgradeStateAndOpensBank_data()
{
    QTest::addColumn<QString>("state");       // NeedUpdate written before the start; empty: no UserInfo.Dat
    QTest::addColumn<QString>("bank");        // tag of the current bank; "bad": opens with another key
    QTest::addColumn<QString>("backup");      // tag of Data/MedicalDB EN.DB.BAK; empty: none
    QTest::addColumn<bool>("download");       // a good Data/UPGradeDB.BAK tagged "new"
    QTest::addColumn<QString>("expectedBank");

    QTest::newRow("no UserInfo.Dat: state 0, nothing moved") << QString() << "old" << QString() << false << "old";
    QTest::newRow("state 0 written: opens the bank") << "0" << "old" << QString() << false << "old";
    QTest::newRow("state 1, good download: installed") << "1" << "old" << QString() << true << "new";
    QTest::newRow("state 0 with leftover backup: backup deleted") << QString() << "old" << "older" << false << "old";
    QTest::newRow("state 2 with backup: previous bank back") << "2" << "bad" << "old" << false << "old";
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

    TdmMain dm;

    QCOMPARE(prompter.messages, (QList<QPair<QString, QString>>{}));
    QVERIFY(!dm.NeedTerminate);
    QVERIFY(dm.SQLiteDB);
    QCOMPARE(bankTag(folder), expectedBank);
    // Parameters come from the bank now in place.
    QCOMPARE(GlobaParam.AppTitle, QStringLiteral("Title ") + expectedBank);
    QCOMPARE(GlobaParam.ItemType, QStringLiteral("Item-") + expectedBank);
    QCOMPARE(GlobaParam.UpgradeURL, QStringLiteral("http://127.0.0.1/") + expectedBank + QStringLiteral(".db"));
    QCOMPARE(WebServiceParam.Port, QStringLiteral("Port-") + expectedBank);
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
    QTest::addColumn<int>("download");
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
        TdmMain dm;
        QVERIFY(dm.NeedTerminate);
        QCOMPARE(prompter.messages, (QList<QPair<QString, QString>>{{QString(), UpgradeFailed}}));
        const QString log = todaysLog(folder);
        QVERIFY2(log.contains(logged), qPrintable(log));
        if (download == Missing)
            QVERIFY(!exists(folder, BankFiles::Bank));
        QVERIFY(!log.contains(QString::fromLatin1(TestSupport::Key)));
        QCOMPARE(upgradeState(folder), QStringLiteral("2"));
        QVERIFY(exists(folder, BankFiles::Backup));
        QVERIFY(!exists(folder, BankFiles::Download));
        // Nothing was loaded from the failed bank.
        QCOMPARE(GlobaParam.AppTitle, QString());
        QCOMPARE(GlobaParam.MType, QString());
    }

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
    QTest::addColumn<QString>("expectedStart"); // start of the message shown
    QTest::addColumn<QString>("expectedPart");  // and a part of it

    QTest::newRow("state 0, bank with another key") << QString() << "wrong key" << "Error executing SQL.\nError [26]: "
                                                    << "file is encrypted or is not a database";
    QTest::newRow("state 0, not a bank") << QString() << "not a bank" << "Error executing SQL.\nError [1]: "
                                         << "\"update paramconfig set paramvalue='Test' where id=-1\": no such table: paramconfig";
    QTest::newRow("state 0, key setting too short") << QString() << "short key" << "The database key from "
                                                    << "is missing or is not 21 printable ASCII characters";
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
    QVERIFY(!shown.contains(QString::fromLatin1(TestSupport::Key)));
    QVERIFY(!shown.contains(QString::fromLatin1(shortKey)));
    // The log holds the same message, and no key.
    const QString log = todaysLog(folder);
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
    QVERIFY(QDir(folder.path(QStringLiteral("log"))).removeRecursively());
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
    QTest::addColumn<int>("missingKey");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("titleLoaded");
    QTest::addColumn<bool>("upgradeUrlLoaded");
    QTest::addColumn<bool>("webLoaded");

    QTest::newRow("all rows") << 0 << QStringList{} << true << true << true;
    QTest::newRow("no key 18: UpgradeURL empty, web service loaded") << 18 << QStringList{} << true << false << true;
    QTest::newRow("no key 5: one message, nothing loaded")
        << 5 << QStringList{QStringLiteral("Field ParamDesc Not found. Empty dataset")} << false << false << false;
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

QTEST_GUILESS_MAIN(StartupTest)
#include "tst_startup.moc"
