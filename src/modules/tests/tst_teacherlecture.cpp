/*
 * Checks the lecture module's frame against a small lecture-only bank. Each slot gets a fresh
 * `ModuleSession` from `init`, which waits until lesson 211's page has loaded with its first
 * question; `cleanup` destroys that session. Lessons are opened by clicking side-bar rows through
 * `openRecorded`, which logs every page write and script call made during the click. The slots
 * then compare that log, the live page's DOM, the practice history and the message window.
 * Together they cover the order of writes, question numbering, a lesson refused for lacking texts,
 * empty text fields, answering and marking, and keyboard use of the lecture tabs.
 */
#include "app/ModuleFrames.h"
#include "GuiTestSupport.h"
#include "core/gui/HtmlBridge.h"
#include "core/gui/HtmlView.h"
#include "modules/TeacherLectureFrm.h"
#include "shell/MainFrm.h"
#include "shell/widgets/GroupBar.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using GuiTest::clickElement;
using GuiTest::js;
using GuiTest::MessageWindowWatcher;
using GuiTest::ModuleSession;
using GuiTest::pageHas;
using GuiTest::pageText;
using GuiTest::practiceHistory;
using GuiTest::TestProgram;
using GuiTest::waitFor;

namespace {

// The lecture module alone: lesson 211 with texts and two exercise sets whose
// questions' OrderIndex runs against their ids; lesson 212 without lecture
// texts; lesson 213 with two text rows, the first with empty or missing
// vocabulary, notes and translation, and no exercises.
void fillLectureBank(TestProgram &program)
{
    // The picture lesson 211 names.
    QDir().mkpath(program.path(QStringLiteral("images/Test Images")));
    // A 6×4 picture is saved as JPG because lesson 211's essay names it as `[~p1.jpg]`. The first
    // slot expects that token written as an `img` whose source ends in `p1.jpg`, and waits for it
    // to load with a nonzero natural width.
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(Qt::darkRed);
    picture.save(program.path(QStringLiteral("images/Test Images/p1.jpg")), "JPG");
    program.exec(QStringLiteral("insert into ParamConfig values (1,5,'课程讲解','ITEM'),(2,12,'','images/LeftMenu/Item_')"));
    // Root 2 holds unit 21, which holds lessons 211, 212 and 213. These become side-bar rows 0, 1
    // and 2, the rows that `openRecorded` is given.
    program.exec(QStringLiteral("insert into CategoryInfo values (2,0,'2','课程讲解',''),(21,2,'1','第一单元',''),"
                                "(211,21,'1','第一课',''),(212,21,'2','第二课',''),(213,21,'3','第三课','')"));
    // Two types give lesson 211 a type bar with IDs "1,2": set 2101 is single choice and set 2102
    // is fill-in.
    program.exec(QStringLiteral("insert into CategoryType values (1,'单项选择',1),(2,'填空',2)"));
    // Lesson 211's notes hold a CRLF and the characters `<` and `&`, which the page must get as
    // `<br>`, `&lt;` and `&amp;`. Lesson 213's first row has an empty vocabulary, NULL notes and
    // an empty translation, and its second row must never be written.
    program.exec(QStringLiteral("insert into ClassHead values (211,'The heart [~p1.jpg] pumps blood.','heart  n. 心脏','Note: pump'||char(13,10)||'P < Q & R','心脏泵血。'),"
                                "(213,'Lesson three.','',NULL,''),(213,'Second row.','words','notes','trans')"));
    // Lesson 212 has a set but no ClassHead row, so it is the lesson without texts. Lesson 213 has
    // no set at all.
    program.exec(QStringLiteral("insert into CategoryDetail values (211,1,2101,'','0'),(211,2,2102,'','3'),(212,1,2201,'','0')"));
    const QString question = QStringLiteral(
        "insert into MedicalInfo (MedicalID, SubCategory, OrderIndex, QuestionText, AnswerCount, A, B, Answer, Prompt) "
        "values (?,?,?,?,?,?,?,?,?)");
    // 210101 has OrderIndex 2 and 210102 has OrderIndex 1, so numbering by OrderIndex shows 210102
    // first. 210201 is a fill-in question with no options. 220101 belongs to lesson 212 and must
    // never reach the page.
    const QVariantList rows[] = {
        {210101, 2101, 2, QStringLiteral("Which organ breathes?"), 2, QStringLiteral("heart"), QStringLiteral("lung"), QStringLiteral("B"), QString()},
        {210102, 2101, 1, QStringLiteral("Which organ pumps?"), 2, QStringLiteral("heart"), QStringLiteral("lung"), QStringLiteral("A"), QString()},
        {210201, 2102, 1, QStringLiteral("The ___ pumps blood."), 0, QVariant(), QVariant(), QStringLiteral("heart"), QString()},
        {220101, 2201, 1, QStringLiteral("Not shown."), 2, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("A"), QString()},
    };
    for (const QVariantList &row : rows)
        program.exec(question, row);
}

} // namespace

