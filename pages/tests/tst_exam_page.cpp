// The simulated-exam layout of Template.html: sections with their own passage
// and buttons, a section of several passages with its chooser, sections
// without a passage listed in full, and marking across all of them.

#include "core/gui/HtmlBridge.h"
#include "core/gui/HtmlView.h"
#include "PageTestBase.h"

#include <QtTest>

using namespace Fixture;

namespace {

const QStringList Options = {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third"),
                             QStringLiteral("fourth")};

// Builds a question whose text is "Question " followed by its id, with the shared options, the
// given answer letter and an empty fifth field.
Question q(const QString &id, const QString &answer)
{
    return Question{id, QStringLiteral("Question ") + id, Options, answer, QString()};
}

// The two leading fields stay empty because the Section carries the block id and name. `sub` is
// the sub-category that RigthList and WrongList report, for example "501".
QuestionSet set(const QString &sub, const QString &type, const QString &passage, const QList<Question> &questions)
{
    return QuestionSet{QString(), QString(), sub, type, passage, questions};
}

// Three sections with 2, 3 and 1 questions, the totals MarkResult reports. Section 31 has one set
// whose passage is empty by default, so its questions are listed in full. Section 32 has two
// passage sets, 502 and 503, that share one chooser. Section 33 has one passage set of type "3"
// with a single text question and no options.
QList<Section> paper(const QString &vocabularyPassage = QString())
{
    return {
        Section{QStringLiteral("31"), QStringLiteral("词汇"),
                {set(QStringLiteral("501"), QStringLiteral("1"), vocabularyPassage,
                     {q(QStringLiteral("5101"), QStringLiteral("A")), q(QStringLiteral("5102"), QStringLiteral("B"))})}},
        Section{QStringLiteral("32"), QStringLiteral("阅读理解"),
                {set(QStringLiteral("502"), QStringLiteral("1"), QStringLiteral("Passage one: the kidneys filter blood."),
                     {q(QStringLiteral("5201"), QStringLiteral("A")), q(QStringLiteral("5202"), QStringLiteral("B"))}),
                 set(QStringLiteral("503"), QStringLiteral("1"), QStringLiteral("Passage two: insulin and glucose."),
                     {q(QStringLiteral("5203"), QStringLiteral("C"))})}},
        Section{QStringLiteral("33"), QStringLiteral("短文填空"),
                {set(QStringLiteral("504"), QStringLiteral("3"), QStringLiteral("High blood pressure is called ____."),
                     {Question{QStringLiteral("5301"), QStringLiteral("Blank (1)"), {}, QStringLiteral("hypertension"),
                               QString()}})}},
    };
}

} // namespace

// Every test starts from the default paper, shown afresh in init.
class ExamPageTest : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls this before the application object is created, so the harness gets its turn
    // first.
    static void initMain() { PageHarness::initMain(); }

private slots:
    void init();
    void cleanup();

    void sectionWithoutPassageListsItsQuestions();
    void sectionWithPassageShowsPassageAndOneQuestion();
    void passageChooserSwitchesPassageQuestionsAndButtons();
    void markingCoversEverySectionAndPassage();
    void aNewPaperForgetsHiddenButtons();
    void plantedPassageBlocksCannotChangeTheLists_data();
    void plantedPassageBlocksCannotChangeTheLists();

private:
    // Created in init and destroyed in cleanup, so no page state carries from one test to the
    // next.
    std::unique_ptr<PageHarness> page;
};

void ExamPageTest::init()
{
    page = std::make_unique<PageHarness>();
    // The default paper has no vocabulary passage, so section 31 opens as a full list.
    page->show(examPage(paper()));
}

void ExamPageTest::cleanup()
{
    // A test also fails if the harness has gathered any problem from the page. The reset comes
    // after the check so the page still exists when it is read.
    QCOMPARE(page->problems(), QString());
    page.reset();
}

void ExamPageTest::sectionWithoutPassageListsItsQuestions()
{
    // The mode-exam class on the body and the missing tab bar mark the exam layout. The first
    // section, 31, is current on load.
    QVERIFY(page->js(QStringLiteral("document.body.classList.contains('mode-exam')")) == QLatin1String("true"));
    QVERIFY(!page->visible(QStringLiteral("tabbar")));
    QVERIFY(page->visible(QStringLiteral("btn_cata_31")));
    QCOMPARE(page->var(QStringLiteral("CurCataID")).toString(), QStringLiteral("31"));
    QVERIFY(page->visible(QStringLiteral("Div_Question_31_5101")));
    QVERIFY(page->visible(QStringLiteral("Div_Question_31_5102")));
    // A listed section has no number buttons.
    QVERIFY(!page->visible(QStringLiteral("Question_Button_31_5101")));
    QVERIFY(!page->visible(QStringLiteral("div_Essays_31"))); // nothing to read
    // "1": with every question listed at once, the page needs a question number to know which one
    // is meant.
    WBRunScript(page->view(), QStringLiteral("IsNeedQuestionNo()"));
    QCOMPARE(page->var(QStringLiteral("NeedQuestionNo")).toString(), QStringLiteral("1"));
}

