#pragma once

#include "core/bank/QuestionReads.h"

// The reads of a lesson. Values reach SQL only as bound parameters.
namespace Bank {

// The lecture texts of a lesson: the first ClassHead row of the lesson, or an
// empty list when it has none. No value when the query failed.
std::optional<QList<LessonTexts>> LessonTextsOf(TdmMain &dm, qint64 lessonId);

// The exercises of a lesson: its sets with their questions in OrderIndex order;
// `before` (when set) is called for each set before its questions are read.
std::optional<QList<QuestionSet>> LessonExercises(TdmMain &dm, qint64 lessonId, const BeforeQuestions &before = {});

} // namespace Bank
