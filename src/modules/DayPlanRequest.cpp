/*
 * Builds a day-plan request for the learner of the run and passes it to the plan service. The
 * service gets the bank path, the learner file, the database key, today's study day, the stored
 * exam day and the daily budget.
 */
#include "modules/DayPlanRequest.h"

#include "core/AppSettings.h"
#include "core/BankInstall.h"
#include "core/Clock.h"
#include "core/DataLocation.h"
#include "core/ExamDate.h"
#include "core/MainDm.h"
#include "core/bank/PlanReads.h"
#include "core/learner/LearnerFile.h"
#include "core/learner/StudySettings.h"
#include "core/srs/DayPlanService.h"

QDate StoredExamDay(TdmMain &dm, const QDate &fallback)
{
    // Either step yielding nothing, whether no stored text or text that does not parse, falls
    // through to `fallback`.
    if (const std::optional<QString> text = Bank::ExamDateText(dm)) {
        if (const std::optional<QDateTime> date = ExamDate::Parse(*text))
            return date->date();
    }
    return fallback;
}

void RequestDayPlan(TdmMain &dm, Srs::DayPlanService &service)
{
    if (dm.LearnerPath().isEmpty())
        return;
    const QDate today = Learner::StudyDay(Clock::now());
    service.start(DataDir() + BankFiles::Bank, dm.LearnerPath(), AppSettings::databaseKey(), today,
                  StoredExamDay(dm, today), Learner::ReadSettings(dm).dailyBudget);
}
