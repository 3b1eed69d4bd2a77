#include "app/ModuleFrames.h"
#include "core/GlobaUnit.h"
#include "core/gui/HtmlView.h"
#include "core/MainDm.h"
#include "shell/BaseTabFrm.h"
#include "shell/page/QuestionPage.h"
#include "shell/widgets/GroupBar.h"
#include "shell/MainFrm.h"
#include "shell/ProgramSession.h"
#include "shell/Preferences.h"
#include "shell/ViewReserve.h"
#include "ShellBank.h"
#include "modules/SpecialPracticeFrm.h"
#include "modules/StudyPlanFrm.h"
#include "services/UpgradeFrm.h"

#include "core/SQLiteDatabase.h"

#include <QApplication>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

using GuiTest::TestProgram;

namespace {

// Presses Esc in the next modal window, from inside the loop that shows it, and
// notes which window it was.
class ModalCloser final
{
public:
    ModalCloser()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                m_timer.stop();
                closed = modal->objectName();
                QTest::keyClick(modal, Qt::Key_Escape);
            }
        });
        m_timer.start();
    }
    QString closed;

private:
    QTimer m_timer;
};

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

public:
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void toolbar_followsTheCategoryTree();
    void start_opensFirstModuleWithItsSelectedPicture();
    void secondClick_keepsTheFrameAsItWasLeft();
    void feedback_onModuleWithoutReports_saysSo();
    void feedback_goesToTheShownModule_whenItReportsErrors_data();
    void feedback_goesToTheShownModule_whenItReportsErrors();
    void upgradeKey_opensTheUpgradeWindowModally_andReturnsToTheModule();
    void unknownKey_becomesCurrentAndOpensNothing();
    void failedStart_buildsNothing();
    void reserveView_showsWhatAFreshViewShows();
    void reserveView_isReleasedOnceEveryModuleIsOpen();
    void framesAhead_showWhatAClickShows();
};

void MainWindowTest::toolbar_followsTheCategoryTree()
{
    TestProgram program;
    fillShellBank(program);
    RecordingPrompter prompter;
    auto session = program.start();
    TfrmMain *main = session->mainWindow();
    QCOMPARE(main->windowTitle(), QStringLiteral("测试标题"));

    struct Expected
    {
        int button;
        QString key;
        int imageIndex; // at rest (the first button shows its selected picture)
        int hotIndex;
        QString caption; // shown only without pictures
    };
    // Pictures are numbered without gaps: the partial set of key 2 and the empty
    // Remarks take no indices.
    const QList<Expected> expected{
        {0, QStringLiteral("1"), 2, 1, QString()},
        {1, QStringLiteral("2"), -1, -1, QStringLiteral("课程讲解")},
        {2, QStringLiteral("3"), 3, 4, QString()},
        {3, QStringLiteral("4"), -1, -1, QStringLiteral("模拟考试")},
        {4, QStringLiteral("5"), 6, 7, QString()},
        {7, QStringLiteral("8"), 9, 10, QString()},
        {8, QStringLiteral("9"), -1, -1, QStringLiteral("在线升级")},
    };
    for (const Expected &e : expected) {
        MenuButton *button = main->menuButton(e.button);
        QCOMPARE(button->Hint, e.key);
        QCOMPARE(button->ImageIndex(), e.imageIndex);
        QCOMPARE(button->HotIndex(), e.hotIndex);
        QCOMPARE(button->text(), e.caption);
        QVERIFY(!button->accessibleName().isEmpty());
    }
    QCOMPARE(main->menuButton(1)->Tag, 2);
    QVERIFY(main->isMenuButtonShown(8));
    QVERIFY(!main->isMenuButtonShown(9));
    QVERIFY(prompter.messages.isEmpty());
}

