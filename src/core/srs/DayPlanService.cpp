#include "core/srs/DayPlanService.h"

#include "core/SQLiteDatabase.h"
#include "core/VellumError.h"
#include "core/srs/AnswersOnRecord.h"
#include "core/srs/LearnerMemory.h"
#include "core/srs/StudyBank.h"
#include "core/srs/StudyPlanner.h"
#include "core/bank/learner/LearnerFileStatements.h"

namespace Srs {

DayPlanService::DayPlanService(QObject *parent) : QObject(parent) {}

DayPlanService::~DayPlanService()
{
    if (m_worker.joinable())
        m_worker.join();
}

DayPlan DayPlanService::Make(const QString &bankPath, const QString &learnerPath, const QByteArray &key, const QDate &today,
                             const QDate &examDay, int dailyBudget, const Weights &weights, int reviewsAtFit)
{
    DayPlan plan;
    plan.today = today;
    plan.examDay = examDay;
    try {
        TSQLiteDatabase db(bankPath, key, TSQLiteDatabase::OpenMode::ExistingOnly);
        Bank::AttachEncrypted(db, learnerPath, key, QStringLiteral("learner"));
        const QList<BankQuestion> bank = StudyBank(db);
        const LearnerMemory memory = ReplayLearner(AnswersOnRecord(db), bank, true, weights, reviewsAtFit);
        const int daysLeft = static_cast<int>(today.daysTo(examDay));
        plan.dailyBudget = dailyBudget > 0 ? dailyBudget : DefaultDailyBudget(static_cast<int>(bank.size()), daysLeft);
        plan.questions = PlanDay(memory.model, memory.states, bank, today, examDay, plan.dailyBudget);
        plan.now = ForecastExamDay(memory.model, memory.states, bank, examDay);
        plan.afterPlan = ForecastAfterPlan(memory.model, memory.states, bank, plan.questions, today, examDay);
        plan.fitted = memory.fitted;
        plan.weights = memory.model.weights();
        plan.reviewsAtFit = memory.reviewsAtFit;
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
    // The last plan's parameters: a refit only when enough new reviews came in.
    const Weights weights = m_last.ok ? m_last.weights : DefaultWeights();
    const int reviewsAtFit = m_last.ok ? m_last.reviewsAtFit : 0;
    m_worker = std::thread([this, r, weights, reviewsAtFit] {
        const DayPlan plan = Make(r.bankPath, r.learnerPath, r.key, r.today, r.examDay, r.dailyBudget, weights, reviewsAtFit);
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
