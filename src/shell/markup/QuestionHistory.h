#pragma once

#include "core/srs/QuestionOutlook.h"

#include <QString>

// The message window's view of one question: its answers on record and its
// predicted chance of a right answer up to the exam day.
namespace Markup {

// `questionText` is the question as the bank holds it; the heading shows its
// first words, which the learner knows it by (its id would mean nothing).
QString QuestionHistoryHtml(const Srs::QuestionOutlook &outlook, const QString &questionText);

// The first `length` characters of a question's text as plain text (markup
// left out, spaces folded), with "…" when it goes on.
QString QuestionLead(const QString &questionText, int length = 40);

} // namespace Markup
