/*
 * Builds the frame the learning modules share: on the left a 203-pixel column with the group bar
 * and a bottom panel that holds either the word lookup or the finish and redo buttons, and on the
 * right a title bar above the HTML page view. InitFrame fills the frame in a fixed order:
 * template, pictures, bottom buttons, side bar from the bank's groups, then tab order. Clicks on
 * items go through ItemClick, which consults the overridable CanChangeItem and HasPageFor and then
 * ShowCurrentItem, and takes m_shownPage, a "caption/tag" key of the page on screen, as the
 * measure of what is actually shown. MarkPaper switches between marked and unmarked, driving the
 * show-answers box, the results window and the history write. The page's first documentComplete
 * can be held back until ReleaseFirstShowing.
 */
#include "shell/BaseTabFrm.h"
#include "core/StartTrace.h"

#include "core/GlobaUnit.h"
#include "core/gui/HtmlBridge.h"
#include "core/gui/HtmlView.h"
#include "core/gui/Theme.h"
#include "core/MainDm.h"
#include "core/bank/CategoryReads.h"
#include "core/bank/InfoReads.h"
#include "core/bank/learner/FlagStatements.h"
#include "core/Clock.h"
#include "core/SQLiteDatabase.h"
#include "shell/markup/MarkingHistory.h"
#include "shell/markup/QuestionMarkup.h"
#include "shell/markup/Fragments.h"
#include "shell/page/QuestionPage.h"
#include "shell/Preferences.h"
#include "shell/ViewReserve.h"
#include "services/QuestionFeedback.h"
#include "services/ShowMessageFrm.h"
#include "core/VellumError.h"
#include "shell/widgets/GroupBar.h"
#include "shell/widgets/PictureSets.h"
#include "shell/widgets/WordLookupBox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shows the busy cursor for the lifetime of the guard, also when an error escapes.
class BusyCursor
{
public:
    // Override cursors stack, so each guard adds one busy cursor and its destructor removes
    // exactly that one, also when an exception leaves the scope.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TfrmBaseTab::TfrmBaseTab(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmBaseTab"));
    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Left: the side bar of groups, with the word lookup (or finish/redo) below it.
    rsplBaseMain = new QWidget(this);
    rsplBaseMain->setObjectName(QStringLiteral("rsplBaseMain"));
    // The side column keeps a fixed 203 pixels; the 3-pixel right margin set below is the gap to
    // the page column.
    rsplBaseMain->setFixedWidth(203);
    auto *left = m_sideColumn = new QVBoxLayout(rsplBaseMain);
    left->setContentsMargins(0, 0, 3, 0);
    left->setSpacing(0);
    grbrLeft = new GroupBar(rsplBaseMain);
    grbrLeft->setObjectName(QStringLiteral("grbrLeft"));
    grbrLeft->setAccessibleName(QStringLiteral("章节列表"));
    // The bar draws group captions from ilLeftMenu and item icons from ilSmallImage; both are
    // still empty here and are filled in InitFrame.
    grbrLeft->setImageLists(&ilLeftMenu, &ilSmallImage);
    left->addWidget(grbrLeft, 1);

    pnelLeftButtom = new QWidget(rsplBaseMain);
    pnelLeftButtom->setObjectName(QStringLiteral("pnelLeftButtom"));
    pnelLeftButtom->setFixedHeight(114);
    // Without WA_StyledBackground a plain QWidget does not paint a background set by a style
    // sheet.
    pnelLeftButtom->setAttribute(Qt::WA_StyledBackground);
    auto *bottom = new QVBoxLayout(pnelLeftButtom);
    bottom->setContentsMargins(10, 12, 10, 12);
    bottom->setSpacing(8);
    auto *lookupTitle = new QLabel(QStringLiteral("单词检索"), pnelLeftButtom);
    lookupTitle->setObjectName(QStringLiteral("lablLookupTitle"));
    bottom->addWidget(lookupTitle);
    wordLookup = new WordLookupBox(pnelLeftButtom);
    // These keep pointers to the lookup box's own edit and button, so the tab chain and the search
    // handlers reach the same widgets.
    edtSearch = wordLookup->edit();
    bbtnSearch = wordLookup->button();
    bottom->addWidget(wordLookup);
    auto *finishRow = new QHBoxLayout;
    bbtnFinish = new QPushButton(QStringLiteral("完成"), pnelLeftButtom);
    bbtnFinish->setObjectName(QStringLiteral("bbtnFinish"));
    bbtnFinish->setAccessibleDescription(QStringLiteral("标记为完成"));
    bbtnRedo = new QPushButton(QStringLiteral("未完成"), pnelLeftButtom);
    bbtnRedo->setObjectName(QStringLiteral("bbtnRedo"));
    bbtnRedo->setAccessibleDescription(QStringLiteral("标记为未完成"));
    finishRow->addWidget(bbtnFinish);
    finishRow->addWidget(bbtnRedo);
    bottom->addLayout(finishRow);
    bottom->addStretch(1);
    left->addWidget(pnelLeftButtom);
    root->addWidget(rsplBaseMain);

