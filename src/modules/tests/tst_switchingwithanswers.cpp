// Every module whose pages take answers asks before a click on another side-bar
// item throws them away: one behaviour of the base frame and its modules, one
// table. Each row is a bank of that module alone, with two items of one
// single-choice question each. A module left with its answers comes back as it
// was after its page froze while hidden.
#include "GuiTestSupport.h"
#include "core/gui/HtmlView.h"
#include "shell/BaseTabFrm.h"
#include "shell/MainFrm.h"
#include "shell/widgets/GroupBar.h"

#include <QWebEnginePage>
#include <QtTest>

using GuiTest::BankRows;
using GuiTest::js;
using GuiTest::ModuleSession;
using GuiTest::pageHas;
using GuiTest::Question;
using GuiTest::TestProgram;
using GuiTest::waitFor;

namespace {

const QString AskBeforeSwitching = QStringLiteral("切换章节清除当前的答题，是否继续？");

// The first item's question is <id>01, the second's <id>02 (sub-categories <id>1
// and <id>2), both of type 1.
enum class Module { Chapters, Lecture, Exam };

struct ModuleBank
{
    QString key;
    QString title;
    qint64 id; // toolbar row; its group is id*10+1, its items id*100+11 and +12
};

ModuleBank bankOf(Module module)
{
    switch (module) {
    case Module::Chapters:
        return {QStringLiteral("3"), QStringLiteral("章节练习"), 3};
    case Module::Lecture:
        return {QStringLiteral("2"), QStringLiteral("课程讲解"), 2};
    case Module::Exam:
        return {QStringLiteral("4"), QStringLiteral("模拟考试"), 4};
    }
    return {};
}

qint64 questionId(Module module, int item)
{
    return bankOf(module).id * 100000 + 1000 + item;
}

// `second`: the bank already holds another module's rows (and the rows they share).
void fillBank(Module module, TestProgram &program, bool second = false)
{
    const ModuleBank bank = bankOf(module);
    const qint64 group = bank.id * 10 + 1;
    BankRows rows(program);
    if (!second)
        rows.parameter(5, bank.title, QStringLiteral("ITEM"))
            .parameter(12, QString(), QStringLiteral("images/LeftMenu/Item_"))
            .type(1, QStringLiteral("单项选择"), 1);
    rows.category(bank.id, 0, bank.key, bank.title).category(group, bank.id, QStringLiteral("1"), QStringLiteral("第一组"));
    if (module == Module::Chapters)
        rows.category(bank.id * 10 + 3, bank.id, QStringLiteral("2"), QStringLiteral("答错复习"));
    for (int item = 1; item <= 2; ++item) {
        const qint64 category = group * 10 + item;
        const qint64 sub = bank.id * 1000 + item;
        rows.category(category, group, QString::number(item), QStringLiteral("第%1项").arg(item));
        if (module == Module::Lecture)
            rows.lessonText(category, QStringLiteral("Lesson %1: the heart pumps blood.").arg(item));
        rows.set(category, 1, sub, module == Module::Exam ? QStringLiteral("Passage %1.").arg(item) : QString(),
                 module == Module::Exam ? QStringLiteral("1") : QStringLiteral("0"));
        rows.question(Question{questionId(module, item), sub, 1, QStringLiteral("Which organ pumps blood? (%1)").arg(item),
                               {QStringLiteral("heart"), QStringLiteral("lung")}, QStringLiteral("A"), QString()});
    }
}

QString questionDiv(Module module, int item)
{
    return QStringLiteral("Div_Question_1_%1").arg(questionId(module, item));
}

QString radio(Module module, int item)
{
    return QStringLiteral("Question_Radio_1_%1_A").arg(questionId(module, item));
}

} // namespace

class SwitchingWithAnswersTest : public QObject
{
    Q_OBJECT

public:
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void switchingWithAnswers_asksFirst_data();
    void switchingWithAnswers_asksFirst();
    void hiddenModule_frozenThenShown_asItWas();
};

void SwitchingWithAnswersTest::switchingWithAnswers_asksFirst_data()
{
    QTest::addColumn<Module>("module");
    QTest::newRow("chapter practice") << Module::Chapters;
    QTest::newRow("lecture") << Module::Lecture;
    QTest::newRow("simulated exam") << Module::Exam;
}

