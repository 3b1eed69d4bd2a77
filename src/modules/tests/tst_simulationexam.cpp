/*
 * Drives the simulation exam module of a running program over a bank of three papers and checks
 * the HTML page it builds for a paper. It checks that sections are ordered by their type's
 * OrderIndex, that multi-passage sections get a chooser, that opening a paper runs the expected
 * page scripts and writes history rows once, that marking scores every section, that the page has
 * accessible names and works from the keyboard, and that stored texts with markup reach the page
 * unchanged. init starts a fresh ModuleSession and waits for the first paper's section 7, and
 * cleanup destroys the session. Papers are opened by calling their group-bar item's OnClick, and
 * recordScripts catches page calls through WBSetObserver while a paper opens.
 */
#include "app/ModuleFrames.h"
#include "core/GlobaUnit.h"
#include "GuiTestSupport.h"
#include "core/gui/HtmlBridge.h"
#include "core/gui/HtmlView.h"
#include "core/MainDm.h"
#include "modules/SimulationExamFrm.h"
#include "shell/MainFrm.h"
#include "shell/markup/QuestionMarkup.h"
#include "shell/widgets/GroupBar.h"

#include <QPushButton>
#include <QtTest>

using GuiTest::clickElement;
using GuiTest::elementValue;
using GuiTest::js;
using GuiTest::MessageWindowWatcher;
using GuiTest::ModuleSession;
using GuiTest::pageHas;
using GuiTest::pageText;
using GuiTest::practiceHistory;
using GuiTest::TestProgram;
using GuiTest::waitFor;

namespace {

// The exam module alone: one group of two papers. The section ids run against
// their OrderIndex: paper 411 shows 7 (three passages), then 9 (no passage,
// text answers), then 5 (one passage). Paper 412 has one section.
void fillExamBank(TestProgram &program)
{
    program.exec(QStringLiteral("insert into ParamConfig values (1,5,'模拟测试','ITEM'),(2,12,'','images/LeftMenu/Item_')"));
    // Papers 411, 412 and 413 are opened by the tests as rows 0, 1 and 2 of the first group.
    program.exec(QStringLiteral("insert into CategoryInfo values (4,0,'4','模拟考试',''),(41,4,'1','模拟试卷',''),"
                                "(411,41,'1','试卷一',''),(412,41,'2','试卷二',''),(413,41,'3','试卷三','')"));
    // The third column sets section order: 7 has 1, 9 has 2 and 5 has 3, which gives the order
    // 7,9,5 on the page. Types 10 and 11 have names with quotes, angle brackets and an ampersand;
    // the SQL '' becomes one apostrophe, so type 11 is named D'E"F.
    program.exec(QStringLiteral("insert into CategoryType values (5,'词汇',3),(7,'阅读理解',1),(9,'填空',2),"
                                "(10,'A\"B <型> & C',4),(11,'D''E\"F',5)"));
    // Section 7 has three rows, 4101 to 4103, and therefore three passages. Section 9 has one row,
    // 4104, whose passage is empty.
    program.exec(QStringLiteral(
        "insert into CategoryDetail values (411,5,4105,'Vocabulary passage.','1'),(411,7,4101,'Passage A: the heart [~p1.jpg].','1'),"
        "(411,7,4102,'<p><b>Passage B</b>: the lungs.</p>','1'),(411,7,4103,'Passage C: the kidneys.','1'),(411,9,4104,'','3'),"
        "(412,5,4201,'Only passage.','1'),"
        // Paper 413: texts that markup would break, with one and with two passages.
        "(413,10,4130,'See [~p1.jpg] & </textarea><b id=\"out\">x</b>','1'),(413,11,4131,'One [~p1.jpg].','1'),"
        "(413,11,4132,'Two &amp; </textarea> end','1')"));
    const QString question = QStringLiteral(
        "insert into MedicalInfo (MedicalID, SubCategory, OrderIndex, QuestionText, AnswerCount, A, B, Answer, Prompt) "
        "values (?,?,?,?,?,?,?,?,?)");
    // The 4104 questions have AnswerCount 0 and null options, so they are answered by typing, with
    // the stored Answer as the expected text.
    const QVariantList rows[] = {
        {410101, 4101, 1, QStringLiteral("What pumps blood?"), 2, QStringLiteral("the heart"), QStringLiteral("the lungs"), QStringLiteral("A"), QString()},
        {410102, 4101, 2, QStringLiteral("Where is the heart?"), 2, QStringLiteral("in the chest"), QStringLiteral("in the head"), QStringLiteral("A"), QString()},
        {410201, 4102, 1, QStringLiteral("What breathes?"), 2, QStringLiteral("the heart"), QStringLiteral("the lungs"), QStringLiteral("B"), QString()},
        {410301, 4103, 1, QStringLiteral("What filters blood?"), 2, QStringLiteral("the kidneys"), QStringLiteral("the skin"), QStringLiteral("A"), QString()},
        {410401, 4104, 1, QStringLiteral("The ___ pumps blood."), 0, QVariant(), QVariant(), QStringLiteral("heart"), QString()},
        {410402, 4104, 2, QStringLiteral("The ___ filter blood."), 0, QVariant(), QVariant(), QStringLiteral("kidneys"), QString()},
        {410501, 4105, 1, QStringLiteral("Cardiac means of the ___."), 2, QStringLiteral("heart"), QStringLiteral("liver"), QStringLiteral("A"), QString()},
        {420101, 4201, 1, QStringLiteral("Renal means of the ___."), 2, QStringLiteral("lung"), QStringLiteral("kidney"), QStringLiteral("B"), QString()},
        {413001, 4130, 1, QStringLiteral("Q1"), 2, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("A"), QString()},
        {413101, 4131, 1, QStringLiteral("Q2"), 2, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("A"), QString()},
        {413201, 4132, 1, QStringLiteral("Q3"), 2, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("A"), QString()},
    };
    for (const QVariantList &row : rows)
        program.exec(question, row);
}

} // namespace

