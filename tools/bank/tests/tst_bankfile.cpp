// Encrypted bank files: building, the key, export round trips, atomic replacement,
// the schema's declared types and indexes, and the command-line tool.
#include "BankTestSupport.h"
#include "core/VellumError.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

using namespace VellumBank;

namespace {

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QString dump(const QList<SourceTable> &tables)
{
    QString text;
    for (const SourceTable &t : tables)
        text += QString::fromUtf8(formatSourceTable(t));
    return text;
}

struct CliResult
{
    int exitCode = -1;
    QString out;
    QString err;
};

CliResult runCli(const QStringList &args, const QByteArray &envKey)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("VELLUM_DATABASE_KEY"));
    if (!envKey.isEmpty())
        env.insert(QStringLiteral("VELLUM_DATABASE_KEY"), QString::fromLatin1(envKey));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VELLUM_BANK_EXE), args);
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

class TestBankFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void bankIsUnreadableWithoutTheKey();
    void bankIsUnreadableWithAnotherKey();
    void bankReadsWithTheKey();
    void buildExportBuildGivesTheSameContent();
    void exportOfTheDemoReproducesItsSourceFiles();
    void failedBuildLeavesThePreviousBank();
    void sourceErrorsNameFileAndLine_data();
    void sourceErrorsNameFileAndLine();
    void createRefusesExistingFilesAndBadKeys();
    void openDoesNotCreateMissingFiles();
    void integerColumnsAreDeclaredInteger_data();
    void integerColumnsAreDeclaredInteger();
    void tableShapesTheProgramRelies();
    void programStatementsUseIndexes_data();
    void programStatementsUseIndexes();
    void cliBuildsInspectsAndExportsWithoutShowingTheKey();
    void cliRefusesAWrongKeyClearly();
    void cliTakesTheKeyFromTheSettingsFile();
    void shippedDemoBankMatchesItsSources();

private:
    QTemporaryDir m_dir;
    QString m_demo;
};

void TestBankFile::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_demo = m_dir.filePath(QStringLiteral("demo.db"));
    buildBank(demoSourceDir(), m_demo, TestKey);
    QVERIFY(QFileInfo(m_demo).size() > 0);
}

void TestBankFile::bankIsUnreadableWithoutTheKey()
{
    // Plain SQLite access, no key call at all.
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(m_demo).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    const int rc = sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
    QCOMPARE(rc, SQLITE_NOTADB);
    QCOMPARE(rc, 26);
    sqlite3_close(db);

    // Nor does the file carry any of its text in the clear.
    QFile f(m_demo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray raw = f.readAll();
    QVERIFY(!raw.startsWith("SQLite format 3"));
    QVERIFY(!raw.contains("CategoryInfo"));
    QVERIFY(!raw.contains(QStringLiteral("医学英语考试学习系统").toUtf8()));
}

void TestBankFile::bankIsUnreadableWithAnotherKey()
{
    try {
        openBank(m_demo, OtherKey);
        QFAIL("the bank opened with another key");
    } catch (const VellumError &e) {
        QVERIFY2(e.message().contains(QLatin1String("file is encrypted or is not a database")), qPrintable(e.message()));
        QVERIFY(!e.message().contains(QString::fromLatin1(OtherKey)));
    }
}

void TestBankFile::bankReadsWithTheKey()
{
    auto db = openBank(m_demo, TestKey);
    QCOMPARE(countOf(*db, QStringLiteral("select count(*) from categoryinfo where pid=0")), 9);
    QCOMPARE(rowsOf(*db, QStringLiteral("select ParamDesc from paramconfig where ParamKey=5")),
             QStringList{QStringLiteral("医学英语考试学习系统")});
    // The start-up test write of the program runs and changes nothing.
    const QStringList before = rowsOf(*db, QStringLiteral("select * from ParamConfig order by id"));
    db->beginTransaction();
    db->execSQL(QStringLiteral("update paramconfig set paramvalue='Test' where id=-1"));
    db->commit();
    QCOMPARE(rowsOf(*db, QStringLiteral("select * from ParamConfig order by id")), before);
}

void TestBankFile::buildExportBuildGivesTheSameContent()
{
    const QString exported = m_dir.filePath(QStringLiteral("export1"));
    exportBank(m_demo, TestKey, exported);
    const QString rebuilt = m_dir.filePath(QStringLiteral("rebuilt.db"));
    buildBank(exported, rebuilt, OtherKey);

    auto a = openBank(m_demo, TestKey);
    auto b = openBank(rebuilt, OtherKey);
    const QList<SourceTable> tablesA = readBank(*a);
    const QList<SourceTable> tablesB = readBank(*b);
    QCOMPARE(tablesA.size(), tablesB.size());
    for (int i = 0; i < tablesA.size(); ++i) {
        QCOMPARE(tablesA.at(i).name, tablesB.at(i).name);
        QCOMPARE(tablesA.at(i).records.size(), tablesB.at(i).records.size());
    }
    QCOMPARE(dump(tablesB), dump(tablesA));
    // Stored types survive too (an integer stays an integer, text stays text).
    const QString typesSql = QStringLiteral("select typeof(CategoryID), typeof(OrderIndex), typeof(Remark) from CategoryInfo order by CategoryID");
    QCOMPARE(rowsOf(*b, typesSql), rowsOf(*a, typesSql));
    QCOMPARE(rowsOf(*b, typesSql).first(), QStringLiteral("integer|text|text"));
}

void TestBankFile::exportOfTheDemoReproducesItsSourceFiles()
{
    const QString exported = m_dir.filePath(QStringLiteral("export2"));
    exportBank(m_demo, TestKey, exported);
    const QDir sources(demoSourceDir());
    const QStringList names = sources.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    QCOMPARE(QDir(exported).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name), names);
    for (const QString &name : names) {
        QFile a(sources.filePath(name));
        QFile b(QDir(exported).filePath(name));
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QVERIFY2(a.readAll() == b.readAll(), qPrintable(name + QStringLiteral(" differs from its export")));
    }
}

