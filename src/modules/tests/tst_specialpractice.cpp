/*
 * Runs GUI tests of the chapter practice module against a small question bank written by
 * fillChapterBank. init starts a fresh ModuleSession on that bank and waits until the HTML view
 * shows chapter 311. Each test then drives the page by clicking element ids or running injected
 * script, marks it through markAndReadScore, and checks three things: the score text, each
 * question's MedicalOPHistory row (read by history) and the learner AnswerEvent rows (read by
 * answersOnRecord). Group bar items are triggered through their OnClick handler. Before a switch
 * that may ask for confirmation, the prompter's answers list is preloaded with true. cleanup drops
 * the session, so no state carries from one test to the next.
 */
#include "app/ModuleFrames.h"
#include "core/GlobaUnit.h"
#include "GuiTestSupport.h"
#include "core/gui/HtmlView.h"
#include "core/MainDm.h"
#include "shell/MainFrm.h"
#include "modules/SpecialPracticeFrm.h"
#include "shell/widgets/GroupBar.h"
#include "core/gui/HtmlBridge.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using GuiTest::clickElement;
using GuiTest::js;
using GuiTest::markAndReadScore;
using GuiTest::ModuleSession;
using GuiTest::pageHas;
using GuiTest::TestProgram;
using GuiTest::waitFor;