class SimulationExamTest : public QObject
{
    Q_OBJECT

public:
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void init();
    void cleanup();

    void paper_sectionsInOrderWithTheirPassagesAndChooser();
    void paper_callsTheExamLayoutAndHidesButtonsOfSectionsWithoutPassage();
    void openingAPaper_recordsEverySubCategoryOnce();
    void onePassagePaper_keepsTheTypeBarAndHidesNothing();
    void answeringAndMarking_scoresEverySectionAndRecordsHistory();
    void chooserAndPassages_haveNamesAndTakeTheKeyboard();
    void sectionTexts_reachThePageAsStored_data();
    void sectionTexts_reachThePageAsStored();

private:
    HtmlView *view() const { return frame()->view(); }
    TfrmSimulationExam *frame() const { return SimulationExamFrame(*m_module->mainWindow()); }
    // The first bar group holds the three papers.
    BarGroup *papers() const { return frame()->groupBar()->groups().at(0); }
    // QVERIFY2 inside this helper returns only from the helper, so a failed click ends the test
    // without aborting the caller.
    void click(const QString &id) const { QVERIFY2(clickElement(view(), id), qPrintable(id)); }
    void openPaper(int row);
    QStringList recordScripts(int row);

    std::unique_ptr<ModuleSession> m_module;
};

void SimulationExamTest::init()
{
    m_module = std::make_unique<ModuleSession>(fillExamBank);
    QVERIFY(frame());
    QVERIFY(waitFor([this] { return view()->readyState() == HtmlView::Complete; }));
    QVERIFY(waitFor([this] { return pageHas(view(), QStringLiteral("div_Catagory_7")); }));
}

void SimulationExamTest::cleanup()
{
    m_module.reset();
}

void SimulationExamTest::openPaper(int row)
{
    BarItem *item = papers()->item(row);
    // The item is passed as its own sender, the same way a click on the bar would pass it.
    item->OnClick(item);
}

// Opens the paper and returns the page functions it ran, in order.
QStringList SimulationExamTest::recordScripts(int row)
{
    QStringList scripts;
    // Only "Script" events are kept, and their targets are the calls the program made on the page,
    // in order.
    WBSetObserver([&scripts](const QString &kind, const QString &target, const QVariant &) {
        if (kind == QLatin1String("Script"))
            scripts << target;
    });
    // The test prompter is given one true answer to return if the program asks anything while the
    // paper opens.
    m_module->prompter().answers = {true};
    openPaper(row);
    // The observer is cleared so that later page calls are not collected into a list that no
    // longer exists.
    WBSetObserver({});
    return scripts;
}

