// Where the program's files live: the portable program folder against an
// installation whose learner's files sit in the user's folders, the first-start
// copy of the shipped demo, and an upgrade that replaces the learner's bank only.

#include "BankFixture.h"
#include "TestSupport.h"
#include "core/AppSettings.h"
#include "core/DataLocation.h"
#include "core/GlobaUnit.h"
#include "core/MainDm.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

using namespace BankFixture;

namespace {

// QDir().mkpath runs first, so a path inside a data or config folder that does not exist yet can
// still be written. A failing QVERIFY or QCOMPARE here returns from this helper only, but the
// running test is still marked failed.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file that cannot be opened reads as an empty array, so a missing file never equals any
// non-empty expected content.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A prefix with an installed program (bin/, share/vellum/ with a demo bank and
// settings) and an empty home with its data and configuration folders.
struct Installation
{
    // Every folder of the case lies under this one temporary folder, which is removed with it when
    // the Installation goes out of scope.
    QTemporaryDir root;
    QString prefix() const { return root.filePath(QStringLiteral("prefix")); }
    QString bin() const { return root.filePath(QStringLiteral("prefix/bin")); }
    QString share() const { return root.filePath(QStringLiteral("prefix/share/vellum")); }
    // The constructor creates neither data() nor config(), so seeding has to create them itself.
    QString data() const { return root.filePath(QStringLiteral("home/.local/share/vellum")); }
    QString config() const { return root.filePath(QStringLiteral("home/.config/vellum")); }

    // Creates the shipped side only: a demo bank tagged "demo" and a vellum.ini holding the test
    // key, which are what seeding copies into the home folders.
    Installation()
    {
        QDir().mkpath(bin());
        QDir().mkpath(share() + QStringLiteral("/images/Template"));
        QDir().mkpath(share() + QStringLiteral("/Data"));
        makeBank(QDir(share()).filePath(BankFiles::Bank), TestSupport::Key, QStringLiteral("demo"));
        // QSettings writes its file when it is destroyed at the end of the constructor, so the
        // file is on disk before any test reads it.
        QSettings settings(QDir(share()).filePath(QStringLiteral("vellum.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Database/DatabaseKey"), QString::fromLatin1(TestSupport::Key));
    }

    // The share folder is given through bin/../share/vellum, not in canonical form, which is why
    // the checks on the program folder compare canonicalFilePath and not the strings.
    DataLocation::Inputs inputs(const QString &option = QString()) const
    {
        return DataLocation::Inputs{option, bin(), bin() + QStringLiteral("/../share/vellum"), data(), config()};
    }

    // The decision with no --program-dir option, as an ordinary start of an installed program
    // would make it.
    DataLocation::Folders folders() const { return DataLocation::Decide(inputs()); }
};

// Drops the first five characters of the stored value and returns the rest, which the tests
// compare with the tag given to makeBank ("demo", "new").
QString bankTagAt(const QString &file)
{
    TSQLiteDatabase db(file, TestSupport::Key);
    const TSQLiteTable t = db.getTable(QStringLiteral("select ParamValue from paramconfig where ParamKey=5"));
    return GetFieldStr(t, QStringLiteral("ParamValue")).mid(5);
}

} // namespace

class DataLocationTest : public QObject
{
    Q_OBJECT

private slots:
    // Each case starts from fresh global parameters and with VELLUM_DATABASE_KEY cleared, so
    // nothing set by an earlier case or by the environment running the tests carries into it.
    void init()
    {
        GlobaParam = RDGlobaParam{};
        qunsetenv("VELLUM_DATABASE_KEY");
    }

