#include "core/bank/PictureReads.h"

#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/bank/ReportedRead.h"

namespace Bank {

namespace {
const QString PictureSetsQuery = QStringLiteral(
    "select Remark from CategoryInfo where (pid=0 or pid in (select CategoryID from CategoryInfo where pid=0)) "
    "and ifnull(Remark,'')<>'' order by pid, CategoryID");
} // namespace

std::optional<QStringList> TreePictureSets(TdmMain &dm)
{
    return ReportedRead(dm, [&]() -> std::optional<QStringList> {
        const auto rows = dm.OpenSQL(PictureSetsQuery);
        if (!rows)
            return std::nullopt;
        QStringList sets;
        for (; !rows->eof(); rows->next())
            sets << GetFieldStr(*rows, QStringLiteral("Remark"));
        return sets;
    });
}

} // namespace Bank
