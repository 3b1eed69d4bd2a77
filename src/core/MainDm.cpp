#include "core/MainDm.h"
#include "core/StartTrace.h"

#include "core/bank/CarryOver.h"
#include "core/bank/ParamReads.h"
#include "core/bank/ProgressCounts.h"
#include "core/bank/QuickCheck.h"
#include "core/bank/QuestionReads.h"

#include "core/AppSettings.h"
#include "core/Clock.h"
#include "core/DataLocation.h"
#include "core/GlobaUnit.h"
#include "core/StorageFull.h"
#include "core/VellumError.h"
#include "core/learner/Backups.h"
#include "core/learner/LearnerFile.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <utility>

TdmMain *dmMain = nullptr;

namespace {

const QString UpgradeFailed = QStringLiteral("升级失败，程序将自动关闭，恢复到上次正确配置！");

using BankInstall::Exists;
using BankInstall::InDataDir;
using BankInstall::Step;

// The text shown when the bank cannot be opened: which file, and why.
QString openFailureText(const QString &bankPath, const QString &reason)
{
    return reason + QStringLiteral("\n题库文件：") + bankPath;
}

} // namespace

TdmMain::TdmMain()
{
    DataModuleCreate();
}

TdmMain::~TdmMain()
{
    DataModuleDestroy();
}

void TdmMain::DataModuleCreate()
{
    NeedTerminate = false;
    const QString state = BankInstall::State();
    const bool installing = state == QLatin1String("1");

    // The key is read before any file moves: a key that cannot be used says so and
    // leaves the banks and the upgrade state as they are.
    QByteArray key;
    try {
        key = AppSettings::databaseKey();
    } catch (const VellumError &error) {
        MsgBox(error.message());
        TryWriteLog(error.message());
        NeedTerminate = true;
        return;
    }

    StartTrace::mark("key read");
    settleBackups(key);
    StartTrace::mark("backups settled");

    if (installing) {
        backupBeforeInstall(key);
        try {
            BankInstall::MoveDownloadIntoPlace();
        } catch (const BankInstall::NothingMoved &error) {
            const QString text = QStringLiteral("新题库没有安装，当前题库保持不变：\n") + error.message();
            MsgBox(text);
            TryWriteLog(text);
            NeedTerminate = true;
            return;
        } catch (const VellumError &error) {
            // The bank in use is the backup now: the failure path below puts it back.
            TryWriteLog(error.message());
        }
    } else if (state == QLatin1String("2")) {
        // The last installation failed: put the previous bank back.
        BankInstall::PutPreviousBankBack();
    }

    const QString bankPath = InDataDir(BankFiles::Bank);
    try {
        // A missing bank is never replaced by an empty one.
        if (!QFileInfo::exists(bankPath))
            throw VellumError(QStringLiteral("找不到题库文件：") + bankPath);
        if (QFileInfo(bankPath).size() == 0)
            throw VellumError(QStringLiteral("题库文件是空的：") + bankPath);
        Step("open bank");
        try {
            SQLiteDB = std::make_unique<TSQLiteDatabase>(bankPath, key, TSQLiteDatabase::OpenMode::ExistingOnly);
            SQLiteDB->beginTransaction();
            StartTrace::mark("bank opened");
            Bank::TestWrite(*SQLiteDB);
            Step("commit test write");
            SQLiteDB->commit();
            // The test write reads only the parameter table; a page damaged elsewhere
            // would surface later, in the middle of a lesson. Every page is read once:
            // before the installation carries progress over or the review index is
            // added, beside the start otherwise.
            m_bankPath = bankPath;
            if (installing || !Bank::HasReviewIndex(*SQLiteDB)) {
                checkEveryPage();
            } else {
                m_pageCheckWanted = true;
                m_pageCheckKey = key;
            }
        } catch (const VellumError &error) {
            throw VellumError(openFailureText(bankPath, error.message()));
        }
        if (installing) {
            // The learner's progress moves over before the state file says that the
            // installation is complete: until then every start repeats this step.
            if (Exists(BankFiles::Backup))
                CarryOverProgress(InDataDir(BankFiles::Backup), key);
            BankInstall::Finish();
            TryWriteLog(QStringLiteral("The downloaded question bank was installed."));
        }
    } catch (const VellumError &error) {
        MsgBox(installing ? UpgradeFailed : error.message());
        // The program ends either way; a log that cannot be written must not keep
        // the upgrade state below from being recorded.
        TryWriteLog(error.message());
        SQLiteDB.reset();
        // Only a failed installation is recorded: then a backup exists to go back
        // to. A bank that fails to open without one is left untouched for the next
        // start, which simply tries again.
        if (installing) {
            try {
                BankInstall::RecordFailure();
            } catch (const VellumError &stateError) {
                TryWriteLog(stateError.message());
            }
        }
        NeedTerminate = true;
        return;
    }

    StartTrace::mark("bank checked");
    if (!openLearnerFile(key)) {
        SQLiteDB.reset();
        NeedTerminate = true;
        return;
    }
    if (installing)
        logEventsWithoutQuestion();
    if (!pageCheckOutstanding())
        afterPageCheck();
    StartTrace::mark("learner file ready");
    LoadGlobaParam();
    BankInstall::DeleteBackup();
    StartTrace::mark("parameters read");
}

