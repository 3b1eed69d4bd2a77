/*
 * Reads and writes the bank's side of moving progress: the exam date, the plans marked done, and
 * the per-question practice counters in MedicalOPHistory. Export uses the read statements. Import
 * uses the existence checks and then inserts or updates counters. The write statements that can be
 * no-ops report through db.changes() whether anything changed, so a caller can count real changes.
 */
#include "core/bank/learner/ProgressStatements.h"

#include "core/SQLiteDatabase.h"

namespace Bank {

namespace {

// The parameter row of the exam date.
constexpr int ExamDateKey = 10;

} // namespace

bool BankHasTable(TSQLiteDatabase &db, const QString &table)
{
    // The name is compared case-insensitively, so a table stored with different letter case still
    // counts.
    const TSQLiteTable t = db.getTable(
        QStringLiteral("select count(*) from main.sqlite_master where type='table' and lower(name)=lower(?)"), {table});
    return !t.eof() && t.value(0).toInt() > 0;
}

QString ReadExamDateValue(TSQLiteDatabase &db)
{
    // When several rows carry the key, the one with the lowest id is read. With no row, the result
    // is an empty string.
    const TSQLiteTable t = db.getTable(
        QStringLiteral("select ParamValue from main.ParamConfig where ParamKey=? order by id limit 1"), {ExamDateKey});
    return t.eof() ? QString() : t.value(0).toString();
}

QList<qint64> ReadPlansDone(TSQLiteDatabase &db)
{
    QList<qint64> ids;
    // Only rows with IsEnd exactly 1 count, so a null IsEnd reads as not done.
    for (TSQLiteTable t = db.getTable(QStringLiteral("select StudyPlanID from main.studyplan where IsEnd=1 order by StudyPlanID"));
         !t.eof(); t.next())
        ids << t.value(0).toLongLong();
    return ids;
}

QList<CounterRow> ReadPractisedCounters(TSQLiteDatabase &db)
{
    QList<CounterRow> rows;
    // Null counters read as 0, and rows whose three counters are all 0 are skipped.
    for (TSQLiteTable t = db.getTable(QStringLiteral(
             "select MedicalID, SubCategory, coalesce(YD, 0), coalesce(CD, 0), coalesce(Ext2, 0) from main.MedicalOPHistory "
             "where coalesce(YD, 0) <> 0 or coalesce(CD, 0) <> 0 or coalesce(Ext2, 0) <> 0 order by MedicalID, SubCategory"));
         !t.eof(); t.next())
        rows << CounterRow{t.value(0).toLongLong(), t.value(1).toLongLong(), t.value(2).toLongLong(), t.value(3).toLongLong(),
                           t.value(4).toLongLong()};
    return rows;
}

std::optional<CounterRow> ReadCounter(TSQLiteDatabase &db, qint64 questionId, qint64 subCategory)
{
    const TSQLiteTable t = db.getTable(QStringLiteral("select coalesce(YD, 0), coalesce(CD, 0), coalesce(Ext2, 0) "
                                                      "from main.MedicalOPHistory where MedicalID=? and SubCategory=? limit 1"),
                                       {questionId, subCategory});
    // With no row for that question in that set, the result is nothing rather than a zero counter.
    if (t.eof())
        return std::nullopt;
    return CounterRow{questionId, subCategory, t.value(0).toLongLong(), t.value(1).toLongLong(), t.value(2).toLongLong()};
}

bool BankHoldsQuestion(TSQLiteDatabase &db, qint64 questionId)
{
    return !db.getTable(QStringLiteral("select 1 from main.MedicalInfo where MedicalID=? limit 1"), {questionId}).eof();
}

bool BankHoldsQuestionInSet(TSQLiteDatabase &db, qint64 questionId, qint64 subCategory)
{
    return !db.getTable(QStringLiteral("select 1 from main.MedicalInfo where MedicalID=? and SubCategory=? limit 1"),
                        {questionId, subCategory})
                .eof();
}

void InsertCounter(TSQLiteDatabase &db, const CounterRow &c)
{
    // WD and Ext1 are always written as 0, and the row's wrong count goes into CD.
    db.execSQL(QStringLiteral("insert into main.MedicalOPHistory (MedicalID, SubCategory, YD, WD, CD, Ext1, Ext2) "
                              "values (?, ?, ?, 0, ?, 0, ?)"),
               {c.questionId, c.subCategory, c.right, c.wrong, c.last});
}

void UpdateCounter(TSQLiteDatabase &db, const CounterRow &c)
{
    // Only YD, CD and Ext2 change, on every row matching the question and set.
    db.execSQL(QStringLiteral("update main.MedicalOPHistory set YD=?, CD=?, Ext2=? where MedicalID=? and SubCategory=?"),
               {c.right, c.wrong, c.last, c.questionId, c.subCategory});
}

qint64 MarkPlanDone(TSQLiteDatabase &db, qint64 studyPlanId)
{
    // Coalesce treats a null IsEnd as not done. The result is 0 when the plan was already done or
    // the id is unknown.
    db.execSQL(QStringLiteral("update main.studyplan set IsEnd=1 where StudyPlanID=? and coalesce(IsEnd, 0) <> 1"), {studyPlanId});
    return db.changes();
}

bool WriteExamDateValue(TSQLiteDatabase &db, const QString &date)
{
    // The guard skips a row that already holds the date, so the result is false then, and also
    // when no exam-date row exists. A null value compares as '' and is overwritten.
    db.execSQL(QStringLiteral("update main.ParamConfig set ParamValue=? where ParamKey=? and coalesce(ParamValue, '') <> ?"),
               {date, ExamDateKey, date});
    return db.changes() > 0;
}

} // namespace Bank