void MainWindowTest::start_opensFirstModuleWithItsSelectedPicture()
{
    TestProgram program;
    fillShellBank(program);
    auto session = program.start();
    TfrmMain *main = session->mainWindow();
    QVERIFY(StudyPlanFrame(*main));
    QCOMPARE(main->CurrMenuButton, main->menuButton(0));
    auto *pages = main->findChild<QStackedWidget *>(QStringLiteral("pgctMain"));
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tbstMain0"));
    QCOMPARE(StudyPlanFrame(*main)->ModuleCategoryID, 1);

    // Selecting another module moves the selected picture.
    main->menuButton(2)->click();
    QCOMPARE(main->menuButton(0)->ImageIndex(), 0);
    QCOMPARE(main->menuButton(2)->ImageIndex(), 5);
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tbstMain2"));
    // A text button becomes current without pictures.
    main->menuButton(3)->click();
    QCOMPARE(main->menuButton(2)->ImageIndex(), 3);
    QCOMPARE(main->menuButton(3)->ImageIndex(), -1);
    QCOMPARE(main->CurrMenuButton, main->menuButton(3));
}

void MainWindowTest::secondClick_keepsTheFrameAsItWasLeft()
{
    TestProgram program;
    fillShellBank(program);
    auto session = program.start();
    TfrmMain *main = session->mainWindow();
    main->menuButton(2)->click();
    TfrmSpecialPractice *frame = SpecialPracticeFrame(*main);
    QVERIFY(frame);
    const int groups = frame->groupBar()->groups().size();
    BarItem *current = frame->CurrentItem;
    QVERIFY(current);

    main->menuButton(0)->click();
    main->menuButton(2)->click();
    QCOMPARE(SpecialPracticeFrame(*main), frame);
    QCOMPARE(frame->groupBar()->groups().size(), groups);
    QCOMPARE(frame->CurrentItem, current);
}

void MainWindowTest::feedback_onModuleWithoutReports_saysSo()
{
    TestProgram program;
    fillShellBank(program);
    RecordingPrompter prompter;
    auto session = program.start();
    TfrmMain *main = session->mainWindow();
    main->menuButton(7)->click(); // key "8" while the study plan is shown
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("该类型无需反馈！")});
    QCOMPARE(prompter.messages.first().first, QStringLiteral("测试标题"));
    // The command never becomes the current button.
    QCOMPARE(main->CurrMenuButton, main->menuButton(0));
    QCOMPARE(main->menuButton(7)->ImageIndex(), 9);
    // Key "9" leaves the selection alone too.
    ModalCloser closer;
    main->menuButton(8)->click();
    QCOMPARE(main->CurrMenuButton, main->menuButton(0));
}

void MainWindowTest::feedback_goesToTheShownModule_whenItReportsErrors_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("reports");
    QTest::newRow("lectures") << 1 << true;
    QTest::newRow("chapter practice") << 2 << true;
    QTest::newRow("simulated exam") << 3 << true;
    QTest::newRow("vocabulary") << 4 << false;
    QTest::newRow("exam guide") << 5 << false;
    QTest::newRow("contact page") << 6 << false;
}

void MainWindowTest::feedback_goesToTheShownModule_whenItReportsErrors()
{
    QFETCH(int, button);
    QFETCH(bool, reports);
    TestProgram program;
    fillShellBank(program);
    RecordingPrompter prompter;
    auto session = program.start();
    TfrmMain *main = session->mainWindow();
    main->menuButton(button)->click();
    TfrmBaseTab *frame = main->frameForKey(main->menuButton(button)->Hint);
    QVERIFY(frame);
    // The information frames load no page of their own without groups.
    if (reports)
        QVERIFY(GuiTest::waitFor([frame] { return frame->view()->readyState() == HtmlView::Complete; }));

    ModalCloser closer;
    main->menuButton(7)->click(); // key "8"
    const bool refused = prompter.texts().contains(QStringLiteral("该类型无需反馈！"));
    QCOMPARE(refused, !reports);
    if (reports) {
        // The frame's own report ran: its page had no question to report, or a
        // report window opened and was closed.
        QVERIFY2(!prompter.texts().isEmpty() || !closer.closed.isEmpty(), qPrintable(prompter.texts().join(u'|')));
    }
}