void ExamPageTest::sectionWithPassageShowsPassageAndOneQuestion()
{
    // Switching to section 33 hides section 31 and shows 33's passage, its single question and
    // that question's number button.
    page->click(QStringLiteral("btn_cata_33"));
    QVERIFY(!page->visible(QStringLiteral("div_Catagory_31")));
    QVERIFY(page->visible(QStringLiteral("div_Essays_33")));
    QVERIFY(page->visible(QStringLiteral("Div_Question_33_5301")));
    QVERIFY(page->visible(QStringLiteral("Question_Button_33_5301")));
    // "0": one question is shown at a time, so GetCurrMedicalID(-1) takes the one on screen, 5301.
    WBRunScript(page->view(), QStringLiteral("IsNeedQuestionNo()"));
    QCOMPARE(page->var(QStringLiteral("NeedQuestionNo")).toString(), QStringLiteral("0"));
    WBRunScript(page->view(), QStringLiteral("GetCurrMedicalID(-1)"));
    QCOMPARE(page->var(QStringLiteral("CurrMedicalID")).toString(), QStringLiteral("5301"));
}

void ExamPageTest::passageChooserSwitchesPassageQuestionsAndButtons()
{
    // Opening 32 shows the chooser and the first passage, 502, with only its first question.
    // Number buttons belong to the current passage: 5202's button is shown, but 5203's, from
    // passage 503, is not.
    WBRunScript(page->view(), QStringLiteral("ChangeCatagoryDiv(\"32\")"));
    QVERIFY(page->visible(QStringLiteral("ComBox_Select_32")));
    QVERIFY(page->visible(QStringLiteral("div_Essays_32_502")));
    QVERIFY(!page->visible(QStringLiteral("div_Essays_32_503")));
    QVERIFY(page->visible(QStringLiteral("Div_Question_32_5201")));
    QVERIFY(!page->visible(QStringLiteral("Div_Question_32_5202")));
    QVERIFY(page->visible(QStringLiteral("Question_Button_32_5202")));
    QVERIFY(!page->visible(QStringLiteral("Question_Button_32_5203")));
    // The Next button's id carries the passage id, so each passage steps through its own
    // questions.
    page->click(QStringLiteral("Question_Next_32_502"));
    QVERIFY(page->visible(QStringLiteral("Div_Question_32_5202")));
    QVERIFY(!page->visible(QStringLiteral("Div_Question_32_5201")));

    // Sets the chooser's value and fires a change event, as a user's pick would. Choosing 503
    // swaps the passage, the question shown and the number buttons together.
    page->js(QStringLiteral("(function(s){s.value='503';s.dispatchEvent(new Event('change'));})"
                            "(document.getElementById('ComBox_Select_32'))"));
    QVERIFY(page->visible(QStringLiteral("div_Essays_32_503")));
    QVERIFY(!page->visible(QStringLiteral("div_Essays_32_502")));
    QVERIFY(page->visible(QStringLiteral("Div_Question_32_5203")));
    QVERIFY(!page->visible(QStringLiteral("Div_Question_32_5202")));
    QVERIFY(page->visible(QStringLiteral("Question_Button_32_5203")));
    QVERIFY(!page->visible(QStringLiteral("Question_Button_32_5201")));

    WBRunScript(page->view(), QStringLiteral("GetQuestionNums()"));
    // After the switch the count covers only passage 503, which has one question.
    QCOMPARE(page->var(QStringLiteral("CurrCataQuestionNums")).toInt(), 1);
    WBRunScript(page->view(), QStringLiteral("GetCurrMedicalID(-1)"));
    QCOMPARE(page->var(QStringLiteral("CurrMedicalID")).toString(), QStringLiteral("5203"));
}

