#include "core/MainDm.h"

#include "core/bank/CarryOver.h"
#include "core/bank/ParamReads.h"
#include "core/bank/QuestionReads.h"

#include "core/AppSettings.h"
#include "core/GlobaUnit.h"
#include "core/VellumError.h"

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

    if (installing) {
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

    if (!pageCheckOutstanding())
        afterPageCheck();
    LoadGlobaParam();
    BankInstall::DeleteBackup();
}

void TdmMain::CarryOverProgress(const QString &previousBank, const QByteArray &key)
{
    const Bank::CarryOverReport report = Bank::CarryOverProgress(*SQLiteDB, previousBank, key, Step);
    TryWriteLog(report.summary());
}

void TdmMain::DataModuleDestroy()
{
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
    return m_pageCheckWanted || m_pageCheck.pending();
}

bool TdmMain::AwaitPageCheck()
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
