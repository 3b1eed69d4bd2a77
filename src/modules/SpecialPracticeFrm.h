#pragma once

#include "shell/BaseTabFrm.h"

// Chapter practice: a chapter's questions arranged by category type, with the
// chapter's reading passage; and the wrong-answer review, whose group lists the
// category types that hold questions last answered wrongly; and the flagged
// questions, whose group lists the category types that hold them.
class TfrmSpecialPractice : public TfrmBaseTab
{
    Q_OBJECT

public:
    explicit TfrmSpecialPractice(QWidget *parent = nullptr);

    static inline const QString ReviewGroupCaption = QStringLiteral("答错复习");
    static inline const QString FlaggedGroupCaption = QStringLiteral("已标记");

    void OpenGroup(BarGroup *group) override;
    bool CanChangeItem(BarItem *item) override;
    void ShowCurrentItem() override;
    bool HasPageFor(BarItem *item) override;

    void ReviewItemClick(BarItem *item);
    void ShowReview();

protected:
    void FillSideBar() override;

private:
    bool isReviewItem(const BarItem *item) const;
    bool isFlaggedItem(const BarItem *item) const;
    void fillFlaggedGroup(BarGroup *group);
};