    // Right: the title bar above the page.
    auto *right = m_pageColumn = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    pnelRigthTop = new QWidget(this);
    pnelRigthTop->setObjectName(QStringLiteral("pnelRigthTop"));
    pnelRigthTop->setFixedHeight(30);
    // The title picture is not in the row layout: lowered behind the caption and tools, it is
    // sized to the whole panel by eventFilter on every resize.
    imgTopTitle = new QLabel(pnelRigthTop);
    imgTopTitle->setObjectName(QStringLiteral("imgTopTitle"));
    imgTopTitle->setScaledContents(true);
    imgTopTitle->lower();
    pnelRigthTop->installEventFilter(this);
    auto *titleRow = new QHBoxLayout(pnelRigthTop);
    titleRow->setContentsMargins(12, 0, 6, 0);
    panlTopTitle = new QLabel(pnelRigthTop);
    panlTopTitle->setObjectName(QStringLiteral("panlTopTitle"));
    titleRow->addWidget(panlTopTitle, 1);
    panlShowToolBtns = new QWidget(pnelRigthTop);
    panlShowToolBtns->setObjectName(QStringLiteral("panlShowToolBtns"));
    panlShowToolBtns->setFixedWidth(250);
    auto *tools = new QHBoxLayout(panlShowToolBtns);
    tools->setContentsMargins(0, 2, 0, 2);
    tools->setSpacing(6);
    chkbShowAnswer = new QCheckBox(QStringLiteral("显示答案"), panlShowToolBtns);
    chkbShowAnswer->setObjectName(QStringLiteral("chkbShowAnswer"));
    tools->addWidget(chkbShowAnswer);
    bbtnShowMark = new QPushButton(QStringLiteral("批阅试卷"), panlShowToolBtns);
    bbtnShowMark->setObjectName(QStringLiteral("bbtnShowMark"));
    tools->addWidget(bbtnShowMark);
    lablfont = new QLabel(QStringLiteral("字体"), panlShowToolBtns);
    lablfont->setObjectName(QStringLiteral("lablfont"));
    tools->addWidget(lablfont);
    bbtnFontsizeBig = new QPushButton(QStringLiteral("大"), panlShowToolBtns);
    bbtnFontsizeBig->setObjectName(QStringLiteral("bbtnFontsizeBig"));
    bbtnFontsizeBig->setAccessibleDescription(QStringLiteral("放大字体"));
    bbtnFontsizeBig->setToolTip(QStringLiteral("放大字体"));
    bbtnFontSizeSmall = new QPushButton(QStringLiteral("小"), panlShowToolBtns);
    bbtnFontSizeSmall->setObjectName(QStringLiteral("bbtnFontSizeSmall"));
    bbtnFontSizeSmall->setAccessibleDescription(QStringLiteral("缩小字体"));
    bbtnFontSizeSmall->setToolTip(QStringLiteral("缩小字体"));
    for (QPushButton *b : {bbtnFontsizeBig, bbtnFontSizeSmall})
        b->setFixedWidth(28);
    tools->addWidget(bbtnFontsizeBig);
    tools->addWidget(bbtnFontSizeSmall);
    titleRow->addWidget(panlShowToolBtns);
    right->addWidget(pnelRigthTop);

    // A view the main window made and loaded while the program was idle, when one waits.
    wbHTMLContainer = ViewReserve::takeOrMake(this);
    wbHTMLContainer->setObjectName(QStringLiteral("wbHTMLContainer"));
    wbHTMLContainer->setAccessibleName(QStringLiteral("学习内容"));
    wbHTMLContainer->setMinimumSize(400, 300);
    // The page reads its flagged question ids through FlaggedQuestions, which returns an empty
    // list when no learner file is open.
    m_page = std::make_unique<QuestionPage>(wbHTMLContainer);
    m_page->setFlagSource(&TfrmBaseTab::FlaggedQuestions);
    right->addWidget(wbHTMLContainer, 1);
    root->addLayout(right, 1);