class TeacherLectureTest : public QObject
{
    Q_OBJECT

public:
    // Qt WebEngine needs shared OpenGL contexts set before the application object is built, and
    // `QTEST_MAIN` calls `initMain` before building it.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void init();
    void cleanup();

    void lesson_writesItsTextsThenItsExercisesInOrder();
    void lesson_numbersByOrderIndexAndRestartsPerSet();
    void lessonWithoutTexts_leavesThePageAsItWas();
    void emptyTexts_stillWriteTheirLineBreak();
    void answeringAndMarking_recordsHistory();
    void lectureTabs_takeTheKeyboard();

private:
    HtmlView *view() const { return frame()->view(); }
    // Looked up anew on every call from the current session, so these helpers are usable only
    // between `init` and `cleanup`.
    TfrmTeacher_Lecture *frame() const { return LectureFrame(*m_module->mainWindow()); }
    BarGroup *lessons() const { return frame()->groupBar()->groups().at(0); }
    void click(const QString &id) const { QVERIFY2(clickElement(view(), id), qPrintable(id)); }
    // Opens the lesson, recording every write and call as "kind target value".
    QStringList openRecorded(int row);

    // Owns the whole program session for one slot; resetting it in `cleanup` tears everything down
    // before the next `init`.
    std::unique_ptr<ModuleSession> m_module;
};

void TeacherLectureTest::init()
{
    m_module = std::make_unique<ModuleSession>(fillLectureBank);
    QVERIFY(frame());
    QVERIFY(waitFor([this] { return view()->readyState() == HtmlView::Complete; }));
    // Every slot starts from lesson 211 on screen, its first question already in the page.
    QVERIFY(waitFor([this] { return pageHas(view(), QStringLiteral("Div_Question_1_210101")); }));
}

void TeacherLectureTest::cleanup()
{
    m_module.reset();
}

QStringList TeacherLectureTest::openRecorded(int row)
{
    QStringList seen;
    // The observer captures `seen` by reference, so it is cleared right after the click, before
    // `seen` goes out of scope.
    WBSetObserver([&seen](const QString &kind, const QString &target, const QVariant &value) {
        // An empty value still leaves the trailing space, e.g. "Script
        // CallButtomClickByID("Question") ".
        seen << kind + QLatin1Char(' ') + target + QLatin1Char(' ') + value.toString();
    });
    // If the frame asks before discarding answers, the queued answer is yes, so the switch always
    // goes ahead.
    m_module->prompter().answers = {true};
    BarItem *item = lessons()->item(row);
    // Only writes made while `OnClick` runs are logged, because the observer is removed as soon as
    // it returns.
    item->OnClick(item);
    WBSetObserver({});
    return seen;
}

