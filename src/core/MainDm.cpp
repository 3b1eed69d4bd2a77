#include "core/MainDm.h"

#include "core/bank/QuestionReads.h"

#include "core/AppSettings.h"
#include "core/Clock.h"
#include "core/GlobaUnit.h"
#include "core/VellumError.h"
#include "core/learner/Backups.h"
#include "core/learner/LearnerFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <utility>

TdmMain *dmMain = nullptr;

namespace {

const QString NeedUpdateKey = QStringLiteral("Info/NeedUpdate");
// Set while an installation is under way, so that a start after a power cut can
// tell a backup made by this installation from one left over from before it.
const QString InstallingKey = QStringLiteral("Info/Installing");
const QString UpgradeFailed = QStringLiteral("升级失败，程序将自动关闭，恢复到上次正确配置！");

StartupStepHook g_stepHook = nullptr;

void step(const char *name)
{
    if (g_stepHook)
        g_stepHook(name);
}

QString inProgramDir(const QString &relative)
{
    return ProgramDir() + relative;
}

bool exists(const QString &relative)
{
    return QFile::exists(inProgramDir(relative));
}

// Renames and deletions of the state-2 road report nothing: a missing source or an
// existing target leaves everything as it was and the start-up goes on.
void renameQuietly(const QString &from, const QString &to)
{
    QFile::rename(inProgramDir(from), inProgramDir(to));
}

void deleteQuietly(const QString &relative)
{
    QFile::remove(inProgramDir(relative));
}

// The installation's own moves must happen, or the installation stops.
void renameOrRaise(const QString &from, const QString &to)
{
    QFile file(inProgramDir(from));
    if (!file.rename(inProgramDir(to)))
        throw VellumError(QStringLiteral("Cannot rename \"%1\" to \"%2\": %3").arg(file.fileName(), inProgramDir(to), file.errorString()));
}

void writeUserInfo(const QString &key, const QString &value)
{
    QSettings userInfo(inProgramDir(BankFiles::UserInfo), QSettings::IniFormat);
    userInfo.setValue(key, value);
    userInfo.sync();
    if (userInfo.status() != QSettings::NoError)
        throw VellumError(QStringLiteral("Cannot write \"%1\"").arg(inProgramDir(BankFiles::UserInfo)));
}

void removeUserInfo(const QString &key)
{
    QSettings userInfo(inProgramDir(BankFiles::UserInfo), QSettings::IniFormat);
    userInfo.remove(key);
    userInfo.sync();
    if (userInfo.status() != QSettings::NoError)
        throw VellumError(QStringLiteral("Cannot write \"%1\"").arg(inProgramDir(BankFiles::UserInfo)));
}

QString readUserInfo(const QString &key, const QString &fallback)
{
    const QSettings userInfo(inProgramDir(BankFiles::UserInfo), QSettings::IniFormat);
    return userInfo.value(key, fallback).toString();
}

// A failure of the installation before the bank in use has moved: nothing has
// changed, so there is nothing to put back.
class NothingMoved : public VellumError
{
public:
    using VellumError::VellumError;
};

// Moves the downloaded bank into place, the bank in use becoming the backup. Each
// move is decided from the files found, so that a start after an interruption at
// any point finishes the same installation.
void installDownloadedBank()
{
    const bool resuming = readUserInfo(InstallingKey, QString()) == QLatin1String("1");
    try {
        if (!resuming) {
            step("write install mark");
            writeUserInfo(InstallingKey, QStringLiteral("1"));
        }
    } catch (const VellumError &error) {
        throw NothingMoved(error.message());
    }
    // Once the download has taken the bank's place there is nothing left to move.
    if (resuming && !exists(BankFiles::Download))
        return;
    if (!exists(BankFiles::Download))
        TryWriteLog(QStringLiteral("The downloaded bank \"%1\" is missing: the installation fails and the next start "
                                   "puts the bank in use back.").arg(inProgramDir(BankFiles::Download)));
    if (exists(BankFiles::Bank) && exists(BankFiles::Backup)) {
        // The bank in use has not moved yet, so this backup is older than the
        // installation; it would keep the bank from moving aside.
        step("delete old backup");
        if (!QFile::remove(inProgramDir(BankFiles::Backup)))
            throw NothingMoved(QStringLiteral("Cannot delete the old backup \"%1\"").arg(inProgramDir(BankFiles::Backup)));
        TryWriteLog(QStringLiteral("An old backup \"%1\" was left over from an earlier installation; it was deleted "
                                   "so that the bank in use can be kept as the backup of this one.")
                        .arg(inProgramDir(BankFiles::Backup)));
    }
    if (exists(BankFiles::Bank)) {
        step("rename bank to backup");
        try {
            renameOrRaise(BankFiles::Bank, BankFiles::Backup);
        } catch (const VellumError &error) {
            throw NothingMoved(error.message());
        }
    }
    if (exists(BankFiles::Download)) {
        step("rename download to bank");
        renameOrRaise(BankFiles::Download, BankFiles::Bank);
    }
}

// The text shown when the bank cannot be opened: which file, and why.
QString openFailureText(const QString &bankPath, const QString &reason)
{
    return reason + QStringLiteral("\n题库文件：") + bankPath;
}

} // namespace

