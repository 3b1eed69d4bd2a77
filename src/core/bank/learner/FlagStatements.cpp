/*
 * Sets, clears and lists the learner's flagged questions. It also builds review lists of the
 * category types and sets that hold flagged questions. These lists join the learner's
 * FlaggedQuestion table with the bank's MedicalInfo, CategoryDetail and CategoryType tables on one
 * connection. The writes and the id list go straight to TSQLiteDatabase, while the review reads go
 * through TdmMain. FlaggedTypes returns no value when its query does not open.
 */
#include "core/bank/learner/FlagStatements.h"

#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/SQLiteDatabase.h"
#include "core/bank/QuestionReads.h"
#include "core/bank/ReportedRead.h"

namespace Bank {

namespace {

// insert or replace on the QuestionID key means flagging an already flagged question only updates
// its time.
const QString FlagInsert = QStringLiteral(
    "insert or replace into learner.FlaggedQuestion (QuestionID, FlaggedAtUtc) values (?, ?)");
const QString FlagDelete = QStringLiteral("delete from learner.FlaggedQuestion where QuestionID=?");
const QString FlaggedIdsQuery = QStringLiteral("select QuestionID from learner.FlaggedQuestion order by QuestionID");
// distinct is needed because a type with several flagged questions joins once per question. Types
// are ordered by OrderIndex, then by id.
const QString FlaggedTypesQuery = QStringLiteral(
    "select distinct B.CategoryTypeID as CategoryTypeID, C.CategoryTypeText as CategoryTypeText, C.OrderIndex "
    "from learner.FlaggedQuestion F, MedicalInfo A, CategoryDetail B, CategoryType C "
    "where A.MedicalID = F.QuestionID and A.SubCategory = B.SubCategory and C.CategoryTypeID = B.CategoryTypeID "
    "order by C.OrderIndex, B.CategoryTypeID");
// Each set of the given type with at least one flagged question appears once, with its whole
// CategoryDetail row.
const QString FlaggedSetsQuery = QStringLiteral(
    "select distinct B.* from learner.FlaggedQuestion F, MedicalInfo A, CategoryDetail B "
    "where A.MedicalID = F.QuestionID and A.SubCategory = B.SubCategory and B.CategoryTypeID=? order by B.SubCategory");
// Returns only the flagged questions of one set, in id order.
const QString FlaggedQuestionsQuery = QStringLiteral(
    "select * from MedicalInfo where SubCategory=? and MedicalID in (select QuestionID from learner.FlaggedQuestion) "
    "order by MedicalID");

} // namespace

void WriteQuestionFlag(TSQLiteDatabase &db, qint64 questionId, bool flagged, const QDateTime &at)
{
    if (flagged)
        db.execSQL(FlagInsert, {questionId, at.toUTC().toString(Qt::ISODateWithMs)});
    else
        db.execSQL(FlagDelete, {questionId});
}

QList<qint64> ReadFlaggedQuestions(TSQLiteDatabase &db)
{
    TSQLiteTable t = db.getTable(FlaggedIdsQuery);
    QList<qint64> ids;
    for (; !t.eof(); t.next())
        ids << t.value(0).toLongLong();
    return ids;
}

std::optional<QList<ReviewType>> FlaggedTypes(TdmMain &dm)
{
    return ReportedRead(dm, [&]() -> std::optional<QList<ReviewType>> {
        const auto rows = dm.OpenSQL(FlaggedTypesQuery);
        if (!rows)
            return std::nullopt;
        QList<ReviewType> types;
        for (; !rows->eof(); rows->next())
            types << ReviewType{static_cast<int>(GetFieldInt(*rows, QStringLiteral("CategoryTypeID"))),
                                GetFieldStr(*rows, QStringLiteral("CategoryTypeText"))};
        return types;
    });
}

std::optional<QList<QuestionSet>> FlaggedSets(TdmMain &dm, qint64 categoryTypeId)
{
    // The sets query is opened once. The lambda opens the flagged questions of one set by its
    // SubCategory, and SetsWithChosenQuestions decides when to call it.
    return SetsWithChosenQuestions(dm, dm.OpenSQL(FlaggedSetsQuery, {categoryTypeId}),
                                   [&dm](qint64 sub) { return dm.OpenSQL(FlaggedQuestionsQuery, {sub}); });
}

} // namespace Bank
