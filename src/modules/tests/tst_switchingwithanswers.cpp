// Every module whose pages take answers asks before a click on another side-bar
// item throws them away: one behaviour of the base frame and its modules, one
// table. Each row is a bank of that module alone, with two items of one
// single-choice question each.
#include "GuiTestSupport.h"
#include "core/gui/HtmlView.h"
#include "shell/BaseTabFrm.h"
#include "shell/MainFrm.h"
#include "shell/widgets/GroupBar.h"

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

void fillBank(Module module, TestProgram &program)
{
    const ModuleBank bank = bankOf(module);
    const qint64 group = bank.id * 10 + 1;
    BankRows rows(program);
    rows.parameter(5, bank.title, QStringLiteral("ITEM"))
        .parameter(12, QString(), QStringLiteral("images/LeftMenu/Item_"))
        .category(bank.id, 0, bank.key, bank.title)
        .category(group, bank.id, QStringLiteral("1"), QStringLiteral("第一组"))
        .type(1, QStringLiteral("单项选择"), 1);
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

QTEST_MAIN(SwitchingWithAnswersTest)
#include "tst_switchingwithanswers.moc"
