#include "BankFixture.h"
#include "LearnerFixture.h"
#include "TestSupport.h"
#include "core/Clock.h"
#include "core/MainDm.h"
#include "core/learner/Backups.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace Learner;

namespace {

// Local (China) time of a day and hour, as a moment.
QDateTime local(int year, int month, int day, int hour = 12, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone(QByteArrayLiteral("Asia/Shanghai")));
}

QStringList shown(const QList<QDateTime> &moments)
{
    QStringList out;
    for (const QDateTime &m : moments)
        out << m.toTimeZone(QTimeZone(QByteArrayLiteral("Asia/Shanghai"))).toString(QStringLiteral("MM-dd HH:mm"));
    out.sort();
    return out;
}

} // namespace

class TestLearnerBackups : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::ProgramFolder> m_folder;

    QString bank() const { return m_folder->path(BankFiles::Bank); }
    QString learner() const { return m_folder->path(BankFiles::Learner); }

private slots:
    void initTestCase() { LearnerFixture::useChinaTime(); }

    void init()
    {
        m_folder = std::make_unique<TestSupport::ProgramFolder>();
        BankFixture::makeFullBank(bank(), TestSupport::Key, QStringLiteral("A"), {{101, 12}, {102, 12}});
        BankFixture::practise(bank(), TestSupport::Key, {QStringLiteral("101, 12, 3, 0, 1, 0, 1")}, {2}, QStringLiteral("2027/03/01"));
        Create(learner(), TestSupport::Key);
        LearnerFixture::record(learner(), TestSupport::Key,
                               {LearnerFixture::marking(QStringLiteral("m1"), local(2026, 12, 15),
                                                        {{101, Outcome::Right}, {102, Outcome::Unanswered}})});
    }
    void cleanup() { m_folder.reset(); }

    // Thinning, one moment at a time: today 15 December 2026, 12:00.
    void thinning_table_data()
    {
        QTest::addColumn<QList<QDateTime>>("taken");
        QTest::addColumn<QStringList>("removed");
        QTest::newRow("today and yesterday keep every one")
            << QList<QDateTime>{local(2026, 12, 15, 1), local(2026, 12, 15, 11), local(2026, 12, 14, 0, 5), local(2026, 12, 14, 23)}
            << QStringList{};
        QTest::newRow("the day before yesterday keeps its newest")
            << QList<QDateTime>{local(2026, 12, 13, 9), local(2026, 12, 13, 21), local(2026, 12, 13, 15)}
            << QStringList{QStringLiteral("12-13 09:00"), QStringLiteral("12-13 15:00")};
        QTest::newRow("12 daily days end 13 days back")
            << QList<QDateTime>{local(2026, 12, 2, 9), local(2026, 12, 2, 10), local(2026, 12, 1, 9), local(2026, 11, 30, 10)}
            << QStringList{QStringLiteral("11-30 10:00"), QStringLiteral("12-02 09:00")}; // 1 Dec and 30 Nov share a week
        QTest::newRow("one a week, Monday to Sunday")
            << QList<QDateTime>{local(2026, 11, 16), local(2026, 11, 22), local(2026, 11, 23)}
            << QStringList{QStringLiteral("11-16 12:00")};
        QTest::newRow("one a month after 10 weeks")
            << QList<QDateTime>{local(2026, 9, 2), local(2026, 9, 1), local(2026, 8, 31), local(2026, 8, 3)}
            << QStringList{QStringLiteral("08-03 12:00"), QStringLiteral("09-01 12:00")};
        QTest::newRow("older than the 9 months goes")
            << QList<QDateTime>{local(2025, 12, 28), local(2025, 12, 20), local(2025, 11, 30)}
            << QStringList{QStringLiteral("11-30 12:00"), QStringLiteral("12-20 12:00")};
    }
    void thinning_table()
    {
        QFETCH(QList<QDateTime>, taken);
        QFETCH(QStringList, removed);
        Clock::FixedTime now(local(2026, 12, 15, 12));
        QCOMPARE(shown(Backups::ToRemove(taken, Clock::now())), removed);
    }

    // A backup every half hour for 400 days: what is left has the counts the
    // rule gives, and thinning what is left again removes nothing.
    void thinning_aYearOfHalfHours()
    {
        const QDateTime now = local(2026, 12, 15, 12);
        QList<QDateTime> taken;
        for (QDateTime t = now.addDays(-400); t <= now; t = t.addSecs(1800))
            taken << t;
        const QList<QDateTime> removed = Backups::ToRemove(taken, now);
        QList<QDateTime> kept;
        for (const QDateTime &t : taken) {
            if (!removed.contains(t))
                kept << t;
        }
        const int todayAndYesterday = 48 + 25; // yesterday whole, today to 12:00
        QVERIFY2(kept.size() >= todayAndYesterday + 12 + 10 + 9 && kept.size() <= todayAndYesterday + 12 + 11 + 10,
                 qPrintable(QString::number(kept.size())));
        QVERIFY(Backups::ToRemove(kept, now).isEmpty());
        // A day later the same rule thins the kept ones only where a day became a week.
        QVERIFY(Backups::ToRemove(kept, now.addDays(1)).size() < 60);
    }

    // A set holds encrypted copies of both files that open with the key and hold
    // what the originals hold; the listing shows it with its size.
    void write_copiesBothFiles()
    {
        const QString set = Backups::Write(m_folder->path(), TestSupport::Key, local(2026, 12, 15, 12));
        QCOMPARE(BankFixture::readProgress(QDir(set).filePath(Backups::BankCopy), TestSupport::Key),
                 BankFixture::readProgress(bank(), TestSupport::Key));
        QCOMPARE(LearnerFixture::events(QDir(set).filePath(Backups::LearnerCopy), TestSupport::Key),
                 LearnerFixture::events(learner(), TestSupport::Key));
        QVERIFY(Check(QDir(set).filePath(Backups::LearnerCopy), BankFixture::OtherKey).state == FileState::Damaged);
        const QList<Backups::BackupSet> sets = Backups::List(m_folder->path());
        QCOMPARE(sets.size(), 1);
        QCOMPARE(sets.first().takenAt, local(2026, 12, 15, 12).toUTC());
        QCOMPARE(sets.first().bytes, QFileInfo(QDir(set).filePath(Backups::BankCopy)).size()
                                         + QFileInfo(QDir(set).filePath(Backups::LearnerCopy)).size());
    }

    // A source that fails on the way leaves no set and no partial folder behind.
    void write_damagedSourceLeavesNothing()
    {
        QFile f(learner());
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(1500);
        f.write(QByteArray(600, 'x'));
        f.close();
        QVERIFY_THROWS_EXCEPTION(VellumError, Backups::Write(m_folder->path(), TestSupport::Key, local(2026, 12, 15, 12)));
        QVERIFY(QDir(m_folder->path(Backups::Folder)).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    }

    // A backup taken while the bank's connection holds the learner file attached
    // and a write is open waits for nothing and copies only what is committed.
    void write_whileAMarkingIsOpen()
    {
        TSQLiteDatabase db(bank(), TestSupport::Key, TSQLiteDatabase::OpenMode::ExistingOnly);
        Attach(db, learner(), TestSupport::Key);
        db.beginTransaction();
        RecordMarking(db, LearnerFixture::marking(QStringLiteral("open"), local(2026, 12, 15, 13), {{102, Outcome::Wrong}}));
        const QString set = Backups::Write(m_folder->path(), TestSupport::Key, local(2026, 12, 15, 13));
        db.commit();
        const QStringList copied = LearnerFixture::events(QDir(set).filePath(Backups::LearnerCopy), TestSupport::Key);
        QCOMPARE(copied.size(), 2);
        QCOMPARE(LearnerFixture::events(learner(), TestSupport::Key).size(), 3);
    }

    // The scheduler writes on its worker only when something changed, and at
    // the end of the run when something changed since the last set.
    void scheduler_writesOnlyAfterAChange()
    {
        Clock::FixedTime now(local(2026, 12, 15, 12));
        Backups::Scheduler scheduler(m_folder->path(), TestSupport::Key);
        scheduler.backupIfChanged();
        scheduler.wait();
        QCOMPARE(Backups::List(m_folder->path()).size(), 0);
        scheduler.noteChange();
        scheduler.backupIfChanged();
        scheduler.wait();
        QVERIFY2(scheduler.lastResult().startsWith(QStringLiteral("Backup written")), qPrintable(scheduler.lastResult()));
        QCOMPARE(Backups::List(m_folder->path()).size(), 1);
        now.set(local(2026, 12, 15, 12, 30));
        scheduler.finish();
        QCOMPARE(Backups::List(m_folder->path()).size(), 1);
        scheduler.noteChange();
        scheduler.finish();
        QCOMPARE(Backups::List(m_folder->path()).size(), 2);
    }

    // Restoring the learner file puts the backup's copy in place in one rename.
    void restore_learnerFile()
    {
        const QString set = Backups::Write(m_folder->path(), TestSupport::Key, local(2026, 12, 15, 12));
        const QStringList before = LearnerFixture::events(learner(), TestSupport::Key);
        LearnerFixture::record(learner(), TestSupport::Key,
                               {LearnerFixture::marking(QStringLiteral("later"), local(2026, 12, 15, 14), {{101, Outcome::Wrong}})});
        QCOMPARE(LearnerFixture::events(learner(), TestSupport::Key).size(), before.size() + 1);
        Backups::RestoreLearnerFile(Backups::List(m_folder->path()).first(), learner(), TestSupport::Key);
        QCOMPARE(LearnerFixture::events(learner(), TestSupport::Key), before);
        QVERIFY(!QFile::exists(learner() + QStringLiteral(".restore")));
        QCOMPARE(Backups::NewestGood(m_folder->path(), TestSupport::Key).dir, set);
    }
    // A restore interrupted after its note: before any file changed (nothing to
    // finish, the note goes) or after the bank was restored and before the
    // learner file was (the note stays; the start finishes it from the set, so
    // both files hold the set and neither is left behind).
    void restore_interrupted_data()
    {
        QTest::addColumn<QString>("failAt");
        QTest::addColumn<bool>("pending");
        QTest::newRow("before the bank") << "restore bank" << false;
        QTest::newRow("between bank and learner file") << "restore learner file" << true;
    }
    void restore_interrupted()
    {
        QFETCH(QString, failAt);
        QFETCH(bool, pending);
        const QString set = Backups::Write(m_folder->path(), TestSupport::Key, local(2026, 12, 15, 12));
        const QStringList eventsOfSet = LearnerFixture::events(learner(), TestSupport::Key);
        const BankFixture::Progress progressOfSet = BankFixture::readProgress(bank(), TestSupport::Key);
        // The learner goes on after the set was written: one more marking, one more counter.
        LearnerFixture::record(learner(), TestSupport::Key,
                               {LearnerFixture::marking(QStringLiteral("later"), local(2026, 12, 15, 14), {{102, Outcome::Wrong}})});
        BankFixture::practise(bank(), TestSupport::Key, {QStringLiteral("102, 12, 0, 0, 4, 0, 2")}, {}, QStringLiteral("2027/03/01"));
        const QStringList eventsNow = LearnerFixture::events(learner(), TestSupport::Key);
        const BankFixture::Progress progressNow = BankFixture::readProgress(bank(), TestSupport::Key);
        QVERIFY(eventsNow != eventsOfSet);
        QVERIFY(!(progressNow == progressOfSet));

        static QString s_failAt;
        s_failAt = failAt;
        const auto previous = Backups::SetBackupStepHook([](const char *step) {
            if (s_failAt == QLatin1String(step))
                throw VellumError(QStringLiteral("stopped at ") + QLatin1String(step));
        });
        {
            TdmMain dm;
            QVERIFY(!dm.NeedTerminate);
            QVERIFY_THROWS_EXCEPTION(VellumError, Backups::RestoreIntoConnection(*dm.SQLiteDB, m_folder->path(),
                                                                                 Backups::List(m_folder->path()).first(),
                                                                                 TestSupport::Key));
        }
        Backups::SetBackupStepHook(previous);
        QCOMPARE(Backups::RestorePending(m_folder->path()), pending);
        QCOMPARE(Backups::FinishPendingRestore(m_folder->path(), TestSupport::Key), pending ? set : QString());
        QVERIFY(!Backups::RestorePending(m_folder->path()));
        QCOMPARE(LearnerFixture::events(learner(), TestSupport::Key), pending ? eventsOfSet : eventsNow);
        QCOMPARE(BankFixture::readProgress(bank(), TestSupport::Key), pending ? progressOfSet : progressNow);
        QVERIFY(!QFile::exists(bank() + QStringLiteral(".restore")));
        QVERIFY(!QFile::exists(learner() + QStringLiteral(".restore")));
    }

    // What a backup or restore killed midway leaves is removed at start; whole
    // sets stay, and thinning keeps the set an unfinished restore names.
    void leftovers_removedAtStart()
    {
        const QString old = Backups::Write(m_folder->path(), TestSupport::Key, local(2026, 12, 1, 9));
        const QString older = Backups::Write(m_folder->path(), TestSupport::Key, local(2026, 12, 1, 8));
        const QString partial = Backups::Write(m_folder->path(), TestSupport::Key, local(2026, 12, 15, 12)) + QStringLiteral(".partial");
        QVERIFY(QDir().rename(partial.chopped(8), partial));
        QFile::copy(learner(), learner() + QStringLiteral(".restore"));
        QCOMPARE(Backups::RemoveLeftovers(m_folder->path()), 2);
        QVERIFY(!QFileInfo::exists(partial));
        QVERIFY(!QFile::exists(learner() + QStringLiteral(".restore")));
        QCOMPARE(Backups::List(m_folder->path()).size(), 2);

        // 1 December's older set is thinned, unless a restore waits for it.
        QFile note(QDir(m_folder->path(Backups::Folder)).filePath(Backups::PendingRestoreNote));
        QVERIFY(note.open(QIODevice::WriteOnly));
        note.write(QFileInfo(older).fileName().toUtf8());
        note.close();
        QCOMPARE(Backups::Thin(m_folder->path(), local(2026, 12, 15, 12)), 0);
        QVERIFY(QFileInfo::exists(older));
        QVERIFY(note.remove());
        QCOMPARE(Backups::Thin(m_folder->path(), local(2026, 12, 15, 12)), 1);
        QVERIFY(!QFileInfo::exists(older));
        QVERIFY(QFileInfo::exists(old));
    }
};

QTEST_GUILESS_MAIN(TestLearnerBackups)
#include "tst_learnerbackups.moc"