void MainWindowTest::upgradeKey_opensTheUpgradeWindowModally_andReturnsToTheModule()
{
    TestProgram program;
    fillShellBank(program);
    RecordingPrompter prompter;
    auto session = program.start();
    TfrmMain *main = session->mainWindow();
    auto *pages = main->findChild<QStackedWidget *>(QStringLiteral("pgctMain"));
    main->menuButton(2)->click(); // chapter practice, with pictures
    QCOMPARE(main->frmUpgrade, session->upgradeWindow());

    ModalCloser closer;
    main->menuButton(8)->click(); // key "9": returns once the window is closed
    QCOMPARE(closer.closed, QStringLiteral("frmUpgrade"));
    QVERIFY(!session->upgradeWindow()->isVisible());
    QCOMPARE(main->CurrMenuButton, main->menuButton(2));
    QCOMPARE(main->menuButton(2)->ImageIndex(), 5);
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tbstMain2"));

    // The same window comes back on the next click.
    ModalCloser again;
    main->menuButton(8)->click();
    QCOMPARE(again.closed, QStringLiteral("frmUpgrade"));
    QCOMPARE(main->frmUpgrade, session->upgradeWindow());
    QVERIFY(prompter.messages.isEmpty());
}

void MainWindowTest::unknownKey_becomesCurrentAndOpensNothing()
{
    TestProgram program;
    program.exec(QStringLiteral("insert into ParamConfig values (1,5,'标题','X')"));
    program.exec(QStringLiteral("insert into CategoryInfo values (1,0,'1','学习计划','')"));
    program.exec(QStringLiteral("insert into CategoryInfo values (2,0,'Z','其他','')"));
    program.exec(QStringLiteral("insert into CategoryInfo values (3,0,'8','反馈','')"));
    RecordingPrompter prompter;
    auto session = program.start();
    TfrmMain *main = session->mainWindow();
    // Text order: "1", "8", "Z".
    QCOMPARE(main->menuButton(2)->Hint, QStringLiteral("Z"));
    auto *pages = main->findChild<QStackedWidget *>(QStringLiteral("pgctMain"));
    main->menuButton(2)->click();
    QCOMPARE(main->CurrMenuButton, main->menuButton(2));
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tbstMain0"));
    main->menuButton(1)->click();
    QVERIFY(prompter.texts().contains(QStringLiteral("该类型无需反馈！")));
}

void MainWindowTest::failedStart_buildsNothing()
{
    TestProgram program;
    program.exec(QStringLiteral("drop table ParamConfig"));
    RecordingPrompter prompter;
    auto session = program.start();
    QVERIFY(session->dataModule()->NeedTerminate);
    QVERIFY(!StudyPlanFrame(*session->mainWindow()));
    QVERIFY(!session->mainWindow()->isMenuButtonShown(0));
    QCOMPARE(prompter.messages.size(), 1);
    QVERIFY(prompter.messages.first().second.contains(QStringLiteral("no such table: paramconfig")));
    // Let the queued request to end the program go by before the next test.
    QCoreApplication::processEvents();
}


