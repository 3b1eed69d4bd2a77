/*
 * Writes and reads the learner file's markings and their per-question answer events on the
 * connection where that file is attached as learner. InsertAnswer takes the marking with the
 * answer and copies its uid, time, study day, module and item into the event, so reading an event
 * needs no join with Marking. Both inserts use insert or ignore, so writing the same marking or
 * answer again, as a repeated import does, adds no row and keeps the first one.
 */
#include "core/bank/learner/AnswerStatements.h"

#include "core/SQLiteDatabase.h"

namespace Bank {

void InsertMarking(TSQLiteDatabase &db, const MarkingRow &m)
{
    // Uid is unique in the table, so a repeated uid is skipped instead of raising.
    db.execSQL(QStringLiteral("insert or ignore into learner.Marking (Uid, MarkedAtUtc, StudyDay, Module, Item) "
                              "values (?, ?, ?, ?, ?)"),
               {m.uid, m.markedAtUtc, m.studyDay, m.module, m.item});
}

void InsertAnswer(TSQLiteDatabase &db, const MarkingRow &m, const AnswerRow &a)
{
    // AnsweredAtUtc is the marking's time, so all answers of one marking share it. A duplicate of
    // marking, question and set inserts nothing and so fires no tally trigger.
    db.execSQL(QStringLiteral("insert or ignore into learner.AnswerEvent (MarkingUid, QuestionID, SubCategory, "
                              "AnsweredAtUtc, StudyDay, Module, Item, Outcome, Answer) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {m.uid, a.questionId, a.subCategory, m.markedAtUtc, m.studyDay, m.module, m.item, a.outcome, a.answer});
}

bool MarkingOnRecord(TSQLiteDatabase &db, const QString &uid)
{
    // The query reads no column, so a single matching row is enough to return true.
    return !db.getTable(QStringLiteral("select 1 from learner.Marking where Uid=?"), {uid}).eof();
}

QList<MarkingRow> ReadMarkings(TSQLiteDatabase &db)
{
    QList<MarkingRow> rows;
    // MarkingID is the integer primary key, so ordering by it follows the order the rows were
    // written.
    for (TSQLiteTable t = db.getTable(QStringLiteral("select Uid, MarkedAtUtc, StudyDay, Module, Item from learner.Marking "
                                                     "order by MarkingID"));
         !t.eof(); t.next())
        rows << MarkingRow{t.value(0).toString(), t.value(1).toString(), t.value(2).toString(), t.value(3).toString(),
                           t.value(4).toString()};
    return rows;
}

QList<AnswerRow> ReadAnswers(TSQLiteDatabase &db)
{
    QList<AnswerRow> rows;
    for (TSQLiteTable t = db.getTable(QStringLiteral("select MarkingUid, QuestionID, SubCategory, Outcome, Answer "
                                                     "from learner.AnswerEvent order by EventID"));
         !t.eof(); t.next())
        rows << AnswerRow{t.value(0).toString(), t.value(1).toLongLong(), t.value(2).toLongLong(), t.value(3).toInt(),
                          t.value(4).toString()};
    return rows;
}

qint64 EventsOfMarking(TSQLiteDatabase &db, const QString &uid)
{
    const TSQLiteTable t = db.getTable(QStringLiteral("select count(*) from learner.AnswerEvent where MarkingUid=?"), {uid});
    // count(*) returns one row even when nothing matches, in which case it is 0.
    return t.eof() ? 0 : t.value(0).toLongLong();
}

} // namespace Bank