namespace {

// Chapter practice as the first module: one group of four chapters and the
// review group. Types: 1 single choice, 2 text answer, 3 multiple choice,
// 4 reading (passages).
void fillChapterBank(TestProgram &program)
{
    program.exec(QStringLiteral("insert into ParamConfig values (1,5,'章节测试','ITEM'),(2,12,'','images/LeftMenu/Item_')"));
    // Categories 311 to 315 are the children of 31, and the tests treat them as rows 0 to 4 of the
    // first group. So openChapter(1) shows set 1003 of 312, and openChapter(4) shows set 1006 of
    // 315.
    program.exec(QStringLiteral(
        "insert into CategoryInfo values (3,0,'3','章节练习',''),(31,3,'1','基础医学',''),(33,3,'2','答错复习',''),"
        "(311,31,'1','两种题型',''),(312,31,'2','单一题型',''),(313,31,'3','阅读一',''),(314,31,'4','阅读二',''),(315,31,'5','符号','')"));
    // Each type id is also the digit in the page's element ids: Div_Question_3_100301 belongs to
    // type 3.
    program.exec(QStringLiteral(
        "insert into CategoryType values (1,'单项选择',1),(2,'填空',2),(3,'多项选择',3),(4,'阅读理解',4)"));
    // Sets 1004 and 1005 carry passage text. The [~p1.jpg] marker in 1004 is what
    // essayChapter_showsThePassage expects to see turned into an image path.
    program.exec(QStringLiteral(
        "insert into CategoryDetail values (311,1,1001,'','0'),(311,2,1002,'','3'),(312,3,1003,'','2'),"
        "(313,4,1004,'Passage one: the heart [~p1.jpg] pumps.','1'),(314,4,1005,'Passage two: the lungs.','1'),(315,2,1006,'','3')"));
    // The placeholders are bound positionally, so each row below must list its values in exactly
    // this column order.
    const QString question = QStringLiteral(
        "insert into MedicalInfo (MedicalID, SubCategory, OrderIndex, QuestionText, AnswerCount, A, B, C, D, E, Answer, Prompt) "
        "values (?,?,?,?,?,?,?,?,?,?,?,?)");
    // AnswerCount decides how many options the page offers: 100103 has 5, so a radio for option E
    // exists. Multiple choice answers are letter strings such as "AC". The answer of 100601, with
    // its ampersand and quotes, feeds the escaping test.
    const QVariantList rows[] = {
        {100101, 1001, 1, QStringLiteral("The organ that pumps blood is the ___."), 3, QStringLiteral("heart"),
         QStringLiteral("liver"), QStringLiteral("kidney"), QVariant(), QVariant(), QStringLiteral("A"), QStringLiteral("心脏")},
        {100102, 1001, 2, QStringLiteral("Insulin is made in the ___."), 3, QStringLiteral("liver"), QStringLiteral("pancreas"),
         QStringLiteral("spleen"), QVariant(), QVariant(), QStringLiteral("B"), QStringLiteral("胰腺")},
        {100103, 1001, 3, QStringLiteral("Which is a bone?"), 5, QStringLiteral("aorta"), QStringLiteral("ileum"),
         QStringLiteral("femur"), QStringLiteral("retina"), QStringLiteral("cortex"), QStringLiteral("C"), QStringLiteral("股骨")},
        {100201, 1002, 1, QStringLiteral("The ___ pumps blood."), 0, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
         QStringLiteral("heart"), QStringLiteral("心脏")},
        {100301, 1003, 1, QStringLiteral("Which are organs of digestion?"), 4, QStringLiteral("stomach"), QStringLiteral("lung"),
         QStringLiteral("colon"), QStringLiteral("skin"), QVariant(), QStringLiteral("AC"), QString()},
        {100401, 1004, 1, QStringLiteral("What pumps?"), 2, QStringLiteral("the heart"), QStringLiteral("the lungs"), QVariant(),
         QVariant(), QVariant(), QStringLiteral("A"), QString()},
        {100402, 1004, 2, QStringLiteral("Is it a passage?"), 2, QStringLiteral("yes"), QStringLiteral("no"), QVariant(), QVariant(),
         QVariant(), QStringLiteral("A"), QString()},
        {100601, 1006, 1, QStringLiteral("Write the dose exactly."), 0, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
         QStringLiteral("5 & \"6\" mg"), QString()},
        {100501, 1005, 1, QStringLiteral("What breathes?"), 2, QStringLiteral("the heart"), QStringLiteral("the lungs"), QVariant(),
         QVariant(), QVariant(), QStringLiteral("B"), QString()},
    };
    // Each row is a separate exec of the same prepared text. A failing row is not checked here; it
    // only shows up when a later test misses its question.
    for (const QVariantList &row : rows)
        program.exec(question, row);
}

// Holds one question's YD, CD and Ext2 columns. Every field stays -1 when the question has no
// history row, so History{} means "no row yet".
struct History
{
    qint64 yd = -1, cd = -1, ext2 = -1;
    // QCOMPARE needs equality on History; the member-wise check makes {0,0,0} differ from the
    // no-row value {-1,-1,-1}.
    bool operator==(const History &o) const { return yd == o.yd && cd == o.cd && ext2 == o.ext2; }
};

// Reads only the first row for the question. The id is formatted in as an integer, so no quoting
// is involved.
History history(qint64 medicalId)
{
    const auto rows = dmMain->OpenSQL(
        QStringLiteral("select YD, CD, Ext2 from MedicalOPHistory where MedicalID=%1").arg(medicalId));
    // A failed query and a missing row both give the default History, all -1.
    if (!rows || rows->eof())
        return {};
    return {GetFieldInt(*rows, QStringLiteral("YD")), GetFieldInt(*rows, QStringLiteral("CD")),
            GetFieldInt(*rows, QStringLiteral("Ext2"))};
}

// The answers on record in the learner file: "id sub outcome [answer] module", in order.
QStringList answersOnRecord()
{
    // Ordering by EventID keeps the list in insertion order; the tests mostly use contains,
    // though, so they do not depend on that order.
    const auto rows = dmMain->OpenSQL(QStringLiteral(
        "select QuestionID, SubCategory, Outcome, Answer, Module from learner.AnswerEvent order by EventID"));
    QStringList out;
    for (; rows && !rows->eof(); rows->next())
        out << QStringLiteral("%1 %2 %3 [%4] %5").arg(rows->value(0).toString(), rows->value(1).toString(),
                                                      rows->value(2).toString(), rows->value(3).toString(),
                                                      rows->value(4).toString());
    return out;
}

// QCOMPARE finds this overload through the anonymous namespace and uses it to print both sides of
// a failed History comparison. QTest frees the returned string.
char *toString(const History &h)
{
    return QTest::toString(QStringLiteral("YD=%1 CD=%2 Ext2=%3").arg(h.yd).arg(h.cd).arg(h.ext2));
}

} // namespace

// Test class with one slot per scenario. It holds a single ModuleSession, and every helper
// resolves the frame, view and groups through that session's main window on each call, so nothing
// goes stale after a page switch.
class SpecialPracticeTest : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls initMain before the application object exists, which is the only point at
    // which this attribute takes effect.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void init();
    void cleanup();

    void chapter_marksAndRecordsHistory();
    void clearingAndMarkingAgain_addsUp();
    void oneTypeChapter_hidesTypeBarUntilASeveralTypeChapter();
    void essayChapter_showsThePassage();
    void review_listsWrongTypesAndFollowsTheHistory();
    void review_passagesGetAChooser();
    void hostileResultLists_changeNoRow();
    void everyPage_writesTheRecordedSteps();
    void clickOnShownPage_asksNothing_reopenedReviewStillReachable();
    void answerWithQuoteAndAmpersand_canBeMarkedRight();
    void failedMarking_showsMessageAndWritesNoHistory();
    void everyControl_readOutByWhatItShows_tabInReadingOrder();