void SimulationExamTest::paper_sectionsInOrderWithTheirPassagesAndChooser()
{
    // init leaves the first paper open.
    QCOMPARE(frame()->CurrentItem, papers()->item(0));
    // Sections in the order of their type's OrderIndex, not of their ids.
    QCOMPARE(elementValue(view(), QStringLiteral("div_CatagoryIDs")), QStringLiteral("7,9,5"));
    QCOMPARE(elementValue(view(), QStringLiteral("div_CatagoryTexts")), QStringLiteral("阅读理解,填空,词汇"));
    QCOMPARE(pageText(view(), QStringLiteral("Array.from(document.querySelectorAll('#div_CatagoryType_Content > div')).map(function(d){return d.id;}).join()")),
             QStringLiteral("div_Catagory_7,div_Catagory_9,div_Catagory_5"));

    // The three-passage section: a chooser, a hidden passage and a block per passage.
    QCOMPARE(elementValue(view(), QStringLiteral("Question_HasChild_7")), QStringLiteral("1"));
    QCOMPARE(elementValue(view(), QStringLiteral("Question_Numbers_7")), QStringLiteral("4101,4102,4103"));
    QCOMPARE(elementValue(view(), QStringLiteral("Select_QuestionNo_7")), QStringLiteral("4101"));
    // The count 3 comes from the three detail rows of section 7.
    QCOMPARE(pageText(view(), QStringLiteral("document.getElementById('btns_Catagory_7').querySelector('b').textContent")),
             QStringLiteral("本章共有3篇短文，请选择"));
    QCOMPARE(pageText(view(), QStringLiteral("Array.from(document.getElementById('ComBox_Select_7').options).map(function(o){return o.id+'='+o.value+':'+o.text;}).join()")),
             QStringLiteral("Div_ComBox_7_4101=4101:第1篇,Div_ComBox_7_4102=4102:第2篇,Div_ComBox_7_4103=4103:第3篇"));
    for (const QString &sub : {QStringLiteral("4101"), QStringLiteral("4102"), QStringLiteral("4103")}) {
        QVERIFY(pageHas(view(), QStringLiteral("div_Essays_7_") + sub));
        QVERIFY(pageHas(view(), QStringLiteral("div_Catagory_7_") + sub));
        QVERIFY(pageHas(view(), QStringLiteral("btns_Catagory_7_") + sub));
        QCOMPARE(elementValue(view(), QStringLiteral("Question_SubCategoryID_7_") + sub), sub);
        // Each passage's number field is named with the type text, an underscore and the
        // sub-category id.
        QCOMPARE(pageText(view(), QStringLiteral("document.getElementById('Question_Numbers_7_%1').name").arg(sub)), QStringLiteral("阅读理解_") + sub);
    }
    QCOMPARE(elementValue(view(), QStringLiteral("Question_Numbers_7_4101")), QStringLiteral("410101,410102"));
    // Several passages go through the picture expansion, textarea and all.
    QVERIFY2(pageText(view(), QStringLiteral("document.getElementById('div_Essays_7_4101').querySelector('textarea').value")).contains(QStringLiteral("<img src=")),
             qPrintable(pageText(view(), QStringLiteral("document.getElementById('div_Essays_7').innerHTML"))));

    // Numbering restarts in every passage.
    QVERIFY(pageText(view(), QStringLiteral("document.getElementById('Question_7_410102').textContent")).startsWith(QStringLiteral("2.")));
    QVERIFY(pageText(view(), QStringLiteral("document.getElementById('Question_7_410201').textContent")).startsWith(QStringLiteral("1.")));
    QVERIFY(pageText(view(), QStringLiteral("document.getElementById('Question_7_410301').textContent")).startsWith(QStringLiteral("1.")));

    // A one-passage section without a passage still gets its area, shown as 55%,
    // and names its own sub-category.
    QCOMPARE(pageText(view(), QStringLiteral("document.getElementById('div_Essays_9').getAttribute('style')")), QStringLiteral("display:block;height:55%"));
    QCOMPARE(elementValue(view(), QStringLiteral("Question_SubCategoryID_9")), QStringLiteral("4104"));
    QCOMPARE(elementValue(view(), QStringLiteral("Question_HasChild_9")), QStringLiteral("0"));
    QCOMPARE(elementValue(view(), QStringLiteral("Question_Numbers_9")), QStringLiteral("410401,410402"));
    QCOMPARE(pageText(view(), QStringLiteral("document.getElementById('Question_Numbers_9').name")), QStringLiteral("填空"));
    // A one-passage section keeps its sub-category field unnamed, while its number field carries
    // the type text.
    QCOMPARE(pageText(view(), QStringLiteral("document.getElementById('Question_SubCategoryID_9').name")), QString());
    QCOMPARE(pageText(view(), QStringLiteral("document.querySelector('#div_Essays_5 > textarea').value")), QStringLiteral("Vocabulary passage."));
    // The type buttons say whether the section's last passage has text.
    QCOMPARE(elementValue(view(), QStringLiteral("NeedShowButtons_7")), QStringLiteral("1"));
    // Section 9's only passage is empty, so it gets 0.
    QCOMPARE(elementValue(view(), QStringLiteral("NeedShowButtons_9")), QStringLiteral("0"));
    QCOMPARE(elementValue(view(), QStringLiteral("NeedShowButtons_5")), QStringLiteral("1"));
}

