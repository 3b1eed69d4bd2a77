#pragma once

#include "shell/BaseTabFrm.h"

#include "core/bank/BankRows.h"

#include <optional>

namespace Srs {
class DayPlanService;
}

// Chapter practice: a chapter's questions arranged by category type, with the
// chapter's reading passage; 今日复习, today's planned questions by category
// type with the number left; the wrong-answer review, whose group lists the
// category types that hold questions last answered wrongly; and the flagged
// questions, whose group lists the category types that hold them.
class TfrmSpecialPractice : public TfrmBaseTab
{
    Q_OBJECT

public:
    explicit TfrmSpecialPractice(QWidget *parent = nullptr);

    static inline const QString TodayGroupCaption = QStringLiteral("今日复习");
    static inline const QString ReviewGroupCaption = QStringLiteral("答错复习");
    static inline const QString FlaggedGroupCaption = QStringLiteral("已标记");

    void OpenGroup(BarGroup *group) override;
    bool CanChangeItem(BarItem *item) override;
    void ShowCurrentItem() override;
    bool HasPageFor(BarItem *item) override;
    void MarkPaper() override;

    void ReviewItemClick(BarItem *item);
    void ShowReview();

    Srs::DayPlanService *dayPlan() const { return m_dayPlan; }
    BarGroup *todayGroup() const;

    // The message window's view of a question: its answers and predicted recall
    // up to the exam day; false when the learner file cannot be read (said in the log).
    bool ShowQuestionHistory(qint64 questionId);

protected:
    void FillSideBar() override;
    // Review pages ask for a question's history ("history", "<id>").
    void PageReported(const QString &name, const QString &value) override;

private:
    // One group listing category types with an item each, or a note when there are none.
    struct TypeItem
    {
        int id = 0;
        QString caption;
    };
    struct EmptyNote
    {
        QString text;
        QString tip;
    };
    void fillTypeGroup(BarGroup *group, const std::optional<QList<TypeItem>> &types, const EmptyNote &empty);

    bool isReviewItem(const BarItem *item) const;
    bool isFlaggedItem(const BarItem *item) const;
    bool isTodayItem(const BarItem *item) const;
    void fillTodayGroup(BarGroup *group);
    void todayPlanned();
    // The counts of 今日复习 as they stand, in place (a marked page stays shown).
    void recountToday();
    std::optional<QList<Bank::QuestionSet>> setsOf(const BarItem *item);

    Srs::DayPlanService *m_dayPlan = nullptr;
    int m_clicksInProgress = 0;
    bool m_planArrivedDuringClick = false;
};