    // The check box reports every change of its state, also one made by code.
    connect(chkbShowAnswer, &QCheckBox::toggled, this, [this] { chkbShowAnswerClick(); });
    connect(bbtnShowMark, &QPushButton::clicked, this, [this] { bbtnShowMarkClick(); });
    connect(bbtnFontsizeBig, &QPushButton::clicked, this, [this] { bbtnFontsizeBigClick(); });
    connect(bbtnFontSizeSmall, &QPushButton::clicked, this, [this] { bbtnFontSizeSmallClick(); });
    connect(wordLookup, &WordLookupBox::entryReady, this,
            [this](const QString &html) { ShowMessageWindow(TfrmShowMessage::WordLookup, html); });
    // documentCompleted may hold this signal back while the first showing is held.
    connect(wbHTMLContainer, &HtmlView::documentComplete, this, [this] { documentCompleted(); });
    connect(wbHTMLContainer, &HtmlView::pageReport, this,
            [this](const QString &name, const QString &value) { PageReported(name, value); });
    addKeyboardCommands();
}

void TfrmBaseTab::addKeyboardCommands()
{
    // Frame commands, so that they reach the frame wherever the focus is inside it
    // (the page included, whose own keys choose and move: see js/keys.js).
    const auto command = [this](const QList<QKeySequence> &keys, const std::function<void()> &run) {
        auto *action = new QAction(this);
        action->setShortcuts(keys);
        // WidgetWithChildrenShortcut makes a command fire only while the focus is in this frame or
        // one of its children, not elsewhere in the window.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, run);
        addAction(action);
    };
    // 批阅试卷 / 重新答题, as a click of the button would, when the frame offers it.
    command({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}, [this] {
        // isVisibleTo(this) is false while panlShowToolBtns is hidden (ShowToolButtons false), so
        // the keys then do nothing, as the hidden button could not be clicked either.
        if (bbtnShowMark->isVisibleTo(this) && bbtnShowMark->isEnabled())
            bbtnShowMark->click();
    });
    // Ctrl+= as well as Ctrl++, so enlarging works whether or not Shift is held.
    command({QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus)}, [this] { bbtnFontsizeBigClick(); });
    command({QKeySequence(Qt::CTRL | Qt::Key_Minus)}, [this] { bbtnFontSizeSmallClick(); });
    // With Preferences the reset goes through the shared setting, and every frame that listens to
    // textStepChanged follows; without it only this page returns to normal size.
    command({QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] {
        if (Preferences *preferences = Preferences::instance())
            preferences->setTextStep(0);
        else
            m_page->setTextStep(0);
    });
    // The learner's text size: on every page this frame loads (a new document starts
    // at the normal size), and when it changes.
    if (Preferences *preferences = Preferences::instance()) {
        connect(preferences, &Preferences::textStepChanged, this, [this](int step) { m_page->setTextStep(step); });
        connect(wbHTMLContainer, &HtmlView::documentComplete, this, [this] {
            // Step 0 is skipped because the new document already starts at normal size.
            if (Preferences *p = Preferences::instance(); p && p->textStep() != 0)
                m_page->setTextStep(p->textStep());
        });
    }
}

QString TfrmBaseTab::ShownItemKey() const
{
    // Empty until ShowCurrentItem has shown an item.
    return m_shownPage;
}

// Splits at the last slash, so a caption may itself hold slashes: "Unit 3/12" gives caption "Unit
// 3" and tag 12, while "Unit 3/x" or a key without a slash returns false. A group whose items were
// never loaded is loaded first, the item is clicked as the learner would, and the result is true
// only if that item's page ended up on screen, so a refused change returns false.
bool TfrmBaseTab::ShowItemByKey(const QString &key)
{
    const qsizetype cut = key.lastIndexOf(QLatin1Char('/'));
    if (cut < 0)
        return false;
    const QString caption = key.left(cut);
    bool ok = false;
    const int tag = key.mid(cut + 1).toInt(&ok);
    if (!ok)
        return false;
    for (BarGroup *group : grbrLeft->groups()) {
        if (group->Caption() != caption)
            continue;
        if (group->itemCount() == 0)
            OpenGroup(group);
        for (int i = 0; i < group->itemCount(); ++i) {
            BarItem *item = group->item(i);
            if (item->Tag == tag) {
                if (item->OnClick)
                    item->OnClick(item);
                return isShown(item);
            }
        }
    }
    return false;
}

TfrmBaseTab::~TfrmBaseTab() = default;

// A local file URL under images/Template/ in the program folder.
QUrl TfrmBaseTab::templateUrl(const QString &fileName)
{
    return QUrl::fromLocalFile(ProgramDir() + QStringLiteral("images/Template/") + fileName);
}

bool TfrmBaseTab::eventFilter(QObject *watched, QEvent *event)
{
    // The title picture lives outside any layout, so each resize of the panel stretches it over
    // the panel's whole rectangle; the event is still passed on.
    if (watched == pnelRigthTop && event->type() == QEvent::Resize) {
        imgTopTitle->setGeometry(pnelRigthTop->rect());
    }
    return QWidget::eventFilter(watched, event);
}

