#include "shell/search/SearchNavigator.h"

#include "core/GlobaUnit.h"
#include "core/NestedWait.h"
#include "core/gui/HtmlView.h"
#include "shell/BaseTabFrm.h"
#include "shell/MainFrm.h"
#include "shell/page/QuestionPage.h"
#include "shell/widgets/GroupBar.h"
#include "shell/widgets/WordLookupBox.h"

namespace {

constexpr int PageWaitMs = 20000;

MenuButton *ModuleButton(const TfrmMain &main, const QString &key)
{
    for (int i = 0; i < 10; ++i) {
        MenuButton *button = main.menuButton(i);
        if (button && main.isMenuButtonShown(i) && button->Hint == key)
            return button;
    }
    return nullptr;
}

// The module's frame, opened as its toolbar button opens it. A frame made now
// (or made ahead and still loading) shows its first item once its template has
// loaded; that is waited for, so that it does not replace the result's page
// afterwards.
TfrmBaseTab *OpenModuleOf(TfrmMain &main, const QString &key)
{
    MenuButton *button = ModuleButton(main, key);
    if (!button)
        return nullptr;
    const TfrmBaseTab *before = main.frameForKey(key);
    const bool opened = before && !before->isTemplateLoadingHeld();
    main.MainMenuClick(button);
    TfrmBaseTab *frame = main.frameForKey(key);
    if (!frame || opened)
        return frame;
    bool complete = false;
    const QMetaObject::Connection watch =
        QObject::connect(frame->view(), &HtmlView::documentComplete, frame, [&complete] { complete = true; });
    QEventLoop loop;
    // The first item's page is written from the load's own handler; once it has
    // run, the frame is ready for another item.
    RunEventsUntil(loop, [&] { return complete && !frame->page().isBusy(); }, PageWaitMs);
    QObject::disconnect(watch);
    return frame;
}

BarItem *FindItem(TfrmBaseTab &frame, qint64 groupId, qint64 itemId)
{
    GroupBar *bar = frame.groupBar();
    for (BarGroup *group : bar->groups()) {
        if (group->Hint != QString::number(groupId))
            continue;
        bar->open(group);
        if (group->itemCount() == 0)
            frame.OpenGroup(group);
        for (int i = 0; i < group->itemCount(); ++i) {
            if (group->item(i)->Tag == itemId)
                return group->item(i);
        }
    }
    return nullptr;
}

// Clicks the item as the learner would; true when its page is the one shown
// (the module may have kept its page: the learner chose to keep the answers).
// The page then takes the keyboard.
bool ShowItem(TfrmBaseTab &frame, BarItem &item)
{
    item.select();
    if (item.OnClick)
        item.OnClick(&item);
    else
        frame.ItemClick(&item);
    if (frame.CurrentItem != &item)
        return false;
    frame.view()->setFocus();
    return true;
}

} // namespace

bool OpenModuleItem(TfrmMain &main, const QString &moduleKey, qint64 groupId, qint64 itemId)
{
    TfrmBaseTab *frame = OpenModuleOf(main, moduleKey);
    BarItem *item = frame ? FindItem(*frame, groupId, itemId) : nullptr;
    if (!item) {
        MsgBox(QStringLiteral("找不到这一章，题库可能已经更新。"));
        return false;
    }
    return ShowItem(*frame, *item);
}

bool OpenSearchHit(TfrmMain &main, const Search::Hit &hit)
{
    const QString missing = QStringLiteral("找不到这条结果所在的页面，题库可能已经更新。");
    TfrmBaseTab *frame = OpenModuleOf(main, hit.place.moduleKey);
    if (!frame) {
        MsgBox(missing);
        return false;
    }
    if (hit.kind == Bank::SearchKind::Word) {
        // The word's entry, as the word lookup shows it.
        frame->ShowMessageWindow(TfrmShowMessage::WordLookup, WordLookupBox::EntryFor(hit.title));
        return true;
    }
    BarItem *item = FindItem(*frame, hit.place.groupId, hit.place.itemId);
    if (!item) {
        MsgBox(missing);
        return false;
    }
    if (!ShowItem(*frame, *item))
        return false;
    if (hit.kind == Bank::SearchKind::Lesson) {
        frame->page().showTab(hit.target);
        return true;
    }
    return frame->page().showFoundQuestion(hit.target);
}