void TestBankFile::failedBuildLeavesThePreviousBank()
{
    const QString target = m_dir.filePath(QStringLiteral("keep.db"));
    buildBank(demoSourceDir(), target, TestKey);
    const QByteArray before = fileHash(target);

    QTemporaryDir broken;
    QFile f(broken.filePath(QStringLiteral("CategoryInfo.txt")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("CategoryID: 1\npid: 0\n\nCategoryID: 1\npid: 0\n"); // duplicate key
    f.close();
    QVERIFY_THROWS_EXCEPTION(VellumError, buildBank(broken.path(), target, TestKey));

    QCOMPARE(fileHash(target), before);
    const QStringList leftovers = QDir(m_dir.path()).entryList({QStringLiteral("keep.db*")}, QDir::Files);
    QCOMPARE(leftovers, QStringList{QStringLiteral("keep.db")});
    auto db = openBank(target, TestKey);
    QCOMPARE(countOf(*db, QStringLiteral("select count(*) from CategoryInfo where pid=0")), 9);
}

void TestBankFile::sourceErrorsNameFileAndLine_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("text in an integer column") << QStringLiteral("Words.txt")
                                               << QByteArray("WordID: 1\nWord: a\ncategoryid: 5\n\nWordID: x2\nWord: b\ncategoryid: 5\n")
                                               << QStringLiteral("Words.txt:5: Words.WordID takes a whole number");
    QTest::newRow("unknown column") << QStringLiteral("ParamConfig.txt") << QByteArray("id: 1\nParamKey: 5\nColour: red\n")
                                    << QStringLiteral("ParamConfig.txt:1: table ParamConfig has no column Colour");
    QTest::newRow("unknown table") << QStringLiteral("Nonsense.txt") << QByteArray("a: 1\n")
                                   << QStringLiteral("the schema has no table Nonsense");
    QTest::newRow("id -1 refused") << QStringLiteral("ParamConfig.txt") << QByteArray("id: -1\nParamKey: 5\n")
                                   << QStringLiteral("ParamConfig.txt:1:");
}

void TestBankFile::sourceErrorsNameFileAndLine()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    QTemporaryDir src;
    QFile f(src.filePath(file));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    const QString target = src.filePath(QStringLiteral("out.db"));
    try {
        buildBank(src.path(), target, TestKey);
        QFAIL("the bad source was accepted");
    } catch (const VellumError &e) {
        QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
    }
    QVERIFY(!QFileInfo::exists(target));
}

