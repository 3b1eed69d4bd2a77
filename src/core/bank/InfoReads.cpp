#include "core/bank/InfoReads.h"

#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/bank/ReportedRead.h"

namespace Bank {

namespace {
const QString InfoMapQuery = QStringLiteral("select * from paramconfig where ParamKey = 13");
const QString InfoPageQuery = QStringLiteral("select * from testinfo where infoid=?");
} // namespace

QString MatchInfoId(const QString &pairs, const QString &categoryId)
{
    const QStringList list = pairs.split(QLatin1Char(';'));
    for (const QString &pair : list) {
        if (pair.isEmpty())
            break;
        const qsizetype colon = pair.indexOf(QLatin1Char(':'));
        if (colon < 0 || pair.left(colon) != categoryId)
            continue;
        // The id runs to the next ":" or the end of the pair.
        const QString rest = pair.mid(colon + 1);
        const qsizetype next = rest.indexOf(QLatin1Char(':'));
        return next < 0 ? rest : rest.left(next);
    }
    return QString();
}

QString InfoIdFor(TdmMain &dm, const QString &categoryId)
{
    return ReportedRead(dm, [&]() -> std::optional<QString> {
               const auto rows = dm.OpenSQL(InfoMapQuery);
               if (!rows || rows->eof())
                   return QString();
               return MatchInfoId(GetFieldStr(*rows, QStringLiteral("ParamValue")), categoryId);
           })
        .value_or(QString());
}

std::optional<QString> InfoPage(TdmMain &dm, const QString &infoId)
{
    return ReportedRead(dm, [&]() -> std::optional<QString> {
        const auto rows = dm.OpenSQL(InfoPageQuery, {infoId});
        if (!rows || rows->eof())
            return std::nullopt;
        return GetFieldStr(*rows, QStringLiteral("Content"));
    });
}

} // namespace Bank
