// Long question pages on a running program over a real encrypted bank: a chapter
// of 300 questions in two sections and the review of its 240 single-choice
// questions. Such a page is written in parts after its first screenful; the
// learner's work on the page must not notice it.
#include "app/ModuleFrames.h"
#include "GuiTestSupport.h"
#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/SQLiteDatabase.h"
#include "core/gui/HtmlView.h"
#include "modules/SpecialPracticeFrm.h"
#include "shell/MainFrm.h"
#include "shell/page/QuestionPage.h"
#include "shell/widgets/GroupBar.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using GuiTest::BankRows;
using GuiTest::js;
using GuiTest::markAndReadScore;
using GuiTest::ModuleSession;
using GuiTest::pageHas;
using GuiTest::TestProgram;
using GuiTest::waitFor;

namespace {

constexpr int ChoiceCount = 240; // section 1: single choice, ids 500000...
constexpr int TextCount = 60;    // section 2: text answers, ids 600000...
constexpr qint64 FirstChoice = 500000;
constexpr qint64 FirstText = 600000;

// Chapter practice: a one-question chapter (shown at start) and the long one.
void fillLongBank(TestProgram &program)
{
    BankRows rows(program);
    rows.parameter(5, QStringLiteral("长页"), QStringLiteral("ITEM")).parameter(12, QString(), QStringLiteral("images/LeftMenu/Item_"));
    rows.category(3, 0, QStringLiteral("3"), QStringLiteral("章节练习"))
        .category(31, 3, QStringLiteral("1"), QStringLiteral("基础医学"))
        .category(311, 31, QStringLiteral("1"), QStringLiteral("一题"))
        .category(312, 31, QStringLiteral("2"), QStringLiteral("三百题"));
    rows.type(1, QStringLiteral("单项选择"), 1).type(2, QStringLiteral("填空"), 2);
    rows.set(311, 1, 1001).set(312, 1, 2001).set(312, 2, 2002, QString(), QStringLiteral("3"));
    rows.question({100101, 1001, 1, QStringLiteral("Short?"), {QStringLiteral("yes"), QStringLiteral("no")}, QStringLiteral("A"), {}});
    for (int i = 0; i < ChoiceCount; ++i)
        rows.question({FirstChoice + i, 2001, i + 1, QStringLiteral("Choice %1: which is right?").arg(i + 1),
                       {QStringLiteral("right"), QStringLiteral("wrong")}, QStringLiteral("A"), {}});
    for (int i = 0; i < TextCount; ++i)
        rows.question({FirstText + i, 2002, i + 1, QStringLiteral("Text %1: the ___ pumps blood.").arg(i + 1), {},
                       QStringLiteral("heart"), {}});
}

// The question ids of the long chapter in page order.
QStringList chapterOrder()
{
    QStringList ids;
    for (int i = 0; i < ChoiceCount; ++i)
        ids << QString::number(FirstChoice + i);
    for (int i = 0; i < TextCount; ++i)
        ids << QString::number(FirstText + i);
    return ids;
}

} // namespace

class LongPagesTest : public QObject
{
    Q_OBJECT

public:
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void init();
    void cleanup();

    void markedBeforeWhole_marksEveryQuestionAndKeepsTheAnswers();
    void writtenInParts_becomesThePageInOrder_keepingAnswersAndFlags();
    void farQuestion_reachedBySearchBeforeWholeAndByKeyboardAcrossSections();

private:
    TfrmSpecialPractice *frame() const { return SpecialPracticeFrame(*m_module->mainWindow()); }
    HtmlView *view() const { return frame()->view(); }
    QuestionPage &page() const { return frame()->page(); }
    BarGroup *chapters() const { return frame()->groupBar()->groups().at(0); }
    int questionsOnPage() const { return js(view(), QStringLiteral("document.querySelectorAll('div[id^=\"Div_Question_\"]').length")).toInt(); }
    // Opens the long chapter; the page is not whole yet when this returns.
    void openLongChapter();

    std::unique_ptr<ModuleSession> m_module;
};

void LongPagesTest::init()
{
    m_module = std::make_unique<ModuleSession>(fillLongBank);
    QVERIFY(frame());
    QVERIFY(waitFor([this] { return pageHas(view(), QStringLiteral("Div_Question_1_100101")); }));
}

void LongPagesTest::cleanup()
{
    m_module.reset();
}