StartupStepHook SetStartupStepHook(StartupStepHook hook)
{
    StartupStepHook previous = g_stepHook;
    g_stepHook = hook;
    return previous;
}

QString ReadUpgradeState(const QString &fileName)
{
    const QSettings userInfo(fileName, QSettings::IniFormat);
    return userInfo.value(NeedUpdateKey, QStringLiteral("0")).toString();
}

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
    const QString state = ReadUpgradeState(inProgramDir(BankFiles::UserInfo));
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
        backupBeforeInstall(key);
        try {
            installDownloadedBank();
        } catch (const NothingMoved &error) {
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
        // The last installation failed: put the previous bank back. The failed bank
        // is removed only when the backup is there to take its place, so that no
        // start ever leaves the program without a bank.
        if (exists(BankFiles::Backup)) {
            step("delete failed bank");
            deleteQuietly(BankFiles::Bank);
            step("rename backup to bank");
            renameQuietly(BankFiles::Backup, BankFiles::Bank);
        }
        step("write state 0");
        try {
            writeUserInfo(NeedUpdateKey, QStringLiteral("0"));
            // The installation is over; a later download starts a new one.
            removeUserInfo(InstallingKey);
        } catch (const VellumError &) {
            // The state file is deleted next in any case.
        }
        step("delete state file");
        deleteQuietly(BankFiles::UserInfo);
    }

    const QString bankPath = inProgramDir(BankFiles::Bank);
    try {
        // A missing bank is never replaced by an empty one.
        if (!QFileInfo::exists(bankPath))
            throw VellumError(QStringLiteral("找不到题库文件：") + bankPath);
        if (QFileInfo(bankPath).size() == 0)
            throw VellumError(QStringLiteral("题库文件是空的：") + bankPath);
        step("open bank");
        try {
            SQLiteDB = std::make_unique<TSQLiteDatabase>(bankPath, key, TSQLiteDatabase::OpenMode::ExistingOnly);
            SQLiteDB->beginTransaction();
            SQLiteDB->execSQL(QStringLiteral("update paramconfig set paramvalue='Test' where id=-1"));
            step("commit test write");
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
            if (exists(BankFiles::Backup))
                CarryOverProgress(inProgramDir(BankFiles::Backup), key);
            step("delete state file");
            deleteQuietly(BankFiles::UserInfo);
            TryWriteLog(QStringLiteral("The downloaded question bank was installed; the practice history, the study-plan "
                                       "marks and the exam date were carried over from the previous bank."));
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
            step("write state 2");
            try {
                writeUserInfo(NeedUpdateKey, QStringLiteral("2"));
            } catch (const VellumError &stateError) {
                TryWriteLog(stateError.message());
            }
        }
        NeedTerminate = true;
        return;
    }

    if (!openLearnerFile(key)) {
        SQLiteDB.reset();
        NeedTerminate = true;
        return;
    }
    if (installing)
        logEventsWithoutQuestion();
    if (!pageCheckOutstanding())
        afterPageCheck();
    LoadGlobaParam();
    if (exists(BankFiles::Backup)) {
        step("delete backup");
        deleteQuietly(BankFiles::Backup);
    }
}

