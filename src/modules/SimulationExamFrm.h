#pragma once

#include "shell/BaseTabFrm.h"

#include "core/bank/learner/AttemptStatements.h"

#include <QMap>
#include <QTimer>
#include <memory>

class QComboBox;
namespace Exam {
class TimedAttempt;
}

// The simulated-exam module: whole papers, section by section. Untimed, a paper
// is answered and marked like any page. With 计时模式 on, choosing a paper starts
// a timed attempt (strict: a wall-clock deadline that runs on while the program
// is closed; practice: a clock that pauses), saved answer by answer in the
// learner file, offered again at the next start, summed up before marking.
class TfrmSimulationExam : public TfrmBaseTab
{
    Q_OBJECT

public:
    explicit TfrmSimulationExam(QWidget *parent = nullptr);
    ~TfrmSimulationExam() override;

    bool CanChangeItem(BarItem *item) override;
    void ShowCurrentItem() override;
    void MarkPaper() override;

    // The attempt running in the page, if any (tests look at its clock).
    Exam::TimedAttempt *RunningAttempt() const { return m_attempt.get(); }
    // One step of the attempt's clock: warnings, the countdown, the zero. The
    // frame's timer runs it; tests call it after moving the clock seam.
    void TickAttempt();
    void PauseOrResumeAttempt();
    void ConfirmSubmit();

protected:
    void PageReported(const QString &name, const QString &value) override;
    QString MarkingResultHtml(const QString &markResult) override;
    void WriteAlongWithMarking(TSQLiteDatabase &db, const Learner::MarkingRecord &marking) override;

private:
    bool showPaper();
    BarItem *itemForPaper(qint64 paperId);
    bool offerOpenAttempt(const Bank::ExamAttemptRow &row);
    void startNewAttempt();
    void runAttempt();
    void stopRunning();
    void submit(Bank::AttemptState state);
    void showSummary();
    void updateCountdown();
    void showWarning(int minutes);
    void showReviewFilters(bool show);
    int questionCount() const { return m_questionCount; }

    QCheckBox *chkbTimedMode = nullptr;
    QComboBox *cbbxTimedKind = nullptr;
    QWidget *pnelExamTimer = nullptr;
    QLabel *lablCountdown = nullptr;
    QLabel *lablTimeWarning = nullptr;
    QPushButton *bbtnPauseAttempt = nullptr;
    QPushButton *bbtnHideCountdown = nullptr;
    QWidget *pnelSubmitSummary = nullptr;
    QLabel *lablSubmitSummary = nullptr;
    QPushButton *bbtnConfirmSubmit = nullptr;
    QPushButton *bbtnBackToPaper = nullptr;
    QWidget *pnelReviewFilter = nullptr;

    std::unique_ptr<Exam::TimedAttempt> m_attempt;
    QTimer m_tick;
    qint64 m_lastClockSave = 0; // monotonic ms of the last save of the clock
    bool m_openChecked = false;
    bool m_submitting = false;
    Bank::AttemptState m_endState = Bank::AttemptState::Submitted;
    int m_questionCount = 0;
    QMap<QString, QString> m_sectionNames; // section key -> type text
    QString m_firstSection;
    // The attempt just marked, for the result window.
    QString m_resultExtra;
};
