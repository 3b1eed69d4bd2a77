#pragma once

#include "core/bank/BankRows.h"
#include "shell/markup/PageSteps.h"

namespace Markup {

// A simulated exam paper: one category block per section, in the order given,
// each holding its own passage area, buttons and questions; a section of several
// sets gets one passage block per set and a passage chooser. The type bar stays
// as it is, the page is switched into its exam layout, and the number buttons
// of sections without a passage are hidden.
PageSteps ExamPage(const QList<Bank::ExamSection> &sections);

} // namespace Markup
