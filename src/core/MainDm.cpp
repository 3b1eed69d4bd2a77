#include "core/MainDm.h"

#include "core/AppSettings.h"
#include "core/GlobaUnit.h"
#include "core/VellumError.h"

#include <QFile>
#include <QSettings>

TdmMain *dmMain = nullptr;

namespace {

const QString NeedUpdateKey = QStringLiteral("Info/NeedUpdate");

QString inProgramDir(const QString &relative)
{
    return ProgramDir() + relative;
}

// Renames and deletions report nothing: a missing source or an existing target
// leaves everything as it was and the start-up goes on.
void renameQuietly(const QString &from, const QString &to)
{
    QFile::rename(inProgramDir(from), inProgramDir(to));
}

void deleteQuietly(const QString &relative)
{
    QFile::remove(inProgramDir(relative));
}

void writeUpgradeState(const QString &state)
{
    QSettings userInfo(inProgramDir(BankFiles::UserInfo), QSettings::IniFormat);
    userInfo.setValue(NeedUpdateKey, state);
    userInfo.sync();
}

} // namespace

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

    if (state == QLatin1String("1")) {
        // Install the downloaded bank; the current one waits as the backup.
        renameQuietly(BankFiles::Bank, BankFiles::Backup);
        renameQuietly(BankFiles::Download, BankFiles::Bank);
    } else if (state == QLatin1String("2")) {
        // The last installation failed: put the previous bank back. The failed bank
        // is removed only when the backup is there to take its place, so that no
        // start ever leaves the program without a bank.
        if (QFile::exists(inProgramDir(BankFiles::Backup))) {
            deleteQuietly(BankFiles::Bank);
            renameQuietly(BankFiles::Backup, BankFiles::Bank);
        }
        writeUpgradeState(QStringLiteral("0"));
        deleteQuietly(BankFiles::UserInfo);
    }

    try {
        SQLiteDB = std::make_unique<TSQLiteDatabase>(inProgramDir(BankFiles::Bank), AppSettings::databaseKey());
        SQLiteDB->beginTransaction();
        SQLiteDB->execSQL(QStringLiteral("update paramconfig set paramvalue='Test' where id=-1"));
        SQLiteDB->commit();
        if (state == QLatin1String("1"))
            deleteQuietly(BankFiles::UserInfo); // the installation is complete
    } catch (const VellumError &error) {
        MsgBox(state == QLatin1String("1") ? QStringLiteral("升级失败，程序将自动关闭，恢复到上次正确配置！")
                                           : error.message());
        // The program ends either way; a log that cannot be written must not keep
        // the upgrade state below from being recorded.
        TryWriteLog(error.message());
        // Only a failed installation is recorded: then a backup exists to go back
        // to. A bank that fails to open without one is left untouched for the next
        // start, which simply tries again.
        if (state == QLatin1String("1"))
            writeUpgradeState(QStringLiteral("2"));
        SQLiteDB.reset();
        NeedTerminate = true;
        return;
    }

    LoadGlobaParam();
    if (QFile::exists(inProgramDir(BankFiles::Backup)))
        deleteQuietly(BankFiles::Backup);
}

void TdmMain::DataModuleDestroy()
{
    SQLiteDB.reset(); // rolls back an open transaction, then closes the file
}

int TdmMain::ExecSQL(const QString &sql)
{
    return ExecSQL(sql, {});
}

int TdmMain::ExecSQL(const QString &sql, const QVariantList &params)
{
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

std::unique_ptr<TSQLiteTable> TdmMain::OpenSQL(const QString &sql)
{
    return OpenSQL(sql, {});
}

std::unique_ptr<TSQLiteTable> TdmMain::OpenSQL(const QString &sql, const QVariantList &params)
{
    try {
        if (!SQLiteDB)
            throw VellumError(QStringLiteral("The question bank is not open"));
        return std::make_unique<TSQLiteTable>(SQLiteDB->getTable(sql, params));
    } catch (const VellumError &error) {
        MsgBox(error.message());
        return nullptr;
    }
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
        MsgBox(error.message());
    }
}
