#pragma once

#include "core/bank/PlanReads.h"
#include "shell/markup/PageSteps.h"

namespace Markup {

// The details of a study-plan entry in the study template page: purpose,
// difficulties, content, focus and advice, each as plain text (text from the
// bank is never read as markup).
PageSteps StudyPlanPage(const Bank::PlanDetails &details);

} // namespace Markup