void LongPagesTest::openLongChapter()
{
    BarItem *item = chapters()->item(1);
    item->OnClick(item);
    // Parts come only after the page has painted, which takes the event loop.
    QVERIFY(!page().isWhole());
    QVERIFY(pageHas(view(), QStringLiteral("Div_Question_1_500000")));
    const int first = questionsOnPage();
    QVERIFY2(first > 0 && first < ChoiceCount + TextCount, qPrintable(QString::number(first)));
}

void LongPagesTest::markedBeforeWhole_marksEveryQuestionAndKeepsTheAnswers()
{
    openLongChapter();
    // Answered (one right, one wrong) while parts are still to come, and marked at once.
    QVERIFY(js(view(), QStringLiteral("(function () {"
                                      " document.getElementById('Question_Radio_1_500000_A').click();"
                                      " document.getElementById('Question_Radio_1_500001_B').click();"
                                      " return document.querySelectorAll('template[id^=\"LaterPart_\"]').length > 0; })()"))
                .toBool());

    m_module->prompter().answers = {true, true};
    QVERIFY(!markAndReadScore(frame()).isEmpty());
    QVERIFY(page().isWhole());
    QCOMPARE(questionsOnPage(), ChoiceCount + TextCount);
    // Every question of the page is marked, the two answers as given.
    const QJsonArray marked = QJsonDocument::fromJson(js(view(), QStringLiteral("MarkAnswers")).toString().toUtf8()).array();
    QCOMPARE(marked.size(), ChoiceCount + TextCount);
    QCOMPARE(js(view(), QStringLiteral("Array.prototype.filter.call(document.querySelectorAll('input[id^=\"Question_Ans_IsTrue_\"]'),"
                                       " function (e) { return e.value === '0' || e.value === '1'; }).length")).toInt(),
             ChoiceCount + TextCount);
    QCOMPARE(GuiTest::elementValue(view(), QStringLiteral("Question_Ans_IsTrue_1_500000")), QStringLiteral("1"));
    QCOMPARE(GuiTest::elementValue(view(), QStringLiteral("Question_Ans_IsTrue_1_500001")), QStringLiteral("0"));
    QCOMPARE(GuiTest::elementValue(view(), QStringLiteral("Question_Ans_IsTrue_2_600059")), QStringLiteral("0"));
    QVERIFY(js(view(), QStringLiteral("document.getElementById('Question_Radio_1_500000_A').checked")).toBool());
    // One event per question of the page in the learner file.
    const auto events = dmMain->OpenSQL(QStringLiteral("select count(*) from learner.AnswerEvent"));
    QVERIFY(events && !events->eof());
    QCOMPARE(events->value(0).toInt(), ChoiceCount + TextCount);
}