void SimulationExamTest::paper_callsTheExamLayoutAndHidesButtonsOfSectionsWithoutPassage()
{
    // A second paper in between, so that the first is built anew.
    openPaper(1);
    // Waiting until section 5 is shown and section 7 is gone shows that paper 412 has replaced
    // paper 411.
    QVERIFY(waitFor([this] { return pageHas(view(), QStringLiteral("div_Catagory_5")) && !pageHas(view(), QStringLiteral("div_Catagory_7")); }));
    // Reopening paper 411 runs the exam layout, selects its first section 7, and hides the buttons
    // of section 9, the only section without passage text.
    QCOMPARE(recordScripts(0), (QStringList{QStringLiteral("ShowContentForSimulationExam()"), QStringLiteral("ChangeCatagoryDiv(\"7\")"),
                                            QStringLiteral("HideQuestionButtonByArr(\"9\")")}));
    QVERIFY(pageText(view(), QStringLiteral("document.body.className")).contains(QStringLiteral("mode-exam")));
    // CurCataID is the page's own variable for the shown section.
    QCOMPARE(js(view(), QStringLiteral("CurCataID")).toString(), QStringLiteral("7"));
    // The section without passages lists its questions, without number buttons.
    js(view(), QStringLiteral("ChangeCatagoryDiv('9')"));
    QVERIFY(js(view(), QStringLiteral("getComputedStyle(document.getElementById('Div_Question_9_410402')).display != 'none'")).toBool());
    // A null offsetParent means the number button is not displayed.
    QVERIFY(!js(view(), QStringLiteral("document.getElementById('Question_Button_9_410401').offsetParent")).toBool());
}

void SimulationExamTest::openingAPaper_recordsEverySubCategoryOnce()
{
    const auto count = [](const QString &where) {
        const auto rows = dmMain->OpenSQL(QStringLiteral("select count(*) as n from MedicalOPHistory where ") + where);
        // -1 marks a query that returned no rows object, which tells it apart from a real count of
        // 0.
        return rows ? GetFieldInt(*rows, QStringLiteral("n")) : -1;
    };
    // Opening paper 411 in init already wrote a zeroed history row for each of its seven
    // questions. Paper 412 has not been opened yet, so its question has none.
    for (const qint64 id : {410101, 410102, 410201, 410301, 410401, 410402, 410501})
        QCOMPARE(practiceHistory(id), QStringLiteral("0 0 0"));
    QCOMPARE(practiceHistory(420101), QStringLiteral("none"));
    // Sub-categories 4101 to 4105 hold exactly seven questions, so 7 means one row each.
    QCOMPARE(count(QStringLiteral("SubCategory between 4101 and 4105")), 7);
    openPaper(1);
    openPaper(0);
    // Opening 412 and then 411 again adds rows only for 412's question.
    QCOMPARE(count(QStringLiteral("SubCategory between 4101 and 4105")), 7); // not twice
    QCOMPARE(practiceHistory(420101), QStringLiteral("0 0 0"));
}

void SimulationExamTest::onePassagePaper_keepsTheTypeBarAndHidesNothing()
{
    const QStringList scripts = recordScripts(1);
    // Paper 412 has one section with passage text, so no HideQuestionButtonByArr call follows.
    QCOMPARE(scripts, (QStringList{QStringLiteral("ShowContentForSimulationExam()"), QStringLiteral("ChangeCatagoryDiv(\"5\")")}));
    QVERIFY(js(view(), QStringLiteral("getComputedStyle(document.getElementById('div_CatagoryType')).display != 'none'")).toBool());
    QVERIFY(js(view(), QStringLiteral("document.getElementById('btn_cata_5').offsetParent !== null")).toBool());
    QCOMPARE(elementValue(view(), QStringLiteral("Question_SubCategoryID_5")), QStringLiteral("4201"));
}

