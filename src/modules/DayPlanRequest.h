#pragma once

#include <QDate>

class TdmMain;

namespace Srs {
class DayPlanService;
}

// Asks `service` for today's plan of the learner of the run: the exam date the
// study plan holds (today when none is set) and the learner's daily budget
// (0: the default for the days left and the bank's size). Nothing without a
// learner file.
void RequestDayPlan(TdmMain &dm, Srs::DayPlanService &service);

// The exam date the study plan holds; `fallback` when none is set or it cannot be read.
QDate StoredExamDay(TdmMain &dm, const QDate &fallback);