void TestBankFile::createRefusesExistingFilesAndBadKeys()
{
    const QString path = m_dir.filePath(QStringLiteral("fresh.db"));
    createBank(path, TestKey);
    auto db = openBank(path, TestKey);
    QCOMPARE(tableNames(*db),
             (QStringList{QStringLiteral("CategoryInfo"), QStringLiteral("CategoryDetail"), QStringLiteral("CategoryType"),
                          QStringLiteral("MedicalInfo"), QStringLiteral("MedicalOPHistory"), QStringLiteral("ClassHead"),
                          QStringLiteral("Words"), QStringLiteral("studyplan"), QStringLiteral("testinfo"),
                          QStringLiteral("ParamConfig")}));
    QCOMPARE(countOf(*db, QStringLiteral("select count(*) from CategoryInfo")), 0);
    db.reset();

    QVERIFY_THROWS_EXCEPTION(VellumError, createBank(path, TestKey));
    const QString other = m_dir.filePath(QStringLiteral("short-key.db"));
    QVERIFY_THROWS_EXCEPTION(VellumError, createBank(other, QByteArrayLiteral("too-short")));
    QVERIFY_THROWS_EXCEPTION(VellumError, createBank(other, QByteArray()));
    QVERIFY(!QFileInfo::exists(other));
}

void TestBankFile::openDoesNotCreateMissingFiles()
{
    const QString path = m_dir.filePath(QStringLiteral("missing.db"));
    QVERIFY_THROWS_EXCEPTION(VellumError, openBank(path, TestKey));
    QVERIFY(!QFileInfo::exists(path));
}

void TestBankFile::integerColumnsAreDeclaredInteger_data()
{
    // Every column the program reads with its integer reader, and the identifier
    // columns it splices into statements.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    const QList<QPair<const char *, const char *>> columns = {
        {"CategoryInfo", "CategoryID"},   {"CategoryInfo", "pid"},          {"CategoryDetail", "CategoryID"},
        {"CategoryDetail", "CategoryTypeID"}, {"CategoryDetail", "SubCategory"}, {"CategoryType", "CategoryTypeID"},
        {"CategoryType", "OrderIndex"},   {"MedicalInfo", "MedicalID"},     {"MedicalInfo", "SubCategory"},
        {"MedicalInfo", "AnswerCount"},   {"MedicalInfo", "OrderIndex"},    {"MedicalOPHistory", "MedicalID"},
        {"MedicalOPHistory", "SubCategory"}, {"MedicalOPHistory", "YD"},    {"MedicalOPHistory", "WD"},
        {"MedicalOPHistory", "CD"},       {"MedicalOPHistory", "Ext1"},     {"MedicalOPHistory", "Ext2"},
        {"ClassHead", "CategoryID"},      {"Words", "WordID"},              {"Words", "categoryid"},
        {"studyplan", "StudyPlanID"},     {"studyplan", "IsEnd"},           {"ParamConfig", "id"},
        {"ParamConfig", "ParamKey"}};
    for (const auto &c : columns)
        QTest::addRow("%s.%s", c.first, c.second) << QString::fromLatin1(c.first) << QString::fromLatin1(c.second);
}

void TestBankFile::integerColumnsAreDeclaredInteger()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    auto db = openBank(m_demo, TestKey);
    QStringList declared;
    for (const QString &row : rowsOf(*db, QStringLiteral("PRAGMA table_info(%1)").arg(table))) {
        if (row.section(QLatin1Char('|'), 1, 1) == column)
            declared << row.section(QLatin1Char('|'), 2, 2);
    }
    QCOMPARE(declared, QStringList{QStringLiteral("INTEGER")});
    // And the reader sees that declared type through a query.
    TSQLiteTable t = db->getTable(QStringLiteral("select \"%1\" from \"%2\" limit 1").arg(column, table));
    QCOMPARE(t.fieldType(0), QStringLiteral("INTEGER"));
}

void TestBankFile::tableShapesTheProgramRelies()
{
    auto db = openBank(m_demo, TestKey);
    auto columnsOf = [&](const QString &table) {
        QStringList names;
        for (const QString &row : rowsOf(*db, QStringLiteral("PRAGMA table_info(%1)").arg(table)))
            names << row.section(QLatin1Char('|'), 1, 1);
        return names;
    };
    QCOMPARE(columnsOf(QStringLiteral("MedicalOPHistory")),
             (QStringList{QStringLiteral("MedicalID"), QStringLiteral("SubCategory"), QStringLiteral("YD"), QStringLiteral("WD"),
                          QStringLiteral("CD"), QStringLiteral("Ext1"), QStringLiteral("Ext2")}));
    QVERIFY(!columnsOf(QStringLiteral("CategoryDetail")).contains(QStringLiteral("OrderIndex")));
    QVERIFY(columnsOf(QStringLiteral("CategoryType")).contains(QStringLiteral("OrderIndex")));
    QVERIFY(!columnsOf(QStringLiteral("CategoryType")).contains(QStringLiteral("CategoryID")));
    for (const char *letter : {"A", "B", "C", "D", "E"})
        QVERIFY(columnsOf(QStringLiteral("MedicalInfo")).contains(QString::fromLatin1(letter)));

    // History rows go in without a column list.
    db->execSQL(QStringLiteral("insert into MedicalOPHistory values (1, 2, 0, 0, 0, 0, 0)"));
    QCOMPARE(countOf(*db, QStringLiteral("select count(*) from MedicalOPHistory")), 1);
    db->execSQL(QStringLiteral("delete from MedicalOPHistory"));

    // The word lookup is an exact, case-sensitive match.
    QCOMPARE(countOf(*db, QStringLiteral("select count(*) from Words where Word='Asthma'")), 0);
    QCOMPARE(countOf(*db, QStringLiteral("select count(*) from Words where Word='asthma'")), 1);
}