void SimulationExamTest::answeringAndMarking_scoresEverySectionAndRecordsHistory()
{
    click(QStringLiteral("Question_Radio_7_410101_A")); // right
    click(QStringLiteral("Question_Radio_7_410102_B")); // wrong
    // Setting the value alone does not switch passages. The change event is what makes the page
    // show 4102.
    js(view(), QStringLiteral("(function(s){s.value='4102';s.dispatchEvent(new Event('change'));})(document.getElementById('ComBox_Select_7'))"));
    click(QStringLiteral("Question_Radio_7_410201_B")); // right
    js(view(), QStringLiteral("ChangeCatagoryDiv('9')"));
    // The typed answer is reported to the page both through OnTextChange and through a bubbling
    // input event.
    js(view(), QStringLiteral("(function(){var e=document.getElementById('Question_Text_9_410401'); e.value='heart';"
                              "OnTextChange(e); e.dispatchEvent(new Event('input',{bubbles:true}));})()"));
    // The page sets IsAnswered to 1 once any answer exists, before marking is allowed.
    QCOMPARE(js(view(), QStringLiteral("IsAnswered")).toInt(), 1);

    MessageWindowWatcher watcher;
    frame()->findChild<QPushButton *>(QStringLiteral("bbtnShowMark"))->click();
    QVERIFY(!watcher.seen.isEmpty());
    const QString score = watcher.seen.last().caption + QLatin1Char('\n') + watcher.seen.last().html;
    QVERIFY2(score.startsWith(QStringLiteral("批阅试卷结果\n")), qPrintable(score));
    // 阅读理解 has 4 questions, with 410101 and 410201 right, 410102 wrong and 410301 unanswered,
    // giving 4 and 2. 填空 gives 2 and 1. The total is 4+2+1=7 questions and 2+1+0=3 right, because
    // the 词汇 question 410501 was left unanswered.
    QVERIFY2(score.contains(QStringLiteral("<td>阅读理解</td>    <td>4</td>    <td>2</td>")), qPrintable(score));
    QVERIFY2(score.contains(QStringLiteral("<td>填空</td>    <td>2</td>    <td>1</td>")), qPrintable(score));
    QVERIFY2(score.contains(QStringLiteral("<td>合计</td>    <td>7</td>    <td>3</td>")), qPrintable(score));

    // The right, wrong and unanswered cases give the three history strings below. Unanswered
    // questions keep the zeroed row written when the paper opened.
    QCOMPARE(practiceHistory(410101), QStringLiteral("1 0 1"));
    QCOMPARE(practiceHistory(410102), QStringLiteral("0 1 2"));
    QCOMPARE(practiceHistory(410201), QStringLiteral("1 0 1"));
    QCOMPARE(practiceHistory(410301), QStringLiteral("0 0 0"));
    QCOMPARE(practiceHistory(410401), QStringLiteral("1 0 1"));
    QCOMPARE(practiceHistory(410402), QStringLiteral("0 0 0"));
    QVERIFY(frame()->Marked);
    // After marking, the same button turns into 重新答题.
    QCOMPARE(frame()->findChild<QPushButton *>(QStringLiteral("bbtnShowMark"))->text(), QStringLiteral("重新答题"));
}