// ---- virtual operations -------------------------------------------------------

void TfrmBaseTab::OpenGroup(BarGroup *group)
{
    // Items are read only once; a group that already has items keeps them.
    if (group->itemCount() == 0)
        LoadGroupItems(group);
}

void TfrmBaseTab::LoadTemplate()
{
    // These two flags are read by UpdateBottomButtons, which InitFrame calls after this, so the
    // base frame shows the tool buttons and the word lookup, not finish and redo.
    ShowFinishButtons = false;
    ShowToolButtons = true;
    wbHTMLContainer->Navigate(templateUrl(QStringLiteral("Template.html")));
}

void TfrmBaseTab::InitFrame()
{
    // The template is asked for first; the side bar size is set and cleared before FillSideBar
    // adds pictures, and ApplyTabOrder comes last because groups and items exist only once the
    // side bar is filled.
    LoadTemplate();
    StartTrace::mark("template asked for");
    LoadItemImages();
    LoadTitleImage();
    UpdateBottomButtons();
    ilLeftMenu.setSize(200, 30);
    ilLeftMenu.clear();
    FillSideBar();
    StartTrace::mark("side bar filled");
    GroupsLoaded();
    ApplyTabOrder();
}

void TfrmBaseTab::setAbovePage(QWidget *widget)
{
    // Inserted at the view's own index, which puts the widget directly between the title bar and
    // the page.
    m_pageColumn->insertWidget(m_pageColumn->indexOf(wbHTMLContainer), widget);
}

void TfrmBaseTab::setBelowSideBar(QWidget *widget)
{
    // The group bar gives up its stretch and the new widget, placed right below it, takes stretch
    // 1, so the widget receives the spare height of the column.
    widget->setParent(rsplBaseMain);
    m_sideColumn->setStretchFactor(grbrLeft, 0);
    m_sideColumn->insertWidget(m_sideColumn->indexOf(grbrLeft) + 1, widget, 1);
}

void TfrmBaseTab::FillSideBar()
{
    // A picture that cannot be read is reported and ends the side bar there; the
    // frame stays usable. A failed read has been reported by the bank read.
    const auto groups = Bank::GroupsOf(*dmMain, ModuleCategoryID);
    try {
        PictureSetLoader pictures(ilLeftMenu);
        bool first = true;
        for (const Bank::GroupRow &row : groups ? *groups : QList<Bank::GroupRow>{}) {
            BarGroup *group = grbrLeft->addGroup(row.caption);
            // Hint carries the group's id, which LoadGroupItems reads back as an integer.
            group->Hint = row.id;
            group->DividerVisible = true;
            bindGroup(group);

            LoadGroupPictures(group, row.picture, pictures);
            // Only the first group becomes current when none is; items are loaded for the first
            // group only, the others when they are opened.
            if (!CurrentGroup)
                MakeGroupCurrent(group);
            if (first)
                LoadGroupItems(group);
            first = false;
        }
    } catch (const VellumError &error) {
        MsgBox(error.message());
    }
}

// Groups and items exist only once the side bar is filled, and widgets created
// later would otherwise come last: the order is set again from the side bar on.
void TfrmBaseTab::ApplyTabOrder()
{
    QList<QWidget *> chain;
    for (BarGroup *group : grbrLeft->groups())
        chain << group->captionButton() << group->itemList();
    // The engine draws the page in a child widget it creates once the page is
    // shown; that child is what takes the focus.
    QWidget *pageWidget = wbHTMLContainer->focusProxy() ? wbHTMLContainer->focusProxy() : wbHTMLContainer;
    chain << pageWidget << chkbShowAnswer << bbtnShowMark << bbtnFontsizeBig << bbtnFontSizeSmall << edtSearch
          << bbtnSearch << bbtnFinish << bbtnRedo;
    // Each pair is linked in turn: a chain of n widgets makes n - 1 calls, from the first group
    // caption down to bbtnRedo.
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain.at(i - 1), chain.at(i));
}

// Hook run once the side bar is filled; the base frame does nothing here.
void TfrmBaseTab::GroupsLoaded() {}

void TfrmBaseTab::LoadGroupItems(BarGroup *group)
{
    BusyCursor busy;
    bool ok = false;
    // A Hint that is not an integer reads the items of id 0.
    const qint64 pid = group->Hint.toLongLong(&ok);
    const auto items = Bank::ItemsOf(*dmMain, ok ? pid : 0);
    if (!items)
        return; // reported by the read
    for (const Bank::ItemRow &row : *items) {
        BarItem *item = group->addItem(row.caption, row.id, 0);
        item->OnClick = [this](BarItem *clicked) { ItemClick(clicked); };
        // The first item read becomes current when no item is, but its page is not shown here.
        if (!CurrentItem)
            CurrentItem = item;
    }
}

