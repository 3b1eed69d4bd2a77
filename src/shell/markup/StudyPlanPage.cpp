/*
 * Turns a study-plan entry into five InnerText steps, one per text field in a fixed order, each
 * aimed at its own page call, so bank text is never read as markup.
 */
#include "shell/markup/StudyPlanPage.h"

#include "shell/markup/PageCalls.h"

namespace Markup {

PageSteps StudyPlanPage(const Bank::PlanDetails &details)
{
    return {
        {PageStep::InnerText, PageCalls::PlanPurpose, details.purpose},
        {PageStep::InnerText, PageCalls::PlanHard, details.hard},
        {PageStep::InnerText, PageCalls::PlanContent, details.content},
        {PageStep::InnerText, PageCalls::PlanFocus, details.focus},
        {PageStep::InnerText, PageCalls::PlanSuggest, details.suggest},
    };
}

} // namespace Markup