void SimulationExamTest::chooserAndPassages_haveNamesAndTakeTheKeyboard()
{
    QCOMPARE(pageText(view(), QStringLiteral("document.getElementById('ComBox_Select_7').getAttribute('aria-label')")),
             QStringLiteral("本章共有3篇短文，请选择"));
    QCOMPARE(pageText(view(), QStringLiteral("document.querySelector('#div_Essays_7_4101 > textarea').getAttribute('aria-label')")), QStringLiteral("短文"));
    QCOMPARE(pageText(view(), QStringLiteral("document.getElementById('btn_cata_9').getAttribute('aria-label')")), QStringLiteral("填空"));
    // A passage stored with markup or a picture is read rendered, not as tags.
    QCOMPARE(pageText(view(), QStringLiteral("document.querySelector('#div_Essays_7_4102 .passage-view b').textContent")), QStringLiteral("Passage B"));
    QCOMPARE(pageText(view(), QStringLiteral("document.querySelector('#div_Essays_7_4102 .passage-view').getAttribute('aria-label')")), QStringLiteral("短文"));
    QVERIFY(js(view(), QStringLiteral("!!document.querySelector('#div_Essays_7_4101 .passage-view img')")).toBool()); // its picture
    // Plain passage C gets no rendered view and stays in its text box.
    QVERIFY(!js(view(), QStringLiteral("!!document.querySelector('#div_Essays_7_4103 .passage-view')")).toBool()); // plain text stays in its box
    // The chooser takes focus and changes the passage from the keyboard.
    js(view(), QStringLiteral("document.getElementById('ComBox_Select_7').focus()"));
    QCOMPARE(pageText(view(), QStringLiteral("document.activeElement.id")), QStringLiteral("ComBox_Select_7"));
    view()->setFocus();
    // The key goes to the view's focus proxy when there is one, the widget that really receives
    // the keyboard.
    QWidget *target = view()->focusProxy() ? view()->focusProxy() : view();
    // Down on the focused chooser moves it from 4101 to 4102.
    QTest::keyClick(target, Qt::Key_Down);
    QVERIFY(waitFor([this] { return elementValue(view(), QStringLiteral("ComBox_Select_7")) == QLatin1String("4102"); }, 5000));
    QVERIFY(waitFor([this] {
        return js(view(), QStringLiteral("getComputedStyle(document.getElementById('div_Essays_7_4102')).display != 'none'")).toBool();
    }, 5000));
}

void SimulationExamTest::sectionTexts_reachThePageAsStored_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");
    // "<picture>" stands for the expanded marker of p1.jpg in the running program's folder.
    QTest::newRow("one passage: its picture is shown")
        << QStringLiteral("document.querySelectorAll('#div_Essays_10 .passage-view img').length") << QStringLiteral("1");
    // </textarea> in the stored text stays inside the box's value and does not close the element.
    QTest::newRow("one passage: the box holds the stored text, picture expanded")
        << QStringLiteral("document.querySelector('#div_Essays_10 > textarea').value")
        << QStringLiteral("See <picture> & </textarea><b id=\"out\">x</b>");
    // The injected b#out appears only once, inside .passage-view, so the stored markup does not
    // leak into the rest of the page.
    QTest::newRow("one passage: its markup stays in the passage")
        << QStringLiteral("Array.from(document.querySelectorAll('[id=out]')).map(function(e){return e.parentElement.className;}).join()")
        << QStringLiteral("passage-view");
    // &amp; stays as the five stored characters and is not decoded to &.
    QTest::newRow("several passages: a plain box holds exactly the stored text")
        << QStringLiteral("document.querySelector('#div_Essays_11_4132 > textarea').value") << QStringLiteral("Two &amp; </textarea> end");
    QTest::newRow("several passages: one text box each")
        << QStringLiteral("document.querySelectorAll('#div_Essays_11 textarea').length") << QStringLiteral("2");
    QTest::newRow("one-passage section: the type text in its attributes")
        << QStringLiteral("document.getElementById('Question_Numbers_10').getAttribute('name')") << QStringLiteral("A\"B <型> & C");
    QTest::newRow("several-passage section: the type text in its attributes")
        << QStringLiteral("document.getElementById('Question_Numbers_11').getAttribute('name')") << QStringLiteral("D'E\"F");
    QTest::newRow("several-passage set: the type text in its attributes")
        << QStringLiteral("document.getElementById('Question_Numbers_11_4131').getAttribute('name')") << QStringLiteral("D'E\"F_4131");
}

void SimulationExamTest::sectionTexts_reachThePageAsStored()
{
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    // Paper 413 is row 2. Its last question, 413201, appearing on the page means that the whole
    // paper has been built.
    openPaper(2);
    QVERIFY(waitFor([this] { return pageHas(view(), QStringLiteral("Div_Question_11_413201")); }));
    // The expected picture is built from the same Markup::InlineImageUrl the page uses for p1.jpg.
    const QString picture = QStringLiteral("<img src=\"") + Markup::InlineImageUrl(QStringLiteral("p1.jpg")) + QStringLiteral("\">");
    QCOMPARE(pageText(view(), expression), QString(expected).replace(QStringLiteral("<picture>"), picture));
}

QTEST_MAIN(SimulationExamTest)
#include "tst_simulationexam.moc"