bool TfrmBaseTab::CanChangeItem(BarItem *)
{
    // Hook asked before another item's page is shown; the base frame always allows it, as
    // HasPageFor below does.
    return true;
}

bool TfrmBaseTab::AskBeforeLosingAnswers(const QString &question)
{
    bool answered = false;
    try {
        answered = page().isAnswered();
    } catch (const VellumError &error) {
        // A page that cannot say whether it holds answers has nothing to lose.
        TryWriteLog(error.message());
        return true;
    }
    // True when there is nothing to lose or the learner agrees to lose it.
    return !answered || AskYesNo(question);
}

void TfrmBaseTab::ShowCurrentItem()
{
    if (!CurrentItem)
        return;
    chkbShowAnswer->setChecked(false); // runs ShowAnswers when it was checked
    Marked = false;
    bbtnShowMark->setText(QStringLiteral("批阅试卷"));
    CurrentItem->setImageIndex(1);
    // m_shownPage is set here, and ItemClick checks it after calling this to know whether the
    // item's page was really shown.
    m_shownPage = pageKey(CurrentItem);
    SetTitle(CurrentItem->Caption());
}

void TfrmBaseTab::ShowAnswers()
{
    // AnswersShown follows the check box, and MarkPaper reads it to decide whether to tick or
    // clear the box.
    AnswersShown = chkbShowAnswer->isChecked();
    m_page->showAnswers(AnswersShown);
}

void TfrmBaseTab::MarkPaper()
{
    // Only marking needs answers on the page; going back to unmarked is always allowed. An error
    // while asking is shown and changes nothing.
    if (!Marked) {
        bool answered = false;
        try {
            answered = m_page->isAnswered();
        } catch (const VellumError &error) {
            MsgBox(error.message());
            return;
        }
        if (!answered) {
            ShowMessageWindow(TfrmShowMessage::SystemNotice, QStringLiteral("还没有开始答题，不需要批阅!"));
            return;
        }
    }
    Marked = !Marked;
    bbtnShowMark->setText(Marked ? QStringLiteral("重新答题") : QStringLiteral("批阅试卷"));
    // Answers shown by marking are remembered as such, so StartUnmarked can hide them again; the
    // flag is set after setChecked because only an uncheck clears it in the handler. Going back to
    // unmarked hides shown answers either way.
    if (Marked && !AnswersShown) {
        chkbShowAnswer->setChecked(true);
        m_answersShownByMarking = true;
    } else if (!Marked && AnswersShown)
        chkbShowAnswer->setChecked(false);

    if (Marked) {
        const QuestionPage::Marking marking = m_page->mark();
        if (!marking.ok) {
            // Nothing of a failed marking reaches the history, and the page stays
            // ready to be marked again.
            Marked = false;
            bbtnShowMark->setText(QStringLiteral("批阅试卷"));
            chkbShowAnswer->setChecked(false);
            MsgBox(QStringLiteral("批阅没有完成，本次答题结果未记录，请重新批阅。"));
            return;
        }
        ShowMessageWindow(TfrmShowMessage::MarkingResult, MarkingResultHtml(marking.markResult));
        SaveMarkResult(marking.rightList, marking.wrongList, marking.answers);
    } else {
        // Going back to unmarked clears the page for a new attempt.
        m_page->redo();
    }
}

void TfrmBaseTab::SendFeedback()
{
    // The top-level window is the parent of the report, and the page supplies the question.
    ReportQuestionError(window(), *m_page);
}

// ---- shared operations --------------------------------------------------------

void TfrmBaseTab::SetTitle(const QString &title)
{
    panlTopTitle->setText(title);
}

void TfrmBaseTab::LoadItemImages()
{
    ilSmallImage.clear();
    // Items are 24 pixels high with 16 by 16 icons; a set is loaded only when CheckImageSet
    // accepts the path, and a load error is shown while the frame goes on with an empty list.
    grbrLeft->setItemHeight(24);
    ilSmallImage.setSize(16, 16);
    if (CheckImageSet(GlobaParam.ItemImagePath, 16, 16)) {
        try {
            LoadImageSet(GlobaParam.ItemImagePath, ilSmallImage);
        } catch (const VellumError &error) {
            MsgBox(error.message());
        }
    }
}

void TfrmBaseTab::LoadTitleImage()
{
    // Without a readable title picture the panel gets the NoTitlePicture property, so the style
    // sheet can draw it differently.
    const QPixmap picture(ProgramDir() + QStringLiteral("images/ShellFrame/MainContentTitle.jpg"));
    if (!picture.isNull())
        imgTopTitle->setPixmap(picture);
    else
        Theme::SetSheetProperty(pnelRigthTop, Theme::NoTitlePicture, true);
}