namespace {

// The first chapter (解剖学) shows two questions.
void addChapterQuestions(TestProgram &program)
{
    GuiTest::BankRows(program)
        .type(901, QStringLiteral("单项选择"), 1)
        .set(311, 901, 3111)
        .question({311101, 3111, 1, QStringLiteral("Which organ pumps blood? 心脏"), {QStringLiteral("heart"), QStringLiteral("lung")},
                   QStringLiteral("A"), QStringLiteral("heart 心脏")})
        .question({311102, 3111, 2, QStringLiteral("Which organ breathes?"), {QStringLiteral("liver"), QStringLiteral("lung")},
                   QStringLiteral("B"), QStringLiteral("lung 肺")});
}

// The chapters module opened after the first page, in the dark theme and two
// text steps up, both chosen after the reserve view (when used) had loaded.
struct OpenedPage
{
    bool tookWaitingView = false;
    QString state;
    bool reserveWasReady = false;
};

OpenedPage openChaptersModule(TestProgram &program, bool withReserve)
{
    OpenedPage opened;
    auto session = program.start();
    TfrmMain *main = session->mainWindow();
    main->setFramesAhead(false);
    if (!withReserve)
        main->viewReserve()->setWanted(false);
    GuiTest::waitPainted(StudyPlanFrame(*main)->view());
    if (withReserve)
        opened.reserveWasReady = GuiTest::waitFor([main] { return main->viewReserve()->isReady(); }, 20000);
    Preferences::instance()->setTheme(QStringLiteral("dark"));
    Preferences::instance()->setTextStep(2);
    const HtmlView *waiting = main->findChild<HtmlView *>(QStringLiteral("ViewReserveView"), Qt::FindDirectChildrenOnly);
    main->menuButton(2)->click();
    TfrmSpecialPractice *frame = SpecialPracticeFrame(*main);
    if (!frame)
        return opened;
    GuiTest::waitFor([frame] { return frame->view()->readyState() == HtmlView::Complete; });
    GuiTest::waitPainted(frame->view());
    opened.tookWaitingView = waiting && frame->view() == waiting;
    opened.state = GuiTest::js(frame->view(), QStringLiteral(
        "[document.URL, document.documentElement.getAttribute('data-theme'), getComputedStyle(document.body).backgroundColor,"
        " getComputedStyle(document.body).fontSize, document.title, document.body.innerHTML].join('\\n')")).toString();
    // The next start begins as this one did, on the study plan.
    Preferences::instance()->setTheme(QStringLiteral("light"));
    Preferences::instance()->setTextStep(0);
    main->menuButton(0)->click();
    return opened;
}

} // namespace

// A module opened on the view made ahead shows what a view made by the click
// shows: the same page, filled the same way, with the theme and text size chosen
// while the made-ahead view waited.
void MainWindowTest::reserveView_showsWhatAFreshViewShows()
{
    TestProgram program;
    fillShellBank(program);
    addChapterQuestions(program);
    RecordingPrompter prompter;
    const OpenedPage fresh = openChaptersModule(program, false);
    const OpenedPage reserved = openChaptersModule(program, true);
    QVERIFY(reserved.reserveWasReady);
    QVERIFY(reserved.tookWaitingView);
    QVERIFY(!fresh.tookWaitingView);
    QVERIFY2(fresh.state.contains(QStringLiteral("dark")), qPrintable(fresh.state));
    QVERIFY2(fresh.state.contains(QStringLiteral("Div_Question_")), qPrintable(fresh.state));
    QCOMPARE(reserved.state, fresh.state);
}

// No view waits once every module has its frame, and a view that waited is gone.
void MainWindowTest::reserveView_isReleasedOnceEveryModuleIsOpen()
{
    TestProgram program;
    fillShellBank(program);
    RecordingPrompter prompter;
    auto session = program.start();
    TfrmMain *main = session->mainWindow();
    main->setFramesAhead(false);
    GuiTest::waitPainted(StudyPlanFrame(*main)->view());
    QTRY_VERIFY_WITH_TIMEOUT(main->viewReserve()->isReady(), 20000);
    const ModuleRegistry modules = ModuleFrames();
    for (int i = 0; i < 10; ++i)
        if (main->isMenuButtonShown(i) && modules.contains(main->menuButton(i)->Hint))
            main->menuButton(i)->click();
    QTRY_VERIFY(!main->viewReserve()->isReady());
    QTRY_COMPARE(main->findChildren<HtmlView *>(QStringLiteral("ViewReserveView"), Qt::FindDirectChildrenOnly).size(), 0);
    // Nor is one made later.
    GuiTest::waitFor([] { return false; }, 2500);
    QCOMPARE(main->findChildren<HtmlView *>(QStringLiteral("ViewReserveView"), Qt::FindDirectChildrenOnly).size(), 0);
}