void TestBankFile::programStatementsUseIndexes_data()
{
    // Statements the program runs, with ids from the demo bank, and the table that
    // must be searched through an index rather than scanned.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("table");
    QTest::newRow("groups of a module") << QStringLiteral("select * from CategoryInfo where pid=3 order by CategoryID asc") << QStringLiteral("CategoryInfo");
    QTest::newRow("sets of a chapter") << QStringLiteral("select A.*,B.CategoryTypeText from  CategoryDetail A,CategoryType B Where A.CategoryTypeID=B.CategoryTypeID And A.CategoryID=311") << QStringLiteral("CategoryDetail");
    QTest::newRow("questions by id") << QStringLiteral("select * from MedicalInfo where SubCategory=31101 order by MedicalID") << QStringLiteral("MedicalInfo");
    QTest::newRow("questions by order") << QStringLiteral("select * from MedicalInfo where SubCategory=21101 order by OrderIndex") << QStringLiteral("MedicalInfo");
    QTest::newRow("lecture texts") << QStringLiteral("select * from ClassHead where CategoryID=211") << QStringLiteral("ClassHead");
    QTest::newRow("exam sections") << QStringLiteral(" select distinct CategoryID,A.CategoryTypeID As CategoryTypeID,B.CategoryTypeText As CategoryTypeText  from  CategoryDetail A,CategoryType B  Where A.CategoryTypeID=B.CategoryTypeID And A.CategoryID=411 order by OrderIndex") << QStringLiteral("CategoryDetail");
    QTest::newRow("sets of a section") << QStringLiteral("select A.* from  CategoryDetail A Where A.CategoryTypeID=4 And A.CategoryID=411") << QStringLiteral("CategoryDetail");
    QTest::newRow("history of a set") << QStringLiteral("select count(*) from MedicalOPHistory where SubCategory=31101") << QStringLiteral("MedicalOPHistory");
    QTest::newRow("wrong answers of a set") << QStringLiteral("select * from MedicalInfo where SubCategory=31101 and MedicalID in (select MedicalID From MedicalOPHistory B Where B.SubCategory=31101 and Ext2 In (2)) order by MedicalID") << QStringLiteral("MedicalInfo");
    QTest::newRow("word lookup") << QStringLiteral("select * from Words where Word='asthma' limit 1") << QStringLiteral("Words");
    QTest::newRow("letter page") << QStringLiteral("Select * from Words Where categoryid=51 and Word Like 'A%' Limit 0 , 24 ") << QStringLiteral("Words");
    QTest::newRow("quiz meanings") << QStringLiteral("select *from (select explain As A from words where wordid=1 ) As A, (select explain As B from words where wordid=2 ) As B") << QStringLiteral("Words");
    QTest::newRow("parameter") << QStringLiteral("select * from paramconfig where ParamKey=5") << QStringLiteral("ParamConfig");
    QTest::newRow("information page") << QStringLiteral("select * from testinfo where infoid='1'") << QStringLiteral("testinfo");
}

void TestBankFile::programStatementsUseIndexes()
{
    QFETCH(QString, sql);
    QFETCH(QString, table);
    auto db = openBank(m_demo, TestKey);
    db->getTable(sql); // runs unchanged
    const QStringList plan = rowsOf(*db, QStringLiteral("explain query plan ") + sql);
    const QRegularExpression scan(QStringLiteral("SCAN TABLE %1( AS \\w+)?$").arg(table), QRegularExpression::CaseInsensitiveOption);
    for (const QString &step : plan)
        QVERIFY2(!scan.match(step).hasMatch(), qPrintable(plan.join(QStringLiteral(" / "))));
}

