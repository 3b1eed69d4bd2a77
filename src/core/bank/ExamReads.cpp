#include "core/bank/ExamReads.h"

#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/bank/ReportedRead.h"

namespace Bank {

namespace {

// OrderIndex is named without a table: the bank keeps it on CategoryType only.
const QString SectionsQuery = QStringLiteral(
    " select distinct CategoryID,A.CategoryTypeID As CategoryTypeID,B.CategoryTypeText As CategoryTypeText  from  "
    "CategoryDetail A,CategoryType B  Where A.CategoryTypeID=B.CategoryTypeID And A.CategoryID=? order by OrderIndex");
const QString SectionSetsQuery = QStringLiteral(
    "select A.* from  CategoryDetail A Where A.CategoryTypeID=? And A.CategoryID=?");

} // namespace

std::optional<QList<ExamSection>> ExamPaper(TdmMain &dm, qint64 paperId, const BeforeQuestions &before)
{
    return ReportedRead(dm, [&]() -> std::optional<QList<ExamSection>> {
        const auto sectionRows = dm.OpenSQL(SectionsQuery, {paperId});
        if (!sectionRows)
            return std::nullopt;
        QList<ExamSection> sections;
        for (; !sectionRows->eof(); sectionRows->next()) {
            ExamSection section;
            const qint64 typeId = GetFieldInt(*sectionRows, QStringLiteral("CategoryTypeID"));
            section.key = QString::number(typeId);
            section.typeText = GetFieldStr(*sectionRows, QStringLiteral("CategoryTypeText"));
            const auto setRows = dm.OpenSQL(SectionSetsQuery, {typeId, paperId});
            if (!setRows)
                return std::nullopt;
            for (; !setRows->eof(); setRows->next()) {
                QuestionSet set = ReadSet(*setRows, QString());
                set.key = section.key;
                set.typeText = section.typeText;
                if (before)
                    before(set.sub);
                auto questions = QuestionsOf(dm, set.sub, set.type);
                if (!questions)
                    return std::nullopt;
                set.questions = std::move(*questions);
                section.sets << std::move(set);
            }
            sections << std::move(section);
        }
        return sections;
    });
}

} // namespace Bank
