/*
 * Tests the export and import of a learner's progress between two program folders, each built by
 * the bank and learner fixtures. Before each test, init makes a fresh home folder with practised
 * counters, done plans, an exam date and two markings, plus a recording prompter that cleanup
 * requires to be empty. useFolder points the program directory at a folder, and every TdmMain is
 * scoped in braces so that it closes before the folder changes or is read. The tests cover a file
 * round trip with its backups, the counter merge rules, the reader's refusals and where they
 * point, a refused import leaving everything alone, and the JSON and CSV writers.
 */
#include "BankFixture.h"
#include "LearnerFixture.h"
#include "TestSupport.h"
#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/learner/Backups.h"
#include "core/learner/ProgressFiles.h"
#include "core/learner/ProgressTransfer.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace Learner;
using namespace Learner::Transfer;

namespace {

// A fixed UTC instant used for every marking and every ToJson call, so exported times and whole
// JSON texts compare equal between calls.
const QDateTime Morning = QDateTime(QDate(2026, 12, 15), QTime(1, 0), Qt::UTC);

// A program folder with a bank holding questions 101, 102 (set 12) and 201 (set 13)
// and an empty learner file.
void makeComputer(const TestSupport::ProgramFolder &folder, const QString &tag)
{
    // Both computers get the same questions and sets and differ only in the tag, so an import
    // meets the same question ids it was exported with.
    BankFixture::makeFullBank(folder.path(BankFiles::Bank), TestSupport::Key, tag, {{101, 12}, {102, 12}, {201, 13}});
    Create(folder.path(BankFiles::Learner), TestSupport::Key);
}

// Everything of the learner's progress on one computer, as comparable text.
QString everything(const TestSupport::ProgramFolder &folder)
{
    // Rows whose YD, CD and last are all zero are dropped, every copy of them through removeAll,
    // so a chapter that was only shown on one side does not make two folders differ.
    const BankFixture::Progress p = BankFixture::readProgress(folder.path(BankFiles::Bank), TestSupport::Key);
    // A row of zeros is the seed a shown chapter leaves, not progress.
    const QStringList zeros = p.history.filter(QRegularExpression(QStringLiteral("yd=0 cd=0 last=0$")));
    QStringList history = p.history;
    for (const QString &zero : zeros)
        history.removeAll(zero);
    // The '#' keeps history, plans, exam date and events apart, so a row that moves from one part
    // to another still shows as a difference.
    return history.join(u';') + u'#' + p.donePlans.join(u';') + u'#' + p.examDate + u'#'
           + LearnerFixture::events(folder.path(BankFiles::Learner), TestSupport::Key).join(u';');
}

} // namespace

class TestProgressTransfer : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::ProgramFolder> m_home;
    // Collects every message shown during a test; cleanup fails the test if any is left.
    std::unique_ptr<RecordingPrompter> m_prompter;

    // Every TdmMain built after this call works on that folder, so it has to be called before the
    // TdmMain is constructed.
    void useFolder(const TestSupport::ProgramFolder &folder) { SetProgramDir(folder.path()); }

