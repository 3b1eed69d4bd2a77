/*
 * Tests for the learner file: how it migrates, how it is checked and prepared, how study days and
 * running totals are computed, and what the data module does with it at start and during a bank
 * installation. Each slot builds its own files in a temporary or program folder, so no test
 * depends on another. The start tests construct a TdmMain with a RecordingPrompter in scope. The
 * prompter captures the questions and messages, and the answers a test queues beforehand decide
 * how the start continues. Every test runs in China time, set once in initTestCase.
 */
#include "BankFixture.h"
#include "LearnerFixture.h"
#include "TestSupport.h"
#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/learner/Backups.h"
#include "core/learner/LearnerFile.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace Learner;

namespace {

// 04:00 UTC plus eight hours is 12:00 local, well after the 04:00 start of a study day, so every
// marking made at Noon falls on study day 15 December.
const QDateTime Noon = QDateTime(QDate(2026, 12, 15), QTime(4, 0), Qt::UTC); // 12:00 in China

// Rows of type, name and creating statement, ordered by type and name, so the order in which
// objects were created does not matter. Two files compare equal only when they hold the same
// tables, indexes and triggers with the same SQL.
QStringList schemaOf(TSQLiteDatabase &db)
{
    TSQLiteTable t = db.getTable(QStringLiteral("select type, name, tbl_name, sql from sqlite_master order by type, name"));
    QStringList rows;
    for (; !t.eof(); t.next())
        rows << t.value(0).toString() + u' ' + t.value(1).toString() + u' ' + t.value(3).toString();
    return rows;
}

// The same file with `count` bytes at `offset` replaced by `byte`.
void overwrite(const QString &path, qint64 offset, qint64 count, char byte)
{
    // Opened read-write without truncating, so only the chosen range changes. The QFile closes
    // when it goes out of scope, which writes the bytes out before the caller reads the file
    // again.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek(offset));
    f.write(QByteArray(count, byte));
}

// Resizes by path without opening the file; a smaller size cuts off the tail.
void truncateTo(const QString &path, qint64 size)
{
    QFile f(path);
    QVERIFY(f.resize(size));
}

// The file is named after QDate::currentDate, the machine's own date, so this reads the log that
// the run being tested has just written.
QString todaysLog(const TestSupport::ProgramFolder &folder)
{
    return TestSupport::readText(
        folder.path(QStringLiteral("log/") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log")));
}

} // namespace

class TestLearnerFile : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before any slot, because the expected study days and tally rows assume the UTC+8
    // offset.
    void initTestCase() { LearnerFixture::useChinaTime(); }

    // A file made at each earlier version, holding what that version can hold,
    // migrates to the current version with its rows intact and ends with exactly
    // the schema of a file made new.
    void migration_fromEveryEarlierVersion_data()
    {
        QTest::addColumn<int>("from");
        // One row for each version from 0 to CurrentVersion() - 1; the current version itself is
        // left out, since it has nothing to migrate.
        for (int v = 0; v < CurrentVersion(); ++v)
            QTest::addRow("from version %d", v) << v;
    }
    void migration_fromEveryEarlierVersion()
    {
        QFETCH(int, from);
        QTemporaryDir dir;
        const QString fresh = dir.filePath(QStringLiteral("fresh.db"));
        const QString old = dir.filePath(QStringLiteral("old.db"));
        // Made new at the current version; its schema is what the migrated file must match.
        Create(fresh, TestSupport::Key);
        {
            TSQLiteDatabase db(old, TestSupport::Key);
            // Migrate with a schema name and a target stops at that version. Version 0 gets no
            // step at all, so Version reads 0 on the bare file.
            if (from > 0)
                Migrate(db, QStringLiteral("main"), from);
            QCOMPARE(Version(db), from);
        }
        // Markings are recorded only from version 1 on, where the test relies on the event tables
        // existing; version 0 carries no rows.
        if (from >= 1)
            LearnerFixture::record(old, TestSupport::Key,
                                   {LearnerFixture::marking(QStringLiteral("m1"), Noon, {{101, Outcome::Right}, {102, Outcome::Wrong}})});
        const QStringList before = from >= 1 ? LearnerFixture::events(old, TestSupport::Key) : QStringList();
        {
            TSQLiteDatabase db(old, TestSupport::Key, TSQLiteDatabase::OpenMode::ExistingOnly);
            // Migrate returns the version it found before running its steps. On the second call
            // below it finds the current version and returns that.
            QCOMPARE(Migrate(db), from);
            QCOMPARE(Version(db), CurrentVersion());
            TSQLiteDatabase made(fresh, TestSupport::Key, TSQLiteDatabase::OpenMode::ExistingOnly);
            QCOMPARE(schemaOf(db), schemaOf(made));
            // A second run finds nothing to do.
            QCOMPARE(Migrate(db), CurrentVersion());
        }
        // The events read before and after the migration must match row for row, down to the study
        // day and the UTC time.
        QCOMPARE(LearnerFixture::events(old, TestSupport::Key), before);
        QCOMPARE(Check(old, TestSupport::Key).state, FileState::Good);
    }

    // The running totals the statistics read equal the events they total: filled
    // from the events on record by the migration that adds them, kept by the
    // trigger afterwards (a question answered again later, and earlier, as an
    // import brings older markings), and not changed by a marking recorded twice.
    void tallies_equalTheEventsTheyTotal()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("learner.db"));
        {
            TSQLiteDatabase db(path, TestSupport::Key);
            // Stopping at version 2 keeps the tallies out, so m1 and m2 below exist only as events
            // until the next Migrate fills the tallies from them.
            Migrate(db, QStringLiteral("main"), 2);
        }
        const QDateTime dayBefore = Noon.addDays(-1);
        LearnerFixture::record(path, TestSupport::Key,
                               {LearnerFixture::marking(QStringLiteral("m1"), Noon, {{101, Outcome::Right}, {102, Outcome::Wrong}}),
                                LearnerFixture::marking(QStringLiteral("m2"), Noon, {{101, Outcome::Wrong}, {103, Outcome::Unanswered}})});
        {
            TSQLiteDatabase db(path, TestSupport::Key, TSQLiteDatabase::OpenMode::ExistingOnly);
            // This migration adds the tallies and must fill them from the events already on
            // record.
            Migrate(db);
        }
        // Dated the day after Noon, so its answers land on study day 16 December.
        const auto later = LearnerFixture::marking(QStringLiteral("m3"), Noon.addDays(1), {{102, Outcome::Right}, {104, Outcome::Right}});
        // m3 is recorded twice and must count once. m0 arrives after m3 but belongs to the day
        // before, so question 102's last day must stay 16 December and its last answer right.
        // Question 103, only ever unanswered, is expected with 0/0 and a last day of 15 December.
        LearnerFixture::record(path, TestSupport::Key,
                               {later, later, LearnerFixture::marking(QStringLiteral("m0"), dayBefore, {{102, Outcome::Wrong}})});
        TSQLiteDatabase db(path, TestSupport::Key, TSQLiteDatabase::OpenMode::ExistingOnly);
        // Each result row becomes one string with its cells joined by '/', so whole tables compare
        // as string lists.
        const auto rows = [&db](const QString &sql) {
            QStringList out;
            for (TSQLiteTable t = db.getTable(sql); !t.eof(); t.next()) {
                QStringList cells;
                for (int i = 0; i < t.columnCount(); ++i)
                    cells << t.value(i).toString();
                out << cells.join(u'/');
            }
            return out;
        };
        // Outcomes 1 and 2 count as answered and outcome 1 as correct. Unanswered events add
        // nothing, which is why 103 leaves 15 December at 3 answered, not 4.
        const QStringList days = rows(QStringLiteral("select StudyDay, SubCategory, Answered, Correct from DayTally order by 1, 2"));
        // Noon day worked through: m1 gives 101 right and 102 wrong, m2 gives 101 wrong and 103
        // unanswered, so 3 answered and 1 correct. The day after gives 2 and 2, because the
        // repeated m3 counts once.
        QCOMPARE(days, rows(QStringLiteral("select StudyDay, SubCategory, sum(Outcome in (1, 2)), sum(Outcome = 1) from AnswerEvent "
                                           "group by StudyDay, SubCategory order by 1, 2")));
        // By hand: the day before 1 wrong; the noon day 101 right and wrong, 102 wrong, 103 unanswered; the day after 2 right.
        QCOMPARE(days, QStringList({QStringLiteral("2026-12-14/12/1/0"), QStringLiteral("2026-12-15/12/3/1"),
                                    QStringLiteral("2026-12-16/12/2/2")}));
        // The totals by study day and by set over all time, the same events summed another way.
        QCOMPARE(rows(QStringLiteral("select StudyDay, Answered, Correct from StudyDayTally order by 1")),
                 rows(QStringLiteral("select StudyDay, sum(Outcome in (1, 2)), sum(Outcome = 1) from AnswerEvent group by 1 order by 1")));
        // The same totals without the set column. Only set 12 occurs in this file, so these rows
        // equal the DayTally rows.
        QCOMPARE(rows(QStringLiteral("select StudyDay, Answered, Correct from StudyDayTally order by 1")),
                 QStringList({QStringLiteral("2026-12-14/1/0"), QStringLiteral("2026-12-15/3/1"), QStringLiteral("2026-12-16/2/2")}));
        QCOMPARE(rows(QStringLiteral("select SubCategory, Answered, Correct from SetTally order by 1")),
                 rows(QStringLiteral("select SubCategory, sum(Outcome in (1, 2)), sum(Outcome = 1) from AnswerEvent group by 1 order by 1")));
        // One row over all days: 1 + 3 + 2 = 6 answered and 0 + 1 + 2 = 3 correct.
        QCOMPARE(rows(QStringLiteral("select SubCategory, Answered, Correct from SetTally")), QStringList{QStringLiteral("12/6/3")});
        // Question 102: wrong the day before, wrong at noon, right the day after (its last answer).
        QCOMPARE(rows(QStringLiteral("select QuestionID, Answered, Correct, LastDay, LastCorrect from QuestionTally order by 1")),
                 QStringList({QStringLiteral("101/2/1/2026-12-15/0"), QStringLiteral("102/3/1/2026-12-16/1"),
                              QStringLiteral("103/0/0/2026-12-15/0"), QStringLiteral("104/1/1/2026-12-16/1")}));
    }

    // A migration that fails leaves the file at the version before it.
    void migration_failureRollsBackTheStep()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("l.db"));
        TSQLiteDatabase db(path, TestSupport::Key);
        // Stops at version 1, so the next Migrate starts with step 2.
        Migrate(db, QStringLiteral("main"), 1);
        // A table of the name migration 2 creates makes it fail half-way.
        db.execSQL(QStringLiteral("create index AnswerEvent_Day on Marking (StudyDay)"));
        QVERIFY_THROWS_EXCEPTION(VellumError, Migrate(db));
        // The failed step is undone as a whole, and the recorded version stays that of the last
        // finished step.
        QCOMPARE(Version(db), 1);
        // The test expects no table named Setting to survive the failure, as its check that the
        // statements the step ran before failing were rolled back with it.
        const TSQLiteTable t = db.getTable(QStringLiteral("select count(*) from sqlite_master where name='Setting'"));
        QCOMPARE(t.value(0).toInt(), 0);
    }

    void studyDay_startsAtFourLocal_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QDate>("day");
        // China is UTC+8: 20:00 UTC is 04:00 of the next local day.
        QTest::newRow("03:59 local counts for the evening before")
            << QDateTime(QDate(2026, 12, 15), QTime(19, 59, 59), Qt::UTC) << QDate(2026, 12, 15);
        QTest::newRow("04:00 local starts the day")
            << QDateTime(QDate(2026, 12, 15), QTime(20, 0), Qt::UTC) << QDate(2026, 12, 16);
        // 16:00 UTC is 00:00 on 16 December local time, before 04:00, so the study day is still 15
        // December.
        QTest::newRow("midnight local") << QDateTime(QDate(2026, 12, 15), QTime(16, 0), Qt::UTC) << QDate(2026, 12, 15);
        QTest::newRow("noon local") << Noon << QDate(2026, 12, 15);
        // 17:00 UTC on 31 December is 01:00 on 1 January local time, so the moment still counts
        // for the old year's last day.
        QTest::newRow("new year at 01:00") << QDateTime(QDate(2026, 12, 31), QTime(17, 0), Qt::UTC) << QDate(2026, 12, 31);
    }
    void studyDay_startsAtFourLocal()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QDate, day);
        QCOMPARE(StudyDay(moment), day);
    }

    // What the check says of every kind of file found under the learner file's name.
    void check_everyKindOfFile_data()
    {
        QTest::addColumn<QString>("kind");
        // The expected state is kept as the enum's int and compared as int in the test.
        QTest::addColumn<int>("state");
        QTest::newRow("missing") << "missing" << int(FileState::Missing);
        QTest::newRow("good") << "good" << int(FileState::Good);
        QTest::newRow("emptied") << "empty" << int(FileState::Damaged);
        QTest::newRow("truncated to half") << "half" << int(FileState::Damaged);
        QTest::newRow("truncated to its first page") << "firstpage" << int(FileState::Damaged);
        QTest::newRow("a page overwritten") << "page" << int(FileState::Damaged);
        QTest::newRow("garbage") << "garbage" << int(FileState::Damaged);
        QTest::newRow("another key") << "otherkey" << int(FileState::Damaged);
        QTest::newRow("plain SQLite") << "plain" << int(FileState::Foreign);
        QTest::newRow("a question bank") << "bank" << int(FileState::Foreign);
        QTest::newRow("a later version") << "newer" << int(FileState::Newer);
    }
    void check_everyKindOfFile()
    {
        QFETCH(QString, kind);
        QFETCH(int, state);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Learner.db"));
        // Forty markings of twenty answers each, 800 events in all, make the file span enough
        // pages that the truncations and the overwrite below land on data rather than on free
        // space.
        auto filled = [&](const QByteArray &key) {
            Create(path, key);
            QList<MarkingRecord> many;
            for (int m = 0; m < 40; ++m) {
                QList<QPair<qint64, Outcome>> answers;
                for (int q = 0; q < 20; ++q)
                    answers << qMakePair(qint64(1000 + q), Outcome::Right);
                many << LearnerFixture::marking(QStringLiteral("m%1").arg(m), Noon, answers);
            }
            LearnerFixture::record(path, key, many);
        };
        if (kind == QLatin1String("good")) {
            filled(TestSupport::Key);
        } else if (kind == QLatin1String("empty")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (kind == QLatin1String("half")) {
            filled(TestSupport::Key);
            truncateTo(path, QFileInfo(path).size() / 2);
        } else if (kind == QLatin1String("firstpage")) {
            filled(TestSupport::Key);
            // Only the first 1024 bytes are left, so the file's header survives and everything
            // after it is lost.
            truncateTo(path, 1024);
        } else if (kind == QLatin1String("page")) {
            filled(TestSupport::Key);
            // Checks that the file is larger than 20 KiB, so the overwrite at 10 KiB + 100 falls
            // inside it and not past its end.
            QVERIFY(QFileInfo(path).size() > 20 * 1024);
            overwrite(path, 10 * 1024 + 100, 50, 'x');
        } else if (kind == QLatin1String("garbage")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(8192, '\x5a'));
        } else if (kind == QLatin1String("otherkey")) {
            // A well-formed learner file written with another key. Under the test key it must read
            // as Damaged.
            filled(BankFixture::OtherKey);
        } else if (kind == QLatin1String("plain")) {
            // A database holding one table t and no learner tables, expected to be Foreign rather
            // than Damaged.
            TSQLiteDatabase db(path, QByteArray());
            db.execSQL(QStringLiteral("create table t (x)"));
        } else if (kind == QLatin1String("bank")) {
            // A question bank under the same key: readable, yet not a learner file.
            BankFixture::makeFullBank(path, TestSupport::Key, QStringLiteral("B"), {{101, 12}});
        } else if (kind == QLatin1String("newer")) {
            Create(path, TestSupport::Key);
            TSQLiteDatabase db(path, TestSupport::Key, TSQLiteDatabase::OpenMode::ExistingOnly);
            // Raises user_version one past CurrentVersion. Check must then report Newer and leave
            // the file alone.
            db.execSQL(QStringLiteral("pragma user_version = %1").arg(CurrentVersion() + 1));
        }
        const CheckResult result = Check(path, TestSupport::Key);
        // The failure message carries the kind and Check's detail, so a wrong state shows why.
        QVERIFY2(int(result.state) == state, qPrintable(kind + QStringLiteral(": ") + result.detail));
        // For the Damaged, Foreign and Newer cases only. The message must name the path, and
        // Prepare must give the same state and leave the file's hash unchanged.
        if (state != int(FileState::Good) && state != int(FileState::Missing)) {
            // The message names the file; Prepare never replaces such a file.
            QVERIFY(ProblemText(path, result).contains(path));
            const QByteArray before = LearnerFixture::fileHash(path);
            QCOMPARE(int(Prepare(path, TestSupport::Key).state), state);
            QCOMPARE(LearnerFixture::fileHash(path), before);
        }
    }

    void prepare_createsAMissingFileComplete()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Learner.db"));
        const CheckResult r = Prepare(path, TestSupport::Key);
        QVERIFY(r.good());
        // The test expects no ".new" file next to the learner file once Prepare has finished.
        QVERIFY(!QFile::exists(path + QStringLiteral(".new")));
        QCOMPARE(Check(path, TestSupport::Key).version, CurrentVersion());
    }

    // ---- at start, through the data module -----------------------------------

    // A learner file that cannot be used: the learner is asked, naming the file;
    // "No" ends the run with the file as it was, "Yes" restores the newest good
    // backup (the file is kept aside). Without a backup, "Yes" starts a new file.
    void start_unusableFile_data()
    {
        QTest::addColumn<bool>("withBackup");
        QTest::addColumn<bool>("answer");
        QTest::newRow("backup, no") << true << false;
        QTest::newRow("backup, yes") << true << true;
        QTest::newRow("no backup, no") << false << false;
        QTest::newRow("no backup, yes") << false << true;
    }
    void start_unusableFile()
    {
        QFETCH(bool, withBackup);
        QFETCH(bool, answer);
        TestSupport::ProgramFolder folder;
        // Holds the questions and messages of the start and answers the questions from its queue;
        // it must exist before the TdmMain it observes.
        RecordingPrompter prompter;
        const QString bank = folder.path(BankFiles::Bank);
        const QString learner = folder.path(BankFiles::Learner);
        BankFixture::makeFullBank(bank, TestSupport::Key, QStringLiteral("A"), {{101, 12}});
        Create(learner, TestSupport::Key);
        LearnerFixture::record(learner, TestSupport::Key,
                               {LearnerFixture::marking(QStringLiteral("old"), Noon, {{101, Outcome::Right}})});
        const QStringList backedUp = LearnerFixture::events(learner, TestSupport::Key);
        if (withBackup) {
            Backups::Write(folder.path(), TestSupport::Key, Noon);
            // A newer set whose learner copy is damaged is passed over.
            const QString newer = Backups::Write(folder.path(), TestSupport::Key, Noon.addSecs(60));
            truncateTo(QDir(newer).filePath(Backups::LearnerCopy), 1000);
        }
        // Overwriting the first 2048 bytes destroys the file's opening pages, so the start's check
        // reports it as Damaged.
        overwrite(learner, 0, 2048, '\x33');
        const QByteArray damaged = LearnerFixture::fileHash(learner);
        // Queued before the TdmMain is constructed, because the constructor asks its question
        // during the start.
        prompter.answers << answer;
        {
            TdmMain dm;
            QCOMPARE(prompter.questions.size(), 1);
            QVERIFY2(prompter.questions.first().contains(learner), qPrintable(prompter.questions.first()));
            QVERIFY(prompter.questions.first().contains(QStringLiteral("学习记录文件已损坏")));
            QCOMPARE(prompter.questions.first().contains(QStringLiteral("最近一次完好的备份")), withBackup);
            // Answering no ends the run; answering yes lets the start go on.
            QCOMPARE(dm.NeedTerminate, !answer);
        }
        if (!answer) {
            QCOMPARE(LearnerFixture::fileHash(learner), damaged);
            return;
        }
        // The damaged file is kept aside in Data under a name starting "Learner.db.damaged-" and
        // its bytes must be unchanged. Exactly one such copy is expected.
        const QStringList kept = QDir(folder.path(QStringLiteral("Data"))).entryList({QStringLiteral("Learner.db.damaged-*")});
        QCOMPARE(kept.size(), 1);
        QCOMPARE(LearnerFixture::fileHash(folder.path(QStringLiteral("Data/")) + kept.first()), damaged);
        // Restoring from the backup brings back the events taken from the learner file before its
        // damage. Without a backup the new file holds no events.
        QCOMPARE(LearnerFixture::events(learner, TestSupport::Key), withBackup ? backedUp : QStringList());
    }

    // A large learner file is read page by page beside the start: a damaged page
    // found then ends the run with a message naming the file, before anything is
    // written, and the next start reads it whole and offers the backup.
    void start_largeFile_damageFoundBesideTheStart()
    {
        TestSupport::ProgramFolder folder;
        RecordingPrompter prompter;
        BankFixture::makeFullBank(folder.path(BankFiles::Bank), TestSupport::Key, QStringLiteral("A"), {{101, 12}});
        const QString learner = folder.path(BankFiles::Learner);
        Create(learner, TestSupport::Key);
        QList<QPair<qint64, Outcome>> answers;
        // Forty-five thousand answers in one marking make the file larger than
        // LearnerPageCheckAtStartLimit, the size from which the start checks pages beside the run
        // rather than before it.
        for (int q = 0; q < 45000; ++q)
            answers << qMakePair(qint64(100000 + q), Outcome::Wrong);
        LearnerFixture::record(learner, TestSupport::Key, {LearnerFixture::marking(QStringLiteral("big"), Noon, answers)});
        const qint64 size = QFileInfo(learner).size();
        QVERIFY2(size > LearnerPageCheckAtStartLimit, qPrintable(QString::number(size)));
        // The damage sits mid-file, past the header, so the start itself finds nothing and only
        // the page check reveals it.
        overwrite(learner, size / 2 + 100, 200, 'x');
        {
            TdmMain dm;
            QVERIFY(!dm.NeedTerminate);
            QVERIFY(prompter.messages.isEmpty() && prompter.questions.isEmpty());
            // Waits for the page check, which returns false when it finds the damaged page and
            // sets NeedTerminate.
            QVERIFY(!dm.AwaitPageCheck());
            QVERIFY(dm.NeedTerminate);
            QCOMPARE(prompter.messages.size(), 1);
            QVERIFY2(prompter.messages.first().second.contains(learner), qPrintable(prompter.messages.first().second));
            // This file stays after the failed page check; the next start then reads the learner
            // file whole.
            QVERIFY(QFile::exists(learner + UncheckedSuffix));
        }
        // The answer for the question the next start asks; no means that start ends the run too.
        prompter.answers << false;
        TdmMain again;
        QVERIFY(again.NeedTerminate);
        QCOMPARE(prompter.questions.size(), 1);
        QVERIFY(prompter.questions.first().contains(QStringLiteral("学习记录文件已损坏")));
    }

    void start_newerFile_endsTheRunWithoutAQuestion()
    {
        TestSupport::ProgramFolder folder;
        RecordingPrompter prompter;
        BankFixture::makeFullBank(folder.path(BankFiles::Bank), TestSupport::Key, QStringLiteral("A"), {{101, 12}});
        const QString learner = folder.path(BankFiles::Learner);
        Create(learner, TestSupport::Key);
        {
            TSQLiteDatabase db(learner, TestSupport::Key, TSQLiteDatabase::OpenMode::ExistingOnly);
            // A version far past the current one: the start reports it in a message and asks
            // nothing, since neither restoring nor a new file applies.
            db.execSQL(QStringLiteral("pragma user_version = 99"));
        }
        TdmMain dm;
        QVERIFY(dm.NeedTerminate);
        QVERIFY(prompter.questions.isEmpty());
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY(prompter.messages.first().second.contains(learner));
    }

    // The first start makes the learner file and attaches it with the rollback
    // journal on both files.
    void start_firstRun_attachesANewFile()
    {
        TestSupport::ProgramFolder folder;
        RecordingPrompter prompter;
        BankFixture::makeFullBank(folder.path(BankFiles::Bank), TestSupport::Key, QStringLiteral("A"), {{101, 12}});
        TdmMain dm;
        QVERIFY(!dm.NeedTerminate);
        QVERIFY(prompter.messages.isEmpty());
        QCOMPARE(Check(folder.path(BankFiles::Learner), TestSupport::Key).state, FileState::Good);
        // The learner file is attached as schema "learner", and each schema's journal mode is
        // checked on its own.
        for (const char *schema : {"main", "learner"}) {
            const auto t = dm.OpenSQL(QStringLiteral("pragma %1.journal_mode").arg(QLatin1String(schema)));
            QVERIFY(t);
            QCOMPARE(t->value(0).toString(), QStringLiteral("delete"));
        }
        // Reads the version of the attached learner schema named by Schema through the data
        // module's connection.
        QCOMPARE(Version(*dm.SQLiteDB, Schema), CurrentVersion());
    }

    // An installation replaces the bank and never touches the learner file; the
    // answers of questions the new bank lacks stay and are counted in the log;
    // a backup set of the bank in use is written first.
    void install_leavesTheLearnerFileAlone()
    {
        TestSupport::ProgramFolder folder;
        RecordingPrompter prompter;
        BankFixture::makeFullBank(folder.path(BankFiles::Bank), TestSupport::Key, QStringLiteral("OLD"), {{101, 12}, {102, 12}});
        // The downloaded bank holds question 101 only, so the learner's answer to 102 refers to a
        // question the installed bank lacks.
        BankFixture::makeFullBank(folder.path(BankFiles::Download), TestSupport::Key, QStringLiteral("NEW"), {{101, 12}});
        BankFixture::writeUserInfo(folder.path(BankFiles::UserInfo), QStringLiteral("1"));
        const QString learner = folder.path(BankFiles::Learner);
        Create(learner, TestSupport::Key);
        LearnerFixture::record(learner, TestSupport::Key,
                               {LearnerFixture::marking(QStringLiteral("m"), Noon, {{101, Outcome::Right}, {102, Outcome::Wrong}})});
        // The learner file's hash before the start; the installation must not write a byte of it.
        const QByteArray before = LearnerFixture::fileHash(learner);
        {
            TdmMain dm;
            QVERIFY2(!dm.NeedTerminate, qPrintable(prompter.texts().join(u'\n')));
            // The title comes from the bank just installed, showing that the installation took
            // place during the start.
            QCOMPARE(GlobaParam.AppTitle, QStringLiteral("Title NEW"));
        }
        QCOMPARE(LearnerFixture::fileHash(learner), before);
        // The single answer to question 102 is counted in the log; it is not removed from the
        // learner file.
        QVERIFY(todaysLog(folder).contains(QStringLiteral("1 answer(s) on record of 1 question(s) that the installed bank no longer holds")));
        const QList<Backups::BackupSet> sets = Backups::List(folder.path());
        QCOMPARE(sets.size(), 1);
        const BankFixture::Progress old = BankFixture::readProgress(QDir(sets.first().dir).filePath(Backups::BankCopy), TestSupport::Key);
        // The backup's bank copy is the bank as it was before the install, with no history of its
        // own yet.
        QCOMPARE(old.history.size(), 0);
        TSQLiteDatabase copy(QDir(sets.first().dir).filePath(Backups::BankCopy), TestSupport::Key, TSQLiteDatabase::OpenMode::ExistingOnly);
        // The copy still carries the old bank's title, so the set was written before the new bank
        // replaced it.
        QCOMPARE(copy.getTable(QStringLiteral("select ParamDesc from paramconfig where ParamKey=5")).value(0).toString(),
                 QStringLiteral("Title OLD"));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestLearnerFile)
#include "tst_learnerfile.moc"
