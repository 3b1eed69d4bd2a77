/*
 * Checks TfrmBaseTab's side bar, item clicks, word lookup and tool buttons against the bank from
 * fillShellBank. One ModuleSession and one bare base frame over category 1 are made in
 * initTestCase and shared by all slots. The slots run in declaration order, so any slot that
 * changes the current item, opens another group or switches module puts it back before returning.
 * Lookups are checked through a MessageWindowWatcher that records each message window's caption
 * and HTML.
 */
#include "core/gui/HtmlView.h"
#include "shell/BaseTabFrm.h"
#include "shell/MainFrm.h"
#include "ShellBank.h"
#include "shell/widgets/GroupBar.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using GuiTest::MessageWindowWatcher;
using GuiTest::ModuleSession;

class BaseTabTest : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls initMain before creating the application object, and AA_ShareOpenGLContexts
    // has to be set before that point.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void initTestCase();
    void cleanupTestCase();

    void sideBar_groupsAndItemsFromTheTree();
    void sideBar_fillsOtherGroupsWhenOpened();
    void sideBar_pictureIndicesCountOnlyPictureGroups();
    void sideBar_pressingAPictureGroupMovesThePressedLook();
    void itemClick_showsTheItemOnce();
    void emptyModule_hasNoCurrentItem();
    void lookup_data();
    void lookup();
    void lookup_placeholderAndEnter();
    void toolButtons_reachThePage();

private:
    // A frame with the base behaviour only, over the study-plan module's groups
    // (the study-plan frame itself lists its plan entries instead).
    TfrmBaseTab *studyPlan() const { return m_base; }
    TfrmBaseTab *m_base = nullptr; // a window of its own, deleted before the session ends

    std::unique_ptr<ModuleSession> m_module;
};

void BaseTabTest::initTestCase()
{
    // The session is built with fillShellBank and reset last in cleanupTestCase, after the frame
    // is deleted.
    m_module = std::make_unique<ModuleSession>(fillShellBank);
    m_base = new TfrmBaseTab;
    m_base->ModuleCategoryID = 1;
    m_base->resize(1000, 700);
    m_base->show();
    // InitFrame runs after show, and the wait for Complete ensures every test starts with the
    // first item's page loaded.
    m_base->InitFrame();
    QVERIFY(GuiTest::waitFor([this] { return studyPlan()->view()->readyState() == HtmlView::Complete; }));
}

void BaseTabTest::cleanupTestCase()
{
    delete m_base;
    m_base = nullptr;
    m_module.reset();
}

void BaseTabTest::sideBar_groupsAndItemsFromTheTree()
{
    const QList<BarGroup *> groups = studyPlan()->groupBar()->groups();
    // Category 1 has three groups. Only the first is open and filled at the start, and its first
    // item (111) becomes current.
    QCOMPARE(groups.size(), 3);
    QCOMPARE(groups.at(0)->Caption(), QStringLiteral("基础阶段"));
    QCOMPARE(groups.at(0)->Hint, QStringLiteral("11"));
    QVERIFY(groups.at(0)->isOpen());
    QCOMPARE(groups.at(0)->itemCount(), 2);
    BarItem *first = groups.at(0)->item(0);
    QCOMPARE(first->Caption(), QStringLiteral("第一周"));
    QCOMPARE(first->Tag, 111);
    QCOMPARE(studyPlan()->CurrentItem, first);
    QCOMPARE(studyPlan()->CurrentGroup, groups.at(0));
    // The page has loaded: the current item is shown with its icon and title.
    QCOMPARE(first->ImageIndex(), 1);
    QCOMPARE(groups.at(0)->item(1)->ImageIndex(), 0);
    QCOMPARE(studyPlan()->findChild<QLabel *>(QStringLiteral("panlTopTitle"))->text(), QStringLiteral("第一周"));
    QVERIFY(!first->icon().isNull());
}

void BaseTabTest::sideBar_fillsOtherGroupsWhenOpened()
{
    BarGroup *third = studyPlan()->groupBar()->groups().at(2);
    // Group 13 has an item in the bank but lists none until it is opened.
    QCOMPARE(third->itemCount(), 0);
    third->captionButton()->click();
    QVERIFY(third->isOpen());
    // Opening one group closes the others.
    QVERIFY(!studyPlan()->groupBar()->groups().at(0)->isOpen());
    QCOMPARE(third->itemCount(), 1);
    QCOMPARE(third->item(0)->Tag, 131);
    // Filling a group does not change the item shown.
    QCOMPARE(studyPlan()->CurrentItem->Tag, 111);
    // The first group is reopened so the later tests find it open.
    studyPlan()->groupBar()->groups().at(0)->captionButton()->click();
}

