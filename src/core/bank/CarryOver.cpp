#include "core/bank/CarryOver.h"

#include "core/Clock.h"
#include "core/ExamDate.h"
#include "core/SQLiteDatabase.h"
#include "core/VellumError.h"

namespace Bank {

namespace {

const QString Attach = QStringLiteral("ATTACH DATABASE ? AS old KEY ?");
const QString Detach = QStringLiteral("DETACH DATABASE old");
const QString TableCount =
    QStringLiteral("select count(*) from %1.sqlite_master where type='table' and lower(name)=lower(?)");

const QString DroppedCount = QStringLiteral(
    "select count(*) from old.MedicalOPHistory h where not exists "
    "(select 1 from main.MedicalInfo m where m.MedicalID = h.MedicalID)");
const QString HistoryDelete =
    QStringLiteral("delete from main.MedicalOPHistory where MedicalID in (select MedicalID from old.MedicalOPHistory)");
// A question keeps its history under its id and takes the set it has in the new
// bank, where marking and the review look for it. A counter left empty counts as
// 0, so that marking can add to it.
const QString HistoryInsert = QStringLiteral(
    "insert into main.MedicalOPHistory (MedicalID, SubCategory, YD, WD, CD, Ext1, Ext2) "
    "select h.MedicalID, m.SubCategory, coalesce(h.YD, 0), coalesce(h.WD, 0), coalesce(h.CD, 0), "
    "coalesce(h.Ext1, 0), coalesce(h.Ext2, 0) "
    "from old.MedicalOPHistory h join main.MedicalInfo m on m.MedicalID = h.MedicalID");
// Rows are given to whole sets at once when a set is first shown, and only to a
// set without any: a question the new bank added to a practised set (or moved
// into it) would never get one.
const QString HistorySeed = QStringLiteral(
    "insert into main.MedicalOPHistory (MedicalID, SubCategory, YD, WD, CD, Ext1, Ext2) "
    "select m.MedicalID, m.SubCategory, 0, 0, 0, 0, 0 from main.MedicalInfo m "
    "where m.SubCategory in (select SubCategory from main.MedicalOPHistory) "
    "and not exists (select 1 from main.MedicalOPHistory h where h.MedicalID = m.MedicalID "
    "and h.SubCategory = m.SubCategory)");

const QString PlanUpdate = QStringLiteral(
    "update main.studyplan set IsEnd = (select coalesce(o.IsEnd, 0) from old.studyplan o "
    "where o.StudyPlanID = studyplan.StudyPlanID) "
    "where StudyPlanID in (select StudyPlanID from old.studyplan)");

const QString OldExamDate =
    QStringLiteral("select ParamDesc, ParamValue from old.ParamConfig where ParamKey=10 order by id limit 1");
const QString ExamDateUpdate = QStringLiteral("update main.ParamConfig set ParamValue=? where ParamKey=10");
const QString ExamDateInsert =
    QStringLiteral("insert into main.ParamConfig (ParamKey, ParamDesc, ParamValue) values (10, ?, ?)");

bool hasTable(TSQLiteDatabase &db, const QString &schema, const QString &table)
{
    const TSQLiteTable found = db.getTable(TableCount.arg(schema), {table});
    return !found.eof() && found.value(0).toLongLong() > 0;
}

// Whether the bank (schema "old" or "main") holds the table; when not, the
// report says which part was skipped and why.
bool present(TSQLiteDatabase &db, const QString &schema, const QString &table, const QString &part,
             CarryOverReport &report)
{
    if (hasTable(db, schema, table))
        return true;
    report.skipped << QStringLiteral("%1 (the %2 bank has no %3 table)")
                          .arg(part, schema == QLatin1String("old") ? QStringLiteral("previous") : QStringLiteral("new"), table);
    return false;
}

bool inBoth(TSQLiteDatabase &db, const QString &table, CarryOverReport &report)
{
    return present(db, QStringLiteral("old"), table, table, report) && present(db, QStringLiteral("main"), table, table, report);
}

qint64 count(TSQLiteDatabase &db, const QString &sql)
{
    const TSQLiteTable t = db.getTable(sql);
    return t.eof() ? 0 : t.value(0).toLongLong();
}

void carryHistory(TSQLiteDatabase &db, CarryOverReport &report)
{
    if (!inBoth(db, QStringLiteral("MedicalOPHistory"), report)
        || !present(db, QStringLiteral("main"), QStringLiteral("MedicalInfo"), QStringLiteral("MedicalOPHistory"), report))
        return;
    report.dropped = count(db, DroppedCount);
    db.execSQL(HistoryDelete);
    db.execSQL(HistoryInsert);
    report.carried = db.changes();
    db.execSQL(HistorySeed);
    report.seeded = db.changes();
}

void carryPlan(TSQLiteDatabase &db, CarryOverReport &report)
{
    if (!inBoth(db, QStringLiteral("studyplan"), report))
        return;
    db.execSQL(PlanUpdate);
    report.plans = db.changes();
}

// The old date replaces the new bank's only when it is a date and still ahead:
// an empty or broken value, or an exam already over, would hide the new date.
void carryExamDate(TSQLiteDatabase &db, CarryOverReport &report)
{
    if (!inBoth(db, QStringLiteral("ParamConfig"), report))
        return;
    const TSQLiteTable old = db.getTable(OldExamDate);
    if (old.eof()) {
        report.examDate = QStringLiteral("none in the previous bank, the new bank's kept");
        return;
    }
    const QVariant value = old.value(1);
    const QString text = value.isNull() ? QString() : value.toString();
    const std::optional<QDateTime> date = ExamDate::Parse(text);
    if (!date) {
        report.examDate = QStringLiteral("\"%1\" is no date, the new bank's kept").arg(text.left(40));
        return;
    }
    if (date->date() < Clock::today()) {
        report.examDate = QStringLiteral("%1 has passed, the new bank's kept").arg(text);
        return;
    }
    db.execSQL(ExamDateUpdate, {text});
    if (db.changes() == 0)
        db.execSQL(ExamDateInsert, {old.value(0), text});
    report.examDate = QStringLiteral("%1 carried").arg(text);
}

} // namespace

QString CarryOverReport::summary() const
{
    QString text = QStringLiteral("Progress carried over: %1 history rows carried, %2 seeded, %3 dropped (questions no "
                                  "longer in the bank); %4 study-plan marks; exam date %5.")
                       .arg(carried)
                       .arg(seeded)
                       .arg(dropped)
                       .arg(plans)
                       .arg(examDate.isEmpty() ? QStringLiteral("not looked at") : examDate);
    if (!skipped.isEmpty())
        text += QStringLiteral(" Skipped: ") + skipped.join(QStringLiteral("; ")) + QLatin1Char('.');
    return text;
}

CarryOverReport CarryOverProgress(TSQLiteDatabase &db, const QString &previousBank, const QByteArray &key,
                                  const std::function<void(const char *)> &step)
{
    step("attach previous bank");
    // The key is bound as a value: it never becomes part of a statement's text,
    // which error messages quote.
    db.execSQL(Attach, {previousBank, QString::fromLatin1(key)});
    CarryOverReport report;
    try {
        db.beginTransaction();
        carryHistory(db, report);
        carryPlan(db, report);
        carryExamDate(db, report);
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
            db.execSQL(Detach);
        } catch (const VellumError &) {
            // The connection is closed by the failure path in any case.
        }
        throw VellumError(QStringLiteral("Cannot carry the learner's progress over from \"%1\": %2").arg(previousBank, error.message()));
    }
    db.execSQL(Detach);
    return report;
}

} // namespace Bank