void SwitchingWithAnswersTest::switchingWithAnswers_asksFirst()
{
    QFETCH(Module, module);

    ModuleSession session([module](TestProgram &program) { fillBank(module, program); });
    TfrmBaseTab *frame = session.mainWindow()->frameForKey(bankOf(module).key);
    QVERIFY(frame);
    HtmlView *view = frame->view();
    QVERIFY(waitFor([view] { return view->readyState() == HtmlView::Complete; }));
    QVERIFY(waitFor([&] { return pageHas(view, questionDiv(module, 1)); }));
    BarGroup *items = frame->groupBar()->groups().at(0);
    BarItem *first = items->item(0);
    BarItem *second = items->item(1);
    QCOMPARE(frame->CurrentItem, first);
    RecordingPrompter &prompter = session.prompter();

    // Answered, and the learner says no: the page, its answer and the side bar stay.
    QVERIFY(GuiTest::clickElement(view, radio(module, 1)));
    prompter.answers = {false};
    second->OnClick(second);
    QCOMPARE(prompter.questions, QStringList{AskBeforeSwitching});
    QCOMPARE(frame->CurrentItem, first);
    QCOMPARE(items->itemList()->currentItem(), first);
    QVERIFY(js(view, QStringLiteral("document.getElementById('%1').checked").arg(radio(module, 1))).toBool());

    // The learner says yes: the other item's page, with nothing answered.
    prompter.answers = {true};
    second->OnClick(second);
    QCOMPARE(prompter.questions.size(), 2);
    QCOMPARE(frame->CurrentItem, second);
    QVERIFY(waitFor([&] { return pageHas(view, questionDiv(module, 2)) && !pageHas(view, questionDiv(module, 1)); }));
    QCOMPARE(js(view, QStringLiteral("IsAnswered")).toInt(), 0);

    // Without answers no question is asked.
    first->OnClick(first);
    QCOMPARE(prompter.questions.size(), 2);
    QCOMPARE(frame->CurrentItem, first);
    QVERIFY(waitFor([&] { return pageHas(view, questionDiv(module, 1)); }));
}

namespace {

// What the learner left on a question page: its markup (marks, shown answers,
// notes), the options chosen, the scroll, the page's answer count and the
// question with the keyboard's attention.
QString pageState(HtmlView *view)
{
    // What the page still has to do from the learner's last step (an announcement
    // for screen readers follows a choice by 30 ms) is done first: a timer set now
    // runs after it.
    js(view, QStringLiteral("window.stateSettled = false; setTimeout(function () { window.stateSettled = true; }, 100); 0"));
    if (!waitFor([view] { return js(view, QStringLiteral("window.stateSettled")).toBool(); }, 10000))
        return QStringLiteral("<the page's timers did not run>");
    return js(view, QStringLiteral(
                        "[document.body.innerHTML,"
                        " Array.from(document.querySelectorAll('input')).map(function (i) { return i.checked ? 1 : 0; }).join(''),"
                        " Math.round(window.scrollY), IsAnswered,"
                        " (document.querySelector('.kb-attention') || {}).id].join('|')"))
        .toString();
}

} // namespace

// A module the learner leaves is frozen once it has been hidden a while; back in
// it, the page is exactly as it was, answered and then marked, and the keyboard
// answers there as before.
void SwitchingWithAnswersTest::hiddenModule_frozenThenShown_asItWas()
{
    const int previous = HtmlView::freezeHiddenAfter();
    HtmlView::setFreezeHiddenAfter(50);
    ModuleSession session([](TestProgram &program) {
        fillBank(Module::Chapters, program);
        fillBank(Module::Lecture, program, true);
    });
    TfrmMain *main = session.mainWindow();
    const QString chaptersKey = bankOf(Module::Chapters).key;
    const QString lectureKey = bankOf(Module::Lecture).key;
    QVERIFY(main->ShowModule(chaptersKey));
    TfrmBaseTab *frame = main->frameForKey(chaptersKey);
    QVERIFY(frame);
    HtmlView *view = frame->view();
    QVERIFY(waitFor([&] { return view->readyState() == HtmlView::Complete && pageHas(view, questionDiv(Module::Chapters, 1)); }));
    QWidget *keys = view->focusProxy() ? view->focusProxy() : view;
    const auto leaveAndComeBack = [&] {
        QVERIFY(main->ShowModule(lectureKey));
        QVERIFY(waitFor([&] { return view->page()->lifecycleState() == QWebEnginePage::LifecycleState::Frozen; }, 10000));
        QVERIFY(main->ShowModule(chaptersKey));
        QVERIFY(waitFor([&] { return view->isVisible(); }));
        QCOMPARE(view->page()->lifecycleState(), QWebEnginePage::LifecycleState::Active);
    };

    // Answered by the keyboard: the first option of the question with the attention.
    QApplication::setActiveWindow(main);
    view->setFocus();
    QVERIFY(waitFor([keys] { return keys->hasFocus(); }, 5000));
    QTest::keyClick(keys, '1');
    QVERIFY(waitFor([&] { return js(view, QStringLiteral("IsAnswered")).toInt() == 1; }, 5000));
    const QString answered = pageState(view);
    leaveAndComeBack();
    QCOMPARE(pageState(view), answered);
    // The keyboard still answers: the second option instead.
    view->setFocus();
    QVERIFY(waitFor([keys] { return keys->hasFocus(); }, 5000));
    QTest::keyClick(keys, '2');
    const QString radioB = QStringLiteral("Question_Radio_1_%1_B").arg(questionId(Module::Chapters, 1));
    QVERIFY(waitFor([&] { return js(view, QStringLiteral("document.getElementById('%1').checked").arg(radioB)).toBool(); }, 5000));

    // Marked: the marks and the shown answers stay too.
    QVERIFY(!GuiTest::markAndReadScore(frame).isEmpty());
    const QString marked = pageState(view);
    QVERIFY(marked != answered);
    leaveAndComeBack();
    QCOMPARE(pageState(view), marked);
    HtmlView::setFreezeHiddenAfter(previous);
}

QTEST_MAIN(SwitchingWithAnswersTest)
#include "tst_switchingwithanswers.moc"