void BaseTabTest::sideBar_pictureIndicesCountOnlyPictureGroups()
{
    const QList<BarGroup *> groups = studyPlan()->groupBar()->groups();
    // The text group takes no picture slots. The first picture group starts at index 0 and the
    // second at 3, and each Tag is its index plus one.
    QCOMPARE(groups.at(0)->CaptionImageIndex(), -1); // text caption
    QVERIFY(!groups.at(0)->pictureCaption());
    QCOMPARE(groups.at(1)->CaptionImageIndex(), 0);
    QCOMPARE(groups.at(1)->Tag, 1);
    QCOMPARE(groups.at(2)->CaptionImageIndex(), 3);
    QCOMPARE(groups.at(2)->Tag, 4);
}

void BaseTabTest::sideBar_pressingAPictureGroupMovesThePressedLook()
{
    TfrmMain *main = m_module->mainWindow();
    main->menuButton(2)->click();
    TfrmBaseTab *chapters = main->frameForKey(QStringLiteral("3"));
    QVERIFY(chapters);
    const QList<BarGroup *> groups = chapters->groupBar()->groups();
    QCOMPARE(groups.size(), 5); // the bank's three, 今日复习 and 已标记
    QCOMPARE(groups.at(0)->CaptionImageIndex(), 2); // first group starts pressed
    // The press alone, before any release, moves the pressed look to base + 2 (3 + 2 = 5) and
    // makes this group current. Group 0 drops back to its base 0.
    QTest::mousePress(groups.at(1)->captionButton(), Qt::LeftButton);
    QCOMPARE(groups.at(1)->CaptionImageIndex(), 5);
    QCOMPARE(groups.at(0)->CaptionImageIndex(), 0);
    QCOMPARE(chapters->CurrentGroup, groups.at(1));
    QTest::mouseRelease(groups.at(1)->captionButton(), Qt::LeftButton);
    // The group opens on release.
    QVERIFY(groups.at(1)->isOpen());
    // Returns to the study-plan module for the tests that follow.
    main->menuButton(0)->click();
}

void BaseTabTest::itemClick_showsTheItemOnce()
{
    BarGroup *first = studyPlan()->groupBar()->groups().at(0);
    BarItem *second = first->item(1);
    QListWidget *list = first->itemList();
    // Clicks the list's viewport at the centre of the item, as a mouse would.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(second).center());
    QCOMPARE(studyPlan()->CurrentItem, second);
    QCOMPARE(second->ImageIndex(), 1);
    QCOMPARE(first->item(0)->ImageIndex(), 0);
    QCOMPARE(studyPlan()->findChild<QLabel *>(QStringLiteral("panlTopTitle"))->text(), QStringLiteral("第二周"));
    // Clicking the current item again changes nothing.
    studyPlan()->SetTitle(QStringLiteral("unchanged"));
    second->OnClick(second);
    QCOMPARE(studyPlan()->findChild<QLabel *>(QStringLiteral("panlTopTitle"))->text(), QStringLiteral("unchanged"));
    // Makes item 0 current again for the later tests.
    first->item(0)->OnClick(first->item(0));
}

void BaseTabTest::emptyModule_hasNoCurrentItem()
{
    TfrmMain *main = m_module->mainWindow();
    main->menuButton(3)->click(); // the exam module has no groups in this bank
    TfrmBaseTab *exam = main->frameForKey(QStringLiteral("4"));
    QVERIFY(exam);
    QVERIFY(exam->groupBar()->groups().isEmpty());
    QVERIFY(!exam->CurrentItem);
    // The wait lets ShowCurrentItem run on a loaded frame with nothing to show.
    QVERIFY(GuiTest::waitFor([exam] { return exam->view()->readyState() == HtmlView::Complete; }));
    exam->ShowCurrentItem(); // nothing to show, nothing happens
    QCOMPARE(exam->findChild<QLabel *>(QStringLiteral("panlTopTitle"))->text(), QString());
    main->menuButton(0)->click();
}