void TdmMain::CarryOverProgress(const QString &previousBank, const QByteArray &key)
{
    const Bank::CarryOverReport report = Bank::CarryOverProgress(*SQLiteDB, previousBank, key, Step);
    TryWriteLog(report.summary());
}

void TdmMain::DataModuleDestroy()
{
    m_learnerCheckWanted = false;
    m_learnerCheckKey.clear();
    m_learnerCheck.collect();
    if (m_backups) {
        // The last backup of the run; the connection's writes are all committed.
        m_backups->finish();
        if (!m_backups->lastResult().isEmpty())
            TryWriteLog(m_backups->lastResult());
        m_backups.reset();
    }
    m_pageCheckWanted = false;
    m_pageCheckKey.clear();
    m_pageCheck.collect();
    SQLiteDB.reset(); // rolls back an open transaction, then closes the file
}

void TdmMain::checkEveryPage()
{
    const QString damage = BankPageCheck::Run(*SQLiteDB);
    if (!damage.isEmpty())
        throw VellumError(damage);
}

void TdmMain::afterPageCheck()
{
    try {
        Bank::EnsureReviewIndex(*SQLiteDB);
    } catch (const VellumError &error) {
        TryWriteLog(QStringLiteral("The wrong-answer index could not be added; the review stays slow: ") + error.message());
    }
}

void TdmMain::StartPageCheck()
{
    if (m_learnerCheckWanted) {
        m_learnerCheckWanted = false;
        m_learnerCheck.start(m_learnerPath, std::exchange(m_learnerCheckKey, QByteArray()), [this] {
            if (!AwaitPageCheck())
                QCoreApplication::quit();
        });
    }
    if (!m_pageCheckWanted)
        return;
    m_pageCheckWanted = false;
    m_pageCheck.start(m_bankPath, std::exchange(m_pageCheckKey, QByteArray()), [this] {
        if (!AwaitPageCheck())
            QCoreApplication::quit();
    });
}

bool TdmMain::pageCheckOutstanding() const
{
    return m_pageCheckWanted || m_pageCheck.pending() || m_learnerCheckWanted || m_learnerCheck.pending();
}

bool TdmMain::AwaitPageCheck()
{
    return awaitBankCheck() && awaitLearnerCheck();
}

