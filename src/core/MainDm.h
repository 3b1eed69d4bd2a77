#pragma once

#include "core/BankPageCheck.h"
#include "core/SQLiteDatabase.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

namespace Learner::Backups {
class Scheduler;
}

// The data module: settles a pending question-bank upgrade, opens the bank with
// its key, proves it with a test write, loads the global parameters and then
// serves every statement and query of the run. Every page of the bank is read
// once to find damage; on a normal start that read runs on a thread of its own
// once the program asks for it (when its first page is on screen), and the first
// write of the run waits for its verdict.
class TdmMain final
{
public:
    // Runs DataModuleCreate to completion, failure path included.
    TdmMain();
    ~TdmMain();
    TdmMain(const TdmMain &) = delete;
    TdmMain &operator=(const TdmMain &) = delete;

    void DataModuleCreate();
    void DataModuleDestroy();

    // One statement in its own transaction (or, inside RunInTransaction, in that
    // one, where a failure raises and rolls the whole transaction back): 0 when committed, -1 when it failed
    // (the error has been shown and the transaction rolled back) or when the bank
    // was found damaged (said once, by AwaitPageCheck).
    int ExecSQL(const QString &sql);
    int ExecSQL(const QString &sql, const QVariantList &params);
    // The whole result of a query, or none when it failed (the error has been shown).
    std::unique_ptr<TSQLiteTable> OpenSQL(const QString &sql);
    std::unique_ptr<TSQLiteTable> OpenSQL(const QString &sql, const QVariantList &params);

    void LoadGlobaParam();

    // Runs `work` in one transaction over the bank and the learner file attached
    // to it: either everything it wrote is committed to both files or nothing.
    // Returns false when it failed (the error has been shown, both files are as
    // they were) or when the bank was found damaged.
    bool RunInTransaction(const std::function<void(TSQLiteDatabase &)> &work);

    // The learner file of the run (Data/Learner.db), attached to the bank's
    // connection as "learner"; empty when the start ended before it was opened.
    QString LearnerPath() const { return m_learnerPath; }
    // Backups of the bank and the learner file, written on a worker thread.
    Learner::Backups::Scheduler *Backups() const { return m_backups.get(); }

    // Starts the read of every page on its own thread, if the start left it to
    // be done; when it has ended, a damaged bank ends the run (AwaitPageCheck,
    // then the application quits).
    void StartPageCheck();
    // Waits for the read of every page (of the bank, and of a large learner file)
    // if it still runs, or reads them now if it has not started. A damaged bank is said (message and log), the bank is
    // closed and NeedTerminate is set; returns whether the bank is usable.
    bool AwaitPageCheck();
    // For a read that failed: whether the page check, waited for if it still ran,
    // found the bank damaged (and has said so). The read's own error is then not
    // shown: the learner is told once, and clearly.
    bool DamageFound();

    // Copies the learner's progress from the previous bank (attached with the same
    // key) into the open one, in one transaction: the practice history of every
    // question that still exists, the done marks of the study plan and the exam
    // date. Running it again gives the same rows. Raises VellumError on failure,
    // leaving the open bank as it was.
    void CarryOverProgress(const QString &previousBank, const QByteArray &key);

    std::unique_ptr<TSQLiteDatabase> SQLiteDB;
    bool NeedTerminate = false;

private:
    // Reads every page of the bank now (the installation's road, and a bank about
    // to be written at once); raises VellumError for a damaged bank.
    void checkEveryPage();
    // Work that writes to the bank at the start, after the page check.
    void afterPageCheck();
    bool pageCheckOutstanding() const;
    bool awaitBankCheck();
    // The learner file's own page check (started with the bank's when the file
    // was too large to read at the start); damage ends the run and marks the file
    // so that the next start reads it whole and offers a backup.
    bool awaitLearnerCheck();

    // Opens, checks and attaches the learner file; on a file that cannot be used
    // asks the learner (restore the newest good backup, or end). False: the run ends.
    bool openLearnerFile(const QByteArray &key);
    // Before an installation moves the bank: a backup set of both files.
    void backupBeforeInstall(const QByteArray &key);
    // After an installation: the answers on record of questions the new bank no
    // longer holds are kept (they may come back) and counted in the log.
    void logEventsWithoutQuestion();

    QString m_bankPath;
    QString m_learnerPath;
    std::unique_ptr<Learner::Backups::Scheduler> m_backups;
    bool m_learnerCheckWanted = false;
    QByteArray m_learnerCheckKey; // only until the check starts
    BankPageCheck m_learnerCheck;
    bool m_pageCheckWanted = false;
    QByteArray m_pageCheckKey; // only until the check starts
    BankPageCheck m_pageCheck;
};

// The one data module of the run.
extern TdmMain *dmMain;

// Test seam: called with a short name before every step of the start-up that
// changes a file (rename, delete, open, commit, state-file write). A test installs
// one to stop the process at a chosen step; the program installs none.
using StartupStepHook = void (*)(const char *step);
StartupStepHook SetStartupStepHook(StartupStepHook hook);

// Files of the upgrade road, relative to the program folder.
namespace BankFiles {
inline const QString Bank = QStringLiteral("Data/MedicalDB EN.DB");
inline const QString Backup = QStringLiteral("Data/MedicalDB EN.DB.BAK");
inline const QString Download = QStringLiteral("Data/UPGradeDB.BAK");
inline const QString UserInfo = QStringLiteral("UserInfo.Dat");
// The learner's own file: no installation touches it.
inline const QString Learner = QStringLiteral("Data/Learner.db");
} // namespace BankFiles

// The installation state recorded in an upgrade state file (UserInfo.Dat, key
// NeedUpdate of section Info): "1" a downloaded bank waits to be installed, "2" the
// last installation failed; "0" when the file or the key is missing.
QString ReadUpgradeState(const QString &fileName);