private:
    HtmlView *view() const { return frame()->view(); }
    TfrmSpecialPractice *frame() const { return SpecialPracticeFrame(*m_module->mainWindow()); }
    // The chapter group is taken by position: the first group of the bar.
    BarGroup *chapters() const { return frame()->groupBar()->groups().at(0); }
    // Looks the review group up by its caption rather than its position. Callers dereference the
    // result without checking it, so the group must exist.
    BarGroup *review() const
    {
        for (BarGroup *g : frame()->groupBar()->groups())
            if (g->Caption() == TfrmSpecialPractice::ReviewGroupCaption)
                return g;
        return nullptr;
    }
    // Puts the element id into the failure message, so a missing id is named directly.
    void click(const QString &elementId) const { QVERIFY2(clickElement(view(), elementId), qPrintable(elementId)); }
    void openChapter(int row);

    std::unique_ptr<ModuleSession> m_module;
};

// Waits for the document to finish loading and then for the first question of set 1001. Tests may
// assume chapter 311 is on screen and unanswered.
void SpecialPracticeTest::init()
{
    m_module = std::make_unique<ModuleSession>(fillChapterBank);
    QVERIFY(frame());
    QVERIFY(waitFor([this] { return view()->readyState() == HtmlView::Complete; }));
    QVERIFY(waitFor([this] { return pageHas(view(), QStringLiteral("Div_Question_1_100101")); }));
}

void SpecialPracticeTest::cleanup()
{
    m_module.reset();
}

// Calls the item's handler directly with the item as sender; no mouse event is involved. The
// caller waits for the new page itself.
void SpecialPracticeTest::openChapter(int row)
{
    BarItem *item = chapters()->item(row);
    item->OnClick(item);
}

// Worked numbers: in set 1001, 100101 is answered right, 100102 wrong and 100103 not at all. That
// gives 1 right of 3, shown as 33.33%. With the text answer also right, the total is 2 of 4, shown
// as 50.00%.
void SpecialPracticeTest::chapter_marksAndRecordsHistory()
{
    // Showing the chapter seeded the history of its sets.
    QCOMPARE(history(100101), (History{0, 0, 0}));
    // Showing a chapter writes zero rows for every question of both its sets before anything is
    // answered.
    QCOMPARE(history(100201), (History{0, 0, 0}));
    QCOMPARE(history(100301), History{}); // another chapter, not shown yet
    QVERIFY(pageHas(view(), QStringLiteral("Question_Radio_1_100103_E"))); // options up to E

    click(QStringLiteral("Question_Radio_1_100101_A")); // right
    click(QStringLiteral("Question_Radio_1_100102_A")); // wrong
    js(view(), QStringLiteral("ChangeCatagoryDiv('2')"));
    // The page's own OnTextChange is called and an input event is dispatched, so both kinds of
    // listener see the new value. The spaces and the capital letter still count as right, and the
    // answer is recorded exactly as typed.
    js(view(), QStringLiteral("(function(){var e=document.getElementById('Question_Text_2_100201'); e.value=' Heart ';"
                              "OnTextChange(e); e.dispatchEvent(new Event('input',{bubbles:true}));})()"));
    QCOMPARE(js(view(), QStringLiteral("IsAnswered")).toInt(), 1);

    const QString score = markAndReadScore(frame());
    QVERIFY2(score.startsWith(QStringLiteral("批阅试卷结果\n")), qPrintable(score));
    QVERIFY2(score.contains(QStringLiteral("<td>单项选择</td>    <td>3</td>    <td>1</td>    <td>3</td>    <td>1</td>    <td>33.33%</td>")),
             qPrintable(score));
    QVERIFY(score.contains(QStringLiteral("<td>填空</td>    <td>1</td>    <td>1</td>")));
    QVERIFY(score.contains(QStringLiteral("<td>合计</td>    <td>4</td>    <td>2</td>    <td>4</td>    <td>2</td>    <td>50.00%</td>")));

    // A right answer gives YD 1, CD 0, Ext2 1. A wrong one gives YD 0, CD 1, Ext2 2. An unanswered
    // question keeps its seeded zeros.
    QCOMPARE(history(100101), (History{1, 0, 1}));
    QCOMPARE(history(100102), (History{0, 1, 2}));
    QCOMPARE(history(100103), (History{0, 0, 0})); // unanswered: neither right nor wrong
    QCOMPARE(history(100201), (History{1, 0, 1}));
    // Every question of the page is on record with its outcome (1 right, 2 wrong,
    // 3 unanswered) and the answer given, in the marking's one commit.
    const QStringList recorded = answersOnRecord();
    // Four events: three for set 1001 and one for 1002. The unanswered question is recorded with
    // outcome 3 and an empty answer.
    QCOMPARE(recorded.size(), 4);
    QVERIFY2(recorded.contains(QStringLiteral("100101 1001 1 [A] SpecialPractice")), qPrintable(recorded.join(u'\n')));
    QVERIFY(recorded.contains(QStringLiteral("100102 1001 2 [A] SpecialPractice")));
    QVERIFY(recorded.contains(QStringLiteral("100103 1001 3 [] SpecialPractice")));
    QVERIFY(recorded.contains(QStringLiteral("100201 1002 1 [ Heart ] SpecialPractice")));
    // After marking, the frame is flagged as marked, the button's caption changes and the answers
    // are shown.
    QVERIFY(frame()->Marked);
    QCOMPARE(frame()->findChild<QPushButton *>(QStringLiteral("bbtnShowMark"))->text(), QStringLiteral("重新答题"));
    QVERIFY(frame()->AnswersShown);
}