// Each row types one text and expects one fragment of the lookup window's HTML. Rows with no match
// expect the not-found message. The rows show that typed apostrophes absent from the word still
// find it, that a stored apostrophe matches, that matching is case-sensitive, and that quoted SQL
// text finds nothing.
void BaseTabTest::lookup_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("exact") << "heart" << "<label class=\"Word_Notes_Word\" id=\"Word_Notes_Word_1\" style=\"color:#FF0000;\">heart</label>";
    QTest::newRow("first of two rows") << "heart" << "心脏";
    QTest::newRow("stray apostrophes") << "h'ear't" << "id=\"Word_Notes_Explain_1\"";
    QTest::newRow("stored apostrophe") << "Alzheimer's disease" << "阿尔茨海默病";
    QTest::newRow("not found") << "spleen" << "未找到你要检索的单词";
    QTest::newRow("case matters") << "Heart" << "未找到你要检索的单词";
    QTest::newRow("quote cannot break the query") << "x' or '1'='1" << "未找到你要检索的单词";
}

void BaseTabTest::lookup()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    // The watcher records message windows while it lives, and exactly one is expected per lookup.
    MessageWindowWatcher watcher;
    auto *edit = studyPlan()->findChild<QLineEdit *>(QStringLiteral("edtSearch"));
    edit->setText(typed);
    studyPlan()->findChild<QToolButton *>(QStringLiteral("bbtnSearch"))->click();
    QCOMPARE(watcher.seen.size(), 1);
    QCOMPARE(watcher.seen.first().caption, QStringLiteral("单词搜索"));
    QVERIFY2(watcher.seen.first().html.contains(expected), qPrintable(watcher.seen.first().html));
}

void BaseTabTest::lookup_placeholderAndEnter()
{
    auto *edit = studyPlan()->findChild<QLineEdit *>(QStringLiteral("edtSearch"));
    // Text equal to the placeholder wording is shown centred.
    edit->setText(QStringLiteral("请输入单词"));
    QCOMPARE(edit->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);

    {
        // Enter with the placeholder still there looks it up.
        MessageWindowWatcher watcher;
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(watcher.seen.size(), 1);
        QVERIFY(watcher.seen.first().html.contains(QStringLiteral("未找到你要检索的单词")));
    }
    // Clicking the box clears the placeholder; a second click keeps and selects the word.
    QTest::mouseClick(edit, Qt::LeftButton);
    QCOMPARE(edit->text(), QString());
    edit->setText(QStringLiteral("heart"));
    QTest::mouseClick(edit, Qt::LeftButton);
    QCOMPARE(edit->text(), QStringLiteral("heart"));
    QCOMPARE(edit->selectedText(), QStringLiteral("heart"));
    {
        // Enter in an empty box does nothing.
        MessageWindowWatcher watcher;
        edit->clear();
        QTest::keyClick(edit, Qt::Key_Return);
        // The wait gives a late lookup time to show a window before the watcher is checked.
        QTest::qWait(150);
        QVERIFY(watcher.seen.isEmpty());
    }
    {
        MessageWindowWatcher watcher;
        edit->setText(QStringLiteral("heart"));
        QTest::keyClick(edit, Qt::Key_Enter);
        QCOMPARE(watcher.seen.size(), 1);
        // The keypad Enter also looks the word up, and the entry includes the Similar column.
        QVERIFY(watcher.seen.first().html.contains(QStringLiteral("同义词：cardiac")));
    }
}

void BaseTabTest::toolButtons_reachThePage()
{
    HtmlView *view = studyPlan()->view();
    auto *showAnswers = studyPlan()->findChild<QCheckBox *>(QStringLiteral("chkbShowAnswer"));
    QVERIFY(showAnswers->isVisibleTo(studyPlan()));
    QCOMPARE(showAnswers->text(), QStringLiteral("显示答案"));
    showAnswers->setChecked(true);
    QVERIFY(studyPlan()->AnswersShown);
    showAnswers->setChecked(false);
    QVERIFY(!studyPlan()->AnswersShown);
    // Reads the page's --study-size CSS variable through JavaScript before and after the
    // larger-font button is pressed.
    const double before = GuiTest::js(view, QStringLiteral("parseFloat(getComputedStyle(document.documentElement).getPropertyValue('--study-size'))")).toDouble();
    studyPlan()->findChild<QPushButton *>(QStringLiteral("bbtnFontsizeBig"))->click();
    const double after = GuiTest::js(view, QStringLiteral("parseFloat(getComputedStyle(document.documentElement).getPropertyValue('--study-size'))")).toDouble();
    QVERIFY2(after > before, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
    // The smaller-font button is pressed afterwards, but its effect is not checked.
    studyPlan()->findChild<QPushButton *>(QStringLiteral("bbtnFontSizeSmall"))->click();
    // The page view offers no context menu.
    QCOMPARE(view->contextMenuPolicy(), Qt::NoContextMenu);
}

QTEST_MAIN(BaseTabTest)
#include "tst_basetab.moc"
