#include "core/bank/ParamReads.h"

#include "core/GlobaUnit.h"
#include "core/SQLiteDatabase.h"

namespace Bank {

namespace {

const QString TestUpdate = QStringLiteral("update paramconfig set paramvalue='Test' where id=-1");
const QString ParamRow = QStringLiteral("select * from paramconfig where ParamKey=?");
const QString ServiceRow = QStringLiteral(
    "select * from (select paramvalue As defWSDL from paramconfig where ParamKey=14) As A,"
    "(select paramvalue As defURL from paramconfig where ParamKey=15) As B,"
    "(select paramvalue As defSvc from paramconfig where ParamKey=16) As C,"
    "(select paramvalue As defPrt from paramconfig where ParamKey=17) As D");

constexpr int TitleKey = 5;
constexpr int ItemPicturesKey = 12;
constexpr int UpgradeKey = 18;

} // namespace

void TestWrite(TSQLiteDatabase &db)
{
    db.execSQL(TestUpdate);
}

void LoadProgramParams(TSQLiteDatabase &db, RDGlobaParam &program, RDWebService &service)
{
    const TSQLiteTable title = db.getTable(ParamRow, {TitleKey});
    program.AppTitle = GetFieldStr(title, QStringLiteral("ParamDesc"));
    program.ItemImagePath = GetFieldStr(db.getTable(ParamRow, {ItemPicturesKey}), QStringLiteral("ParamValue"));
    program.ItemType = GetFieldStr(title, QStringLiteral("ParamValue"));
    const TSQLiteTable upgrade = db.getTable(ParamRow, {UpgradeKey});
    program.UpgradeURL = upgrade.eof() ? QString() : GetFieldStr(upgrade, QStringLiteral("ParamValue"));
    const TSQLiteTable services = db.getTable(ServiceRow);
    service.WSDL = GetFieldStr(services, QStringLiteral("defWSDL"));
    service.URL = GetFieldStr(services, QStringLiteral("defURL"));
    service.Service = GetFieldStr(services, QStringLiteral("defSvc"));
    service.Port = GetFieldStr(services, QStringLiteral("defPrt"));
    program.MType = QStringLiteral("H");
}

} // namespace Bank