// Worked numbers for 100102: a wrong marking gives {0,1,2}, and a later right marking gives
// {1,1,1}. YD and CD are kept and added to, while Ext2 follows the latest outcome.
void SpecialPracticeTest::clearingAndMarkingAgain_addsUp()
{
    {
        // Nothing answered: a notice, nothing else changes.
        const QString notice = markAndReadScore(frame());
        // Marking with nothing answered only shows a notice: the frame stays unmarked and no
        // history is written.
        QVERIFY(notice.contains(QStringLiteral("还没有开始答题，不需要批阅!")));
        QVERIFY(notice.startsWith(QStringLiteral("系统提示")));
        QVERIFY(!frame()->Marked);
    }
    click(QStringLiteral("Question_Radio_1_100102_A"));
    QVERIFY(!markAndReadScore(frame()).isEmpty());
    QCOMPARE(history(100102), (History{0, 1, 2}));

    // Clicking the same button while the page is marked clears the marking.
    frame()->findChild<QPushButton *>(QStringLiteral("bbtnShowMark"))->click(); // clear
    QVERIFY(!frame()->Marked);
    QCOMPARE(frame()->findChild<QPushButton *>(QStringLiteral("bbtnShowMark"))->text(), QStringLiteral("批阅试卷"));
    QVERIFY(!frame()->AnswersShown);
    QCOMPARE(history(100102), (History{0, 1, 2})); // clearing leaves the history alone

    click(QStringLiteral("Question_Radio_1_100102_B"));
    QVERIFY(!markAndReadScore(frame()).isEmpty());
    QCOMPARE(history(100102), (History{1, 1, 1}));
}

// Chapter 311 mixes types 1 and 2, so its type bar is shown. Chapter 312 has only type 3, so the
// bar is hidden until a chapter with several types comes back.
void SpecialPracticeTest::oneTypeChapter_hidesTypeBarUntilASeveralTypeChapter()
{
    const QString barVisible = QStringLiteral("getComputedStyle(document.getElementById('div_CatagoryType')).display != 'none'");
    QVERIFY(js(view(), barVisible).toBool());
    openChapter(1);
    QVERIFY(pageHas(view(), QStringLiteral("Div_Question_3_100301")));
    QVERIFY(!js(view(), barVisible).toBool());
    openChapter(0);
    QVERIFY(pageHas(view(), QStringLiteral("Div_Question_1_100101")));
    QVERIFY(js(view(), barVisible).toBool());
}

void SpecialPracticeTest::essayChapter_showsThePassage()
{
    openChapter(2);
    const QString essay = js(view(), QStringLiteral("document.getElementById('div_Essay').innerHTML")).toString();
    QVERIFY2(essay.contains(QStringLiteral("Passage one")), qPrintable(essay));
    // The path may arrive with the space in the folder name percent-encoded or not, so both forms
    // are accepted.
    QVERIFY(essay.contains(QStringLiteral("images/Test%20Images/p1.jpg")) || essay.contains(QStringLiteral("images/Test Images/p1.jpg")));
    openChapter(0);
    // Leaving a reading chapter must empty the passage box rather than keep the old passage.
    QCOMPARE(js(view(), QStringLiteral("document.getElementById('div_Essay').innerHTML")).toString(), QString());
}

