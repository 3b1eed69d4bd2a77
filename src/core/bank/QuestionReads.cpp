#include "core/bank/QuestionReads.h"

#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/bank/ReportedRead.h"
#include "core/SQLiteDatabase.h"

namespace Bank {

namespace {

const QString QuestionsQuery = QStringLiteral("select * from MedicalInfo where SubCategory=? order by MedicalID");
const QString QuestionsByOrderQuery = QStringLiteral("select * from MedicalInfo where SubCategory=? order by OrderIndex");
const QString WrongQuestionsQuery = QStringLiteral(
    "select * from MedicalInfo where SubCategory=? and MedicalID in (select MedicalID From MedicalOPHistory B Where "
    "B.SubCategory=? and Ext2 In (2)) order by MedicalID");
const QString ReportQuery = QStringLiteral(
    "select A.*,B.* from MedicalInfo A,CategoryDetail B where A.SubCategory=B.SubCategory And MedicalID=?");
const QString ChapterQuery = QStringLiteral(
    "select A.*,B.CategoryTypeText from  CategoryDetail A,CategoryType B Where A.CategoryTypeID=B.CategoryTypeID And "
    "A.CategoryID=?");
const QString ReviewTypesQuery = QStringLiteral(
    " select Distinct B.CategoryTypeID As CategoryTypeID,C.CategoryTypeText As CategoryTypeText from MedicalOPHistory "
    "A,CategoryDetail B ,CategoryType C where A.Ext2 In (2) And A.SubCategory = B.SubCategory and C.CategoryTypeID = "
    "B.CategoryTypeID");
const QString ReviewRowsQuery = QStringLiteral(
    " select distinct B.*  from MedicalOPHistory A, CategoryDetail B  where A.Ext2 In(2) And A.SubCategory = "
    "B.SubCategory and B.CategoryTypeID=?");

// Without it, SQLite answers the sub-query of WrongQuestionsQuery through the
// index on Ext2 alone and reads every wrong answer of the whole history once per
// question set: with 200 000 history rows a review page of 500 sets took 38 s.
const QString ReviewIndexName = QStringLiteral("IX_MedicalOPHistory_SubCategory_Ext2");
const QString ReviewIndexStatement =
    QStringLiteral("create index if not exists %1 on MedicalOPHistory (SubCategory, Ext2, MedicalID)").arg(ReviewIndexName);

// A sub-category goes to SQL as the integer it is; anything else as text, which
// matches no row.
QVariant subValue(const QString &sub)
{
    bool ok = false;
    const qlonglong value = sub.toLongLong(&ok);
    return ok ? QVariant(value) : QVariant(sub);
}

} // namespace

QuestionSet ReadSet(const TSQLiteTable &row, const QString &typeTextColumn)
{
    QuestionSet set;
    set.key = GetFieldStr(row, QStringLiteral("CategoryTypeID"));
    set.typeText = typeTextColumn.isEmpty() ? QString() : GetFieldStr(row, typeTextColumn);
    set.sub = GetFieldStr(row, QStringLiteral("SubCategory"));
    set.type = GetFieldStr(row, QStringLiteral("TypeID"));
    set.essay = GetFieldStr(row, QStringLiteral("InstanceDesc"));
    return set;
}

Question ReadQuestion(const TSQLiteTable &row, const QString &type)
{
    Question q;
    q.id = GetFieldStr(row, QStringLiteral("MedicalID"));
    q.orderIndex = GetFieldStr(row, QStringLiteral("OrderIndex"));
    q.text = GetFieldStr(row, QStringLiteral("QuestionText"));
    if (IsChoiceType(type)) {
        const qint64 count = GetFieldInt(row, QStringLiteral("AnswerCount"));
        for (qint64 i = 0; i < count; ++i)
            q.options << GetFieldStr(row, QString(QChar(static_cast<char16_t>(u'A' + i))));
    }
    q.answer = GetFieldStr(row, QStringLiteral("Answer"));
    q.prompt = GetFieldStr(row, QStringLiteral("Prompt"));
    return q;
}

namespace {

std::optional<QList<Question>> readQuestions(const std::unique_ptr<TSQLiteTable> &rows, const QString &type)
{
    if (!rows)
        return std::nullopt;
    QList<Question> questions;
    questions.reserve(rows->rowCount());
    for (; !rows->eof(); rows->next())
        questions << ReadQuestion(*rows, type);
    return questions;
}

} // namespace

std::optional<QList<Question>> QuestionsOf(TdmMain &dm, const QString &sub, const QString &type, bool onlyWrong)
{
    return ReportedRead(dm, [&]() -> std::optional<QList<Question>> {
        const QVariant value = subValue(sub);
        return readQuestions(onlyWrong ? dm.OpenSQL(WrongQuestionsQuery, {value, value}) : dm.OpenSQL(QuestionsQuery, {value}), type);
    });
}

std::optional<QList<Question>> QuestionsInOrder(TdmMain &dm, const QString &sub, const QString &type, QuestionOrder order)
{
    return ReportedRead(dm, [&]() -> std::optional<QList<Question>> {
        if (order == QuestionOrder::ByMedicalId)
            return QuestionsOf(dm, sub, type);
        return readQuestions(dm.OpenSQL(QuestionsByOrderQuery, {subValue(sub)}), type);
    });
}

std::optional<QList<QuestionSet>> SetsWithChosenQuestions(TdmMain &dm, std::unique_ptr<TSQLiteTable> sets,
                                                          const ChosenQuestionRows &chosen)
{
    return ReportedRead(dm, [&]() -> std::optional<QList<QuestionSet>> {
        if (!sets)
            return std::nullopt;
        QList<QuestionSet> result;
        for (; !sets->eof(); sets->next()) {
            QuestionSet set = ReadSet(*sets, QString());
            auto questions = set.essay.isEmpty() ? readQuestions(chosen(set.sub.toLongLong()), set.type)
                                                 : QuestionsOf(dm, set.sub, set.type);
            if (!questions)
                return std::nullopt;
            set.questions = std::move(*questions);
            result << std::move(set);
        }
        return result;
    });
}

std::optional<QList<QuestionSet>> ChapterSets(TdmMain &dm, qint64 categoryId)
{
    return ReportedRead(dm, [&]() -> std::optional<QList<QuestionSet>> {
        return CategorySets(dm, categoryId, QuestionOrder::ByMedicalId);
    });
}

std::optional<QList<QuestionSet>> CategorySets(TdmMain &dm, qint64 categoryId, QuestionOrder order, const BeforeQuestions &before)
{
    return ReportedRead(dm, [&]() -> std::optional<QList<QuestionSet>> {
        const auto rows = dm.OpenSQL(ChapterQuery, {categoryId});
        if (!rows)
            return std::nullopt;
        QList<QuestionSet> sets;
        for (; !rows->eof(); rows->next()) {
            QuestionSet set = ReadSet(*rows, QStringLiteral("CategoryTypeText"));
            if (before)
                before(set.sub);
            auto questions = QuestionsInOrder(dm, set.sub, set.type, order);
            if (!questions)
                return std::nullopt;
            set.questions = std::move(*questions);
            sets << std::move(set);
        }
        return sets;
    });
}

std::optional<QList<ReportedQuestion>> QuestionForReport(TdmMain &dm, qint64 medicalId)
{
    return ReportedRead(dm, [&]() -> std::optional<QList<ReportedQuestion>> {
        const auto rows = dm.OpenSQL(ReportQuery, {medicalId});
        if (!rows)
            return std::nullopt;
        QList<ReportedQuestion> found;
        if (!rows->eof()) {
            const QString type = GetFieldStr(*rows, QStringLiteral("TypeID"));
            found << ReportedQuestion{ReadQuestion(*rows, type), type};
        }
        return found;
    });
}

std::optional<QList<ReviewType>> ReviewTypes(TdmMain &dm)
{
    return ReportedRead(dm, [&]() -> std::optional<QList<ReviewType>> {
        const auto rows = dm.OpenSQL(ReviewTypesQuery);
        if (!rows)
            return std::nullopt;
        QList<ReviewType> types;
        for (; !rows->eof(); rows->next())
            types << ReviewType{static_cast<int>(GetFieldInt(*rows, QStringLiteral("CategoryTypeID"))),
                                GetFieldStr(*rows, QStringLiteral("CategoryTypeText"))};
        return types;
    });
}

std::optional<QList<QuestionSet>> ReviewSets(TdmMain &dm, qint64 categoryTypeId)
{
    return ReportedRead(dm, [&]() -> std::optional<QList<QuestionSet>> {
        const auto rows = dm.OpenSQL(ReviewRowsQuery, {categoryTypeId});
        if (!rows)
            return std::nullopt;
        QList<QuestionSet> sets;
        for (; !rows->eof(); rows->next()) {
            QuestionSet set = ReadSet(*rows, QString());
            // A passage's questions are shown whole; elsewhere only the wrong ones.
            auto questions = QuestionsOf(dm, set.sub, set.type, set.essay.isEmpty());
            if (!questions)
                return std::nullopt;
            set.questions = std::move(*questions);
            sets << std::move(set);
        }
        return sets;
    });
}

void EnsureReviewIndex(TSQLiteDatabase &db)
{
    db.execSQL(ReviewIndexStatement);
}

bool HasReviewIndex(TSQLiteDatabase &db)
{
    const TSQLiteTable found = db.getTable(
        QStringLiteral("select count(*) from sqlite_master where type='index' and name=?"), {ReviewIndexName});
    return !found.eof() && found.value(0).toLongLong() > 0;
}

} // namespace Bank
