/*
 * Reads a learner file's right and wrong answers, whether the file is opened directly as main or
 * attached as learner, into a list ordered by answer time.
 */
#include "core/bank/learner/AnswerReads.h"

#include "core/SQLiteDatabase.h"

namespace LearnerReads {

QList<AnswerRow> AnsweredRows(TSQLiteDatabase &db, const QString &schema)
{
    // The schema name is one of the program's own ("main", "learner"), never outside input.
    Q_ASSERT(schema == QLatin1String("main") || schema == QLatin1String("learner"));
    // Outcomes 1 and 2 are bound values, but the schema name is formatted into the text because
    // SQL cannot bind it. Ordering by EventID after AnsweredAtUtc keeps answers with the same
    // timestamp in the order they were written.
    TSQLiteTable t = db.getTable(QStringLiteral("select QuestionID, AnsweredAtUtc, StudyDay, Outcome from %1.AnswerEvent "
                                                "where Outcome in (?, ?) order by AnsweredAtUtc, EventID")
                                     .arg(schema),
                                 {1, 2});
    QList<AnswerRow> rows;
    rows.reserve(t.rowCount());
    for (; !t.eof(); t.next())
        rows.append({t.value(0).toLongLong(), t.value(1).toString(), t.value(2).toString(), t.value(3).toInt()});
    return rows;
}

} // namespace LearnerReads