void TfrmBaseTab::UpdateBottomButtons()
{
    bbtnFinish->setVisible(ShowFinishButtons);
    bbtnRedo->setVisible(ShowFinishButtons);
    // The box as a whole, so that the panel keeps no room for it.
    wordLookup->setVisible(!ShowFinishButtons);
    panlShowToolBtns->setVisible(ShowToolButtons);
}

void TfrmBaseTab::bindGroup(BarGroup *group)
{
    connect(group, &BarGroup::opened, this, [this](BarGroup *g) { OpenGroup(g); });
}

void TfrmBaseTab::LoadGroupPictures(BarGroup *group, const QString &prefix, PictureSetLoader &pictures)
{
    // A group without a picture set keeps its text caption and gets no mouse handlers, which is
    // what lets the mouse handlers below rely on Tag.
    const std::optional<PictureSet> set = pictures.load(prefix);
    if (!set)
        return;
    group->setPictureCaption(true);
    bindGroupMouse(group);
    // Tag holds the picture under the mouse; the other two are found from it.
    group->setCaptionImageIndex(set->normal);
    group->Tag = set->hot;
}

void TfrmBaseTab::MakeGroupCurrent(BarGroup *group)
{
    // CurrentGroup is set even for a group without pictures; only the caption picture depends on
    // it having a set.
    CurrentGroup = group;
    // The pressed picture; a group without pictures keeps its text caption.
    if (group->pictureCaption())
        group->setCaptionImageIndex(PictureSet::around(group->Tag).pressed);
}

void TfrmBaseTab::bindGroupMouse(BarGroup *group)
{
    connect(group, &BarGroup::mouseEntered, this, [this](BarGroup *g) { GroupMouseEnter(g); });
    connect(group, &BarGroup::mouseLeft, this, [this](BarGroup *g) { GroupMouseLeave(g); });
    connect(group, &BarGroup::mousePressed, this, [this](BarGroup *g) { GroupMouseDown(g); });
}

QString TfrmBaseTab::pageKey(const BarItem *item)
{
    // The key is caption, slash, tag: group "Unit 3" and tag 12 give "Unit 3/12", the form
    // ShowItemByKey splits again.
    return item->group()->Caption() + QLatin1Char('/') + QString::number(item->Tag);
}

bool TfrmBaseTab::isShown(const BarItem *item) const
{
    // Nothing counts as shown before the first page, even an item whose key would match.
    return item && !m_shownPage.isEmpty() && pageKey(item) == m_shownPage;
}

void TfrmBaseTab::selectShownItem()
{
    // The selection goes back to the item whose page is on screen; when no loaded item matches, to
    // the current item, if any.
    for (BarGroup *group : grbrLeft->groups()) {
        for (int i = 0; i < group->itemCount(); ++i) {
            if (isShown(group->item(i))) {
                group->item(i)->select();
                return;
            }
        }
    }
    if (CurrentItem)
        CurrentItem->select();
}

bool TfrmBaseTab::HasPageFor(BarItem *)
{
    return true;
}

// What decides is the page on screen, not which item is current: reopening a
// group may have made another item current without showing its page.
void TfrmBaseTab::ItemClick(BarItem *item)
{
    // While the page is busy every click is undone by reselecting the shown item.
    if (m_page->isBusy()) {
        selectShownItem();
        return;
    }
    // A click on the item already on screen only makes it current again, with icon 1, and reloads
    // nothing.
    if (isShown(item)) {
        if (CurrentItem && CurrentItem != item)
            CurrentItem->setImageIndex(0);
        CurrentItem = item;
        item->setImageIndex(1);
        item->select();
        return;
    }
    // A refused change leaves current item, page and selection as they were.
    if (!CanChangeItem(item) || !HasPageFor(item)) {
        selectShownItem();
        return;
    }
    BarItem *previous = CurrentItem;
    CurrentItem = item;
    ShowCurrentItem();
    if (!isShown(item)) {
        // The module could not build the item's page and switched nothing: the
        // page on screen stays current, with its marking and title.
        CurrentItem = previous;
        selectShownItem();
        return;
    }
    // The old item's icon is cleared only once the new page is really on screen.
    if (previous && previous != item)
        previous->setImageIndex(0);
}

void TfrmBaseTab::ShowMessageWindow(TfrmShowMessage::Kind kind, const QString &text)
{
    // Without a message window the text goes to a plain message box.
    if (frmShowMessage)
        frmShowMessage->ShowHtmlMessage(kind, text, 1);
    else
        MsgBox(text);
}

