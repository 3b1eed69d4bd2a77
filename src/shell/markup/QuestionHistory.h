#pragma once

#include "core/srs/QuestionOutlook.h"

#include <QString>

// The message window's view of one question: its answers on record and its
// predicted chance of a right answer up to the exam day.
namespace Markup {

QString QuestionHistoryHtml(const Srs::QuestionOutlook &outlook);

} // namespace Markup