namespace {

// The page of the chapters module's first chapter, as the learner sees it.
QString chaptersPage(TfrmSpecialPractice *frame)
{
    return GuiTest::js(frame->view(), QStringLiteral(
        "[document.URL, document.title, document.body.innerHTML].join('\\n')")).toString();
}

int historyRowsOf(ProgramSession &session, qint64 sub)
{
    const auto rows = session.dataModule()->OpenSQL(QStringLiteral("select count(*) from MedicalOPHistory where SubCategory=?"), {sub});
    return rows && !rows->eof() ? rows->value(0).toInt() : -1;
}

enum class FrameMade { AheadAndLoaded, AheadStillLoading, ByTheClick };

// Opens the chapters module after the first page, its frame made as given; the
// page is read once painted. `heldUntouched`: the frame made ahead had neither
// page nor practice history before the click.
QString openChapters(TestProgram &program, FrameMade made, bool *heldUntouched = nullptr)
{
    auto session = program.start();
    TfrmMain *main = session->mainWindow();
    main->setFramesAhead(made == FrameMade::AheadAndLoaded);
    // A load of its own, so that the click comes while the template loads.
    if (made == FrameMade::AheadStillLoading)
        main->viewReserve()->setWanted(false);
    GuiTest::waitPainted(StudyPlanFrame(*main)->view());
    TfrmSpecialPractice *ahead = nullptr;
    if (made == FrameMade::AheadAndLoaded) {
        // Made at idle, in the toolbar's order, one after the other.
        if (!GuiTest::waitFor([main] {
                const TfrmSpecialPractice *frame = SpecialPracticeFrame(*main);
                return frame && !frame->isTemplateLoadingHeld();
            }, 30000))
            return QStringLiteral("not made ahead");
        ahead = SpecialPracticeFrame(*main);
        if (heldUntouched) {
            *heldUntouched = ahead->isFirstShowingHeld() && historyRowsOf(*session, 3111) == 0
                             && !chaptersPage(ahead).contains(QStringLiteral("Div_Question_"))
                             && main->findChild<QStackedWidget *>(QStringLiteral("pgctMain"))->currentIndex() == 0;
        }
    } else if (made == FrameMade::AheadStillLoading) {
        ahead = qobject_cast<TfrmSpecialPractice *>(main->PrepareModule(QStringLiteral("3")));
        if (!ahead || !ahead->isTemplateLoadingHeld())
            return QStringLiteral("not loading when clicked");
    }
    main->menuButton(2)->click();
    TfrmSpecialPractice *frame = SpecialPracticeFrame(*main);
    if (!frame || (ahead && frame != ahead))
        return QStringLiteral("another frame");
    GuiTest::waitFor([frame] { return frame->view()->readyState() == HtmlView::Complete && !frame->page().isBusy(); });
    GuiTest::waitPainted(frame->view());
    QString page = chaptersPage(frame) + QStringLiteral("\nhistory rows: ") + QString::number(historyRowsOf(*session, 3111))
                   + QStringLiteral("\nheld: ") + QString::number(frame->isFirstShowingHeld());
    // The next start begins as this one did, on the study plan.
    main->menuButton(0)->click();
    return page;
}

} // namespace

// A frame made while the program was idle keeps its first page (and the practice
// history that page writes) for the learner's click, and then shows what a frame
// made by the click shows; also when the click comes while its template loads.
void MainWindowTest::framesAhead_showWhatAClickShows()
{
    TestProgram program;
    fillShellBank(program);
    addChapterQuestions(program);
    RecordingPrompter prompter;
    bool heldUntouched = false;
    // The frame made ahead first: the click's own run would write the history.
    const QString ahead = openChapters(program, FrameMade::AheadAndLoaded, &heldUntouched);
    const QString loading = openChapters(program, FrameMade::AheadStillLoading);
    const QString clicked = openChapters(program, FrameMade::ByTheClick);
    QVERIFY(heldUntouched);
    QVERIFY2(clicked.contains(QStringLiteral("Which organ pumps blood?")), qPrintable(clicked.right(300)));
    QVERIFY2(clicked.endsWith(QStringLiteral("history rows: 2\nheld: 0")), qPrintable(clicked.right(300)));
    QCOMPARE(ahead, clicked);
    QCOMPARE(loading, clicked);
    QVERIFY2(prompter.messages.isEmpty(), qPrintable(prompter.texts().join(u'\n')));
}

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