void TeacherLectureTest::lesson_writesItsTextsThenItsExercisesInOrder()
{
    // Lesson 211 is current after `init`, so lesson 213 is opened first to make the click on row 0
    // a switch to another lesson.
    openRecorded(2);
    const QStringList seen = openRecorded(0);
    // 15 entries are expected: four text writes, the Question tab script, three type-bar writes
    // and seven trailing entries. The message carries the whole log if the count falls short.
    QVERIFY2(seen.size() >= 15, qPrintable(seen.join(QLatin1Char('\n'))));
    QVERIFY2(seen.at(0).startsWith(QStringLiteral("InnerHtml div_Essay The heart <img src=")), qPrintable(seen.at(0)));
    QVERIFY(seen.at(0).endsWith(QStringLiteral("p1.jpg\"> pumps blood.")));
    // Each of the three side texts is written with a leading `<br>`; the double space is kept as
    // stored.
    QCOMPARE(seen.at(1), QStringLiteral("InnerHtml div_Words <br>heart  n. 心脏"));
    QCOMPARE(seen.at(2), QStringLiteral("InnerHtml div_Notes <br>Note: pump<br>P &lt; Q &amp; R"));
    QCOMPARE(seen.at(3), QStringLiteral("InnerHtml div_Trans <br>心脏泵血。"));
    QCOMPARE(seen.at(4), QStringLiteral("Script CallButtomClickByID(\"Question\") "));
    QVERIFY(seen.at(5).startsWith(QStringLiteral("InnerHtml div_CatagoryType <input name=\"btn_cata_1\"")));
    // Every type wants its number buttons.
    QVERIFY(seen.at(5).contains(QStringLiteral("<input id=\"NeedShowButtons_1\" type=\"hidden\" value=\"1\"/>")));
    QVERIFY(seen.at(5).contains(QStringLiteral("<input id=\"NeedShowButtons_2\" type=\"hidden\" value=\"1\"/>")));
    // The hidden `div_CatagoryIDs` lists the type of each set, in order.
    QVERIFY(seen.at(6).startsWith(QStringLiteral("InnerHtml div_CatagoryType_Content <br/><input id=\"div_CatagoryIDs\" type=\"hidden\" value=\"1,2\"/>")));
    QVERIFY(seen.at(7).startsWith(QStringLiteral("InnerHtml div_CatagoryType_btns <div id=\"btns_Catagory_1\"")));
    // The page's answer and mark variables are reset before `ChangeCatagoryDiv` selects type 1.
    QCOMPARE(seen.mid(8), (QStringList{QStringLiteral("Var CurCataID "), QStringLiteral("Var IsAnswered 0"), QStringLiteral("Var IsMarked 0"), QStringLiteral("Var MarkResult "), QStringLiteral("Var RigthList "), QStringLiteral("Var WrongList "),
                                       QStringLiteral("Script ChangeCatagoryDiv(\"1\") ")}));
    // The texts show their pictures and line breaks, not markup as text.
    QVERIFY(js(view(), QStringLiteral("document.querySelectorAll('#div_Essay img').length == 1")).toBool());
    // No `<` in the text content means the picture was written as an element, not as escaped
    // markup.
    QVERIFY(!pageText(view(), QStringLiteral("document.getElementById('div_Essay').textContent")).contains(QLatin1Char('<')));
    QVERIFY(js(view(), QStringLiteral("document.querySelectorAll('#div_Notes br').length == 2")).toBool());
    // The two `br` elements are the leading one and the converted CRLF; text content drops them
    // and decodes the entities back.
    QCOMPARE(pageText(view(), QStringLiteral("document.getElementById('div_Notes').textContent")), QStringLiteral("Note: pumpP < Q & R"));
    QVERIFY(waitFor([this] { return js(view(), QStringLiteral("(function(i){return i.complete && i.naturalWidth>0;})(document.querySelector('#div_Essay img'))")).toBool(); }));
    // The type bar is never hidden, and the lecture tabs are offered.
    QVERIFY(js(view(), QStringLiteral("getComputedStyle(document.getElementById('div_CatagoryType')).display != 'none'")).toBool());
    QVERIFY(js(view(), QStringLiteral("document.getElementById('Words').offsetParent !== null")).toBool());
    QCOMPARE(pageText(view(), QStringLiteral("document.body.dataset.tab")), QStringLiteral("Question"));
}

void TeacherLectureTest::lesson_numbersByOrderIndexAndRestartsPerSet()
{
    // Ordered by OrderIndex (1 then 2), not by id.
    QCOMPARE(pageText(view(), QStringLiteral("document.getElementById('Question_Numbers_1').value")), QStringLiteral("210102,210101"));
    QVERIFY(pageText(view(), QStringLiteral("document.getElementById('Question_1_210102').textContent")).startsWith(QStringLiteral("1.Which organ pumps")));
    QVERIFY(pageText(view(), QStringLiteral("document.getElementById('Question_1_210101').textContent")).startsWith(QStringLiteral("2.")));
    // The fill-in set's numbering starts again at 1.
    QVERIFY(pageText(view(), QStringLiteral("document.getElementById('Question_2_210201').textContent")).startsWith(QStringLiteral("1.")));
    QCOMPARE(pageText(view(), QStringLiteral("document.getElementById('Question_SubCategoryID_2').value")), QStringLiteral("2102"));
    // Opening the lesson recorded its sets.
    QCOMPARE(practiceHistory(210101), QStringLiteral("0 0 0"));
    QCOMPARE(practiceHistory(210201), QStringLiteral("0 0 0"));
}