void TdmMain::CarryOverProgress(const QString &previousBank, const QByteArray &key)
{
    TSQLiteDatabase &db = *SQLiteDB;
    step("attach previous bank");
    // The key is bound as a value: it never becomes part of a statement's text,
    // which error messages quote.
    db.execSQL(QStringLiteral("ATTACH DATABASE ? AS old KEY ?"), {previousBank, QString::fromLatin1(key)});
    try {
        auto hasTable = [&db](const QString &schema, const QString &table) {
            const TSQLiteTable t = db.getTable(
                QStringLiteral("select count(*) as n from %1.sqlite_master where type='table' and lower(name)=lower(?)").arg(schema),
                {table});
            return GetFieldInt(t, QStringLiteral("n")) > 0;
        };
        auto inBoth = [&](const QString &table) { return hasTable(QStringLiteral("old"), table) && hasTable(QStringLiteral("main"), table); };

        db.beginTransaction();
        if (inBoth(QStringLiteral("MedicalOPHistory")) && hasTable(QStringLiteral("main"), QStringLiteral("MedicalInfo"))) {
            // A question keeps its history under its id; it takes the sub-category it
            // has in the new bank, where marking and the review look for it. History
            // of a question the new bank no longer has is left out. A counter left
            // empty counts as 0, so that marking can add to it.
            db.execSQL(QStringLiteral("delete from main.MedicalOPHistory where MedicalID in "
                                      "(select MedicalID from old.MedicalOPHistory)"));
            db.execSQL(QStringLiteral(
                "insert into main.MedicalOPHistory (MedicalID, SubCategory, YD, WD, CD, Ext1, Ext2) "
                "select h.MedicalID, m.SubCategory, coalesce(h.YD, 0), coalesce(h.WD, 0), coalesce(h.CD, 0), "
                "coalesce(h.Ext1, 0), coalesce(h.Ext2, 0) "
                "from old.MedicalOPHistory h join main.MedicalInfo m on m.MedicalID = h.MedicalID"));
        }
        if (inBoth(QStringLiteral("studyplan"))) {
            db.execSQL(QStringLiteral(
                "update main.studyplan set IsEnd = (select coalesce(o.IsEnd, 0) from old.studyplan o "
                "where o.StudyPlanID = studyplan.StudyPlanID) "
                "where StudyPlanID in (select StudyPlanID from old.studyplan)"));
        }
        if (inBoth(QStringLiteral("ParamConfig"))) {
            db.execSQL(QStringLiteral(
                "update main.ParamConfig set ParamValue = (select ParamValue from old.ParamConfig where ParamKey=10 "
                "order by id limit 1) where ParamKey=10 and exists (select 1 from old.ParamConfig where ParamKey=10)"));
            db.execSQL(QStringLiteral(
                "insert into main.ParamConfig (ParamKey, ParamDesc, ParamValue) "
                "select ParamKey, ParamDesc, ParamValue from old.ParamConfig where ParamKey=10 "
                "and not exists (select 1 from main.ParamConfig where ParamKey=10) order by id limit 1"));
        }
        step("commit carry-over");
        db.commit();
    } catch (const VellumError &error) {
        if (db.inTransaction()) {
            try {
                db.rollback();
            } catch (const VellumError &) {
                // A failed COMMIT may already have ended the transaction.
            }
        }
        try {
            db.execSQL(QStringLiteral("DETACH DATABASE old"));
        } catch (const VellumError &) {
            // The connection is closed by the failure path in any case.
        }
        throw VellumError(QStringLiteral("Cannot carry the learner's progress over from \"%1\": %2").arg(previousBank, error.message()));
    }
    db.execSQL(QStringLiteral("DETACH DATABASE old"));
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
            const TSQLiteTable check = SQLiteDB->getTable(QStringLiteral("pragma learner.quick_check(1)"));
            const QString verdict = check.eof() ? QString() : check.value(0).toString();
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
    // Nothing is written to a bank before every page of it has been read.
    if (!AwaitPageCheck())
        return -1;
    if (!SQLiteDB)
        throw VellumError(QStringLiteral("The question bank is not open"));
    SQLiteDB->beginTransaction();
    try {
        SQLiteDB->execSQL(sql, params);
        SQLiteDB->commit();
        return 0;
    } catch (const VellumError &error) {
        MsgBox(error.message());
        try {
            SQLiteDB->rollback();
        } catch (const VellumError &) {
            // A failed COMMIT may already have ended the transaction.
        }
        return -1;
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
    m_learnerPath = inProgramDir(BankFiles::Learner);
    // A large file is read page by page beside the start, as the bank is, unless
    // the last run found it damaged.
    const bool readEveryPageNow = QFileInfo(m_learnerPath).size() <= LearnerPageCheckAtStartLimit
                                  || QFile::exists(m_learnerPath + UncheckedSuffix);
    CheckResult result = Prepare(m_learnerPath, key, readEveryPageNow);
    if (!result.good()) {
        const QString problem = ProblemText(m_learnerPath, result);
        TryWriteLog(problem + QStringLiteral(" (") + result.detail + QLatin1Char(')'));
        if (result.state == FileState::Newer) {
            MsgBox(problem + QStringLiteral("\n请使用更新版本的程序。"));
            return false;
        }
        const Backups::BackupSet newest = Backups::NewestGood(ProgramDir(), key);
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
        step("attach learner file");
        Attach(*SQLiteDB, m_learnerPath, key);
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
    m_backups = std::make_unique<Backups::Scheduler>(ProgramDir(), key);
    return true;
}

void TdmMain::logEventsWithoutQuestion()
{
    try {
        const TSQLiteTable t = SQLiteDB->getTable(QStringLiteral(
            "select count(*), count(distinct QuestionID) from learner.AnswerEvent "
            "where QuestionID not in (select MedicalID from main.MedicalInfo)"));
        const qint64 events = t.eof() ? 0 : t.value(0).toLongLong();
        if (events > 0)
            TryWriteLog(QStringLiteral("%1 answer(s) on record of %2 question(s) that the installed bank no longer holds "
                                       "are kept in the learner file.").arg(events).arg(t.value(1).toLongLong()));
    } catch (const VellumError &error) {
        TryWriteLog(QStringLiteral("The answers on record could not be compared with the installed bank: ") + error.message());
    }
}

void TdmMain::backupBeforeInstall(const QByteArray &key)
{
    // Only when the bank in use is still there: a resumed installation has moved it.
    if (!exists(BankFiles::Bank))
        return;
    try {
        step("backup before install");
        const QString set = Learner::Backups::Write(ProgramDir(), key, Clock::now().toUTC());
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

void TdmMain::LoadGlobaParam()
{
    try {
        auto readText = [this](const QString &sql, const QString &column) {
            const TSQLiteTable table = SQLiteDB->getTable(sql);
            return GetFieldStr(table, column);
        };
        GlobaParam.AppTitle = readText(QStringLiteral("select * from paramconfig where ParamKey=5"), QStringLiteral("ParamDesc"));
        GlobaParam.ItemImagePath =
            readText(QStringLiteral("select * from paramconfig where ParamKey=12"), QStringLiteral("ParamValue"));
        GlobaParam.ItemType =
            readText(QStringLiteral("select paramvalue from ParamConfig where ParamKey =5"), QStringLiteral("paramvalue"));
        {
            const TSQLiteTable upgrade = SQLiteDB->getTable(QStringLiteral("select paramvalue from ParamConfig where ParamKey =18"));
            GlobaParam.UpgradeURL = upgrade.eof() ? QString() : GetFieldStr(upgrade, QStringLiteral("paramvalue"));
        }
        const TSQLiteTable service = SQLiteDB->getTable(QStringLiteral(
            "select * from (select paramvalue As defWSDL from paramconfig where ParamKey=14) As A,"
            "(select paramvalue As defURL from paramconfig where ParamKey=15) As B,"
            "(select paramvalue As defSvc from paramconfig where ParamKey=16) As C,"
            "(select paramvalue As defPrt from paramconfig where ParamKey=17) As D"));
        WebServiceParam.WSDL = GetFieldStr(service, QStringLiteral("defWSDL"));
        WebServiceParam.URL = GetFieldStr(service, QStringLiteral("defURL"));
        WebServiceParam.Service = GetFieldStr(service, QStringLiteral("defSvc"));
        WebServiceParam.Port = GetFieldStr(service, QStringLiteral("defPrt"));
        GlobaParam.MType = QStringLiteral("H");
    } catch (const VellumError &error) {
        if (!DamageFound())
            MsgBox(error.message());
    }
}
