/*
 * Makes, lists, thins and restores backup sets of the learner file and the bank. Write copies each
 * database with SQLite's online backup into a ".partial" folder, checks each copy, records counts
 * in an INI contents file, then renames the folder to its UTC timestamp so that List sees only
 * finished sets. Thin drops sets chosen by ToRemove's age buckets. A restore copies into an open
 * connection, with a note on disk so that an interrupted restore is finished at the next start by
 * replacing the closed files. Scheduler runs Write then Thin on a worker thread at each timer tick
 * when its changed flag is set.
 */
#include "core/learner/Backups.h"

#include "core/bank/ProgressCounts.h"
#include "core/bank/QuickCheck.h"

#include "core/Clock.h"
#include "core/MainDm.h"
#include "core/SQLiteDatabase.h"
#include "core/VellumError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSettings>
#include <QThread>
#include <QTimeZone>
#include <QTimer>

#include <cstdio>

#include <algorithm>

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

namespace Learner::Backups {

namespace {

// Parsed by List and produced by Write from a UTC instant; two sets taken in the same millisecond
// share a name, and Write replaces the older.
const QString NameFormat = QStringLiteral("yyyyMMdd'T'HHmmsszzz'Z'");
// Folders with this suffix fail to parse as a set name, so List skips them; RemoveLeftovers
// deletes them.
const QString PartialSuffix = QStringLiteral(".partial");
// Pages copied per step: the source is locked only for a step at a time, so
// the learner's marking never waits for a whole copy.
constexpr int PagesPerStep = 256;

// Process-wide, no lock; null makes step() do nothing.
BackupStepHook g_hook = nullptr;

void step(const char *name)
{
    if (g_hook)
        g_hook(name);
}

QString folder(const QString &programDir)
{
    return QDir(programDir).filePath(Folder);
}

using Bank::AnswersCountQuery;
using Bank::PlanMarksCountQuery;
using Bank::PractisedCountQuery;

// -1 where the file lacks the table (a bank of another make).
qint64 countIn(TSQLiteDatabase &db, const QString &sql)
{
    // Both an empty result and any VellumError, such as a missing table, give -1.
    try {
        const TSQLiteTable t = db.getTable(sql);
        return t.eof() ? -1 : t.value(0).toLongLong();
    } catch (const VellumError &) {
        return -1;
    }
}

QString notePath(const QString &programDir)
{
    return QDir(folder(programDir)).filePath(PendingRestoreNote);
}

// The rollback journal goes too, so a stale one cannot be applied to a new file at that path.
void removeCopy(const QString &path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

} // namespace

BackupStepHook SetBackupStepHook(BackupStepHook hook)
{
    return std::exchange(g_hook, hook);
}

void CopyDatabase(const QString &from, const QString &to, const QByteArray &key,
                  const std::function<void(TSQLiteDatabase &)> &inspect)
{
    // The backup always writes into a newly created file.
    removeCopy(to);
    try {
        {
            TSQLiteDatabase source(from, key, TSQLiteDatabase::OpenMode::ExistingOnly);
            TSQLiteDatabase target(to, key, TSQLiteDatabase::OpenMode::CreateIfMissing);
            sqlite3_backup *backup = sqlite3_backup_init(target.handle(), "main", source.handle(), "main");
            if (!backup)
                throw VellumError(QStringLiteral("Cannot start the backup of \"%1\": %2")
                                      .arg(from, QString::fromUtf8(sqlite3_errmsg(target.handle()))));
            int rc = SQLITE_OK;
            // Each step copies up to PagesPerStep pages; SQLITE_OK means more remain, BUSY or
            // LOCKED means the source is in use and the step is retried after 20 ms, and the loop
            // ends on SQLITE_DONE or any other code.
            do {
                rc = sqlite3_backup_step(backup, PagesPerStep);
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                    sqlite3_sleep(20);
            } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
            // Finished before rc is checked, so the backup object is released on both paths.
            sqlite3_backup_finish(backup);
            if (rc != SQLITE_DONE)
                throw VellumError(QStringLiteral("The backup of \"%1\" failed: %2").arg(from, QString::fromUtf8(sqlite3_errstr(rc))));
        }
        // Source and target were closed when the block above ended, so the check below reads the
        // copy back from disk.
        step("copy written");
        TSQLiteDatabase copy(to, key, TSQLiteDatabase::OpenMode::ExistingOnly);
        // Anything but the exact verdict "ok" rejects the copy, and the catch below deletes it.
        if (Bank::QuickCheckVerdict(copy) != QLatin1String("ok"))
            throw VellumError(QStringLiteral("The backup copy \"%1\" fails its check").arg(to));
        // Runs only on a copy that passed its check; a VellumError thrown from it also deletes the
        // copy.
        if (inspect)
            inspect(copy);
    } catch (const VellumError &) {
        // Only VellumError triggers this cleanup before it is rethrown.
        removeCopy(to);
        throw;
    }
}

QString Write(const QString &programDir, const QByteArray &key, const QDateTime &at)
{
    const QString root = folder(programDir);
    if (!QDir().mkpath(root))
        throw VellumError(QStringLiteral("Cannot make the backup folder \"%1\"").arg(root));
    const QString name = at.toUTC().toString(NameFormat);
    const QString partial = QDir(root).filePath(name + PartialSuffix);
    const QString done = QDir(root).filePath(name);
    // A partial folder of the same name left by an earlier attempt is cleared first.
    QDir(partial).removeRecursively();
    if (!QDir().mkpath(partial))
        throw VellumError(QStringLiteral("Cannot make the backup folder \"%1\"").arg(partial));
    try {
        const QString bank = QDir(programDir).filePath(BankFiles::Bank);
        const QString learner = QDir(programDir).filePath(Learner::FileName);
        Contents counted;
        // A file that does not exist is not copied, so a set may hold one copy only, and its
        // counts stay as Contents starts them.
        if (QFileInfo::exists(learner))
            CopyDatabase(learner, QDir(partial).filePath(LearnerCopy), key,
                         [&counted](TSQLiteDatabase &copy) { counted.answers = countIn(copy, AnswersCountQuery); });
        if (QFileInfo::exists(bank))
            CopyDatabase(bank, QDir(partial).filePath(BankCopy), key, [&counted](TSQLiteDatabase &copy) {
                counted.questionsPractised = countIn(copy, PractisedCountQuery);
                counted.planMarks = countIn(copy, PlanMarksCountQuery);
            });
        {
            // The inner scope makes QSettings write and close the contents file before the rename.
            QSettings contents(QDir(partial).filePath(ContentsFile), QSettings::IniFormat);
            contents.setValue(QStringLiteral("QuestionsPractised"), counted.questionsPractised);
            contents.setValue(QStringLiteral("Answers"), counted.answers);
            contents.setValue(QStringLiteral("PlanMarks"), counted.planMarks);
            contents.sync();
        }
        step("set written");
        if (QFileInfo::exists(done))
            QDir(done).removeRecursively();
        // The rename publishes the set in one step; until then List ignores the folder.
        if (!QDir().rename(partial, done))
            throw VellumError(QStringLiteral("Cannot rename \"%1\" to \"%2\"").arg(partial, done));
    } catch (const VellumError &) {
        // A failed set leaves no partial folder behind.
        QDir(partial).removeRecursively();
        throw;
    }
    return done;
}

QList<BackupSet> List(const QString &programDir)
{
    QList<BackupSet> sets;
    const QDir root(folder(programDir));
    for (const QFileInfo &entry : root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QDateTime taken = QDateTime::fromString(entry.fileName(), NameFormat);
        if (!taken.isValid())
            continue; // a partial set, or a folder of someone else's
        // The name's trailing Z is only a literal, so fromString reads the time as local; it is
        // relabelled as UTC.
        taken.setTimeSpec(Qt::UTC);
        BackupSet set;
        set.dir = entry.absoluteFilePath();
        set.takenAt = taken;
        for (const QString &copy : {LearnerCopy, BankCopy})
            set.bytes += QFileInfo(QDir(set.dir).filePath(copy)).size();
        const QSettings contents(QDir(set.dir).filePath(ContentsFile), QSettings::IniFormat);
        // -1 when the contents file or its key is missing.
        set.contents.questionsPractised = contents.value(QStringLiteral("QuestionsPractised"), -1).toLongLong();
        set.contents.answers = contents.value(QStringLiteral("Answers"), -1).toLongLong();
        set.contents.planMarks = contents.value(QStringLiteral("PlanMarks"), -1).toLongLong();
        sets << set;
    }
    // Newest first, which NewestGood relies on.
    std::sort(sets.begin(), sets.end(), [](const BackupSet &a, const BackupSet &b) { return a.takenAt > b.takenAt; });
    return sets;
}

// Uses local dates. Sets of today and yesterday are all kept; from 2 to 13 days back one per day;
// for the 70 days before that one per ISO week; for the 9 months before that one per calendar
// month; anything older goes. Walking newest first keeps the newest set of each bucket: two sets
// taken 5 days back at 09:00 and 18:00 share bucket "d" plus that date, so 18:00 is kept and 09:00
// is returned.
QList<QDateTime> ToRemove(const QList<QDateTime> &taken, const QDateTime &now)
{
    const QDate today = now.toLocalTime().date();
    const QDate dailyFrom = today.addDays(-13);  // 12 days before yesterday
    const QDate weeklyFrom = dailyFrom.addDays(-70);
    const QDate monthlyFrom = weeklyFrom.addMonths(-9);
    QList<QDateTime> newestFirst = taken;
    std::sort(newestFirst.begin(), newestFirst.end(), std::greater<>());
    QHash<QString, bool> bucketTaken;
    QList<QDateTime> remove;
    for (const QDateTime &t : newestFirst) {
        const QDate day = t.toLocalTime().date();
        QString bucket;
        if (day >= today.addDays(-1)) {
            continue; // today and yesterday: every one
        } else if (day >= dailyFrom) {
            bucket = QStringLiteral("d") + day.toString(Qt::ISODate);
        } else if (day >= weeklyFrom) {
            int year = 0;
            // The ISO week's own year keeps a week that spans New Year in one bucket.
            const int week = day.weekNumber(&year);
            bucket = QStringLiteral("w%1-%2").arg(year).arg(week);
        } else if (day >= monthlyFrom) {
            bucket = QStringLiteral("m%1-%2").arg(day.year()).arg(day.month());
        } else {
            remove << t;
            continue;
        }
        if (bucketTaken.value(bucket))
            remove << t;
        else
            bucketTaken.insert(bucket, true);
    }
    return remove;
}

// Returns how many sets were actually deleted; a set is matched to ToRemove's list by its takenAt.
int Thin(const QString &programDir, const QDateTime &now)
{
    const QList<BackupSet> sets = List(programDir);
    QList<QDateTime> taken;
    for (const BackupSet &s : sets)
        taken << s.takenAt;
    const QList<QDateTime> remove = ToRemove(taken, now);
    // The set an unfinished restore names is kept until the restore is finished.
    QString pending;
    QFile note(notePath(programDir));
    if (note.open(QIODevice::ReadOnly))
        pending = QString::fromUtf8(note.read(64)).trimmed();
    int removed = 0;
    for (const BackupSet &s : sets) {
        if (!pending.isEmpty() && QFileInfo(s.dir).fileName() == pending)
            continue;
        if (remove.contains(s.takenAt) && QDir(s.dir).removeRecursively())
            ++removed;
    }
    return removed;
}

namespace {

// The note holds the set's folder name only: a start never follows a path
// read from a file out of the backup folder.
void writeNote(const QString &programDir, const BackupSet &set)
{
    // QSaveFile makes the note appear whole on commit or not at all.
    QSaveFile note(notePath(programDir));
    if (!note.open(QIODevice::WriteOnly) || note.write(QFileInfo(set.dir).fileName().toUtf8()) < 0 || !note.commit())
        throw VellumError(QStringLiteral("Cannot write \"%1\": %2").arg(note.fileName(), note.errorString()));
}

void removeNote(const QString &programDir)
{
    QFile::remove(notePath(programDir));
}

// Both copies must exist: the learner copy is checked by Learner::Check, the bank copy by SQLite's
// quick check, and either failure throws before anything changes.
void checkCopies(const BackupSet &set, const QByteArray &key)
{
    const QString learner = QDir(set.dir).filePath(LearnerCopy);
    const QString bank = QDir(set.dir).filePath(BankCopy);
    if (!Learner::Check(learner, key).good())
        throw VellumError(QStringLiteral("The backup copy \"%1\" fails its check").arg(learner));
    TSQLiteDatabase probe(bank, key, TSQLiteDatabase::OpenMode::ExistingOnly);
    if (Bank::QuickCheckVerdict(probe) != QLatin1String("ok"))
        throw VellumError(QStringLiteral("The backup copy \"%1\" fails its check").arg(bank));
}

// Puts a checked copy of `copy` in place of the closed file `path`.
void replaceFile(const QString &copy, const QString &path, const QByteArray &key)
{
    // Beside the target, so the rename below stays on one file system.
    const QString temporary = path + QStringLiteral(".restore");
    // CopyDatabase checks the temporary copy, so a copy that fails its check never replaces the
    // file.
    CopyDatabase(copy, temporary, key);
    step("restore copy written");
    // A journal left by an interrupted write belongs to the file being replaced:
    // it goes first, or it would be rolled back into the copy. A kill between
    // the two leaves the note, and the next start copies again.
    QFile::remove(path + QStringLiteral("-journal"));
    // rename() replaces the target in one step on the same file system.
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        // The original file stays where it is; only the temporary copy goes.
        removeCopy(temporary);
        throw VellumError(QStringLiteral("Cannot put \"%1\" in place of \"%2\"").arg(temporary, path));
    }
}

} // namespace

// Expects the bank open as "main" and the learner file attached as "learner"; the bank copy is
// restored first, then the learner copy. The note is written before either changes, so a crash in
// between is finished at the next start by FinishPendingRestore.
void RestoreIntoConnection(TSQLiteDatabase &bank, const QString &programDir, const BackupSet &set, const QByteArray &key)
{
    const QList<QPair<QString, const char *>> files{{QDir(set.dir).filePath(BankCopy), "main"},
                                                    {QDir(set.dir).filePath(LearnerCopy), "learner"}};
    // Both copies must open and read before either file is replaced.
    checkCopies(set, key);
    writeNote(programDir, set);
    step("restore noted");
    bool changed = false;
    try {
        for (const auto &file : files) {
            step(qstrcmp(file.second, "main") == 0 ? "restore bank" : "restore learner file");
            TSQLiteDatabase source(file.first, key, TSQLiteDatabase::OpenMode::ExistingOnly);
            sqlite3_backup *backup = sqlite3_backup_init(bank.handle(), file.second, source.handle(), "main");
            if (!backup)
                throw VellumError(QStringLiteral("Cannot start restoring \"%1\": %2")
                                      .arg(file.first, QString::fromUtf8(sqlite3_errmsg(bank.handle()))));
            // One step: the file changes in one transaction of its own.
            const int rc = sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
            if (rc != SQLITE_DONE)
                throw VellumError(QStringLiteral("Restoring \"%1\" failed: %2").arg(file.first, QString::fromUtf8(sqlite3_errstr(rc))));
            changed = true;
        }
    } catch (const VellumError &) {
        // Nothing restored yet: nothing to finish. Otherwise the next start does.
        if (!changed)
            removeNote(programDir);
        throw;
    }
    step("restore done");
    removeNote(programDir);
}

bool RestorePending(const QString &programDir)
{
    return QFileInfo::exists(notePath(programDir));
}

// Returns an empty string when there is no note, otherwise the folder of the set restored. The
// note is removed on failure too, so a restore that keeps failing is not tried at every start.
QString FinishPendingRestore(const QString &programDir, const QByteArray &key)
{
    QFile note(notePath(programDir));
    if (!note.exists())
        return {};
    const QString name = note.open(QIODevice::ReadOnly) ? QString::fromUtf8(note.read(64)).trimmed() : QString();
    note.close();
    BackupSet set;
    // Set names are unique folder names, so at most one entry matches; an empty name matches none
    // and leads to the throw below.
    for (const BackupSet &listed : List(programDir)) {
        if (!name.isEmpty() && QFileInfo(listed.dir).fileName() == name)
            set = listed;
    }
    try {
        if (set.dir.isEmpty())
            throw VellumError(QStringLiteral("The backup set \"%1\" of an unfinished restore is missing").arg(name));
        checkCopies(set, key);
        // The bank is replaced before the learner file; a failure after the first leaves the bank
        // restored and the learner file untouched.
        replaceFile(QDir(set.dir).filePath(BankCopy), QDir(programDir).filePath(BankFiles::Bank), key);
        replaceFile(QDir(set.dir).filePath(LearnerCopy), QDir(programDir).filePath(Learner::FileName), key);
    } catch (const VellumError &) {
        removeNote(programDir);
        throw;
    }
    step("restore finished");
    removeNote(programDir);
    return set.dir;
}

// Counts the partial folders actually removed plus each ".restore" copy found.
int RemoveLeftovers(const QString &programDir)
{
    int removed = 0;
    const QDir root(folder(programDir));
    for (const QFileInfo &entry : root.entryInfoList({QStringLiteral("*") + PartialSuffix}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (QDir(entry.absoluteFilePath()).removeRecursively())
            ++removed;
    }
    // Restore copies not yet renamed into place (the restore itself is finished
    // from its note, or was never begun).
    for (const QString &file : {BankFiles::Bank, Learner::FileName}) {
        const QString copy = QDir(programDir).filePath(file) + QStringLiteral(".restore");
        if (QFileInfo::exists(copy)) {
            removeCopy(copy);
            ++removed;
        }
    }
    return removed;
}

// List's newest-first order makes the first set whose learner copy passes its check the answer;
// the bank copy is not checked, and an empty BackupSet means none passed.
BackupSet NewestGood(const QString &programDir, const QByteArray &key)
{
    for (const BackupSet &set : List(programDir)) {
        if (Learner::Check(QDir(set.dir).filePath(LearnerCopy), key).good())
            return set;
    }
    return {};
}

// Replaces the closed learner file only, without a note.
void RestoreLearnerFile(const BackupSet &set, const QString &learnerPath, const QByteArray &key)
{
    replaceFile(QDir(set.dir).filePath(LearnerCopy), learnerPath, key);
}

// ---- Scheduler -------------------------------------------------------------

Scheduler::Scheduler(QString programDir, QByteArray key, QObject *parent)
    : QObject(parent), m_programDir(std::move(programDir)), m_key(std::move(key)), m_timer(new QTimer(this))
{
    // Repeats every IntervalMs; each tick starts a backup only when one is due.
    m_timer->setInterval(IntervalMs);
    connect(m_timer, &QTimer::timeout, this, &Scheduler::backupIfChanged);
    m_timer->start();
}

Scheduler::~Scheduler()
{
    // Blocks until a running backup ends, so its result is still emitted.
    wait();
}

void Scheduler::backupIfChanged()
{
    // Nothing to do when unchanged, and never two backups at once.
    if (!m_changed || m_thread)
        return;
    start();
}

void Scheduler::start()
{
    // Cleared before the thread starts, so changes made during the backup lead to another one.
    m_changed = false;
    // Written only by the thread and read by wait() after the thread is joined.
    auto result = std::make_shared<QString>();
    m_result = result;
    const QString dir = m_programDir;
    const QByteArray key = m_key;
    // Fixed before the thread starts and used both as the set's name and as Thin's "now".
    const QDateTime at = Clock::now().toUTC();
    m_thread = QThread::create([dir, key, at, result] {
        try {
            const QString set = Write(dir, key, at);
            const int removed = Thin(dir, at);
            *result = QStringLiteral("Backup written to \"%1\"; %2 older set(s) thinned out").arg(set).arg(removed);
        } catch (const VellumError &error) {
            *result = QStringLiteral("The backup failed: ") + error.message();
        }
    });
    // With this as context, the slot runs in the scheduler's own thread, where it joins and
    // deletes the worker.
    connect(m_thread, &QThread::finished, this, [this] { wait(); });
    m_thread->start(QThread::LowPriority);
}

void Scheduler::wait()
{
    if (!m_thread)
        return;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_lastResult = *m_result;
    // Failure is recognised by the message prefix set in start(); setting the flag makes the next
    // tick try again.
    if (m_lastResult.startsWith(QStringLiteral("The backup failed")))
        m_changed = true; // try again at the next occasion
    // Emitted after each backup, including those ended from the destructor or finish().
    emit written(m_lastResult);
}

// Stops the timer, waits for a running backup, then runs one final backup to completion if changes
// are still unsaved.
void Scheduler::finish()
{
    m_timer->stop();
    wait();
    if (m_changed) {
        start();
        wait();
    }
}

} // namespace Learner::Backups