// Both wrong answers are of type 1, so the review group lists one item, and its Tag is that type
// id.
void SpecialPracticeTest::review_listsWrongTypesAndFollowsTheHistory()
{
    click(QStringLiteral("Question_Radio_1_100101_B")); // wrong
    click(QStringLiteral("Question_Radio_1_100102_A")); // wrong
    QVERIFY(!markAndReadScore(frame()).isEmpty());

    review()->captionButton()->click();
    QCOMPARE(review()->itemCount(), 1);
    BarItem *reviewItem = review()->item(0);
    QCOMPARE(reviewItem->Caption(), QStringLiteral("单项选择"));
    QCOMPARE(reviewItem->Tag, 1);
    // The page still holds marked answers: the question box comes first.
    m_module->prompter().answers = {true};
    reviewItem->OnClick(reviewItem);
    QCOMPARE(frame()->CurrentItem, reviewItem);
    QVERIFY(waitFor([this] { return pageHas(view(), QStringLiteral("Div_Question_1_100102")); }));
    QVERIFY(pageHas(view(), QStringLiteral("Div_Question_1_100101")));
    // The review shows only questions with a wrong answer on record; 100103 was never answered.
    QVERIFY(!pageHas(view(), QStringLiteral("Div_Question_1_100103"))); // never answered wrongly
    QCOMPARE(js(view(), QStringLiteral("document.getElementById('Question_SubCategoryID_1').value")).toString(), QStringLiteral("-1"));

    // Answer both right in the review and mark: the type leaves the list at the next opening.
    click(QStringLiteral("Question_Radio_1_100101_A"));
    click(QStringLiteral("Question_Radio_1_100102_B"));
    QVERIFY(markAndReadScore(frame()).contains(QStringLiteral("100.00%")));
    QCOMPARE(history(100101), (History{1, 1, 1}));
    QCOMPARE(history(100102), (History{1, 1, 1}));
    // The review list is built when its group is opened, so fresh results only show after the
    // chapters caption and then the review caption are clicked.
    QCOMPARE(review()->itemCount(), 1); // unchanged until reopened

    chapters()->captionButton()->click();
    review()->captionButton()->click();
    // An empty review group says why it is empty; the note is no page.
    QCOMPARE(review()->itemCount(), 1);
    // The note item cannot be selected, so the frame's current item can never be inside the review
    // group.
    QCOMPARE(review()->item(0)->Caption(), QStringLiteral("暂无答错的题目"));
    QVERIFY(!(review()->item(0)->flags() & Qt::ItemIsSelectable));
    QVERIFY(!frame()->CurrentItem || !review()->contains(frame()->CurrentItem));
}

void SpecialPracticeTest::review_passagesGetAChooser()
{
    // One wrong answer in each passage chapter. Both sets are type 4, so the review merges them
    // into one item.
    for (int row : {2, 3}) {
        openChapter(row);
        const QString wrong = row == 2 ? QStringLiteral("Question_Radio_4_100401_B") : QStringLiteral("Question_Radio_4_100501_A");
        QVERIFY(waitFor([this, wrong] { return pageHas(view(), wrong); }));
        click(wrong);
        QVERIFY(!markAndReadScore(frame()).isEmpty());
        // The next chapter switch happens on a marked page, so it needs a yes ready.
        m_module->prompter().answers = {true};
    }
    review()->captionButton()->click();
    QCOMPARE(review()->itemCount(), 1);
    BarItem *reading = review()->item(0);
    m_module->prompter().answers = {true};
    reading->OnClick(reading);
    QVERIFY(waitFor([this] { return pageHas(view(), QStringLiteral("ComBox_Select_4")); }));
    const QString buttons = js(view(), QStringLiteral("document.getElementById('div_CatagoryType_btns').innerHTML")).toString();
    QVERIFY2(buttons.contains(QStringLiteral("本章共有2篇短文，请选择")), qPrintable(buttons));
    QVERIFY(buttons.contains(QStringLiteral("第1篇")) && buttons.contains(QStringLiteral("第2篇")));
    // Passages show all their questions, numbered from 1 in each passage.
    QVERIFY(pageHas(view(), QStringLiteral("Div_Question_4_100402")));
    QVERIFY(pageHas(view(), QStringLiteral("div_Catagory_4_1004")) && pageHas(view(), QStringLiteral("div_Catagory_4_1005")));
    // Question_HasChild_4 is set to 1 when the page holds passages.
    QCOMPARE(js(view(), QStringLiteral("document.getElementById('Question_HasChild_4').value")).toString(), QStringLiteral("1"));
    const QString essays = js(view(), QStringLiteral("document.getElementById('div_Essay').innerHTML")).toString();
    QVERIFY(essays.contains(QStringLiteral("Passage one")) && essays.contains(QStringLiteral("Passage two")));
    // Picture markers in a reviewed passage become pictures, as in the chapter.
    QVERIFY2(!essays.contains(QStringLiteral("[~")), qPrintable(essays));
    QVERIFY(essays.contains(QStringLiteral("images/Test%20Images/p1.jpg")));

    // Marking in the review records each passage's questions under their own set.
    js(view(), QStringLiteral("SelectCombox(document.getElementById('ComBox_Select_4'))"));
    click(QStringLiteral("Question_Radio_4_100401_A"));
    QVERIFY(!markAndReadScore(frame()).isEmpty());
    QCOMPARE(history(100401), (History{1, 1, 1}));
}

