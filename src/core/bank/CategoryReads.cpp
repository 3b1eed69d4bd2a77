#include "core/bank/CategoryReads.h"

#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/SQLiteDatabase.h"
#include "core/bank/ReportedRead.h"

namespace Bank {

namespace {
const QString ModulesQuery = QStringLiteral("select * from categoryinfo where pid=0 order by OrderIndex asc");
const QString ChildrenQuery = QStringLiteral("select * from CategoryInfo where pid=? order by CategoryID asc");
} // namespace

std::optional<QList<ModuleRow>> Modules(TdmMain &dm)
{
    return ReportedRead(dm, [&dm]() -> std::optional<QList<ModuleRow>> {
        const auto rows = dm.OpenSQL(ModulesQuery);
        if (!rows)
            return std::nullopt;
        QList<ModuleRow> modules;
        for (; !rows->eof(); rows->next())
            modules << ModuleRow{static_cast<int>(GetFieldInt(*rows, QStringLiteral("CategoryID"))),
                                 GetFieldStr(*rows, QStringLiteral("OrderIndex")), GetFieldStr(*rows, QStringLiteral("DisplayText")),
                                 GetFieldStr(*rows, QStringLiteral("Remark"))};
        return modules;
    });
}

std::optional<QList<GroupRow>> GroupsOf(TdmMain &dm, qint64 moduleCategoryId)
{
    return ReportedRead(dm, [&]() -> std::optional<QList<GroupRow>> {
        const auto rows = dm.OpenSQL(ChildrenQuery, {moduleCategoryId});
        if (!rows)
            return std::nullopt;
        QList<GroupRow> groups;
        for (; !rows->eof(); rows->next())
            groups << GroupRow{GetFieldStr(*rows, QStringLiteral("CategoryID")), GetFieldStr(*rows, QStringLiteral("DisplayText")),
                               GetFieldStr(*rows, QStringLiteral("Remark"))};
        return groups;
    });
}

std::optional<QList<ItemRow>> ItemsOf(TdmMain &dm, qint64 groupCategoryId)
{
    return ReportedRead(dm, [&]() -> std::optional<QList<ItemRow>> {
        const auto rows = dm.OpenSQL(ChildrenQuery, {groupCategoryId});
        if (!rows)
            return std::nullopt;
        QList<ItemRow> items;
        for (; !rows->eof(); rows->next())
            items << ItemRow{static_cast<int>(GetFieldInt(*rows, QStringLiteral("CategoryID"))),
                             GetFieldStr(*rows, QStringLiteral("DisplayText"))};
        return items;
    });
}

} // namespace Bank