void TeacherLectureTest::lessonWithoutTexts_leavesThePageAsItWas()
{
    // Created before the click so that it catches the refusal notice.
    MessageWindowWatcher watcher;
    const QStringList seen = openRecorded(1);
    // Refused with a notice; the lesson on screen stays current.
    QCOMPARE(watcher.seen.size(), 1);
    QVERIFY2(watcher.seen.first().html.contains(QStringLiteral("本课没有讲解内容！")), qPrintable(watcher.seen.first().html));
    QCOMPARE(frame()->CurrentItem, lessons()->item(0));
    // The title bar still shows lesson 211's name, so nothing of lesson 212 was applied to the
    // frame.
    QCOMPARE(frame()->findChild<QLabel *>(QStringLiteral("panlTopTitle"))->text(), QStringLiteral("第一课"));
    // Nothing was written to the lecture page (the notice went to the message window).
    for (const QString &line : seen)
        QVERIFY2(!line.startsWith(QLatin1String("InnerHtml div_")) && !line.startsWith(QLatin1String("InnerText div_")), qPrintable(line));
    QVERIFY(pageText(view(), QStringLiteral("document.getElementById('div_Essay').textContent")).startsWith(QStringLiteral("The heart")));
    QVERIFY(pageHas(view(), QStringLiteral("Div_Question_1_210101")));
    QVERIFY(!pageHas(view(), QStringLiteral("Div_Question_1_220101")));
    // Compared with "none", unlike the "0 0 0" that opening lesson 211 leaves for its questions.
    QCOMPARE(practiceHistory(220101), QStringLiteral("none")); // its exercises were never read
}

void TeacherLectureTest::emptyTexts_stillWriteTheirLineBreak()
{
    const QStringList seen = openRecorded(2);
    // The same 15 entries as lesson 211, even though lesson 213 has no exercises.
    QVERIFY2(seen.size() == 15, qPrintable(seen.join(QLatin1Char('\n'))));
    QCOMPARE(seen.at(0), QStringLiteral("InnerHtml div_Essay Lesson three.")); // the first row only
    // Empty and NULL fields alike are still written as a lone `<br>`.
    QCOMPARE(seen.at(1), QStringLiteral("InnerHtml div_Words <br>"));
    QCOMPARE(seen.at(2), QStringLiteral("InnerHtml div_Notes <br>"));
    QCOMPARE(seen.at(3), QStringLiteral("InnerHtml div_Trans <br>"));
    // Lesson 213 has no sets, so the type bar, the ID list and the number buttons are all written
    // empty.
    QCOMPARE(seen.at(5), QStringLiteral("InnerHtml div_CatagoryType "));
    QCOMPARE(seen.at(6), QStringLiteral("InnerHtml div_CatagoryType_Content <br/><input id=\"div_CatagoryIDs\" type=\"hidden\" value=\"\"/>"
                                        "<input id=\"div_CatagoryTexts\" type=\"hidden\" value=\"\"/>"));
    QCOMPARE(seen.at(7), QStringLiteral("InnerHtml div_CatagoryType_btns "));
    // Entry 14 is the last one; with no type, `ChangeCatagoryDiv` gets an empty id.
    QCOMPARE(seen.at(14), QStringLiteral("Script ChangeCatagoryDiv(\"\") "));
    for (const QString &id : {QStringLiteral("div_Words"), QStringLiteral("div_Notes"), QStringLiteral("div_Trans")})
        QCOMPARE(pageText(view(), QStringLiteral("document.getElementById('%1').innerHTML").arg(id)), QStringLiteral("<br>"));
    QCOMPARE(pageText(view(), QStringLiteral("document.getElementById('div_Essay').textContent")), QStringLiteral("Lesson three."));
}