private slots:
    // Done once before all tests, so the study days taken from the fixed instant do not depend on
    // the machine running the tests.
    void initTestCase() { LearnerFixture::useChinaTime(); }

    void init()
    {
        m_prompter = std::make_unique<RecordingPrompter>();
        m_home = std::make_unique<TestSupport::ProgramFolder>();
        makeComputer(*m_home, QStringLiteral("HOME"));
        // Question 101 gets non-zero counters and 102 only zeros, plans 1 and 3 are marked done
        // and an exam date is set; this leads to one changed counter and two marked plans after
        // the import.
        BankFixture::practise(m_home->path(BankFiles::Bank), TestSupport::Key,
                              {QStringLiteral("101, 12, 3, 0, 1, 0, 2"), QStringLiteral("102, 12, 0, 0, 0, 0, 0")}, {1, 3},
                              QStringLiteral("2027/05/20"));
        // Two answers per marking and two markings give the four events the tests count; 999 makes
        // one of them refer to no question.
        MarkingRecord first = LearnerFixture::marking(QStringLiteral("m-1"), Morning, {{101, Outcome::Right}, {102, Outcome::Unanswered}});
        // The answer starts with '=' and holds a comma, quotes and a newline, so the CSV check
        // covers each quoting case at once.
        first.events[0].answer = QStringLiteral("=1+1, \"quoted\"\nnext line");
        // Question 999 is no longer in any bank.
        LearnerFixture::record(m_home->path(BankFiles::Learner), TestSupport::Key,
                               {first, LearnerFixture::marking(QStringLiteral("m-2"), Morning.addSecs(600), {{101, Outcome::Wrong}, {999, Outcome::Right}})});
    }
    void cleanup()
    {
        // The prompter's texts go into the failure message, so an unexpected prompt is visible in
        // the test log.
        QVERIFY2(m_prompter->messages.isEmpty(), qPrintable(m_prompter->texts().join(u'\n')));
        m_prompter.reset();
        m_home.reset();
    }

    // Export on one computer, import on another: the same progress, the answers
    // of a question the bank lacks kept and reported; importing again changes
    // nothing and says so; a backup set was written before each import.
    void exportImport_roundTripAndDoubleImport()
    {
        const QString file = m_home->path(QStringLiteral("progress.json"));
        useFolder(*m_home);
        {
            TdmMain dm;
            QVERIFY(!dm.NeedTerminate);
            // An empty string means success; the CSV written beside the JSON is checked only after
            // dm has closed.
            QCOMPARE(ExportToFile(dm, file), QString());
        }
        QVERIFY(QFile::exists(m_home->path(QStringLiteral("progress.csv"))));

        TestSupport::ProgramFolder away;
        makeComputer(away, QStringLiteral("AWAY"));
        useFolder(away);
        MergeReport first;
        MergeReport second;
        {
            TdmMain dm;
            QVERIFY(!dm.NeedTerminate);
            QCOMPARE(ImportFromFile(dm, file, &first), QString());
        }
        // Two markings with two events each; 999 is the one event without a question, and only
        // 101's counter counts as changed because 102 had only zeros.
        QCOMPARE(first.newMarkings, 2);
        QCOMPARE(first.newEvents, 4);
        QCOMPARE(first.eventsWithoutQuestion, 1);
        QCOMPARE(first.countersChanged, 1); // 102 had only zeros: not progress
        QCOMPARE(first.plansMarked, 2);
        QVERIFY(first.examDateChanged);
        QVERIFY(ReportText(first).contains(QStringLiteral("1 条答题记录的试题不在当前题库中")));
        QCOMPARE(everything(away), everything(*m_home));
        // A snapshot taken after the first import, so the second import is compared against it and
        // not against home.
        const QString once = everything(away);
        {
            TdmMain dm;
            QCOMPARE(ImportFromFile(dm, file, &second), QString());
        }
        // The same file read again finds nothing left to add, and the report text has to say so.
        QVERIFY(!second.changedAnything());
        QVERIFY(ReportText(second).contains(QStringLiteral("没有任何改变")));
        QCOMPARE(everything(away), once);
        // Before the first import, a set of the state before it: no answers yet.
        const QList<Backups::BackupSet> sets = Backups::List(away.path());
        // A backup set is written before each import, including the one that changed nothing; the
        // last set listed is the one taken before the first import, when the away learner file
        // held no answers.
        QVERIFY(sets.size() >= 2);
        QCOMPARE(sets.last().contents.answers, 0);
        // Points the program directory back at home before away is destroyed at the end of this
        // scope.
        useFolder(*m_home);
    }

    // Each counter becomes the larger of the two; the last outcome follows the
    // side with more markings; a counter of a question the bank lacks is left out.
    void merge_counters_data()
    {
        QTest::addColumn<QString>("local");    // "YD CD Ext2" of question 101/12 here
        QTest::addColumn<QString>("imported"); // the same, exported elsewhere
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("changed");
        // Worked through: local 1+0=1 markings against imported 3+2=5, so YD and CD take the
        // larger values 3 and 2, last follows the imported side and one counter changes.
        QTest::newRow("imported ahead") << "1 0 1" << "3 2 2" << "101/12 yd=3 cd=2 last=2" << 1;
        QTest::newRow("local ahead") << "4 4 1" << "3 2 2" << "101/12 yd=4 cd=4 last=1" << 0;
        // YD stays at 5 and CD rises to 2; local has 5+0=5 markings against 0+2=2 imported, so
        // last stays at local's 1 and the counter still counts as changed.
        QTest::newRow("each side ahead in one") << "5 0 1" << "0 2 2" << "101/12 yd=5 cd=2 last=1" << 1;
        QTest::newRow("equal") << "2 1 2" << "2 1 2" << "101/12 yd=2 cd=1 last=2" << 0;
    }
    void merge_counters()
    {
        QFETCH(QString, local);
        QFETCH(QString, imported);
        QFETCH(QString, expected);
        QFETCH(int, changed);
        const QStringList l = local.split(u' ');
        const QStringList i = imported.split(u' ');
        // The bank is opened directly with the learner file attached and no TdmMain, so Merge is
        // tested on its own.
        TSQLiteDatabase db(m_home->path(BankFiles::Bank), TestSupport::Key, TSQLiteDatabase::OpenMode::ExistingOnly);
        Attach(db, m_home->path(BankFiles::Learner), TestSupport::Key);
        db.execSQL(QStringLiteral("update MedicalOPHistory set YD=?, CD=?, Ext2=? where MedicalID=101"), {l[0], l[1], l[2]});
        Progress p;
        // 777 is no question in the bank, so every row expects countersWithoutQuestion to be 1.
        p.counters << Counter{101, 12, i[0].toLongLong(), i[1].toLongLong(), i[2].toLongLong()} << Counter{777, 12, 1, 1, 1};
        const MergeReport r = Merge(db, p);
        QCOMPARE(r.countersWithoutQuestion, 1);
        QCOMPARE(r.countersChanged, changed);
        const TSQLiteTable t = db.getTable(QStringLiteral("select YD, CD, Ext2 from MedicalOPHistory where MedicalID=101"));
        QCOMPARE(QStringLiteral("101/12 yd=%1 cd=%2 last=%3").arg(t.value(0).toInt()).arg(t.value(1).toInt()).arg(t.value(2).toInt()),
                 expected);
        // A second merge of the same progress finds every counter already at its larger value, so
        // none changes.
        const Progress again = p;
        QCOMPARE(Merge(db, again).countersChanged, 0);
    }

    // What the reader refuses, and where it says the fault is.
    void reader_refusesWithThePlace_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("place");
        // A minimal accepted document; each row changes exactly one thing in it, so the error can
        // only come from that field.
        const QByteArray ok = R"({"format":"vellum-progress","version":1,"examDate":"","planDone":[],"counters":[],"markings":[]})";
        QTest::newRow("not JSON") << QByteArray("{\"format\":") << "不是有效的 JSON";
        QTest::newRow("an array") << QByteArray("[]") << "文件 应为对象";
        QTest::newRow("another format") << QByteArray(ok).replace("vellum-progress", "other") << "format";
        QTest::newRow("a later version") << QByteArray(ok).replace("\"version\":1", "\"version\":2") << "更新版本";
        QTest::newRow("version as text") << QByteArray(ok).replace("\"version\":1", "\"version\":\"1\"") << "version 应为整数";
        QTest::newRow("counters missing") << QByteArray(ok).replace("\"counters\":[],", "") << ".counters 应为数组";
        QTest::newRow("a fractional id")
            << QByteArray(ok).replace("\"counters\":[]", R"("counters":[{"question":1.5,"subCategory":1,"right":0,"wrong":0,"last":0}])")
            << "counters[0].question 应为整数";
        QTest::newRow("a negative count")
            << QByteArray(ok).replace("\"counters\":[]", R"("counters":[{"question":1,"subCategory":1,"right":-1,"wrong":0,"last":0}])")
            << "counters[0].right";
        // 1e300 is far beyond the integers a double holds exactly, so it is refused as an id even
        // though it has no fraction.
        QTest::newRow("an id beyond exact integers")
            << QByteArray(ok).replace("\"planDone\":[]", R"("planDone":[1e300])") << "planDone[0]";
        QTest::newRow("an unknown outcome")
            << QByteArray(ok).replace("\"markings\":[]", R"("markings":[{"uid":"u","markedAtUtc":"2026-12-15T01:00:00.000Z","studyDay":"2026-12-14","module":"M","item":"I","answers":[{"question":1,"subCategory":1,"outcome":"maybe","answer":""}]}])")
            << "markings[0].answers[0].outcome";
        QTest::newRow("a bad time")
            << QByteArray(ok).replace("\"markings\":[]", R"("markings":[{"uid":"u","markedAtUtc":"yesterday","studyDay":"2026-12-14","module":"M","item":"I","answers":[]}])")
            << "markings[0].markedAtUtc";
        QTest::newRow("an empty uid")
            << QByteArray(ok).replace("\"markings\":[]", R"("markings":[{"uid":"","markedAtUtc":"2026-12-15T01:00:00.000Z","studyDay":"2026-12-14","module":"M","item":"I","answers":[]}])")
            << "markings[0].uid";
        QTest::newRow("an answer of 2000 characters")
            << QByteArray(ok).replace("\"markings\":[]", "\"markings\":[{\"uid\":\"u\",\"markedAtUtc\":\"2026-12-15T01:00:00.000Z\",\"studyDay\":\"2026-12-14\",\"module\":\"M\",\"item\":\"I\",\"answers\":[{\"question\":1,\"subCategory\":1,\"outcome\":\"wrong\",\"answer\":\"" + QByteArray(2000, 'a') + "\"}]}]")
            << "markings[0].answers[0].answer";
    }
    void reader_refusesWithThePlace()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, place);
        try {
            // FromJson must refuse by throwing VellumError; returning normally fails the row as
            // accepted.
            FromJson(json);
            QFAIL("accepted");
        } catch (const VellumError &error) {
            // Only part of the message is matched: the path of the field, or the text naming the
            // fault.
            QVERIFY2(error.message().contains(place), qPrintable(error.message()));
        }
    }

    // A refused file changes nothing and writes no backup.
    void import_refusedFileChangesNothing()
    {
        useFolder(*m_home);
        const QString file = m_home->path(QStringLiteral("bad.json"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The header is valid and would change the exam date and plans, but the first marking has
        // no fields at all, so the import must refuse before writing any of it.
        f.write(R"({"format":"vellum-progress","version":1,"examDate":"2030/01/01","planDone":[2],"counters":[],"markings":[{}]})");
        f.close();
        const QString before = everything(*m_home);
        MergeReport report;
        {
            TdmMain dm;
            QVERIFY(ImportFromFile(dm, file, &report).contains(QStringLiteral("markings[0].uid")));
        }
        QCOMPARE(everything(*m_home), before);
        // No backup set either: the refusal comes before any backup is taken.
        QCOMPARE(Backups::List(m_home->path()).size(), 0);
    }

    // The export reads back into the same progress; the CSV quotes what needs
    // quoting and keeps a formula-like answer as text.
    void export_readsBackAndCsvIsSafe()
    {
        TSQLiteDatabase db(m_home->path(BankFiles::Bank), TestSupport::Key, TSQLiteDatabase::OpenMode::ExistingOnly);
        Attach(db, m_home->path(BankFiles::Learner), TestSupport::Key);
        // Collect reads the home state that init wrote: the counters, plans, exam date and the two
        // markings.
        const Progress p = Collect(db);
        // Two markings with two answers each.
        QCOMPARE(p.eventCount(), 4);
        const QByteArray json = ToJson(p, Morning);
        // Parsing the JSON and writing it again with the same export time gives the same bytes.
        QCOMPARE(ToJson(FromJson(json), Morning), json);
        const QByteArray csvBytes = ToCsv(p);
        // A fixed leading byte sequence, then the header row, with CRLF line ends.
        QVERIFY(csvBytes.startsWith("\xEF\xBB\xBFmarking,answered_at_utc,study_day,module,item,question,sub_category,outcome,answer\r\n"));
        const QString csv = QString::fromUtf8(csvBytes);
        // The formula-like answer gets a leading apostrophe, its inner quotes are doubled and its
        // newline stays inside the quoted field.
        QVERIFY2(csv.contains(QStringLiteral(",101,12,right,\"'=1+1, \"\"quoted\"\"\nnext line\"\r\n")), qPrintable(csv));
        // An unanswered event ends with an empty answer field.
        QVERIFY(csv.contains(QStringLiteral("m-1,2026-12-15T01:00:00.000Z,2026-12-15,SpecialPractice,第一章,102,12,unanswered,\r\n")));
        // One header line and four event lines; the newline inside the quoted answer is a bare LF
        // and is not counted.
        QCOMPARE(csv.count(QStringLiteral("\r\n")), 5);
    }
};

QTEST_GUILESS_MAIN(TestProgressTransfer)
#include "tst_progresstransfer.moc"
