#pragma once

#include "core/BankInstall.h"
#include "core/BankPageCheck.h"
#include "core/SQLiteDatabase.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

class VellumError;

namespace Learner::Backups {
class Scheduler;
}

// The data module: settles a pending question-bank upgrade (the file steps are
// BankInstall's, the carry-over Bank::CarryOverProgress), opens the bank with its
// key, proves it with a test write, loads the global parameters
// (Bank::LoadProgramParams) and then executes every query and write of the run;
// the statements themselves live in core/bank. Every page of the bank is read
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
    // Runs the work in one transaction: all of it is committed or, when a step
    // fails, none of it (the error has been shown, as for ExecSQL). True when
    // committed. The typed writes of core/bank run their statements here.
    bool Write(const std::function<void(TSQLiteDatabase &)> &work);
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
    // A read that failed after its query (a row the field readers cannot take) is
    // reported like a failed query: once, unless the learner has already been
    // told that the bank is damaged.
    void ReportReadFailure(const VellumError &error);
    // Whether the read of every page is still to come or running (work that
    // should not touch a bank that may be found damaged waits for it).
    bool PageCheckOutstanding() const { return pageCheckOutstanding(); }

    // Copies the learner's progress from the previous bank (attached with the same
    // key) into the open one, in one transaction (Bank::CarryOverProgress), and
    // logs what it did. Running it again gives the same rows. Raises VellumError on
    // failure, leaving the open bank as it was.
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
