#pragma once

#include "core/srs/ExamForecast.h"
#include "core/srs/WorkStop.h"

#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QString>

#include <atomic>
#include <thread>

namespace Srs {

// Today's plan and the exam-day forecast of the learner, as the views show them.
struct DayPlan
{
    bool ok = false;
    QString failure;          // why there is no plan, for the log
    QDate today;
    QDate examDay;
    int dailyBudget = 0;
    QList<qint64> questions;  // 今日复习, in the order to study them
    ExamDayForecast now;      // the exam day as the learner stands
    ExamDayForecast afterPlan; // the same once today's plan is done
    bool fitted = false;      // the learner's own parameters (else the defaults)
};

// Plans the day on a worker thread over connections of its own: reads the
// chapter module's questions and the learner's kept memory state, plans today
// within the budget (once a day) and forecasts the exam day. A start while a plan is being made waits for it and
// then plans again; `planned` comes on the object's thread.
class DayPlanService final : public QObject
{
    Q_OBJECT

public:
    explicit DayPlanService(QObject *parent = nullptr);
    ~DayPlanService() override;

    // dailyBudget 0: the default for the days left and the bank's size.
    void start(const QString &bankPath, const QString &learnerPath, const QByteArray &key, const QDate &today,
               const QDate &examDay, int dailyBudget = 0);
    bool busy() const { return m_busy; }
    const DayPlan &last() const { return m_last; }

    // The same work on the calling thread (the worker's body). Raises nothing.
    // The memory is the kept state of the learner file (KeptLearnerMemory): a
    // replay, and a fit, only when it is missing or a fit is due; the day's plan is
    // made once a day and kept with it.
    // `stop` ends a rebuild of the memory early, as a failed plan.
    static DayPlan Make(const QString &bankPath, const QString &learnerPath, const QByteArray &key, const QDate &today,
                        const QDate &examDay, int dailyBudget, StopFlag stop = nullptr);

signals:
    void planned();

private:
    struct Request
    {
        QString bankPath;
        QString learnerPath;
        QByteArray key;
        QDate today;
        QDate examDay;
        int dailyBudget = 0;
    };
    void run(const Request &request);
    void finish(const DayPlan &plan);

    std::thread m_worker;
    // Set when this goes: the worker's rebuild stops rather than keep the
    // closing program waiting.
    std::atomic_bool m_stopping{false};
    bool m_busy = false;
    bool m_again = false; // a start came while planning: plan again with m_next
    Request m_next;
    DayPlan m_last;
};

} // namespace Srs