QString TfrmBaseTab::GetInfoID(const QString &categoryId)
{
    return Bank::InfoIdFor(*dmMain, categoryId);
}

// ---- markup and history -------------------------------------------------------

QString TfrmBaseTab::BuildQuestionHtml(const QString &key, const QString &type, const Bank::Question &question,
                                       const QString &number) const
{
    // Forwards unchanged to Markup; the other Build methods and ExpandInlineImages below do the
    // same with their own Markup function.
    return Markup::BuildQuestionHtml(key, type, question, number);
}

QString TfrmBaseTab::BuildQuestionButton(const QString &key, const Bank::Question &question, const QString &number) const
{
    return Markup::BuildQuestionButton(key, question, number);
}

QString TfrmBaseTab::BuildCategoryBlock(const QString &key, const QString &firstId, const QString &idList,
                                        const QString &typeText, const QString &questions, const QString &subCategory) const
{
    return Markup::BuildCategoryBlock(key, firstId, idList, typeText, questions, subCategory);
}

QString TfrmBaseTab::BuildCategoryButtons(const QString &key, const QString &buttons) const
{
    return Markup::BuildCategoryButtons(key, buttons);
}

QString TfrmBaseTab::BuildCategoryTypeButton(const QString &key, const QString &flag) const
{
    return Markup::BuildCategoryTypeButton(key, flag);
}

QString TfrmBaseTab::BuildCategoryList(const QString &keys, const QString &texts) const
{
    return Markup::BuildCategoryList(keys, texts);
}

QString TfrmBaseTab::ExpandInlineImages(const QString &text) const
{
    return Markup::ExpandInlineImages(text);
}

void TfrmBaseTab::AddHistoryRows(const QString &subCategory)
{
    // The history forwards run against the main data module.
    History::AddHistoryRows(*dmMain, subCategory);
}

void TfrmBaseTab::AddHistoryRows(const QStringList &subCategories)
{
    History::AddHistoryRows(*dmMain, subCategories);
}

void TfrmBaseTab::UpdateHistoryRows(const QString &subCategory, const QString &ids, bool right)
{
    History::UpdateHistoryRows(*dmMain, subCategory, ids, right);
}

QString TfrmBaseTab::MarkingResultHtml(const QString &markResult)
{
    return BuildScoreTable(markResult);
}

// Hook called by History::SaveMarkResult with the database it writes the marking to; the base
// frame writes nothing more.
void TfrmBaseTab::WriteAlongWithMarking(TSQLiteDatabase &, const Learner::MarkingRecord &) {}

bool TfrmBaseTab::SaveMarkResult(const QString &rightList, const QString &wrongList, const QString &answers)
{
    int refused = 0;
    // Answers that cannot be read as a question id and outcome are dropped and only counted; the
    // count goes to the log, not to the learner.
    QList<Learner::AnswerEvent> events = Learner::EventsFromPage(answers, &refused);
    if (refused > 0)
        TryWriteLog(QStringLiteral("%1 answer(s) of the marked page refused: not a plain question id and outcome").arg(refused));
    // The module is the frame's class without its prefix ("SpecialPractice"); the
    // item is the title the learner sees.
    const QString module = QString::fromLatin1(metaObject()->className()).remove(QStringLiteral("Tfrm"));
    const Learner::MarkingRecord marking = Learner::NewMarking(module, panlTopTitle->text(), std::move(events));
    return History::SaveMarkResult(*dmMain, rightList, wrongList, marking,
                                   [&](TSQLiteDatabase &db) { WriteAlongWithMarking(db, marking); });
}

QString TfrmBaseTab::BuildScoreTable(const QString &markResult) const
{
    return History::BuildScoreTable(markResult);
}

// ---- handlers -----------------------------------------------------------------

void TfrmBaseTab::chkbShowAnswerClick()
{
    // Any uncheck, by the learner or by code, means the answers are no longer the ones marking
    // showed.
    if (!chkbShowAnswer->isChecked())
        m_answersShownByMarking = false;
    ShowAnswers();
}

void TfrmBaseTab::StartUnmarked()
{
    Marked = false;
    bbtnShowMark->setText(QStringLiteral("批阅试卷"));
    // Only answers that marking showed are hidden; answers the learner ticked on stay shown.
    if (m_answersShownByMarking)
        chkbShowAnswer->setChecked(false); // clears the flag through its handler
}

void TfrmBaseTab::bbtnShowMarkClick()
{
    MarkPaper();
}

void TfrmBaseTab::bbtnFontsizeBigClick()
{
    // With Preferences the change goes through the shared text step, which the textStepChanged
    // connection then applies to the page; without it only this page changes.
    if (Preferences *preferences = Preferences::instance())
        preferences->stepText(1);
    else
        m_page->stepFontSize(1);
}

