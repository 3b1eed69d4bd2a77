#include "core/bank/HistoryWrites.h"

#include "core/MainDm.h"
#include "core/SQLiteDatabase.h"

#include <QStringList>

namespace Bank {

namespace {

const QString RightUpdate = QStringLiteral("update MedicalOPHistory set yd=yd+1,ext2=1 where MedicalID in (%1)");
const QString WrongUpdate = QStringLiteral("update MedicalOPHistory set cd=cd+1,ext2=2 where MedicalID in (%1)");
const QString InSet = QStringLiteral(" and SubCategory=?");
const QString SeedInsert = QStringLiteral(
    "insert into MedicalOPHistory select MedicalID,SubCategory,0 As YD,0 As WD,0 As CD,0 As Ext1,0 As Ext2 "
    "from MedicalInfo where SubCategory=? and ? not in (select SubCategory from MedicalOPHistory)");

// SQLite takes at most 999 bound values in one statement; a longer id list is
// written in several statements of the same transaction.
constexpr qsizetype IdsPerStatement = 500;

void applyUpdate(TSQLiteDatabase &db, const HistoryUpdate &update)
{
    for (qsizetype from = 0; from < update.ids.size(); from += IdsPerStatement) {
        const QList<qint64> chunk = update.ids.mid(from, IdsPerStatement);
        QStringList marks;
        QVariantList values;
        for (qint64 id : chunk) {
            marks << QStringLiteral("?");
            values << id;
        }
        QString sql = (update.right ? RightUpdate : WrongUpdate).arg(marks.join(QLatin1Char(',')));
        if (update.subCategory != -1) {
            sql += InSet;
            values << update.subCategory;
        }
        db.execSQL(sql, values);
    }
}

} // namespace

void ApplyMarking(TSQLiteDatabase &db, const QList<HistoryUpdate> &updates)
{
    for (const HistoryUpdate &update : updates)
        applyUpdate(db, update);
}

bool SaveMarking(TdmMain &dm, const QList<HistoryUpdate> &updates)
{
    if (updates.isEmpty())
        return true;
    return dm.Write([&updates](TSQLiteDatabase &db) {
        for (const HistoryUpdate &update : updates)
            applyUpdate(db, update);
    });
}

bool SeedHistoryRows(TdmMain &dm, qint64 subCategory)
{
    return SeedHistoryRows(dm, QList<qint64>{subCategory});
}

bool SeedHistoryRows(TdmMain &dm, const QList<qint64> &subCategories)
{
    if (subCategories.isEmpty())
        return true;
    return dm.Write([&subCategories](TSQLiteDatabase &db) {
        for (qint64 subCategory : subCategories)
            db.execSQL(SeedInsert, {subCategory, subCategory});
    });
}

} // namespace Bank
