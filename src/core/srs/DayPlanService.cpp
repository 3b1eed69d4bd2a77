#include "core/srs/DayPlanService.h"

#include "core/SQLiteDatabase.h"
#include "core/VellumError.h"
#include "core/bank/learner/MemoryStatements.h"
#include "core/srs/KeptMemory.h"
#include "core/srs/LearnerMemory.h"
#include "core/srs/StudyBank.h"
#include "core/srs/StudyPlanner.h"
#include "core/bank/learner/LearnerFileStatements.h"

namespace Srs {

DayPlanService::DayPlanService(QObject *parent) : QObject(parent) {}

DayPlanService::~DayPlanService()
{
    m_stopping = true;
    if (m_worker.joinable())
        m_worker.join();
}

namespace {

// The day's plan on record, or a new one written for the rest of the day: the
// plan stays the same through the day however the learner answers (the side
// bar counts it down), until the exam day or the budget changes.
QList<qint64> dayPlan(TSQLiteDatabase &db, const LearnerMemory &memory, const QList<BankQuestion> &bank, const QDate &today,
                      const QDate &examDay, int budget)
{
    const QString day = today.toString(Qt::ISODate);
    const QString basis = examDay.toString(Qt::ISODate) + u'|' + QString::number(budget);
    if (const auto kept = Bank::ReadDayPlan(db, day, basis))
        return *kept;
    const QList<qint64> planned = PlanDay(memory.model, memory.states, bank, today, examDay, budget);
    // When another connection holds the file, the plan is made again next time.
    WriteAlone(db, [&] { Bank::WriteDayPlan(db, day, basis, planned); });
    return planned;
}

} // namespace

DayPlan DayPlanService::Make(const QString &bankPath, const QString &learnerPath, const QByteArray &key, const QDate &today,
                             const QDate &examDay, int dailyBudget, StopFlag stop)
{
    DayPlan plan;
    plan.today = today;
    plan.examDay = examDay;
    try {
        TSQLiteDatabase db(bankPath, key, TSQLiteDatabase::OpenMode::ExistingOnly);
        Bank::AttachEncrypted(db, learnerPath, key, QStringLiteral("learner"));
        const QList<BankQuestion> bank = StudyBank(db);
        const LearnerMemory memory = KeptLearnerMemory(db, bank, true, stop);
        const int daysLeft = static_cast<int>(today.daysTo(examDay));
        plan.dailyBudget = dailyBudget > 0 ? dailyBudget : DefaultDailyBudget(static_cast<int>(bank.size()), daysLeft);
        // What is left of the day's plan: questions answered today are done.
        for (qint64 id : dayPlan(db, memory, bank, today, examDay, plan.dailyBudget)) {
            const auto state = memory.states.constFind(id);
            if (state == memory.states.cend() || state->lastDay < today)
                plan.questions << id;
        }
        plan.now = ForecastExamDay(memory.model, memory.states, bank, examDay);
        plan.afterPlan = ForecastAfterPlan(memory.model, memory.states, bank, plan.questions, today, examDay);
        plan.fitted = memory.fitted;
        plan.ok = true;
    } catch (const VellumError &error) {
        plan.failure = error.message();
    }
    return plan;
}

void DayPlanService::start(const QString &bankPath, const QString &learnerPath, const QByteArray &key, const QDate &today,
                           const QDate &examDay, int dailyBudget)
{
    const Request request{bankPath, learnerPath, key, today, examDay, dailyBudget};
    if (m_busy) {
        // The interface never waits for a plan: the newest request runs next.
        m_again = true;
        m_next = request;
        return;
    }
    run(request);
}

void DayPlanService::run(const Request &r)
{
    m_busy = true;
    m_worker = std::thread([this, r] {
        const DayPlan plan = Make(r.bankPath, r.learnerPath, r.key, r.today, r.examDay, r.dailyBudget, &m_stopping);
        // The object joins this thread before it goes, so `this` is alive here.
        QMetaObject::invokeMethod(this, [this, plan] { finish(plan); }, Qt::QueuedConnection);
    });
}

void DayPlanService::finish(const DayPlan &plan)
{
    if (m_worker.joinable())
        m_worker.join();
    m_busy = false;
    if (m_again) {
        // A newer request supersedes this plan: the answers changed meanwhile.
        m_again = false;
        run(m_next);
        return;
    }
    m_last = plan;
    emit planned();
}

} // namespace Srs