void TfrmBaseTab::bbtnFontSizeSmallClick()
{
    if (Preferences *preferences = Preferences::instance())
        preferences->stepText(-1);
    else
        m_page->stepFontSize(-1);
}

void TfrmBaseTab::wbHTMLContainerDocumentComplete()
{
    // Tab order is set again because the view's focus widget may only exist now that a page has
    // been shown.
    ApplyTabOrder();
    ShowCurrentItem();
}

void TfrmBaseTab::documentCompleted()
{
    // While held, only the fact that the template loaded is kept; ReleaseFirstShowing writes the
    // page later. Example: Hold, then load, gives HeldAndLoaded; Release then writes the page once
    // and frees it; Release before any load only frees, and the next load writes as usual.
    if (m_firstShowing != FirstShowing::Free) {
        m_firstShowing = FirstShowing::HeldAndLoaded;
        StartTrace::mark("template loaded, page held");
        return;
    }
    StartTrace::mark("template loaded");
    wbHTMLContainerDocumentComplete();
    StartTrace::mark("page written");
}

void TfrmBaseTab::HoldFirstShowing()
{
    m_firstShowing = FirstShowing::Held;
}

void TfrmBaseTab::ReleaseFirstShowing()
{
    const bool loaded = m_firstShowing == FirstShowing::HeldAndLoaded;
    m_firstShowing = FirstShowing::Free;
    if (loaded) {
        wbHTMLContainerDocumentComplete();
        StartTrace::mark("held page written");
    }
}

QList<qint64> TfrmBaseTab::FlaggedQuestions()
{
    // Without a data module, database or open learner file there are no flags to read.
    if (!dmMain || !dmMain->SQLiteDB || dmMain->LearnerPath().isEmpty())
        return {};
    try {
        return Bank::ReadFlaggedQuestions(*dmMain->SQLiteDB);
    } catch (const VellumError &error) {
        // The page is shown without flags rather than not at all.
        TryWriteLog(QStringLiteral("The flags could not be read: ") + error.message());
        return {};
    }
}

void TfrmBaseTab::PageReported(const QString &name, const QString &value)
{
    if (name != QLatin1String("flag"))
        return;
    // Only "id:1" or "id:0" with a plain integer id is taken: "12:1" sets the flag on question 12,
    // "12:yes" or "a:1" are ignored.
    const QStringList parts = value.split(QLatin1Char(':'));
    if (parts.size() != 2 || !History::IsPlainInteger(parts.at(0))
        || (parts.at(1) != QLatin1String("1") && parts.at(1) != QLatin1String("0")))
        return; // not a report of this program's page
    if (!dmMain || dmMain->LearnerPath().isEmpty()) {
        MsgBox(QStringLiteral("学习记录文件没有打开，标记无法保存。"));
        return;
    }
    const qint64 id = parts.at(0).toLongLong();
    const bool on = parts.at(1) == QLatin1String("1");
    // A failed write has been shown by the data module; the page then shows the
    // flags that are kept.
    if (!dmMain->Write([&](TSQLiteDatabase &db) { Bank::WriteQuestionFlag(db, id, on, Clock::now()); }))
        m_page->showFlags(FlaggedQuestions());
}

void TfrmBaseTab::GroupMouseEnter(BarGroup *group)
{
    // Open groups and groups without a caption picture (index -1) keep their caption; the three
    // pictures are found from the hot one kept in Tag.
    if (group->isOpen() || group->CaptionImageIndex() == -1)
        return;
    group->setCaptionImageIndex(PictureSet::around(group->Tag).hot);
}

void TfrmBaseTab::GroupMouseLeave(BarGroup *group)
{
    if (group->isOpen() || group->CaptionImageIndex() == -1)
        return;
    group->setCaptionImageIndex(PictureSet::around(group->Tag).normal);
}

void TfrmBaseTab::GroupMouseDown(BarGroup *group)
{
    if (group->isOpen())
        return;
    // The pressed group shows its pressed picture, the previous current group returns to normal,
    // and open groups are left alone.
    group->setCaptionImageIndex(PictureSet::around(group->Tag).pressed);
    if (CurrentGroup)
        CurrentGroup->setCaptionImageIndex(PictureSet::around(CurrentGroup->Tag).normal);
    CurrentGroup = group;
}

void TfrmBaseTab::edtSearchClick()
{
    // The word lookup box does the work for these three handlers.
    wordLookup->clickEdit();
}

bool TfrmBaseTab::edtSearchKeyDown(int key)
{
    return wordLookup->keyDown(key);
}

void TfrmBaseTab::bbtnSearchClick()
{
    wordLookup->lookUp();
}
