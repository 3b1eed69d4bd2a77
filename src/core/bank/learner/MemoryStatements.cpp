/*
 * Keeps the memory model's state in the attached learner file and reads the day's review plan back
 * out against the bank. There are per-question state rows, model values stored as key/value rows
 * in MemoryModel, the plan's question rows, and the answer history. The MemoryModel table is
 * shared: it holds the model keys and also the DayPlanBasis key that WriteDayPlan sets and
 * ReadDayPlan checks. The plan-type and plan-set reads share OpenPlanQuestions, so both agree on
 * which plan questions are still open for the day.
 */
#include "core/bank/learner/MemoryStatements.h"

#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/SQLiteDatabase.h"
#include "core/bank/QuestionReads.h"
#include "core/bank/ReportedRead.h"

namespace Bank {

namespace {

// The column order here must match the indexes readState uses and the eight placeholders and bound
// values in WriteMemoryState.
const QString StateColumns = QStringLiteral("QuestionID, Stability, Difficulty, FirstDay, LastDay, Answers, Lapses, LastRight");

MemoryStateRow readState(const TSQLiteTable &t)
{
    // Fields are filled in the declaration order of MemoryStateRow, and lastRight is true for any
    // nonzero stored value.
    return {t.value(0).toLongLong(), t.value(1).toDouble(), t.value(2).toDouble(), t.value(3).toString(),
            t.value(4).toString(), t.value(5).toInt(), t.value(6).toInt(), t.value(7).toInt() != 0};
}

// Plan questions of the day not answered (right or wrong) on that day or later.
const QString OpenPlanQuestions = QStringLiteral(
    "select P.QuestionID from learner.DayPlanQuestion P where P.StudyDay = ?1 and not exists "
    "(select 1 from learner.MemoryState S where S.QuestionID = P.QuestionID and S.LastDay >= ?1)");

} // namespace

qint64 AnsweredEventCount(TSQLiteDatabase &db)
{
    // Sum over no rows is null, so coalesce makes an empty DayTally read as 0.
    const TSQLiteTable t = db.getTable(QStringLiteral("select coalesce(sum(Answered), 0) from learner.DayTally"));
    return t.eof() ? 0 : t.value(0).toLongLong();
}

// The result is nothing when the table is absent or has no Events key. Any other key missing from
// the table reads as 0 or empty text, because an absent QHash value converts that way. After
// ForgetMemoryModel, a row is still returned, with events equal to -1.
std::optional<MemoryModelRow> ReadMemoryModel(TSQLiteDatabase &db)
{
    // A file of an earlier version (written to before its migration) has no state.
    if (db.getTable(QStringLiteral("select 1 from learner.sqlite_master where type = 'table' and name = 'MemoryModel'")).eof())
        return std::nullopt;
    // If a key appeared twice, the later row would win, because QHash::insert replaces the earlier
    // value.
    QHash<QString, QString> values;
    for (TSQLiteTable t = db.getTable(QStringLiteral("select Key, Value from learner.MemoryModel")); !t.eof(); t.next())
        values.insert(t.value(0).toString(), t.value(1).toString());
    if (!values.contains(QStringLiteral("Events")))
        return std::nullopt;
    MemoryModelRow row;
    row.events = values.value(QStringLiteral("Events")).toLongLong();
    row.lastAtMs = values.value(QStringLiteral("LastAtMs")).toLongLong();
    row.weights = values.value(QStringLiteral("Weights"));
    row.reviews = values.value(QStringLiteral("Reviews")).toInt();
    row.reviewsAtFit = values.value(QStringLiteral("ReviewsAtFit")).toInt();
    return row;
}

// Each value is written as its own keyed row, and the DayPlanBasis row is left untouched.
void WriteMemoryModel(TSQLiteDatabase &db, const MemoryModelRow &row)
{
    const QList<QPair<QString, QString>> values{
        {QStringLiteral("Events"), QString::number(row.events)},
        {QStringLiteral("LastAtMs"), QString::number(row.lastAtMs)},
        {QStringLiteral("Weights"), row.weights},
        {QStringLiteral("Reviews"), QString::number(row.reviews)},
        {QStringLiteral("ReviewsAtFit"), QString::number(row.reviewsAtFit)},
    };
    for (const auto &value : values)
        db.execSQL(QStringLiteral("insert or replace into learner.MemoryModel (Key, Value) values (?, ?)"),
                   {value.first, value.second});
}

void ForgetMemoryModel(TSQLiteDatabase &db)
{
    // Only the Events row changes, and nothing is written when that row does not exist.
    db.execSQL(QStringLiteral("update learner.MemoryModel set Value = '-1' where Key = 'Events'"));
}

QList<MemoryStateRow> ReadMemoryStates(TSQLiteDatabase &db)
{
    TSQLiteTable t = db.getTable(QStringLiteral("select %1 from learner.MemoryState").arg(StateColumns));
    QList<MemoryStateRow> rows;
    // Reserving rowCount avoids growing the list while it is filled.
    rows.reserve(t.rowCount());
    for (; !t.eof(); t.next())
        rows.append(readState(t));
    return rows;
}

// There is one lookup per id. A duplicated id yields a single entry, and an id with no state row
// is simply absent from the hash.
QHash<qint64, MemoryStateRow> ReadMemoryStatesOf(TSQLiteDatabase &db, const QList<qint64> &questionIds)
{
    QHash<qint64, MemoryStateRow> rows;
    const QString sql = QStringLiteral("select %1 from learner.MemoryState where QuestionID = ?").arg(StateColumns);
    for (qint64 id : questionIds) {
        const TSQLiteTable t = db.getTable(sql, {id});
        if (!t.eof())
            rows.insert(id, readState(t));
    }
    return rows;
}

void WriteMemoryState(TSQLiteDatabase &db, const MemoryStateRow &r)
{
    // Insert or replace overwrites any row that conflicts on a key, so writing the same question
    // twice keeps one row.
    db.execSQL(QStringLiteral("insert or replace into learner.MemoryState (%1) values (?, ?, ?, ?, ?, ?, ?, ?)").arg(StateColumns),
               {r.questionId, r.stability, r.difficulty, r.firstDay, r.lastDay, r.answers, r.lapses, r.lastRight ? 1 : 0});
}

void ClearMemoryStates(TSQLiteDatabase &db)
{
    db.execSQL(QStringLiteral("delete from learner.MemoryState"));
}

// The stored basis is the study day and the basis joined by '|'. For example, day "D" and basis
// "B" must match "D|B" exactly. If the basis differs, the result is nothing even when rows for
// that day exist. A matching plan with no questions gives an empty list, not nothing.
std::optional<QList<qint64>> ReadDayPlan(TSQLiteDatabase &db, const QString &studyDay, const QString &basis)
{
    const TSQLiteTable made = db.getTable(QStringLiteral("select Value from learner.MemoryModel where Key = 'DayPlanBasis'"));
    if (made.eof() || made.value(0).toString() != studyDay + u'|' + basis)
        return std::nullopt;
    QList<qint64> ids;
    for (TSQLiteTable t = db.getTable(QStringLiteral("select QuestionID from learner.DayPlanQuestion where StudyDay = ? "
                                                     "order by Position"),
                                      {studyDay});
         !t.eof(); t.next())
        ids << t.value(0).toLongLong();
    return ids;
}

void WriteDayPlan(TSQLiteDatabase &db, const QString &studyDay, const QString &basis, const QList<qint64> &questionIds)
{
    // Deleting this day's rows as well as earlier days' rows keeps a rewrite from leaving stale
    // positions behind.
    db.execSQL(QStringLiteral("delete from learner.DayPlanQuestion where StudyDay <= ?"), {studyDay});
    db.execSQL(QStringLiteral("insert or replace into learner.MemoryModel (Key, Value) values ('DayPlanBasis', ?)"),
               {studyDay + u'|' + basis});
    // Positions are the list indexes starting from 0, which ReadDayPlan sorts by to restore the
    // order.
    for (int i = 0; i < questionIds.size(); ++i)
        db.execSQL(QStringLiteral("insert into learner.DayPlanQuestion (StudyDay, Position, QuestionID) values (?, ?, ?)"),
                   {studyDay, i, questionIds.at(i)});
}

QList<QuestionAnswerRow> QuestionAnswers(TSQLiteDatabase &db, qint64 questionId)
{
    QList<QuestionAnswerRow> rows;
    // EventID breaks ties between answers with the same timestamp, so the order is stable.
    for (TSQLiteTable t = db.getTable(QStringLiteral("select AnsweredAtUtc, StudyDay, Outcome, Module from learner.AnswerEvent "
                                                     "where QuestionID = ? order by AnsweredAtUtc, EventID"),
                                      {questionId});
         !t.eof(); t.next())
        rows.append({t.value(0).toString(), t.value(1).toString(), t.value(2).toInt(), t.value(3).toString()});
    return rows;
}

QList<PlanType> ReadDayPlanTypes(TSQLiteDatabase &db, const QString &studyDay)
{
    QList<PlanType> types;
    // Plan questions that are no longer in MedicalInfo drop out of the join. Each type counts the
    // distinct open questions it holds, and types are ordered by the lowest OrderIndex among their
    // rows.
    for (TSQLiteTable t = db.getTable(
             QStringLiteral("select B.CategoryTypeID, C.CategoryTypeText, count(distinct A.MedicalID) "
                            "from (%1) P, MedicalInfo A, CategoryDetail B, CategoryType C "
                            "where A.MedicalID = P.QuestionID and A.SubCategory = B.SubCategory and C.CategoryTypeID = B.CategoryTypeID "
                            "group by B.CategoryTypeID, C.CategoryTypeText order by min(C.OrderIndex), B.CategoryTypeID")
                 .arg(OpenPlanQuestions),
             {studyDay});
         !t.eof(); t.next())
        types << PlanType{t.value(0).toInt(), t.value(1).toString(), t.value(2).toInt()};
    return types;
}

std::optional<QList<PlanType>> DayPlanTypes(TdmMain &dm, const QString &studyDay)
{
    // Without an open database, the result is nothing and no query is run.
    if (!dm.SQLiteDB)
        return std::nullopt;
    return ReportedRead(dm, [&]() -> std::optional<QList<PlanType>> { return ReadDayPlanTypes(*dm.SQLiteDB, studyDay); });
}

std::optional<QList<QuestionSet>> DayPlanSets(TdmMain &dm, const QString &studyDay, qint64 categoryTypeId)
{
    // The ?1 inside OpenPlanQuestions takes studyDay, and ?2 takes the set's SubCategory from the
    // callback's argument.
    const QString planQuestions = QStringLiteral("select * from MedicalInfo where SubCategory = ?2 and MedicalID in "
                                                 "(%1) order by MedicalID")
                                      .arg(OpenPlanQuestions);
    // In the outer query, ?2 is instead the category type, so the same two-value binding list
    // serves both statements.
    return SetsWithChosenQuestions(dm,
                                   dm.OpenSQL(QStringLiteral("select distinct B.* from (%1) P, MedicalInfo A, CategoryDetail B "
                                                             "where A.MedicalID = P.QuestionID and A.SubCategory = B.SubCategory "
                                                             "and B.CategoryTypeID = ?2 order by B.SubCategory")
                                                  .arg(OpenPlanQuestions),
                                              {studyDay, categoryTypeId}),
                                   [&](qint64 sub) { return dm.OpenSQL(planQuestions, {studyDay, sub}); });
}

} // namespace Bank
