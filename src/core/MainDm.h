#pragma once

#include "core/BankPageCheck.h"
#include "core/SQLiteDatabase.h"

#include <QString>
#include <QVariantList>
#include <memory>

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

    // One statement in its own transaction: 0 when committed, -1 when it failed
    // (the error has been shown and the transaction rolled back) or when the bank
    // was found damaged (said once, by AwaitPageCheck).
    int ExecSQL(const QString &sql);
    int ExecSQL(const QString &sql, const QVariantList &params);
    // The whole result of a query, or none when it failed (the error has been shown).
    std::unique_ptr<TSQLiteTable> OpenSQL(const QString &sql);
    std::unique_ptr<TSQLiteTable> OpenSQL(const QString &sql, const QVariantList &params);

    void LoadGlobaParam();

    // Starts the read of every page on its own thread, if the start left it to
    // be done; when it has ended, a damaged bank ends the run (AwaitPageCheck,
    // then the application quits).
    void StartPageCheck();
    // Waits for the read of every page if it still runs, or reads them now if it
    // has not started. A damaged bank is said (message and log), the bank is
    // closed and NeedTerminate is set; returns whether the bank is usable.
    bool AwaitPageCheck();
    // For a read that failed: whether the page check, waited for if it still ran,
    // found the bank damaged (and has said so). The read's own error is then not
    // shown: the learner is told once, and clearly.
    bool DamageFound();
    // Whether the read of every page is still to come or running (work that
    // should not touch a bank that may be found damaged waits for it).
    bool PageCheckOutstanding() const { return pageCheckOutstanding(); }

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

    QString m_bankPath;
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
} // namespace BankFiles

// The installation state recorded in an upgrade state file (UserInfo.Dat, key
// NeedUpdate of section Info): "1" a downloaded bank waits to be installed, "2" the
// last installation failed; "0" when the file or the key is missing.
QString ReadUpgradeState(const QString &fileName);