bool TdmMain::awaitLearnerCheck()
{
    QString damage;
    if (m_learnerCheckWanted) {
        m_learnerCheckWanted = false;
        m_learnerCheckKey.clear();
        try {
            const QString verdict = Bank::QuickCheckVerdict(*SQLiteDB, Learner::Schema);
            if (verdict != QLatin1String("ok"))
                damage = verdict;
        } catch (const VellumError &error) {
            damage = error.message();
        }
    } else if (m_learnerCheck.pending()) {
        damage = m_learnerCheck.collect();
    } else {
        return !NeedTerminate;
    }
    if (damage.isEmpty()) {
        QFile::remove(m_learnerPath + Learner::UncheckedSuffix);
        return true;
    }
    // The next start reads every page before it uses the file, and then offers
    // the newest good backup.
    QFile mark(m_learnerPath + Learner::UncheckedSuffix);
    if (mark.open(QIODevice::WriteOnly))
        mark.write(damage.toUtf8());
    const QString text = Learner::ProblemText(m_learnerPath, Learner::CheckResult{Learner::FileState::Damaged, damage, 0})
                         + QStringLiteral("\n程序将关闭；再次启动时可以从最近一次完好的备份恢复。");
    MsgBox(text);
    TryWriteLog(text + QStringLiteral(" (") + damage + QLatin1Char(')'));
    NeedTerminate = true;
    m_backups.reset();
    SQLiteDB.reset();
    return false;
}

bool TdmMain::awaitBankCheck()
{
    QString damage;
    if (m_pageCheckWanted) {
        m_pageCheckWanted = false;
        // On the main thread the open connection serves; no second key derivation.
        m_pageCheckKey.clear();
        damage = BankPageCheck::Run(*SQLiteDB);
    } else if (m_pageCheck.pending()) {
        damage = m_pageCheck.collect();
    } else {
        return !NeedTerminate;
    }
    if (damage.isEmpty()) {
        afterPageCheck();
        return true;
    }
    const QString text = openFailureText(m_bankPath, damage);
    MsgBox(text);
    TryWriteLog(text);
    NeedTerminate = true;
    SQLiteDB.reset();
    return false;
}

int TdmMain::ExecSQL(const QString &sql)
{
    return ExecSQL(sql, {});
}

int TdmMain::ExecSQL(const QString &sql, const QVariantList &params)
{
    if (SQLiteDB && SQLiteDB->inTransaction()) {
        // Part of RunInTransaction's work: its failure undoes the whole of it.
        SQLiteDB->execSQL(sql, params);
        return 0;
    }
    return Write([&](TSQLiteDatabase &db) { db.execSQL(sql, params); }) ? 0 : -1;
}

bool TdmMain::Write(const std::function<void(TSQLiteDatabase &)> &work)
{
    // Nothing is written to a bank before every page of it has been read.
    if (!AwaitPageCheck())
        return false;
    if (!SQLiteDB)
        throw VellumError(QStringLiteral("The question bank is not open"));
    SQLiteDB->beginTransaction();
    try {
        work(*SQLiteDB);
        SQLiteDB->commit();
        if (m_backups)
            m_backups->noteChange();
        return true;
    } catch (const VellumError &error) {
        MsgBox(error.message());
        try {
            SQLiteDB->rollback();
        } catch (const VellumError &) {
            // A failed COMMIT may already have ended the transaction.
        }
        return false;
    }
}

bool TdmMain::RunInTransaction(const std::function<void(TSQLiteDatabase &)> &work)
{
    if (!AwaitPageCheck())
        return false;
    if (!SQLiteDB)
        throw VellumError(QStringLiteral("The question bank is not open"));
    try {
        SQLiteDB->beginTransaction();
        work(*SQLiteDB);
        SQLiteDB->commit();
    } catch (const VellumError &error) {
        try {
            SQLiteDB->rollback();
        } catch (const VellumError &) {
            // A failed COMMIT may already have ended the transaction.
        }
        if (IsStorageFull(error)) {
            const QString text = QStringLiteral("磁盘空间已满，本次答题结果没有保存，题库和学习记录都保持原样。\n"
                                                "请腾出磁盘空间后再交卷。");
            MsgBox(text);
            TryWriteLog(text + QLatin1Char(' ') + error.message());
            return false;
        }
        const QString text = QStringLiteral("本次答题结果没有保存，题库和学习记录都保持原样：\n") + error.message();
        MsgBox(text);
        TryWriteLog(text);
        return false;
    }
    if (m_backups)
        m_backups->noteChange();
    return true;
}

