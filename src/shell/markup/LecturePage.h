#pragma once

#include "core/bank/BankRows.h"
#include "shell/markup/PageSteps.h"

namespace Markup {

// A lesson: its passage, vocabulary, notes and translation as escaped text with
// their line breaks and pictures (the last three each after a line break), the exercises tab brought forward, then
// the exercises by category type as on a chapter page, with every type's
// number buttons wanted and the type bar left as it is.
PageSteps LecturePage(const Bank::LessonTexts &texts, const QList<Bank::QuestionSet> &sets);

} // namespace Markup
