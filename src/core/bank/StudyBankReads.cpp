/*
 * Reads, straight from a connection and raising VellumError on failure, the questions the study
 * plan schedules. It returns either every question of one module in chapter order or the type and
 * option count of a single question.
 */
#include "core/bank/StudyBankReads.h"

#include "core/SQLiteDatabase.h"

#include <QSet>

namespace Bank {

QList<ChapterQuestion> ChapterQuestions(TSQLiteDatabase &db)
{
    // Only groups under the top-level category whose OrderIndex is "3" are read, and none gives an
    // empty list. OrderIndex is cast to integer so "10" sorts after "9", with CategoryID breaking
    // ties.
    TSQLiteTable t = db.getTable(
        QStringLiteral("select m.MedicalID, m.SubCategory, d.TypeID, m.AnswerCount from CategoryInfo g "
                       "join CategoryInfo i on i.pid = g.CategoryID "
                       "join CategoryDetail d on d.CategoryID = i.CategoryID "
                       "join MedicalInfo m on m.SubCategory = d.SubCategory "
                       "where g.pid = (select CategoryID from CategoryInfo where pid = 0 and OrderIndex = ?) "
                       "order by cast(g.OrderIndex as integer), g.CategoryID, cast(i.OrderIndex as integer), i.CategoryID, "
                       "d.SubCategory, m.MedicalID"),
        {QStringLiteral("3")});
    QList<ChapterQuestion> questions;
    QSet<qint64> seen;
    for (; !t.eof(); t.next()) {
        const qint64 id = t.value(0).toLongLong();
        if (seen.contains(id)) // a set listed under two items counts once, at its first place
            continue;
        seen.insert(id);
        questions.append({id, t.value(1).toLongLong(), t.value(2).toString(), t.value(3).toInt()});
    }
    return questions;
}

std::optional<ChapterQuestion> QuestionKind(TSQLiteDatabase &db, qint64 medicalId)
{
    // The left join keeps a question whose SubCategory has no CategoryDetail row, with a NULL
    // TypeID. limit 1 takes one row when the set is listed under several items.
    const TSQLiteTable t = db.getTable(QStringLiteral("select m.MedicalID, m.SubCategory, d.TypeID, m.AnswerCount from MedicalInfo m "
                                                      "left join CategoryDetail d on d.SubCategory = m.SubCategory "
                                                      "where m.MedicalID = ? limit 1"),
                                       {medicalId});
    // No value only when MedicalInfo holds no such MedicalID.
    if (t.eof())
        return std::nullopt;
    return ChapterQuestion{t.value(0).toLongLong(), t.value(1).toLongLong(), t.value(2).toString(), t.value(3).toInt()};
}

} // namespace Bank