void TeacherLectureTest::answeringAndMarking_recordsHistory()
{
    // Showing the answers works on the lecture page as on every question page.
    const QString answerShown = QStringLiteral("getComputedStyle(document.getElementById('Question_Ans_1_210102')).display != 'none'");
    // The answer starts hidden; the check box shows it and unchecking hides it again.
    QVERIFY(!js(view(), answerShown).toBool());
    frame()->findChild<QCheckBox *>(QStringLiteral("chkbShowAnswer"))->setChecked(true);
    QVERIFY(waitFor([&] { return js(view(), answerShown).toBool(); }, 5000));
    frame()->findChild<QCheckBox *>(QStringLiteral("chkbShowAnswer"))->setChecked(false);
    QVERIFY(waitFor([&] { return !js(view(), answerShown).toBool(); }, 5000));

    // 210102's answer is A and 210101's is B, giving one right and one wrong answer.
    click(QStringLiteral("Question_Radio_1_210102_A")); // right
    click(QStringLiteral("Question_Radio_1_210101_A")); // wrong
    MessageWindowWatcher watcher;
    frame()->findChild<QPushButton *>(QStringLiteral("bbtnShowMark"))->click();
    QVERIFY(!watcher.seen.isEmpty());
    const QString score = watcher.seen.last().html;
    // The score table comes from the last message-window notice.
    QVERIFY2(score.contains(QStringLiteral("<td>单项选择</td>    <td>2</td>    <td>1</td>")), qPrintable(score));
    QCOMPARE(practiceHistory(210102), QStringLiteral("1 0 1"));
    QCOMPARE(practiceHistory(210101), QStringLiteral("0 1 2"));
    // The fill-in question was left unanswered, so its history stays as opening the lesson left
    // it.
    QCOMPARE(practiceHistory(210201), QStringLiteral("0 0 0"));

    // The font size keeps working on the lecture page.
    const QString before = pageText(view(), QStringLiteral("getComputedStyle(document.getElementById('Question_1_210102')).fontSize"));
    frame()->findChild<QPushButton *>(QStringLiteral("bbtnFontsizeBig"))->click();
    // Waits for the computed font size of a question to change, whatever its new value.
    QVERIFY(waitFor([&] { return pageText(view(), QStringLiteral("getComputedStyle(document.getElementById('Question_1_210102')).fontSize")) != before; }, 5000));
}

void TeacherLectureTest::lectureTabs_takeTheKeyboard()
{
    // The tabs are buttons named by their captions; each shows its text area.
    const QString tabs = pageText(view(), QStringLiteral(
        "Array.from(document.querySelectorAll('#tabbar .tab')).filter(function(t){return t.offsetParent!==null;})"
        ".map(function(t){return t.id+':'+t.innerText.trim();}).join()"));
    // Only visible tabs are listed, as id and caption, in page order.
    QCOMPARE(tabs, QStringLiteral("Essay:课文,Words:词汇,Notes:注释,Trans:译文,Question:练习"));
    js(view(), QStringLiteral("document.getElementById('Words').focus()"));
    QCOMPARE(pageText(view(), QStringLiteral("document.activeElement.id")), QStringLiteral("Words"));
    view()->setFocus();
    // Key events go to the view's focus proxy when it has one, since that widget takes WebEngine's
    // keyboard input.
    QWidget *target = view()->focusProxy() ? view()->focusProxy() : view();
    // With the Words tab focused in the page, Return activates it and switches the body's tab to
    // Words.
    QTest::keyClick(target, Qt::Key_Return);
    QVERIFY(waitFor([this] { return pageText(view(), QStringLiteral("document.body.dataset.tab")) == QLatin1String("Words"); }, 5000));
    QVERIFY(js(view(), QStringLiteral("document.getElementById('div_Words').offsetParent !== null")).toBool());
    // The text area shown is a panel of its own that takes the keyboard, named by its tab.
    QCOMPARE(pageText(view(), QStringLiteral("document.getElementById('pane_words').tabIndex")), QStringLiteral("0"));
    // The pane is named by its tab through `aria-labelledby`.
    QCOMPARE(pageText(view(), QStringLiteral("document.getElementById('pane_words').getAttribute('aria-labelledby')")), QStringLiteral("Words"));
    // From the last tab the next stop is the text shown (the type bar belongs to the exercises).
    js(view(), QStringLiteral("document.getElementById('Question').focus()"));
    // Tab from the last tab (Question) must land on the shown pane, `pane_words`, skipping the
    // type bar.
    QTest::keyClick(target, Qt::Key_Tab);
    QVERIFY(waitFor([this] { return pageText(view(), QStringLiteral("document.activeElement.id")) == QLatin1String("pane_words"); }, 5000));
}

QTEST_MAIN(TeacherLectureTest)
#include "tst_teacherlecture.moc"
