#include "core/bank/LectureReads.h"

#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/bank/ReportedRead.h"

namespace Bank {

namespace {

const QString LessonTextsQuery = QStringLiteral("select * from ClassHead where CategoryID=?");

} // namespace

std::optional<QList<LessonTexts>> LessonTextsOf(TdmMain &dm, qint64 lessonId)
{
    return ReportedRead(dm, [&]() -> std::optional<QList<LessonTexts>> {
        const auto rows = dm.OpenSQL(LessonTextsQuery, {lessonId});
        if (!rows)
            return std::nullopt;
        QList<LessonTexts> texts;
        if (!rows->eof())
            texts << LessonTexts{GetFieldStr(*rows, QStringLiteral("Essay")), GetFieldStr(*rows, QStringLiteral("Words")),
                                 GetFieldStr(*rows, QStringLiteral("Notes")), GetFieldStr(*rows, QStringLiteral("Trans"))};
        return texts;
    });
}

std::optional<QList<QuestionSet>> LessonExercises(TdmMain &dm, qint64 lessonId, const BeforeQuestions &before)
{
    return ReportedRead(dm, [&]() -> std::optional<QList<QuestionSet>> {
        return CategorySets(dm, lessonId, QuestionOrder::ByOrderIndex, before);
    });
}

} // namespace Bank
