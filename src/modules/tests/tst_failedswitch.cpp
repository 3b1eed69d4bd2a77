// A lecture or exam page that cannot be built leaves the frame as it was: the
// learner agreed to lose the answers of the marked page on screen, the module's
// read then failed (or the lesson had no texts), and the marked page stays
// current, with its title, its marking and its check box, and cannot be marked
// a second time.

#include "GuiTestSupport.h"
#include "app/ModuleFrames.h"
#include "core/MainDm.h"
#include "core/gui/HtmlView.h"
#include "modules/SimulationExamFrm.h"
#include "modules/TeacherLectureFrm.h"
#include "shell/MainFrm.h"
#include "shell/widgets/GroupBar.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using GuiTest::clickElement;
using GuiTest::MessageWindowWatcher;
using GuiTest::ModuleSession;
using GuiTest::pageHas;
using GuiTest::practiceHistory;
using GuiTest::TestProgram;
using GuiTest::waitFor;

namespace {

// The lecture module (lessons 211 with texts, 212 with texts, 213 without) and
// the exam module (papers 411 and 412), each item with one two-option question.
void fillBank(TestProgram &program)
{
    program.exec(QStringLiteral("insert into ParamConfig values (1,5,'切换测试','ITEM'),(2,12,'','images/LeftMenu/Item_')"));
    program.exec(QStringLiteral("insert into CategoryInfo values (2,0,'2','课程讲解',''),(4,0,'4','模拟考试',''),"
                                "(21,2,'1','第一单元',''),(211,21,'1','第一课',''),(212,21,'2','第二课',''),(213,21,'3','第三课',''),"
                                "(41,4,'1','模拟试卷',''),(411,41,'1','试卷一',''),(412,41,'2','试卷二','')"));
    program.exec(QStringLiteral("insert into CategoryType values (1,'单项选择',1)"));
    program.exec(QStringLiteral("insert into ClassHead values (211,'Lesson one.','w','n','t'),(212,'Lesson two.','w','n','t')"));
    program.exec(QStringLiteral("insert into CategoryDetail values (211,1,2101,'','0'),(212,1,2201,'','0'),(213,1,2301,'','0'),"
                                "(411,1,4101,'','0'),(412,1,4201,'','0')"));
    const QString question = QStringLiteral(
        "insert into MedicalInfo (MedicalID, SubCategory, OrderIndex, QuestionText, AnswerCount, A, B, Answer, Prompt) "
        "values (?,?,1,?,2,'heart','lung','A','')");
    for (const int sub : {2101, 2201, 2301, 4101, 4201})
        program.exec(question, {sub * 100 + 1, sub, QStringLiteral("Question %1?").arg(sub)});
}

} // namespace

class FailedSwitchTest : public QObject
{
    Q_OBJECT

public:
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void cleanup() { m_module.reset(); }

    void pageThatCannotBeBuilt_leavesTheMarkedPageCurrent_data();
    void pageThatCannotBeBuilt_leavesTheMarkedPageCurrent();

private:
    std::unique_ptr<ModuleSession> m_module;
};

void FailedSwitchTest::pageThatCannotBeBuilt_leavesTheMarkedPageCurrent_data()
{
    QTest::addColumn<int>("button");        // the module's toolbar button
    QTest::addColumn<qint64>("firstId");    // the question of the first item's page
    QTest::addColumn<int>("target");        // the item clicked next
    QTest::addColumn<QString>("breakRead"); // run on the bank before the click
    QTest::addColumn<QString>("notice");    // the message window's text, if any

    QTest::newRow("lesson that cannot be read") << 0 << qint64(210101) << 1
                                                << QStringLiteral("alter table ClassHead rename to ClassHeadGone") << QString();
    QTest::newRow("lesson without texts") << 0 << qint64(210101) << 2 << QString() << QStringLiteral("本课没有讲解内容！");
    QTest::newRow("paper that cannot be read") << 1 << qint64(410101) << 1
                                               << QStringLiteral("alter table CategoryType rename to CategoryTypeGone") << QString();
}

void FailedSwitchTest::pageThatCannotBeBuilt_leavesTheMarkedPageCurrent()
{
    QFETCH(int, button);
    QFETCH(qint64, firstId);
    QFETCH(int, target);
    QFETCH(QString, breakRead);
    QFETCH(QString, notice);

    m_module = std::make_unique<ModuleSession>(fillBank);
    TfrmMain *main = m_module->mainWindow();
    main->menuButton(button)->click();
    TfrmBaseTab *frame = button == 0 ? static_cast<TfrmBaseTab *>(LectureFrame(*main)) : SimulationExamFrame(*main);
    QVERIFY(frame);
    HtmlView *view = frame->view();
    const QString firstQuestion = QStringLiteral("Question_Radio_1_%1_A").arg(firstId);
    QVERIFY(waitFor([&] { return view->readyState() == HtmlView::Complete && pageHas(view, firstQuestion); }));

    // The first page answered and marked: its answers are shown by the marking.
    QVERIFY(clickElement(view, firstQuestion));
    auto *mark = frame->findChild<QPushButton *>(QStringLiteral("bbtnShowMark"));
    auto *showAnswers = frame->findChild<QCheckBox *>(QStringLiteral("chkbShowAnswer"));
    auto *title = frame->findChild<QLabel *>(QStringLiteral("panlTopTitle"));
    {
        MessageWindowWatcher watcher;
        mark->click();
        QCOMPARE(watcher.seen.size(), 1);
    }
    QCOMPARE(practiceHistory(firstId), QStringLiteral("1 0 1"));
    BarItem *first = frame->CurrentItem;
    const QString shownTitle = title->text();
    QVERIFY(frame->Marked);
    QVERIFY(showAnswers->isChecked());

    if (!breakRead.isEmpty())
        QVERIFY(dmMain->ExecSQL(breakRead) >= 0);
    BarItem *other = frame->groupBar()->groups().at(0)->item(target);
    m_module->prompter().answers = {true};
    MessageWindowWatcher watcher;
    other->OnClick(other);

    QCOMPARE(m_module->prompter().questions, QStringList{QStringLiteral("切换章节清除当前的答题，是否继续？")});
    if (!notice.isEmpty()) {
        QCOMPARE(watcher.seen.size(), 1);
        QVERIFY2(watcher.seen.first().html.contains(notice), qPrintable(watcher.seen.first().html));
    }
    QCOMPARE(frame->CurrentItem, first);
    QCOMPARE(first->ImageIndex(), 1);
    QCOMPARE(frame->groupBar()->groups().at(0)->itemList()->currentItem(), first);
    QCOMPARE(title->text(), shownTitle);
    QVERIFY(frame->Marked);
    QCOMPARE(mark->text(), QStringLiteral("重新答题"));
    QVERIFY(showAnswers->isChecked());
    QVERIFY(pageHas(view, firstQuestion));

    // The page on screen is marked: the button starts it again, it does not count it twice.
    watcher.seen.clear();
    mark->click();
    QVERIFY(!frame->Marked);
    QCOMPARE(mark->text(), QStringLiteral("批阅试卷"));
    QCOMPARE(watcher.seen.size(), 0);
    QCOMPARE(practiceHistory(firstId), QStringLiteral("1 0 1"));
}

QTEST_MAIN(FailedSwitchTest)
#include "tst_failedswitch.moc"