void TestBankFile::cliBuildsInspectsAndExportsWithoutShowingTheKey()
{
    const QString bank = m_dir.filePath(QStringLiteral("cli.db"));
    const CliResult built = runCli({QStringLiteral("build"), demoSourceDir(), bank}, TestKey);
    QCOMPARE(built.exitCode, 0);
    auto db = openBank(bank, TestKey);
    QCOMPARE(countOf(*db, QStringLiteral("select count(*) from Words")), countOf(*openBank(m_demo, TestKey), QStringLiteral("select count(*) from Words")));
    db.reset();

    const CliResult inspected = runCli({QStringLiteral("inspect"), bank}, TestKey);
    QCOMPARE(inspected.exitCode, 0);
    QVERIFY2(QRegularExpression(QStringLiteral("^CategoryInfo\\s+35$"), QRegularExpression::MultilineOption).match(inspected.out).hasMatch(),
             qPrintable(inspected.out));
    QVERIFY(QRegularExpression(QStringLiteral("^MedicalOPHistory\\s+0$"), QRegularExpression::MultilineOption).match(inspected.out).hasMatch());

    const QString out = m_dir.filePath(QStringLiteral("cli-export"));
    const CliResult exported = runCli({QStringLiteral("export"), bank, out}, TestKey);
    QCOMPARE(exported.exitCode, 0);
    QVERIFY(QFileInfo::exists(QDir(out).filePath(QStringLiteral("Words.txt"))));

    for (const CliResult &r : {built, inspected, exported}) {
        QVERIFY(!r.out.contains(QString::fromLatin1(TestKey)));
        QVERIFY(!r.err.contains(QString::fromLatin1(TestKey)));
    }
}

void TestBankFile::cliRefusesAWrongKeyClearly()
{
    const CliResult r = runCli({QStringLiteral("inspect"), m_demo}, OtherKey);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QLatin1String("file is encrypted or is not a database")), qPrintable(r.err));
    QVERIFY(!r.err.contains(QString::fromLatin1(OtherKey)));
    QVERIFY(r.out.isEmpty());

    const CliResult bad = runCli({QStringLiteral("inspect"), m_demo}, QByteArrayLiteral("short"));
    QCOMPARE(bad.exitCode, 1);
    QVERIFY(bad.err.contains(QLatin1String("VELLUM_DATABASE_KEY")));
    QVERIFY(!bad.err.contains(QLatin1String("short")));

    const CliResult usage = runCli({QStringLiteral("inspect")}, TestKey);
    QCOMPARE(usage.exitCode, 2);
}

void TestBankFile::cliTakesTheKeyFromTheSettingsFile()
{
    const QString ini = m_dir.filePath(QStringLiteral("vellum.ini"));
    QFile f(ini);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Database]\nDatabaseKey=" + TestKey + "\n");
    f.close();
    const CliResult r = runCli({QStringLiteral("inspect"), m_demo, QStringLiteral("--settings"), ini}, QByteArray());
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.contains(QLatin1String("ParamConfig")));
    QVERIFY(!r.out.contains(QString::fromLatin1(TestKey)));

    // The environment wins over the file.
    const CliResult overridden = runCli({QStringLiteral("inspect"), m_demo, QStringLiteral("--settings"), ini}, OtherKey);
    QCOMPARE(overridden.exitCode, 1);
    QVERIFY(overridden.err.contains(QLatin1String("file is encrypted or is not a database")));
}

void TestBankFile::shippedDemoBankMatchesItsSources()
{
    const QString shipped = QStringLiteral(VELLUM_DEMO_BANK_FILE);
    if (!QFileInfo::exists(shipped))
        QSKIP("the demo_bank target has not been built");
    const QByteArray key = resolveDatabaseKey(QStringLiteral(VELLUM_BANK_SETTINGS));
    auto shippedDb = openBank(shipped, key);
    auto fresh = openBank(m_demo, TestKey);
    // The program writes history, plan marks and the exam date into its bank; the
    // rest must be what the sources say.
    QList<SourceTable> a = readBank(*shippedDb);
    QList<SourceTable> b = readBank(*fresh);
    auto content = [](QList<SourceTable> tables) {
        tables.removeIf([](const SourceTable &t) {
            return t.name == QLatin1String("MedicalOPHistory") || t.name == QLatin1String("studyplan") || t.name == QLatin1String("ParamConfig");
        });
        return dump(tables);
    };
    QCOMPARE(content(a), content(b));
}

QTEST_GUILESS_MAIN(TestBankFile)
#include "tst_bankfile.moc"