    void decide_data();
    void decide();
    void firstStartCopiesDemoAndSettings();
    void seedNeverReplacesTheLearnersFiles_data();
    void seedNeverReplacesTheLearnersFiles();
    void missingShippedBankLeavesNoPartialCopy();
    void applyPointsFilesAtUserFoldersAndPortableUndoesIt();
    void upgradeReplacesOnlyTheUsersBank();
};

// The rows set the order of precedence: --program-dir first, then a Data/ beside the executable,
// then the installed share folder; with none of them the executable's folder is chosen anyway.
void DataLocationTest::decide_data()
{
    QTest::addColumn<bool>("option");       // --program-dir given (a folder of its own)
    QTest::addColumn<bool>("dataBesideExe"); // the executable's folder holds Data/
    QTest::addColumn<bool>("shareExists");   // the prefix holds share/vellum/
    QTest::addColumn<QString>("expected");   // "option", "exe" (portable) or "installed"

    QTest::newRow("installed: no Data/ beside, share present") << false << false << true << "installed";
    QTest::newRow("program folder beside the executable wins") << false << true << true << "exe";
    QTest::newRow("--program-dir wins over an installation") << true << false << true << "option";
    QTest::newRow("--program-dir wins over Data/ beside") << true << true << false << "option";
    QTest::newRow("neither: the executable's folder (start reports what is missing)") << false << false << false << "exe";
}

void DataLocationTest::decide()
{
    QFETCH(bool, option);
    QFETCH(bool, dataBesideExe);
    QFETCH(bool, shareExists);
    QFETCH(QString, expected);

    // Every row starts from a full installation; the row then removes share/ or adds bin/Data as
    // its flags ask.
    Installation inst;
    if (!shareExists)
        QVERIFY(QDir(inst.share()).removeRecursively());
    if (dataBesideExe)
        QVERIFY(QDir().mkpath(inst.bin() + QStringLiteral("/Data")));
    // The portable folder exists in every row, so its mere existence never picks it; only handing
    // it in as the option does.
    const QString optionDir = inst.root.filePath(QStringLiteral("portable"));
    QDir().mkpath(optionDir);

    const DataLocation::Folders f = DataLocation::Decide(inst.inputs(option ? optionDir : QString()));
    if (expected == QLatin1String("installed")) {
        QVERIFY(f.installed);
        QCOMPARE(QFileInfo(f.program).canonicalFilePath(), QFileInfo(inst.share()).canonicalFilePath());
        QCOMPARE(f.data, inst.data());
        QCOMPARE(f.config, inst.config());
    } else {
        const QString dir = expected == QLatin1String("option") ? optionDir : inst.bin();
        QVERIFY(!f.installed);
        QCOMPARE(f.program, dir);
        QCOMPARE(f.data, dir);
        QCOMPARE(f.config, dir);
    }
}

void DataLocationTest::firstStartCopiesDemoAndSettings()
{
    Installation inst;
    const QString shippedBank = QDir(inst.share()).filePath(BankFiles::Bank);
    const QByteArray demo = readBytes(shippedBank);
    // Installed files belong to root and are read-only for the learner.
    QVERIFY(QFile::setPermissions(shippedBank, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));

    const DataLocation::Folders f = inst.folders();
    QVERIFY(f.installed);
    // An empty string from SeedUserFolders means success; an error comes back as its text.
    QCOMPARE(DataLocation::SeedUserFolders(f), QString());

    const QString bank = QDir(inst.data()).filePath(BankFiles::Bank);
    QCOMPARE(readBytes(bank), demo);
    QVERIFY(QFileInfo(bank).isWritable());
    QCOMPARE(readBytes(inst.config() + QStringLiteral("/vellum.ini")),
             readBytes(inst.share() + QStringLiteral("/vellum.ini")));
    // Exactly one file appears in the learner's Data/, so no temporary or partial copy is left
    // beside the bank.
    QCOMPARE(QDir(inst.data() + QStringLiteral("/Data")).entryList(QDir::Files), QStringList{QStringLiteral("MedicalDB EN.DB")});
    // The shipped bank is still byte for byte as it was: seeding only reads it.
    QCOMPARE(readBytes(shippedBank), demo);
}

// A bank, an upgrade backup or a waiting download each keeps the demo out; only a state file, with
// none of these beside it, lets the demo be copied.
void DataLocationTest::seedNeverReplacesTheLearnersFiles_data()
{
    QTest::addColumn<QString>("present"); // the learner's file in the data folder before the start
    QTest::addColumn<bool>("demoCopied");

    QTest::newRow("the learner's bank stays") << BankFiles::Bank << false;
    QTest::newRow("backup of an upgrade cut short: no demo in its place") << BankFiles::Backup << false;
    QTest::newRow("downloaded bank waiting: no demo in its place") << BankFiles::Download << false;
    QTest::newRow("only a state file: the demo is copied") << BankFiles::UserInfo << true;
}

void DataLocationTest::seedNeverReplacesTheLearnersFiles()
{
    QFETCH(QString, present);
    QFETCH(bool, demoCopied);

    Installation inst;
    const QByteArray mine("the learner's own file");
    // The learner's file and settings are plain bytes, so any rewrite of them, not only a
    // replacement, fails the comparisons below.
    writeBytes(QDir(inst.data()).filePath(present), mine);
    const QByteArray mySettings("[Database]\nDatabaseKey=Learners-Own-Key-2027\n");
    writeBytes(inst.config() + QStringLiteral("/vellum.ini"), mySettings);

    QCOMPARE(DataLocation::SeedUserFolders(inst.folders()), QString());
    QCOMPARE(readBytes(QDir(inst.data()).filePath(present)), mine);
    QCOMPARE(readBytes(inst.config() + QStringLiteral("/vellum.ini")), mySettings);
    const QString bank = QDir(inst.data()).filePath(BankFiles::Bank);
    if (demoCopied)
        QCOMPARE(bankTagAt(bank), QStringLiteral("demo"));
    else if (present != BankFiles::Bank)
        QVERIFY(!QFile::exists(bank));
}

// With the shipped bank missing, the error has to name the missing file, and the learner's Data/
// has to stay empty.
void DataLocationTest::missingShippedBankLeavesNoPartialCopy()
{
    Installation inst;
    QVERIFY(QFile::remove(QDir(inst.share()).filePath(BankFiles::Bank)));
    const QString error = DataLocation::SeedUserFolders(inst.folders());
    QVERIFY2(error.contains(QStringLiteral("MedicalDB EN.DB")), qPrintable(error));
    QCOMPARE(QDir(inst.data() + QStringLiteral("/Data")).entryList(QDir::Files), QStringList{});

    // A data folder the learner cannot write: the error names it, nothing is left.
    if (geteuid() == 0)
        return; // root writes anywhere; the case above already failed the copy
    // The data folder is made readable and enterable but not writable for its owner, so the copy
    // has to fail there.
    Installation locked;
    QDir().mkpath(locked.data());
    QVERIFY(QFile::setPermissions(locked.data(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QString lockedError = DataLocation::SeedUserFolders(locked.folders());
    // Write permission is given back before any check, so a failing check still leaves a tree the
    // QTemporaryDir can remove.
    QFile::setPermissions(locked.data(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!lockedError.isEmpty());
    QVERIFY(!QFile::exists(QDir(locked.data()).filePath(BankFiles::Bank)));
}

// After Apply every path the program asks for points into the home folders, and the log goes to
// the data folder, never into share/.
void DataLocationTest::applyPointsFilesAtUserFoldersAndPortableUndoesIt()
{
    Installation inst;
    const DataLocation::Folders f = inst.folders();
    QCOMPARE(DataLocation::SeedUserFolders(f), QString());
    DataLocation::Apply(f);

    QCOMPARE(QFileInfo(ProgramDir()).canonicalFilePath(), QFileInfo(inst.share()).canonicalFilePath());
    // DataDir and ConfigDir are compared with a trailing slash, the form in which they are
    // returned.
    QCOMPARE(DataDir(), inst.data() + QLatin1Char('/'));
    QCOMPARE(ConfigDir(), inst.config() + QLatin1Char('/'));
    QCOMPARE(AppSettings::settingsFile(), inst.config() + QStringLiteral("/vellum.ini"));
    QCOMPARE(AppSettings::databaseKey(), TestSupport::Key);
    WriteLog(QStringLiteral("installed entry"));
    // The log's name is built from today's date, so the check finds the file written by the
    // WriteLog call just above.
    const QString logName = QStringLiteral("log/") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log");
    QVERIFY(readBytes(QDir(inst.data()).filePath(logName)).contains("installed entry"));
    QVERIFY(!QFile::exists(QDir(inst.share()).filePath(logName)));

    // Choosing a program folder again puts everything back in it.
    TestSupport::ProgramFolder portable;
    // These checks expect that merely constructing a ProgramFolder brings the data and
    // configuration folders back into the program folder.
    QCOMPARE(DataDir(), ProgramDir());
    QCOMPARE(ConfigDir(), ProgramDir());
    QCOMPARE(AppSettings::settingsFile(), portable.path(QStringLiteral("vellum.ini")));
}

// The data module's start is expected to put the downloaded bank in place of the learner's bank,
// without a message and without touching anything under share/.
void DataLocationTest::upgradeReplacesOnlyTheUsersBank()
{
    Installation inst;
    const QString shippedBank = QDir(inst.share()).filePath(BankFiles::Bank);
    const QByteArray demo = readBytes(shippedBank);
    const DataLocation::Folders f = inst.folders();
    QCOMPARE(DataLocation::SeedUserFolders(f), QString());
    DataLocation::Apply(f);
    // The upgrade window leaves its download and the state file in the data folder.
    makeBank(QDir(inst.data()).filePath(BankFiles::Download), TestSupport::Key, QStringLiteral("new"));
    // The state file is written with the value "1" beside the download, as the upgrade window
    // leaves them.
    writeUserInfo(QDir(inst.data()).filePath(BankFiles::UserInfo), QStringLiteral("1"));

    {
        RecordingPrompter prompter;
        TdmMain dm;
        QVERIFY(!dm.NeedTerminate);
        QVERIFY(prompter.messages.isEmpty());
        // The title comes from the downloaded bank, showing the start opened the new bank and not
        // the old one.
        QCOMPARE(GlobaParam.AppTitle, QStringLiteral("Title new"));
        dm.DataModuleDestroy();
    }
    QCOMPARE(bankTagAt(QDir(inst.data()).filePath(BankFiles::Bank)), QStringLiteral("new"));
    QCOMPARE(readBytes(shippedBank), demo);
    // share/ still holds exactly what the Installation created: no backup, download or state file
    // is left there.
    QCOMPARE(QDir(inst.share()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("Data"), QStringLiteral("images"), QStringLiteral("vellum.ini")}));
    QCOMPARE(QDir(inst.share() + QStringLiteral("/Data")).entryList(QDir::Files), QStringList{QStringLiteral("MedicalDB EN.DB")});
}

// The test runs without a GUI; the .moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_GUILESS_MAIN(DataLocationTest)
#include "tst_datalocation.moc"
