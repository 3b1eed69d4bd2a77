/*
 * Computes exam readiness over its own connection: it opens the bank, attaches the learner file,
 * rebuilds the memory model from the record and forecasts the exam day. It then counts, for each
 * of the next DueDays days, the chapter questions whose recall falls to the review target that
 * day.
 */
#include "core/learner/ExamReadiness.h"

#include "core/SQLiteDatabase.h"
#include "core/learner/LearnerFile.h"
#include "core/srs/KeptMemory.h"
#include "core/srs/StudyBank.h"
#include "core/srs/StudyPlanner.h"

#include <QSet>

namespace Learner::Stats {

Readiness ComputeReadiness(const QString &bankPath, const QString &learnerPath, const QByteArray &key, const QDate &today,
                           const QDate &examDay, Srs::StopFlag stop)
{
    // ExistingOnly: a missing bank raises instead of being created empty.
    TSQLiteDatabase db(bankPath, key, TSQLiteDatabase::OpenMode::ExistingOnly);
    Learner::Attach(db, learnerPath, key);
    const QList<Srs::BankQuestion> bank = Srs::StudyBank(db);
    // The kept state: a replay only when it is missing or a fit is due.
    const Srs::LearnerMemory memory = Srs::KeptLearnerMemory(db, bank, true, stop);
    const Srs::ExamDayForecast forecast = Srs::ForecastExamDay(memory.model, memory.states, bank, examDay);

    Readiness r;
    r.forecast = Bank::Statistics::ForecastPoint{today, examDay, forecast.score, forecast.seenShare};
    r.dueNext30 = QList<int>(DueDays, 0);
    // Only questions in the study bank are counted; states of questions the bank no longer holds
    // are skipped.
    QSet<qint64> chapterQuestions;
    for (const Srs::BankQuestion &q : bank)
        chapterQuestions.insert(q.id);
    for (auto it = memory.states.cbegin(); it != memory.states.cend(); ++it) {
        // A state with no valid last day has never been answered and has nothing due.
        if (!chapterQuestions.contains(it.key()) || !it->lastDay.isValid())
            continue;
        // Due once recall falls to the planner's review target.
        const QDate due = it->lastDay.addDays(memory.model.scheduledDays(it->memory.stability, Srs::ReviewRecallTarget));
        // Overdue questions land on day 0. Example: last answered 1 March, scheduled for 10 days,
        // so due 11 March; on 5 March the offset is 6. A due day of 28 February clamps to 0, and
        // an offset of 30 or more is not counted.
        const qint64 offset = std::max<qint64>(0, today.daysTo(due));
        if (offset < DueDays)
            ++r.dueNext30[offset];
    }
    return r;
}

} // namespace Learner::Stats