void LongPagesTest::writtenInParts_becomesThePageInOrder_keepingAnswersAndFlags()
{
    openLongChapter();
    // An answer and a flag for a question still to come (as the F key or its
    // button gives it) while the parts come.
    QVERIFY(js(view(), QStringLiteral("(function () {"
                                      " document.getElementById('Question_Radio_1_500000_B').click();"
                                      " ToggleFlag('500230');"
                                      " return !document.getElementById('Div_Question_1_500230'); })()"))
                .toBool());

    QVERIFY(waitFor([this] { return page().isWhole(); }));
    QVERIFY(waitFor([this] { return questionsOnPage() == ChoiceCount + TextCount; }));
    QVERIFY(waitFor([this] { return js(view(), QStringLiteral("document.querySelectorAll('template[id^=\"LaterPart_\"]').length")).toInt() == 0; }));
    // Questions and number buttons stand in page order, each once.
    const QStringList order = chapterOrder();
    QCOMPARE(js(view(), QStringLiteral("Array.prototype.map.call(document.querySelectorAll('div[id^=\"Div_Question_\"]'),"
                                       " function (d) { return d.id.substring(d.id.lastIndexOf('_') + 1); }).join(',')")).toString(),
             order.join(QLatin1Char(',')));
    QCOMPARE(js(view(), QStringLiteral("Array.prototype.map.call(document.querySelectorAll('input.quesno[id^=\"Question_Button_\"]'),"
                                       " function (d) { return d.id.substring(d.id.lastIndexOf('_') + 1); }).join(',')")).toString(),
             order.join(QLatin1Char(',')));
    // A screen reader names every number button by its number.
    QCOMPARE(js(view(), QStringLiteral("document.querySelectorAll('input.quesno[aria-label^=\"第\"]').length")).toInt(),
             ChoiceCount + TextCount);
    // The answer given before stays, the page still knows it is answered.
    QVERIFY(js(view(), QStringLiteral("document.getElementById('Question_Radio_1_500000_B').checked")).toBool());
    QCOMPARE(GuiTest::elementValue(view(), QStringLiteral("Question_Your_Ans_1_500000")), QStringLiteral("B"));
    QCOMPARE(js(view(), QStringLiteral("IsAnswered")).toInt(), 1);
    // A chapter lists the questions of its shown section, those that came later
    // included; the other section waits for its type button.
    const QString shown = QStringLiteral("Array.prototype.filter.call(document.querySelectorAll('div[id^=\"Div_Question_%1_\"]'),"
                                         " function (d) { return d.style.display !== 'none'; }).length");
    QCOMPARE(js(view(), shown.arg(1)).toInt(), ChoiceCount);
    QCOMPARE(js(view(), shown.arg(2)).toInt(), 0);
    js(view(), QStringLiteral("ChangeCatagoryDiv('2')"));
    QCOMPARE(js(view(), shown.arg(2)).toInt(), TextCount);
    // The flag arrived with its question, on the flag and the number button.
    QVERIFY(js(view(), QStringLiteral("document.querySelector('button.flagButton[data-qid=\"500230\"]').classList.contains('is-flagged')")).toBool());
    QVERIFY(js(view(), QStringLiteral("document.getElementById('Question_Button_1_500230').classList.contains('is-flagged')")).toBool());
    QVERIFY(!js(view(), QStringLiteral("document.querySelector('button.flagButton[data-qid=\"500229\"]').classList.contains('is-flagged')")).toBool());

    // 显示答案 ticked while the parts come: the questions that come later show theirs too.
    BarItem *shortChapter = chapters()->item(0);
    m_module->prompter().answers = {true};
    shortChapter->OnClick(shortChapter);
    QVERIFY(pageHas(view(), QStringLiteral("Div_Question_1_100101")));
    openLongChapter();
    auto *showAnswers = frame()->findChild<QCheckBox *>(QStringLiteral("chkbShowAnswer"));
    QVERIFY(showAnswers);
    showAnswers->setChecked(true);
    QVERIFY(waitFor([this] { return page().isWhole() && questionsOnPage() == ChoiceCount + TextCount; }));
    QCOMPARE(js(view(), QStringLiteral("Array.prototype.filter.call(document.querySelectorAll('div[id^=\"Question_Ans_\"]'),"
                                       " function (d) { return d.style.display === 'block'; }).length")).toInt(),
             ChoiceCount + TextCount);
}

void LongPagesTest::farQuestion_reachedBySearchBeforeWholeAndByKeyboardAcrossSections()
{
    // Search: the navigator asks the page for the question; it is there at once.
    openLongChapter();
    QVERIFY(page().showFoundQuestion(QStringLiteral("600042")));
    QVERIFY(page().isWhole());
    QCOMPARE(js(view(), QStringLiteral("document.getElementById('Div_Question_2_600042').style.display")).toString(), QStringLiteral("block"));
    QCOMPARE(js(view(), QStringLiteral("Vellum.nav.currentKey()")).toString(), QStringLiteral("2"));

    // Keyboard: from the first question down through the whole first section into the second.
    BarItem *shortChapter = chapters()->item(0);
    shortChapter->OnClick(shortChapter);
    QVERIFY(pageHas(view(), QStringLiteral("Div_Question_1_100101")));
    openLongChapter();
    QVERIFY(waitFor([this] { return page().isWhole() && questionsOnPage() == ChoiceCount + TextCount; }));
    js(view(), QStringLiteral("(function () { for (var i = 0; i < %1; ++i)"
                              " document.dispatchEvent(new KeyboardEvent('keydown', {key: 'ArrowDown', bubbles: true})); })()")
                   .arg(ChoiceCount));
    QCOMPARE(js(view(), QStringLiteral("Vellum.nav.currentKey()")).toString(), QStringLiteral("2"));
    QCOMPARE(js(view(), QStringLiteral("document.querySelector('.kb-attention').id")).toString(), QStringLiteral("Div_Question_2_600000"));
    QCOMPARE(js(view(), QStringLiteral("document.getElementById('Div_Question_2_600000').getAttribute('role')")).toString(),
             QStringLiteral("group"));
}

QTEST_MAIN(LongPagesTest)
#include "tst_longpages.moc"
