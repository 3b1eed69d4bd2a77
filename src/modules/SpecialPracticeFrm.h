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

    void ReviewItemClick(BarItem *item);
    void ShowReview();

protected:
    void bbtnShowMarkClick() override;

private:
    bool isReviewItem(const BarItem *item) const;
    // Page variables are reset after every build; a page that lost them is reported.
    void resetPageState();
    // Hides the category-type bar for a page of one type, and shows it again for a
    // page of several after such a page hid it.
    void updateTypeBar(int rowCount);

    bool m_typeBarHidden = false;
};
