#pragma once

#include "core/learner/LearnerFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QThread;
class QTimer;
class TSQLiteDatabase;

// Backups of the learner's progress: the bank (counters, plan marks, exam date)
// and the learner file, copied together as one set with SQLite's online backup
// into Data/Backups/<UTC time>/, encrypted with the same key. A set is written
// under a temporary name, each copy opened and checked, and only then renamed
// into place: a set that is listed is complete.
namespace Learner::Backups {

inline const QString Folder = QStringLiteral("Data/Backups");
inline const QString LearnerCopy = QStringLiteral("Learner.db");
inline const QString BankCopy = QStringLiteral("MedicalDB EN.DB");

// What a set holds, counted from its copies when it was written (-1: unknown).
struct Contents
{
    qint64 questionsPractised = -1; // questions with a right or wrong marking in the bank
    qint64 answers = -1;            // answers on record in the learner file
    qint64 planMarks = -1;          // study-plan entries marked done
};

struct BackupSet
{
    QString dir;       // absolute folder of the set
    QDateTime takenAt; // UTC, from the folder's name
    qint64 bytes = 0;  // both copies
    Contents contents;
};

inline const QString ContentsFile = QStringLiteral("contents.ini");


// Copies an encrypted database file with the online backup API, the copy
// keyed like the source, then opens the copy and checks every page. Raises
// VellumError (and removes the copy) when either fails.
// `inspect`, when given, reads the checked copy over the same connection.
void CopyDatabase(const QString &from, const QString &to, const QByteArray &key,
                  const std::function<void(TSQLiteDatabase &)> &inspect = {});

// Writes a set of the two files of the program folder, taken at `at` (UTC).
// Returns the set's folder. Raises VellumError; nothing is left behind then.
QString Write(const QString &programDir, const QByteArray &key, const QDateTime &at);

// The sets in the program folder, newest first.
QList<BackupSet> List(const QString &programDir);

// Of the moments backups were taken, those that thinning removes at `now`: kept
// are every backup of today and yesterday, then the newest of each day for the
// 12 days before, the newest of each week (Monday to Sunday) for the 10 weeks
// before that, the newest of each month for the 9 months before that; anything
// older goes. Days are the local calendar days of `now`'s time zone.
QList<QDateTime> ToRemove(const QList<QDateTime> &taken, const QDateTime &now);

// Removes the sets that thinning removes; returns how many.
int Thin(const QString &programDir, const QDateTime &now);

// The newest set whose learner copy passes the check, or none (dir empty).
BackupSet NewestGood(const QString &programDir, const QByteArray &key);

// Copies the set's learner file to `learnerPath` (with the online backup, into a
// temporary file renamed into place). Raises VellumError.
void RestoreLearnerFile(const BackupSet &set, const QString &learnerPath, const QByteArray &key);

// A restore is one act over two files that SQLite cannot commit as one (the
// online backup writes one file per transaction). Before the first file
// changes, a note naming the set is put in the backup folder (written whole
// under another name, then renamed); it goes once both files hold the set. A
// start that finds the note finishes the restore from the set before either
// file is opened, so a kill midway never leaves one file restored and the
// other not.
inline const QString PendingRestoreNote = QStringLiteral("restore-pending");

// Restores a whole set into the run's open connection (the bank as main, the
// learner file attached as learner), each file with the online backup in one
// step of its own, under the note above. The caller writes a set of the present
// state first and ends the run afterwards. Raises VellumError; when it raises
// after the bank was restored, the note stays (RestorePending) and the next
// start finishes the restore.
void RestoreIntoConnection(TSQLiteDatabase &bank, const QString &programDir, const BackupSet &set, const QByteArray &key);

// Whether a restore was begun and not finished.
bool RestorePending(const QString &programDir);

// At start, before the bank or the learner file is opened: finishes a restore a
// run began and did not finish (both files copied from the set, checked, and
// renamed into place). Returns the set restored, or an empty text when nothing
// was pending. Raises VellumError when the set cannot be read; the note is
// removed then, and the files are as the interrupted run left them.
QString FinishPendingRestore(const QString &programDir, const QByteArray &key);

// Removes what a backup ended midway (a kill, a power cut) left behind: sets
// still under their temporary ".partial" name, and restore copies. Run at start,
// before any backup is written. Returns how many were removed.
int RemoveLeftovers(const QString &programDir);

// Test seam: called at each step of a backup or restore; a test stops the
// process there to prove that no step leaves a half-written file in use.
using BackupStepHook = void (*)(const char *step);
BackupStepHook SetBackupStepHook(BackupStepHook hook);

// Writes sets on a worker thread: every 30 minutes while something changed, and
// when asked (at exit, before an install, a restore or an import). The learner
// never waits for one, except at exit for the last one.
class Scheduler final : public QObject
{
    Q_OBJECT
public:
    Scheduler(QString programDir, QByteArray key, QObject *parent = nullptr);
    ~Scheduler() override; // waits for a set being written

    static constexpr int IntervalMs = 30 * 60 * 1000;

    // Something the learner did was committed (a marking, a plan mark).
    void noteChange() { m_changed = true; }
    bool changed() const { return m_changed; }
    // Starts a set on the worker now when something changed since the last one.
    void backupIfChanged();
    // At exit: waits for a set being written, then writes one if something changed.
    void finish();
    // Waits for a set being written (tests).
    void wait();

    // The outcome of the last set written, for the log and tests.
    QString lastResult() const { return m_lastResult; }

signals:
    void written(const QString &result);

private:
    void start();
    QString m_programDir;
    QByteArray m_key;
    bool m_changed = false;
    QTimer *m_timer;
    QThread *m_thread = nullptr;
    std::shared_ptr<QString> m_result;
    QString m_lastResult;
};

} // namespace Learner::Backups
