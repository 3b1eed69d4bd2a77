// A disk that fills up during a marking and during a backup (SQLite's writes
// answered as the file layer answers them on a full disk, after a budget of
// bytes): the learner reads one clear message, nothing committed is lost,
// nothing is half written, and once there is room again the same work succeeds.

#include "BankFixture.h"
#include "CrashPointVfs.h"
#include "LearnerFixture.h"
#include "TestSupport.h"
#include "core/BankInstall.h"
#include "core/MainDm.h"
#include "core/bank/HistoryWrites.h"
#include "core/learner/AnswerEvents.h"
#include "core/learner/Backups.h"

#include <QDir>
#include <QtTest>

using namespace BankFixture;

namespace {

struct State
{
    QStringList events;
    Progress progress;
    bool operator==(const State &) const = default;
};

} // namespace

class DiskFullTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::ProgramFolder> m_folder;

    QString bank() const { return m_folder->path(BankFiles::Bank); }
    QString learner() const { return m_folder->path(BankFiles::Learner); }
    State state() const
    {
        return State{LearnerFixture::events(learner(), TestSupport::Key), readProgress(bank(), TestSupport::Key)};
    }

private slots:
    void initTestCase()
    {
        LearnerFixture::useChinaTime();
        CrashPointVfs::Install();
    }

    void init()
    {
        CrashPointVfs::SetWriteBudget(-1);
        m_folder = std::make_unique<TestSupport::ProgramFolder>();
        makeFullBank(bank(), TestSupport::Key, QStringLiteral("b"), {{1, 10}, {2, 10}, {3, 11}});
        practise(bank(), TestSupport::Key, {QStringLiteral("1,10,2,0,1,0,2"), QStringLiteral("2,10,1,0,0,0,1")}, {2},
                 QStringLiteral("2027/03/09"));
        Learner::Create(learner(), TestSupport::Key);
        LearnerFixture::record(learner(), TestSupport::Key,
                               {LearnerFixture::marking(QStringLiteral("m"), QDateTime(QDate(2026, 11, 30), QTime(8, 0), Qt::UTC),
                                                        {{1, Learner::Outcome::Right}, {3, Learner::Outcome::Wrong}})});
    }
    void cleanup()
    {
        CrashPointVfs::SetWriteBudget(-1);
        m_folder.reset();
    }

    // The budget runs out at the first write (the bank's journal), and further
    // on, in the journals and the commit of the two files.
    void marking_data()
    {
        QTest::addColumn<qint64>("budget");
        QTest::newRow("at once") << qint64(0);
        QTest::newRow("after 6 000 bytes") << qint64(6000);
        QTest::newRow("after 20 000 bytes") << qint64(20000);
    }
    void marking()
    {
        QFETCH(qint64, budget);
        const State before = state();
        RecordingPrompter prompter;
        {
            TdmMain dm;
            QVERIFY(!dm.NeedTerminate);
            auto mark = [&dm](const QString &uid) {
                Learner::MarkingRecord m = Learner::NewMarking(QStringLiteral("SpecialPractice"), QStringLiteral("第一章"),
                                                               {{1, 10, Learner::Outcome::Right, QStringLiteral("A")},
                                                                {2, 10, Learner::Outcome::Wrong, QStringLiteral("C")}});
                m.uid = uid;
                return dm.RunInTransaction([&](TSQLiteDatabase &db) {
                    Bank::ApplyMarking(db, {{10, {1}, true}, {10, {2}, false}});
                    Learner::RecordMarking(db, m);
                });
            };
            CrashPointVfs::SetWriteBudget(budget);
            QVERIFY(!mark(QStringLiteral("full")));
            CrashPointVfs::SetWriteBudget(-1);
            QCOMPARE(prompter.texts().size(), 1);
            QVERIFY2(prompter.texts().first().startsWith(QStringLiteral("磁盘空间已满，本次答题结果没有保存")),
                     qPrintable(prompter.texts().first()));
            // Room again: the same connection marks.
            QVERIFY(mark(QStringLiteral("room again")));
        }
        const State after = state();
        QCOMPARE(after.events.size(), before.events.size() + 2);
        for (const QString &e : after.events)
            QVERIFY2(!e.startsWith(QStringLiteral("full/")), qPrintable(e));
        QVERIFY(after.progress.history.contains(QStringLiteral("1/10 yd=3 cd=1 last=1")));
        QVERIFY(Learner::Check(learner(), TestSupport::Key).good());
    }

    // A backup on the worker that finds the disk full: no set, no unfinished
    // set left, one message, and the next backup with room succeeds.
    void backup_data()
    {
        QTest::addColumn<qint64>("budget");
        QTest::newRow("at once") << qint64(0);
        QTest::newRow("after 30 000 bytes") << qint64(30000);
    }
    void backup()
    {
        QFETCH(qint64, budget);
        const State before = state();
        RecordingPrompter prompter;
        {
            TdmMain dm;
            QVERIFY(!dm.NeedTerminate && dm.Backups());
            CrashPointVfs::SetWriteBudget(budget);
            dm.Backups()->noteChange();
            dm.Backups()->backupIfChanged();
            dm.Backups()->wait();
            QVERIFY2(dm.Backups()->lastResult().contains(QStringLiteral("database or disk is full")),
                     qPrintable(dm.Backups()->lastResult()));
            QVERIFY(Learner::Backups::List(m_folder->path()).isEmpty());
            QVERIFY(QDir(m_folder->path(Learner::Backups::Folder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
            // A second failure in the same run says nothing more.
            dm.Backups()->backupIfChanged();
            dm.Backups()->wait();
            QCOMPARE(prompter.texts().size(), 1);
            QVERIFY2(prompter.texts().first().startsWith(QStringLiteral("磁盘空间已满，学习进度这次没有备份")),
                     qPrintable(prompter.texts().first()));
            CrashPointVfs::SetWriteBudget(-1);
            dm.Backups()->backupIfChanged();
            dm.Backups()->wait();
            QCOMPARE(Learner::Backups::List(m_folder->path()).size(), 1);
        }
        QCOMPARE(state(), before);
    }
};

QTEST_GUILESS_MAIN(DiskFullTest)
#include "tst_diskfull.moc"
