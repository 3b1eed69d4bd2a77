#include "core/bank/PlanReads.h"

#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/bank/ReportedRead.h"
#include "core/SQLiteDatabase.h"

namespace Bank {

namespace {
const QString EntriesQuery = QStringLiteral("select * from studyplan order by StudyPlanID asc ");
const QString DetailsQuery = QStringLiteral("select * from studyplan where StudyPlanID=?");
const QString DoneUpdate = QStringLiteral("update studyplan set IsEnd =? where StudyPlanID=?");
const QString ExamDateQuery = QStringLiteral("select * from ParamConfig where paramkey = 10");
const QString ExamDateUpdate = QStringLiteral("update ParamConfig set ParamValue=? where paramkey = 10");
const QString ExamDateInsert = QStringLiteral("insert into ParamConfig (ParamKey, ParamDesc, ParamValue) values (10, ?, ?)");
const QString ExamDateDesc = QStringLiteral("考试日期");
} // namespace

std::optional<QList<PlanEntry>> PlanEntries(TdmMain &dm)
{
    return ReportedRead(dm, [&]() -> std::optional<QList<PlanEntry>> {
        const auto rows = dm.OpenSQL(EntriesQuery);
        if (!rows)
            return std::nullopt;
        QList<PlanEntry> entries;
        for (; !rows->eof(); rows->next()) {
            PlanEntry entry;
            entry.id = static_cast<int>(GetFieldInt(*rows, QStringLiteral("StudyPlanID")));
            entry.title = GetFieldStr(*rows, QStringLiteral("Title"));
            entry.done = GetFieldInt(*rows, QStringLiteral("IsEnd")) == 1;
            entry.isEnd = GetFieldStr(*rows, QStringLiteral("IsEnd"));
            entries << entry;
        }
        return entries;
    });
}

std::optional<PlanDetails> PlanDetailsOf(TdmMain &dm, int studyPlanId)
{
    return ReportedRead(dm, [&]() -> std::optional<PlanDetails> {
        const auto rows = dm.OpenSQL(DetailsQuery, {studyPlanId});
        if (!rows || rows->eof())
            return std::nullopt;
        return PlanDetails{GetFieldStr(*rows, QStringLiteral("Purpose")), GetFieldStr(*rows, QStringLiteral("Hard")),
                           GetFieldStr(*rows, QStringLiteral("Content")), GetFieldStr(*rows, QStringLiteral("Focus")),
                           GetFieldStr(*rows, QStringLiteral("Suggest"))};
    });
}

bool SetPlanDone(TdmMain &dm, int studyPlanId, int value)
{
    return dm.ExecSQL(DoneUpdate, {value, studyPlanId}) == 0;
}

std::optional<QString> ExamDateText(TdmMain &dm)
{
    return ReportedRead(dm, [&]() -> std::optional<QString> {
        const auto rows = dm.OpenSQL(ExamDateQuery);
        if (!rows)
            return std::nullopt;
        if (rows->eof())
            return QString();
        return GetFieldStr(*rows, QStringLiteral("ParamValue"));
    });
}

bool WriteExamDateText(TdmMain &dm, const QString &text)
{
    return dm.Write([&text](TSQLiteDatabase &db) {
        db.execSQL(ExamDateUpdate, {text});
        // A bank without the row gets one: the date must be there at the next start.
        if (db.changes() == 0)
            db.execSQL(ExamDateInsert, {ExamDateDesc, text});
    });
}

} // namespace Bank