void ExamPageTest::markingCoversEverySectionAndPassage()
{
    // 5101 right, 5102 wrong, 5201 right, 5202 left blank, 5203 wrong (its answer is C). 5301
    // differs from "hypertension" only in case and the trailing full stop and is expected to count
    // as right.
    for (const QString &a : {QStringLiteral("r 31 5101 A"), QStringLiteral("r 31 5102 A"), QStringLiteral("r 32 5201 A"),
                             QStringLiteral("r 32 5203 B"), QStringLiteral("t 33 5301  Hypertension.")})
        page->answer(a);
    QCOMPARE(page->var(QStringLiteral("IsAnswered")).toInt(), 1);
    WBRunScript(page->view(), QStringLiteral("MarkingExamination()"));
    // Each entry is name:total:right; for example 阅读理解 has 3 questions and only 5201 right. The
    // lists give, per sub-category, the ids that came out right or wrong, or -1 when there are
    // none. The blank 5202 appears in neither list, and its button is marked skipped instead.
    QCOMPARE(page->var(QStringLiteral("MarkResult")).toString(), QStringLiteral("词汇:2:1|阅读理解:3:1|短文填空:1:1|"));
    QCOMPARE(page->var(QStringLiteral("RigthList")).toString(), QStringLiteral("501:5101|502:5201|503:-1|504:5301|"));
    QCOMPARE(page->var(QStringLiteral("WrongList")).toString(), QStringLiteral("501:5102|502:-1|503:5203|504:-1|"));
    QVERIFY(page->hasClass(QStringLiteral("Question_Button_32_5202"), QStringLiteral("is-skipped")));
}

void ExamPageTest::aNewPaperForgetsHiddenButtons()
{
    // The next paper's first section has a passage: no HideQuestionButtonByArr
    // call comes, so nothing of the previous paper's hiding may remain.
    apply(page->view(), examPage(paper(QStringLiteral("A passage for the vocabulary section."))));
    // Section 31 now has a passage, so it shows one question at a time, with number buttons.
    QVERIFY(page->visible(QStringLiteral("div_Essays_31")));
    QVERIFY(page->visible(QStringLiteral("Question_Button_31_5101")));
    QVERIFY(page->visible(QStringLiteral("Div_Question_31_5101")));
    QVERIFY(!page->visible(QStringLiteral("Div_Question_31_5102")));
}

void ExamPageTest::plantedPassageBlocksCannotChangeTheLists_data()
{
    // Each row gives the passage id of the planted block and the lists marking must still produce,
    // with 5201 answered right and 5203 answered wrong.
    QTest::addColumn<QString>("passage");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("wrong");
    // A passage the section does not name is ignored.
    QTest::newRow("unnamed passage") << QStringLiteral("999") << QStringLiteral("501:-1|502:5201|503:-1|504:-1|")
                                     << QStringLiteral("501:-1|502:-1|503:5203|504:-1|");
    // A copy of a named passage placed before the real one takes its question
    // under sub-category 0 (no history change), never its planted text.
    QTest::newRow("copy of a named passage") << QStringLiteral("503") << QStringLiteral("501:-1|502:5201|0:-1|504:-1|")
                                             << QStringLiteral("501:-1|502:-1|0:5203|504:-1|");
}

void ExamPageTest::plantedPassageBlocksCannotChangeTheLists()
{
    QFETCH(QString, passage);
    QFETCH(QString, right);
    QFETCH(QString, wrong);
    // A question of the first passage closes its elements and plants a passage
    // block of its own, claiming a question of the second passage.
    const QString id = QStringLiteral("32_") + passage;
    QList<Section> sections = paper();
    // The planted sub-category value is not a plain number.
    sections[1].sets[0].questions[0].text = QStringLiteral(
        "Kidneys</div></div><div id=\"div_Catagory_%1\" style=\"display:none;\">"
        "<input id=\"Select_QuestionNo_%1\" type=\"hidden\" value=\"5203\"/>"
        "<input id=\"Question_Numbers_%1\" type=\"hidden\" value=\"5203\"/>"
        "<input id=\"Question_HasChild_%1\" type=\"hidden\" value=\"0\"/>"
        "<input id=\"Question_SubCategoryID_%1\" type=\"hidden\" value=\"1) or (1=1\"/></div>").arg(id);
    apply(page->view(), examPage(sections));
    // Only section 32 is answered, so sections 31 and 33 score 0 and list -1 in both lists.
    for (const QString &a : {QStringLiteral("r 32 5201 A"), QStringLiteral("r 32 5203 B")})
        page->answer(a);
    WBRunScript(page->view(), QStringLiteral("MarkingExamination()"));
    QCOMPARE(page->var(QStringLiteral("RigthList")).toString(), right);
    QCOMPARE(page->var(QStringLiteral("WrongList")).toString(), wrong);
    // Both rows give the same totals: section 32 still counts 3 questions with one right, so the
    // planted block adds no question.
    QCOMPARE(page->var(QStringLiteral("MarkResult")).toString(), QStringLiteral("词汇:2:0|阅读理解:3:1|短文填空:1:0|"));
}

QTEST_MAIN(ExamPageTest)
#include "tst_exam_page.moc"