// The page's marking function is replaced with one that returns lists of "set:question" entries
// separated by "|". Only "1001:100101" is well formed, so 100101 gets one right and nothing else
// changes. The "1001:-1" entries touch no row.
void SpecialPracticeTest::hostileResultLists_changeNoRow()
{
    click(QStringLiteral("Question_Radio_1_100101_A"));
    // A page whose marking hands back lists that try to widen the statements.
    js(view(), QStringLiteral(
                   "MarkingExamination = function(){ MarkResult='x:1:1|';"
                   " RigthList='1001:100101) or (1=1|1001:100101,abc|1 or 1=1:100102|1001:100101|';"
                   " WrongList='1001:100102) or (1=1|1001:-1|1001:-1|1001:-1|'; return 1; }"));
    QVERIFY(!markAndReadScore(frame()).isEmpty());
    QCOMPARE(history(100101), (History{1, 0, 1})); // only the well-formed entry
    QCOMPARE(history(100102), (History{0, 0, 0}));
    QCOMPARE(history(100103), (History{0, 0, 0}));
    QCOMPARE(history(100201), (History{0, 0, 0}));
    // The rejected entry text is expected in the day's log file, which is named by today's date.
    QVERIFY(TestSupport::readText(m_module->program().path(QStringLiteral("log/")
                                                  + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log")))
                .contains(QStringLiteral("100101) or (1=1")));
}

// Every page of the module, chapters and review types alike, reaches the page
// as the same writes and calls in the same order as recorded in the golden file.
// Set VELLUM_WRITE_GOLDEN=1 to record it anew after a deliberate change.
void SpecialPracticeTest::everyPage_writesTheRecordedSteps()
{
    // Wrong answers in every set, so that every type is listed for review.
    QCOMPARE(dmMain->ExecSQL(QStringLiteral(
                 "insert into MedicalOPHistory (MedicalID, SubCategory, YD, WD, CD, Ext1, Ext2) "
                 "select MedicalID, SubCategory, 0, 0, 1, 0, 2 from MedicalInfo where MedicalID in (100102,100201,100301,100401,100501)")),
             0);
    QString recorded;
    const QString programDir = m_module->program().path();
    // The observer turns each write into a line: kind, target and value separated by tabs. The
    // program folder is replaced with a placeholder and newlines are escaped, so the golden file
    // has one line per write on any machine.
    WBSetObserver([&](const QString &kind, const QString &target, const QVariant &value) {
        QString line = kind + QLatin1Char('\t') + target + QLatin1Char('\t') + value.toString();
        line.replace(programDir, QStringLiteral("<program>/"));
        line.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        recorded += line + QLatin1Char('\n');
    });
    // Walks the chapters from the last row down. Clicking the page already shown does nothing, and
    // row 0 is shown at start, so this order makes every row, row 0 included, a real switch.
    for (int row = chapters()->itemCount() - 1; row >= 0; --row) {
        recorded += QStringLiteral("# chapter %1\n").arg(chapters()->item(row)->Caption());
        m_module->prompter().answers = {true};
        openChapter(row);
    }
    review()->captionButton()->click();
    for (int row = 0; row < review()->itemCount(); ++row) {
        recorded += QStringLiteral("# review %1\n").arg(review()->item(row)->Caption());
        m_module->prompter().answers = {true};
        BarItem *item = review()->item(row);
        item->OnClick(item);
    }
    // The observer is removed before any comparison, so a failing check leaves no callback
    // capturing the local string.
    WBSetObserver({});

    const QString golden = TestSupport::sourceDir() + QStringLiteral("/src/modules/tests/golden/chapter_pages.txt");
    // With the variable set to a nonzero value, the file is rewritten from this run and the
    // comparison below then passes against it.
    if (qEnvironmentVariableIntValue("VELLUM_WRITE_GOLDEN")) {
        QFile out(golden);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(recorded.toUtf8());
    }
    const QString expected = TestSupport::readText(golden);
    QVERIFY2(!expected.isEmpty(), qPrintable(golden));
    const QStringList got = recorded.split(QLatin1Char('\n'));
    const QStringList want = expected.split(QLatin1Char('\n'));
    // Comparing line by line first reports the first line that differs; the size check afterwards
    // catches extra or missing lines.
    for (qsizetype i = 0; i < qMin(got.size(), want.size()); ++i)
        QCOMPARE(got.at(i), want.at(i));
    QCOMPARE(got.size(), want.size());
}

// Clicking the chapter already shown asks nothing and reloads nothing, so the checked radio stays
// checked.
void SpecialPracticeTest::clickOnShownPage_asksNothing_reopenedReviewStillReachable()
{
    // The chapter on screen, clicked again while it holds answers: no question,
    // the answers stay.
    click(QStringLiteral("Question_Radio_1_100101_A"));
    BarItem *first = chapters()->item(0);
    first->OnClick(first);
    QVERIFY(m_module->prompter().questions.isEmpty());
    QVERIFY(js(view(), QStringLiteral("document.getElementById('Question_Radio_1_100101_A').checked")).toBool());

    // Wrong answers in two types, then review the second type.
    click(QStringLiteral("Question_Radio_1_100102_A"));
    js(view(), QStringLiteral("ChangeCatagoryDiv('2')"));
    js(view(), QStringLiteral("(function(){var e=document.getElementById('Question_Text_2_100201'); e.value='liver';"
                              "OnTextChange(e); e.dispatchEvent(new Event('input',{bubbles:true}));})()"));
    QVERIFY(!markAndReadScore(frame()).isEmpty());
    review()->captionButton()->click();
    // "liver" is wrong for the text question, so two types are listed: single choice first, then
    // text answer as item 1.
    QCOMPARE(review()->itemCount(), 2);
    m_module->prompter().answers = {true};
    review()->item(1)->OnClick(review()->item(1));
    QVERIFY(waitFor([this] { return pageHas(view(), QStringLiteral("Div_Question_2_100201")); }));

    // Answer in the review, reopen the group: the first type is current but not
    // shown. Its click asks (answers would be lost) and then shows it.
    js(view(), QStringLiteral("(function(){var e=document.getElementById('Question_Text_2_100201'); e.value='heart';"
                              "OnTextChange(e); e.dispatchEvent(new Event('input',{bubbles:true}));})()"));
    chapters()->captionButton()->click();
    review()->captionButton()->click();
    // Earlier questions are cleared, so the check below sees exactly the one question this switch
    // asks.
    m_module->prompter().questions.clear();
    m_module->prompter().answers = {true};
    BarItem *singleChoice = review()->item(0);
    singleChoice->OnClick(singleChoice);
    // Unmarked answers on the review page would be lost, so the switch asks once with this text
    // and then shows type 1's wrong question.
    QCOMPARE(m_module->prompter().questions, QStringList{QStringLiteral("切换章节清除当前的答题，是否继续？")});
    QVERIFY(waitFor([this] { return pageHas(view(), QStringLiteral("Div_Question_1_100102")); }));
    QVERIFY(!pageHas(view(), QStringLiteral("Div_Question_2_100201")));
    QCOMPARE(frame()->CurrentItem, singleChoice);
}

void SpecialPracticeTest::answerWithQuoteAndAmpersand_canBeMarkedRight()
{
    openChapter(4);
    // openChapter(4) is chapter 315, whose only question is 100601.
    QVERIFY(waitFor([this] { return pageHas(view(), QStringLiteral("Question_Text_2_100601")); }));
    QCOMPARE(js(view(), QStringLiteral("document.getElementById('Question_True_Ans_2_100601').value")).toString(),
             QStringLiteral("5 & \"6\" mg"));
    // The visible answer block shows the answer as stored, with no stray markup.
    const QString block = js(view(), QStringLiteral("document.getElementById('Question_Ans_2_100601').textContent")).toString();
    // The visible block must show the stored text verbatim and contain no leftover fragment of an
    // attribute.
    QVERIFY2(block.contains(QStringLiteral("5 & \"6\" mg")) && !block.contains(QStringLiteral("\"/>")), qPrintable(block));
    js(view(), QStringLiteral("(function(){var e=document.getElementById('Question_Text_2_100601'); e.value='5 & \"6\" mg';"
                              "OnTextChange(e); e.dispatchEvent(new Event('input',{bubbles:true}));})()"));
    QVERIFY(markAndReadScore(frame()).contains(QStringLiteral("100.00%")));
    QCOMPARE(history(100601), (History{1, 0, 1}));
    QCOMPARE(answersOnRecord(), QStringList{QStringLiteral("100601 1006 1 [5 & \"6\" mg] SpecialPractice")});
}

// Marked answers left from chapter 311 stay in the page when the next chapter fails to mark.
void SpecialPracticeTest::failedMarking_showsMessageAndWritesNoHistory()
{
    // A first chapter marked for real leaves its lists in the page...
    click(QStringLiteral("Question_Radio_1_100101_A"));
    QVERIFY(!markAndReadScore(frame()).isEmpty());
    QCOMPARE(history(100101), (History{1, 0, 1}));
    // ...then another chapter whose marking fails inside the page.
    m_module->prompter().answers = {true};
    openChapter(1);
    QVERIFY(waitFor([this] { return pageHas(view(), QStringLiteral("Question_CheckBox_3_100301_A")); }));
    // Makes the page's marking throw. The frame must then report the failure and record nothing.
    js(view(), QStringLiteral("Vellum.marking.mark = function(){ throw new Error('broken marking'); }"));
    click(QStringLiteral("Question_CheckBox_3_100301_A"));
    // Messages are cleared so that only the failure text is compared.
    m_module->prompter().messages.clear();
    QVERIFY(markAndReadScore(frame()).isEmpty()); // no score table
    QCOMPARE(m_module->prompter().texts(), QStringList{QStringLiteral("批阅没有完成，本次答题结果未记录，请重新批阅。")});
    // History for 100101 is unchanged at {1,0,1}, so the lists left from the first marking were
    // not applied a second time.
    QCOMPARE(history(100101), (History{1, 0, 1})); // the first chapter's lists were not applied again
    QCOMPARE(history(100301), (History{0, 0, 0}));
    // Still four events: the ones chapter 311's marking wrote, three for set 1001 and one for
    // 1002.
    QCOMPARE(answersOnRecord().size(), 4); // the first chapter's marking only
    QVERIFY(!frame()->Marked);
    QCOMPARE(frame()->findChild<QPushButton *>(QStringLiteral("bbtnShowMark"))->text(), QStringLiteral("批阅试卷"));
}

// The misnamed-control check runs both before and after marking, because marking changes the
// button's caption.
void SpecialPracticeTest::everyControl_readOutByWhatItShows_tabInReadingOrder()
{
    TfrmMain *main = m_module->mainWindow();
    QCOMPARE(GuiTest::misnamedControls(main), QStringList());
    click(QStringLiteral("Question_Radio_1_100101_A"));
    QVERIFY(!markAndReadScore(frame()).isEmpty());
    auto *mark = frame()->findChild<QPushButton *>(QStringLiteral("bbtnShowMark"));
    QCOMPARE(mark->text(), QStringLiteral("重新答题"));
    QCOMPARE(GuiTest::misnamedControls(main), QStringList());

    // Tab from the toolbar: side bar, page, tool buttons, then the lookup.
    main->show();
    main->activateWindow();
    QStringList reached;
    QWidget *w = main->menuButton(0);
    // The toolbar's search box and its result list come before the frame in the chain.
    for (int steps = 0; steps < 120 && w; ++steps) {
        // Any widget inside the HTML view counts as the view itself, so the page's inner focus
        // targets collapse into one name.
        const QString name = view()->isAncestorOf(w) ? QStringLiteral("wbHTMLContainer") : w->objectName();
        // Only visible, tab-focusable widgets inside the frame are kept. A repeated name keeps its
        // first position.
        if (w->isVisible() && (w->focusPolicy() & Qt::TabFocus) && frame()->isAncestorOf(w) && !reached.contains(name))
            reached << name;
        w = w->nextInFocusChain();
    }
    const QStringList order{QStringLiteral("wbHTMLContainer"), QStringLiteral("chkbShowAnswer"), QStringLiteral("bbtnShowMark"),
                            QStringLiteral("bbtnFontsizeBig"), QStringLiteral("edtSearch")};
    // Each name's index must be greater than the previous one. A missing name gives -1, which is
    // never greater, so it fails too: for example, reached indexes 0, 1, 2, 3, 4 pass.
    qsizetype last = -1;
    for (const QString &name : order) {
        const qsizetype at = reached.indexOf(name);
        QVERIFY2(at > last, qPrintable(reached.join(u' ')));
        last = at;
    }
    // The lookup keeps its hint when the program moves focus into it.
    auto *search = frame()->findChild<QLineEdit *>(QStringLiteral("edtSearch"));
    search->setFocus(Qt::OtherFocusReason);
    // The short wait lets any focus handling run before the text is read.
    QTest::qWait(50);
    QCOMPARE(search->text(), QStringLiteral("请输入单词"));
}

// Creates the application after initMain has run and executes every private slot, with init and
// cleanup around each.
QTEST_MAIN(SpecialPracticeTest)
#include "tst_specialpractice.moc"