bool TdmMain::openLearnerFile(const QByteArray &key)
{
    using namespace Learner;
    m_learnerPath = InDataDir(BankFiles::Learner);
    // A large file is read page by page beside the start, as the bank is, unless
    // the last run found it damaged.
    const bool readEveryPageNow = QFileInfo(m_learnerPath).size() <= LearnerPageCheckAtStartLimit
                                  || QFile::exists(m_learnerPath + UncheckedSuffix);
    CheckResult result = Prepare(m_learnerPath, key, readEveryPageNow);
    StartTrace::mark("learner file prepared");
    if (!result.good()) {
        const QString problem = ProblemText(m_learnerPath, result);
        TryWriteLog(problem + QStringLiteral(" (") + result.detail + QLatin1Char(')'));
        if (result.state == FileState::Newer) {
            MsgBox(problem + QStringLiteral("\n请使用更新版本的程序。"));
            return false;
        }
        const Backups::BackupSet newest = Backups::NewestGood(DataDir(), key);
        const QString setAside = m_learnerPath + QStringLiteral(".damaged-")
                                 + Clock::now().toUTC().toString(QStringLiteral("yyyyMMddHHmmss"));
        QString question;
        if (!newest.dir.isEmpty()) {
            question = problem + QStringLiteral("\n\n最近一次完好的备份：%1。\n是否用这个备份恢复学习记录？\n"
                                                "（原文件会保留为 %2；选“否”程序将关闭，文件保持原样。）")
                                     .arg(newest.takenAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")), setAside);
        } else {
            question = problem + QStringLiteral("\n\n没有找到可用的备份。是否以空的学习记录开始？\n"
                                                "（原文件会保留为 %1；选“否”程序将关闭，文件保持原样。）")
                                     .arg(setAside);
        }
        if (!AskYesNo(question))
            return false;
        if (!QFile::rename(m_learnerPath, setAside)) {
            MsgBox(QStringLiteral("无法保留原学习记录文件，程序将关闭：\n") + m_learnerPath);
            return false;
        }
        try {
            if (!newest.dir.isEmpty())
                Backups::RestoreLearnerFile(newest, m_learnerPath, key);
        } catch (const VellumError &error) {
            QFile::rename(setAside, m_learnerPath);
            MsgBox(QStringLiteral("恢复备份失败，程序将关闭：\n") + error.message());
            TryWriteLog(error.message());
            return false;
        }
        result = Prepare(m_learnerPath, key);
        if (!result.good()) {
            MsgBox(ProblemText(m_learnerPath, result));
            return false;
        }
        TryWriteLog(newest.dir.isEmpty() ? QStringLiteral("A new learner file was started; the old one was kept as ") + setAside
                                         : QStringLiteral("The learner file was restored from ") + newest.dir);
    }
    try {
        Step("attach learner file");
        Attach(*SQLiteDB, m_learnerPath, key);
        StartTrace::mark("learner file attached");
    } catch (const VellumError &error) {
        const QString text = ProblemText(m_learnerPath, CheckResult{FileState::Damaged, error.message(), 0});
        MsgBox(text);
        TryWriteLog(text + QStringLiteral(" (") + error.message() + QLatin1Char(')'));
        return false;
    }
    if (readEveryPageNow) {
        QFile::remove(m_learnerPath + UncheckedSuffix);
    } else {
        m_learnerCheckWanted = true;
        m_learnerCheckKey = key;
    }
    // The scheduler's half-hour timer and its thread's report need an event loop;
    // a data module without an application (a tool, a fuzz target) takes none.
    if (QCoreApplication::instance()) {
        m_backups = std::make_unique<Backups::Scheduler>(DataDir(), key);
        QObject::connect(m_backups.get(), &Backups::Scheduler::written, m_backups.get(),
                         [this](const QString &result) { reportBackup(result); });
    }
    return true;
}

void TdmMain::logEventsWithoutQuestion()
{
    try {
        const TSQLiteTable t = SQLiteDB->getTable(Bank::AnswersWithoutQuestionQuery);
        const qint64 events = t.eof() ? 0 : t.value(0).toLongLong();
        if (events > 0)
            TryWriteLog(QStringLiteral("%1 answer(s) on record of %2 question(s) that the installed bank no longer holds "
                                       "are kept in the learner file.").arg(events).arg(t.value(1).toLongLong()));
    } catch (const VellumError &error) {
        TryWriteLog(QStringLiteral("The answers on record could not be compared with the installed bank: ") + error.message());
    }
}

void TdmMain::settleBackups(const QByteArray &key)
{
    using namespace Learner::Backups;
    const int leftovers = RemoveLeftovers(DataDir());
    if (leftovers > 0)
        TryWriteLog(QStringLiteral("%1 backup set(s) or restore copies left unfinished by an earlier run were removed").arg(leftovers));
    try {
        const QString restored = FinishPendingRestore(DataDir(), key);
        if (!restored.isEmpty())
            TryWriteLog(QStringLiteral("An interrupted restore was finished from ") + restored);
    } catch (const VellumError &error) {
        // The note is gone: the files stay as the interrupted run left them, and
        // the learner decides what to restore next.
        const QString text = QStringLiteral("上次的恢复没有完成，也无法从备份完成：\n%1\n请在设置窗口中重新选择一个备份恢复。")
                                 .arg(error.message());
        MsgBox(text);
        TryWriteLog(text);
    }
}

void TdmMain::reportBackup(const QString &result)
{
    if (!result.startsWith(QLatin1String("The backup failed")))
        return;
    TryWriteLog(result);
    // A full disk is the learner's to clear: said once a run. The scheduler tries
    // again at its next occasion; other failures are for the log.
    if (IsStorageFull(result) && !m_toldStorageFull) {
        m_toldStorageFull = true;
        MsgBox(QStringLiteral("磁盘空间已满，学习进度这次没有备份；学习记录和以前的备份都完好。\n"
                              "请腾出磁盘空间，程序会再次备份。"));
    }
}

void TdmMain::backupBeforeInstall(const QByteArray &key)
{
    // Only when the bank in use is still there: a resumed installation has moved it.
    if (!Exists(BankFiles::Bank))
        return;
    try {
        Step("backup before install");
        const QString set = Learner::Backups::Write(DataDir(), key, Clock::now().toUTC());
        TryWriteLog(QStringLiteral("Backup before the installation: ") + set);
    } catch (const VellumError &error) {
        // The installation keeps the bank in use as its own backup in any case.
        TryWriteLog(QStringLiteral("No backup before the installation: ") + error.message());
    }
}

std::unique_ptr<TSQLiteTable> TdmMain::OpenSQL(const QString &sql)
{
    return OpenSQL(sql, {});
}

std::unique_ptr<TSQLiteTable> TdmMain::OpenSQL(const QString &sql, const QVariantList &params)
{
    // A run that found its bank damaged is ending; the learner has been told why.
    if (!SQLiteDB && NeedTerminate)
        return nullptr;
    try {
        if (!SQLiteDB)
            throw VellumError(QStringLiteral("The question bank is not open"));
        return std::make_unique<TSQLiteTable>(SQLiteDB->getTable(sql, params));
    } catch (const VellumError &error) {
        if (!DamageFound())
            MsgBox(error.message());
        return nullptr;
    }
}

bool TdmMain::DamageFound()
{
    return pageCheckOutstanding() && !AwaitPageCheck();
}

void TdmMain::ReportReadFailure(const VellumError &error)
{
    if (!DamageFound())
        MsgBox(error.message());
}

void TdmMain::LoadGlobaParam()
{
    try {
        Bank::LoadProgramParams(*SQLiteDB, GlobaParam, WebServiceParam);
    } catch (const VellumError &error) {
        if (!DamageFound())
            MsgBox(error.message());
    }
}
