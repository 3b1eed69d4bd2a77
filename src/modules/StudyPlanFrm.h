#pragma once

#include "shell/BaseTabFrm.h"

#include <QDateTime>

class QLabel;
class QPushButton;

namespace Srs {
class DayPlanService;
}

// The study-plan module: plan entries in the side bar, their details in the
// study page, and on the right the days left until the exam with the button
// that sets the exam date.
class TfrmStudyPlan : public TfrmBaseTab
{
    Q_OBJECT

public:
    explicit TfrmStudyPlan(QWidget *parent = nullptr);

    // True from set-up until the study page has loaded once; the details of an
    // entry go into the page only afterwards.
    bool ContentPending = false;

    void LoadTemplate() override;
    void LoadGroupItems(BarGroup *group) override;
    void ShowCurrentItem() override;

    // Marks the current entry done (1) or not done (0).
    void SetPlanDone(int value);
    // Whole days from today until the exam; 0 once the exam has begun.
    static int ShowDaysLeft(const QDateTime &examDate);
    // Plans the day again off the interface thread; the panel's forecast follows.
    void RefreshForecast();
    Srs::DayPlanService *dayPlan() const { return m_dayPlan; }

protected:
    void wbHTMLContainerDocumentComplete() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void bbtnFinishClick();
    void bbtnRedoClick();
    void bbtnSetExamTimeClick();
    // The stored exam date; now when it is missing or does not read as a date.
    QDateTime storedExamDate() const;
    void setDaysLeft(int days);
    void showForecast();
    void showEvent(QShowEvent *event) override;

    QWidget *panlRight = nullptr;
    QLabel *imgExam = nullptr;
    QLabel *img1 = nullptr;
    QPushButton *bbtnSetExamTime = nullptr;
    QLabel *lblLeaveDays = nullptr;
    QLabel *lblExamForecast = nullptr;
    QLabel *lblForecastDetail = nullptr;
    Srs::DayPlanService *m_dayPlan = nullptr;
};
