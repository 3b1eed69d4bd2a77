#pragma once

#include "core/bank/learner/StatisticsReads.h"
#include "core/srs/WorkStop.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

// How ready the learner is for the exam day, by the memory model of every answer
// on record: the exam-day forecast and the reviews falling due. The model
// replays the whole record (seconds on a large file), so this runs off the GUI
// thread, over connections of its own.
namespace Learner::Stats {

struct Readiness
{
    Bank::Statistics::ForecastPoint forecast; // of `today`
    QList<int> dueNext30; // chapter questions due on each of the next 30 days; overdue ones on the first
};

inline constexpr int DueDays = 30;

// Raises VellumError, also when `stop` is set while the memory is rebuilt.
Readiness ComputeReadiness(const QString &bankPath, const QString &learnerPath, const QByteArray &key, const QDate &today,
                           const QDate &examDay, Srs::StopFlag stop = nullptr);

} // namespace Learner::Stats
