#include "modules/SpecialPracticeFrm.h"

#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/VellumError.h"
#include "core/bank/QuestionReads.h"
#include "core/bank/learner/FlagStatements.h"
#include "services/ShowMessageFrm.h"
#include "shell/markup/QuestionPages.h"
#include "shell/page/QuestionPage.h"
#include "shell/widgets/GroupBar.h"

TfrmSpecialPractice::TfrmSpecialPractice(QWidget *parent) : TfrmBaseTab(parent)
{
    setObjectName(QStringLiteral("frmSpecialPractice"));
}

bool TfrmSpecialPractice::isReviewItem(const BarItem *item) const
{
    return item && item->group()->Caption() == ReviewGroupCaption;
}

bool TfrmSpecialPractice::isFlaggedItem(const BarItem *item) const
{
    return item && item->group()->Caption() == FlaggedGroupCaption;
}

void TfrmSpecialPractice::FillSideBar()
{
    TfrmBaseTab::FillSideBar();
    // The flags live in the learner file, not in the bank's category tree.
    BarGroup *group = grbrLeft->addGroup(FlaggedGroupCaption);
    group->DividerVisible = true;
    bindGroup(group);
}

bool TfrmSpecialPractice::CanChangeItem(BarItem *item)
{
    return TfrmBaseTab::CanChangeItem(item) && AskBeforeLosingAnswers(QStringLiteral("切换章节清除当前的答题，是否继续？"));
}

void TfrmSpecialPractice::ShowCurrentItem()
{
    if (isReviewItem(CurrentItem) || isFlaggedItem(CurrentItem)) {
        // A reloaded page while a review type is current shows that review again.
        ShowReview();
        return;
    }
    TfrmBaseTab::ShowCurrentItem();
    if (!CurrentItem)
        return;

    const auto sets = Bank::ChapterSets(*dmMain, CurrentItem->Tag);
    if (!sets)
        return;
    for (const Bank::QuestionSet &set : std::as_const(*sets))
        AddHistoryRows(set.sub);
    page().write(Markup::ChapterPage(*sets));
}

void TfrmSpecialPractice::OpenGroup(BarGroup *group)
{
    if (group->Caption() == FlaggedGroupCaption) {
        fillFlaggedGroup(group);
        return;
    }
    if (group->Caption() != ReviewGroupCaption) {
        TfrmBaseTab::OpenGroup(group);
        return;
    }
    if (CurrentItem && group->contains(CurrentItem))
        CurrentItem = nullptr;
    group->clearItems();
    const auto types = Bank::ReviewTypes(*dmMain);
    if (!types)
        return;
    if (types->isEmpty()) {
        // Say so, rather than leave the learner in front of an empty list.
        BarItem *note = group->addItem(QStringLiteral("暂无答错的题目"), 0, -1);
        note->setFlags(Qt::ItemIsEnabled);
        note->setToolTip(QStringLiteral("批阅后答错的题目会按题型列在这里"));
        return;
    }
    for (const Bank::ReviewType &type : std::as_const(*types)) {
        BarItem *item = group->addItem(type.text, type.id, 0);
        item->OnClick = [this](BarItem *clicked) { ReviewItemClick(clicked); };
        if (!CurrentItem)
            CurrentItem = item;
    }
}

void TfrmSpecialPractice::fillFlaggedGroup(BarGroup *group)
{
    if (CurrentItem && group->contains(CurrentItem))
        CurrentItem = nullptr;
    group->clearItems();
    const auto types = Bank::FlaggedTypes(*dmMain);
    if (!types)
        return;
    if (types->isEmpty()) {
        BarItem *note = group->addItem(QStringLiteral("暂无标记的题目"), 0, -1);
        note->setFlags(Qt::ItemIsEnabled);
        note->setToolTip(QStringLiteral("点击题目右上角的“标记”按钮，题目会按题型列在这里"));
        return;
    }
    for (const Bank::ReviewType &type : std::as_const(*types)) {
        BarItem *item = group->addItem(type.text, type.id, 0);
        item->OnClick = [this](BarItem *clicked) { ReviewItemClick(clicked); };
        if (!CurrentItem)
            CurrentItem = item;
    }
}

void TfrmSpecialPractice::ReviewItemClick(BarItem *item)
{
    ItemClick(item);
}

bool TfrmSpecialPractice::HasPageFor(BarItem *item)
{
    if (isFlaggedItem(item)) {
        const auto sets = Bank::FlaggedSets(*dmMain, item->Tag);
        if (sets && !sets->isEmpty())
            return true;
        ShowMessageWindow(TfrmShowMessage::SystemNotice, QStringLiteral("该题型下已经没有标记的题目！"));
        return false;
    }
    if (!isReviewItem(item))
        return true;
    const auto sets = Bank::ReviewSets(*dmMain, item->Tag);
    if (sets && !sets->isEmpty())
        return true;
    ShowMessageWindow(TfrmShowMessage::SystemNotice, QStringLiteral("该分类下已经没有错题！"));
    return false;
}

void TfrmSpecialPractice::ShowReview()
{
    TfrmBaseTab::ShowCurrentItem();
    if (!CurrentItem)
        return;
    const auto sets = isFlaggedItem(CurrentItem) ? Bank::FlaggedSets(*dmMain, CurrentItem->Tag)
                                                 : Bank::ReviewSets(*dmMain, CurrentItem->Tag);
    if (!sets)
        return;
    page().write(Markup::ReviewPage(QString::number(CurrentItem->Tag), CurrentItem->Caption(), *sets));
}
