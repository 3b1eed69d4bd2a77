#pragma once

#include "shell/BaseTabFrm.h"

// Chapter practice: a chapter's questions arranged by category type, with the
// chapter's reading passage; and the wrong-answer review, whose group lists the
// category types that hold questions last answered wrongly.
class TfrmSpecialPractice : public TfrmBaseTab
{
    Q_OBJECT

public:
    explicit TfrmSpecialPractice(QWidget *parent = nullptr);

    static inline const QString ReviewGroupCaption = QStringLiteral("答错复习");

    void OpenGroup(BarGroup *group) override;
    bool CanChangeItem(BarItem *item) override;
    void ShowCurrentItem() override;
    bool HasPageFor(BarItem *item) override;

    void ReviewItemClick(BarItem *item);
    void ShowReview();

private:
    bool isReviewItem(const BarItem *item) const;
};
