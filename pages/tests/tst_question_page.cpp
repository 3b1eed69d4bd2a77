// The question page (Template.html) as the lecture, chapter-practice and review
// frames use it: answering, moving between questions and blocks, showing
// answers, marking into the program's result forms, clearing, and the answers
// it gives the error-report flow.

#include "core/gui/HtmlBridge.h"
#include "core/gui/HtmlView.h"
#include "PageTestBase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace Fixture;

namespace {

// Every question in this file gets the same non-empty fifth field.
Question q(const QString &id, const QString &text, const QStringList &options, const QString &answer)
{
    return Question{id, text, options, answer, QStringLiteral("（提示）")};
}

// The defaults are block key "12" and sub-category "101". The same-type-twice page reuses key 12
// with sub-category 104. Type "1" takes one letter, answered with "r" actions.
QuestionSet vocabularySet(const QString &key = QStringLiteral("12"), const QString &sub = QStringLiteral("101"))
{
    return QuestionSet{key, QStringLiteral("词汇选择"), sub, QStringLiteral("1"), QString(), {
        q(QStringLiteral("1001"), QStringLiteral("The patient complained of severe ____ pain after meals."),
          {QStringLiteral("abdominal"), QStringLiteral("abdomen"), QStringLiteral("abdominally"), QStringLiteral("abdomens")},
          QStringLiteral("A")),
        q(QStringLiteral("1002"), QStringLiteral("Which term means inflammation of the liver?"),
          {QStringLiteral("nephritis"), QStringLiteral("hepatitis"), QStringLiteral("gastritis"), QStringLiteral("arthritis")},
          QStringLiteral("B")),
        q(QStringLiteral("1003"), QStringLiteral("An <i>antipyretic</i> drug is given to reduce ____."),
          {QStringLiteral("pain"), QStringLiteral("swelling"), QStringLiteral("fever"), QStringLiteral("infection")},
          QStringLiteral("C")),
    }};
}

// Type "2" answers are several letters, answered with "c" actions. Marking accepts the letters in
// any order but requires the exact set.
QuestionSet multipleSet()
{
    return QuestionSet{QStringLiteral("13"), QStringLiteral("多项选择"), QStringLiteral("102"), QStringLiteral("2"), QString(), {
        q(QStringLiteral("1004"), QStringLiteral("Which of the following are classic symptoms of diabetes mellitus?"),
          {QStringLiteral("polyuria"), QStringLiteral("polydipsia"), QStringLiteral("bradycardia"), QStringLiteral("weight loss")},
          QStringLiteral("ABD")),
        q(QStringLiteral("1005"), QStringLiteral("Which organs belong to the digestive system?"),
          {QStringLiteral("stomach"), QStringLiteral("kidney"), QStringLiteral("pancreas"), QStringLiteral("lung")},
          QStringLiteral("AC")),
    }};
}

// Type "3" questions have no options and are answered with "t" actions. The given text is
// normalized before comparison.
QuestionSet textSet()
{
    return QuestionSet{QStringLiteral("14"), QStringLiteral("填空题"), QStringLiteral("103"), QStringLiteral("3"), QString(), {
        q(QStringLiteral("1006"), QStringLiteral("The medical term for high blood pressure is ________."), {},
          QStringLiteral("hypertension")),
        q(QStringLiteral("1007"), QStringLiteral("Translate into English: 心肌梗死"), {}, QStringLiteral("Myocardial infarction.")),
    }};
}

QList<QuestionSet> chapterSets()
{
    return {vocabularySet(), multipleSet(), textSet()};
}

// Key and type name stay empty because reviewPage supplies the block id and name. A non-empty
// `essay` makes the row a passage with its own sub-category in the result lists.
QuestionSet readingRow(const QString &sub, const QString &essay, const QList<Question> &questions)
{
    return QuestionSet{QString(), QString(), sub, QStringLiteral("1"), essay, questions};
}

const QStringList Options = {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third"),
                             QStringLiteral("fourth")};

// Block 20 has two passages: 201 with two questions and 202 with one.
Steps reviewWithPassages()
{
    return reviewPage(QStringLiteral("20"), QStringLiteral("阅读理解"), {
        readingRow(QStringLiteral("201"), QStringLiteral("Passage one. Anaemia is a condition in which..."), {
            q(QStringLiteral("2001"), QStringLiteral("What is the main idea of passage one?"), Options, QStringLiteral("A")),
            q(QStringLiteral("2002"), QStringLiteral("The word \"pallor\" most probably means ____."), Options, QStringLiteral("B")),
        }),
        readingRow(QStringLiteral("202"), QStringLiteral("Passage two. Vaccination campaigns..."), {
            q(QStringLiteral("2003"), QStringLiteral("According to passage two, herd immunity ____."), Options, QStringLiteral("C")),
        }),
    });
}

// The first row has no passage, so marking files its questions under -1. The second row is a
// passage and keeps its sub-category, 302.
Steps reviewMixed()
{
    return reviewPage(QStringLiteral("21"), QStringLiteral("完形填空"), {
        readingRow(QStringLiteral("301"), QString(), {
            q(QStringLiteral("3001"), QStringLiteral("Plain question one"), Options, QStringLiteral("A")),
            q(QStringLiteral("3002"), QStringLiteral("Plain question two"), Options, QStringLiteral("B")),
        }),
        readingRow(QStringLiteral("302"), QStringLiteral("A cloze passage about the circulatory system."), {
            q(QStringLiteral("3003"), QStringLiteral("Blank (1)"), Options, QStringLiteral("D")),
        }),
    });
}

// The type name contains the list separators "|" and ":". Marking is expected to drop them, giving
// "词汇选择". Both rows lack a passage, so sub-categories 401 and 402 both report as -1.
Steps reviewPlain()
{
    return reviewPage(QStringLiteral("22"), QStringLiteral("词汇|选择:"), {
        readingRow(QStringLiteral("401"), QString(), {
            q(QStringLiteral("4001"), QStringLiteral("Review one"), Options, QStringLiteral("A")),
            q(QStringLiteral("4002"), QStringLiteral("Review two"), Options, QStringLiteral("B")),
        }),
        readingRow(QStringLiteral("402"), QString(), {
            q(QStringLiteral("4003"), QStringLiteral("Review three"), Options, QStringLiteral("C")),
        }),
    });
}

// The chapter again, with question texts that look like result entries or
// that close the question's element and plant hidden inputs of their own.
Steps hostileChapter()
{
    QuestionSet a = vocabularySet();
    // The text uses the same separators as the result lists, to show they are not read back from
    // question text.
    a.questions[0].text = QStringLiteral("Ratio 1:2|3:4| of <b>cells</b> 5,6|");
    // Closes the question's element and plants inputs that reuse block 12's own ids, with an extra
    // question id and a sub-category value that is not a plain number.
    a.questions[1].text = QStringLiteral(
        "Liver?</div><input id=\"Question_Numbers_12\" type=\"hidden\" value=\"1001,9999\"/>"
        "<input id=\"Question_SubCategoryID_12\" type=\"hidden\" value=\"0) or (1=1\"/>");
    // Closes two levels and plants a div_Catagory_13 block ahead of the real one, with its own
    // question list and sub-category.
    a.questions[2].text = QStringLiteral(
        "Fever</div></div><div id=\"div_Catagory_13\"><input id=\"Question_Numbers_13\" type=\"hidden\" value=\"7777\"/>"
        "<input id=\"Question_SubCategoryID_13\" type=\"hidden\" value=\"1;drop table MedicalOPHistory\"/></div>");
    return chapterPage({a, multipleSet(), textSet()});
}

// Maps a data-row name to its page. qFatal ends the process on an unknown name, so the final
// return is never reached.
Steps pageNamed(const QString &name)
{
    if (name == QLatin1String("chapter"))
        return chapterPage(chapterSets());
    if (name == QLatin1String("review-passages"))
        return reviewWithPassages();
    if (name == QLatin1String("review-mixed"))
        return reviewMixed();
    if (name == QLatin1String("review-plain"))
        return reviewPlain();
    if (name == QLatin1String("hostile"))
        return hostileChapter();
    if (name == QLatin1String("same-type-twice")) {
        // Shares key 12 and the type name with vocabularySet but uses sub-category 104. Marking
        // merges the two into one entry of 4 questions while keeping separate sub-category lists.
        QuestionSet second{QStringLiteral("12"), QStringLiteral("词汇选择"), QStringLiteral("104"), QStringLiteral("1"),
                           QString(), {q(QStringLiteral("1008"), QStringLiteral("Dyspnoea means ____."), Options,
                                         QStringLiteral("D"))}};
        return chapterPage({vocabularySet(), second});
    }
    qFatal("unknown page");
    return {};
}

Steps lecture()
{
    // Four lecture texts plus the three chapter sets. A lecture page shows its questions one at a
    // time and has the tabs tested in lectureTextsGetTabs.
    return lecturePage(QStringLiteral("Hypertension is one of the most common chronic diseases."),
                       QStringLiteral("hypertension  n. 高血压"), QStringLiteral("1. chronic: 慢性的"),
                       QStringLiteral("高血压是最常见的慢性病之一。"), chapterSets());
}

} // namespace

class QuestionPageTest : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls this before the application object is created.
    static void initMain() { PageHarness::initMain(); }

private slots:
    void init();
    void cleanup();

    void answeringRecordsTheAnswerAndState_data();
    void answeringRecordsTheAnswerAndState();
    void typingIntoATextBoxIsRecorded();
    void clearingTheOnlyAnswerResetsIsAnswered();
    void numberAndPreviousNextButtonsMoveWithinTheBlock();
    void typeButtonsSwitchBlocks();
    void pageWithoutPassageListsAllQuestions();
    void oneTypeChapterHidesTheTypeBarUntilTheNextPage();
    void lectureTextsGetTabs();
    void correctAnswersShowAndHide();
    void fontSizeStepsTheQuestionText();
    void markingProducesTheResultLists_data();
    void markingProducesTheResultLists();
    void markingShowsOutcomesOnQuestionsAndButtons();
    void textAnswersAreComparedFairly_data();
    void textAnswersAreComparedFairly();
    void redoClearsAnswersAndMarks();
    void errorReportFindsTheQuestion_data();
    void errorReportFindsTheQuestion();
    void reviewPassageChooserSwitchesPassage();
    void searchResultIsBroughtIntoView_data();
    void searchResultIsBroughtIntoView();

private:
    std::unique_ptr<PageHarness> page;
};

void QuestionPageTest::init()
{
    // Each test shows its own page, so init only creates the harness.
    page = std::make_unique<PageHarness>();
}

void QuestionPageTest::cleanup()
{
    // A test fails if the harness has gathered any problem from the page. This check runs before
    // the page is destroyed.
    QCOMPARE(page->problems(), QString());
    page.reset();
}

void QuestionPageTest::answeringRecordsTheAnswerAndState_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("recorded");

    // An action is kind, block, question and value. Answering a radio again replaces the earlier
    // answer.
    QTest::newRow("radio") << QStringList{QStringLiteral("r 12 1001 C")} << QStringLiteral("12_1001") << QStringLiteral("C");
    QTest::newRow("radio changed") << QStringList{QStringLiteral("r 12 1001 C"), QStringLiteral("r 12 1001 A")}
                                   << QStringLiteral("12_1001") << QStringLiteral("A");
    // Check-box letters are recorded in alphabetical order regardless of click order.
    QTest::newRow("check boxes, sorted") << QStringList{QStringLiteral("c 13 1004 DA")} << QStringLiteral("13_1004")
                                         << QStringLiteral("AD");
    // Each letter toggles its box: D, A, D leaves only A ticked.
    QTest::newRow("check box unticked") << QStringList{QStringLiteral("c 13 1004 DAD")} << QStringLiteral("13_1004")
                                        << QStringLiteral("A");
    QTest::newRow("text") << QStringList{QStringLiteral("t 14 1006 Hypertension")} << QStringLiteral("14_1006")
                          << QStringLiteral("Hypertension");
}

void QuestionPageTest::answeringRecordsTheAnswerAndState()
{
    QFETCH(QStringList, actions);
    QFETCH(QString, suffix);
    QFETCH(QString, recorded);

    // IsAnswered is 0 on a fresh page. One answer sets it to 1 and marks both the question and its
    // number button.
    page->show(chapterPage(chapterSets()));
    QCOMPARE(page->var(QStringLiteral("IsAnswered")).toInt(), 0);
    for (const QString &a : actions)
        page->answer(a);
    QCOMPARE(page->value(QStringLiteral("Question_Your_Ans_") + suffix), recorded);
    QCOMPARE(page->var(QStringLiteral("IsAnswered")).toInt(), 1);
    QVERIFY(page->hasClass(QStringLiteral("Div_Question_") + suffix, QStringLiteral("q-answered")));
    QVERIFY(page->hasClass(QStringLiteral("Question_Button_") + suffix, QStringLiteral("is-answered")));
}

void QuestionPageTest::typingIntoATextBoxIsRecorded()
{
    // Real key presses: the box's onKeyPress handler runs before the character
    // lands, so the page must read the box again afterwards.
    page->show(chapterPage(chapterSets()));
    page->click(QStringLiteral("btn_cata_14"));
    page->js(QStringLiteral("document.getElementById('Question_Text_14_1006').focus()"));
    QTest::keyClicks(page->view()->focusProxy(), QStringLiteral("renal"));
    QTRY_COMPARE(page->value(QStringLiteral("Question_Your_Ans_14_1006")), QStringLiteral("renal"));
    QCOMPARE(page->var(QStringLiteral("IsAnswered")).toInt(), 1);
}

// Ticking A on 1005 and then ticking it again leaves no answer on the page. IsAnswered must then
// fall back to 0 and the question must lose its answered mark.
void QuestionPageTest::clearingTheOnlyAnswerResetsIsAnswered()
{
    page->show(chapterPage(chapterSets()));
    page->answer(QStringLiteral("c 13 1005 A"));
    QCOMPARE(page->var(QStringLiteral("IsAnswered")).toInt(), 1);
    page->answer(QStringLiteral("c 13 1005 A"));
    QCOMPARE(page->var(QStringLiteral("IsAnswered")).toInt(), 0);
    QVERIFY(!page->hasClass(QStringLiteral("Div_Question_13_1005"), QStringLiteral("q-answered")));
}

void QuestionPageTest::numberAndPreviousNextButtonsMoveWithinTheBlock()
{
    page->show(lecture());
    // Lists the visible block-12 questions joined by commas, so "1001" means exactly one question
    // is visible.
    const auto shown = [this] {
        QStringList ids;
        for (const QString &id : {QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1003")})
            if (page->visible(QStringLiteral("Div_Question_12_") + id))
                ids << id;
        return ids.join(QLatin1Char(','));
    };
    QCOMPARE(page->var(QStringLiteral("CurCataID")).toString(), QStringLiteral("12"));
    QCOMPARE(shown(), QStringLiteral("1001"));
    QVERIFY(page->hasClass(QStringLiteral("Question_Button_12_1001"), QStringLiteral("is-current")));
    // At the first question the previous button is disabled. At the last question the next button
    // is disabled, and clicking it leaves the page on 1003.
    QVERIFY(page->js(QStringLiteral("document.getElementById('Question_Last_12').disabled")) == QLatin1String("true"));

    page->click(QStringLiteral("Question_Next_12"));
    QCOMPARE(shown(), QStringLiteral("1002"));
    page->click(QStringLiteral("Question_Button_12_1003"));
    QCOMPARE(shown(), QStringLiteral("1003"));
    QVERIFY(page->hasClass(QStringLiteral("Question_Button_12_1003"), QStringLiteral("is-current")));
    QVERIFY(!page->hasClass(QStringLiteral("Question_Button_12_1001"), QStringLiteral("is-current")));
    QVERIFY(page->js(QStringLiteral("document.getElementById('Question_Next_12').disabled")) == QLatin1String("true"));
    page->click(QStringLiteral("Question_Next_12"));
    QCOMPARE(shown(), QStringLiteral("1003"));
    page->click(QStringLiteral("Question_Last_12"));
    QCOMPARE(shown(), QStringLiteral("1002"));
    QVERIFY(page->visible(QStringLiteral("btns_Catagory_12")));
}

void QuestionPageTest::typeButtonsSwitchBlocks()
{
    page->show(lecture());
    // The clicked block becomes current and visible with its buttons, and the previous block and
    // its buttons are hidden.
    page->click(QStringLiteral("btn_cata_13"));
    QCOMPARE(page->var(QStringLiteral("CurCataID")).toString(), QStringLiteral("13"));
    QVERIFY(page->visible(QStringLiteral("div_Catagory_13")));
    QVERIFY(page->visible(QStringLiteral("btns_Catagory_13")));
    QVERIFY(page->visible(QStringLiteral("Div_Question_13_1004")));
    QVERIFY(!page->visible(QStringLiteral("div_Catagory_12")));
    QVERIFY(!page->visible(QStringLiteral("btns_Catagory_12")));
    QVERIFY(page->hasClass(QStringLiteral("btn_cata_13"), QStringLiteral("is-current")));
    QVERIFY(!page->hasClass(QStringLiteral("btn_cata_12"), QStringLiteral("is-current")));

    // The program's own call does the same.
    WBRunScript(page->view(), QStringLiteral("ChangeCatagoryDiv(\"14\")"));
    QVERIFY(page->visible(QStringLiteral("div_Catagory_14")));
    QVERIFY(!page->visible(QStringLiteral("div_Catagory_13")));
    QCOMPARE(page->var(QStringLiteral("CurCataID")).toString(), QStringLiteral("14"));
}

void QuestionPageTest::pageWithoutPassageListsAllQuestions()
{
    // A chapter page without passages lists all questions of the block, has no number buttons and
    // no essay area, and keeps the type bar.
    page->show(chapterPage(chapterSets()));
    for (const QString &id : {QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1003")})
        QVERIFY2(page->visible(QStringLiteral("Div_Question_12_") + id), qPrintable(id));
    QVERIFY(!page->visible(QStringLiteral("Question_Button_12_1001")));
    QVERIFY(!page->visible(QStringLiteral("div_Essay")));
    QVERIFY(page->visible(QStringLiteral("btn_cata_13")));
}

void QuestionPageTest::oneTypeChapterHidesTheTypeBarUntilTheNextPage()
{
    // With one set the type bar is hidden. The next page has three sets and must show the bar
    // again rather than keep the earlier hiding.
    page->show(chapterPage({vocabularySet()}));
    QVERIFY(!page->visible(QStringLiteral("div_CatagoryType")));
    apply(page->view(), chapterPage(chapterSets()));
    QVERIFY(page->visible(QStringLiteral("div_CatagoryType")));
    QVERIFY(page->visible(QStringLiteral("btn_cata_12")));
}

void QuestionPageTest::lectureTextsGetTabs()
{
    // The lecture texts give the Question, Essay and Trans tabs. The question content shows first
    // and the essay area stays hidden.
    page->show(lecture());
    QVERIFY(page->visible(QStringLiteral("Question")));
    QVERIFY(page->visible(QStringLiteral("Essay")));
    QVERIFY(page->visible(QStringLiteral("Trans")));
    QVERIFY(page->visible(QStringLiteral("div_CatagoryType_Content")));
    QVERIFY(!page->visible(QStringLiteral("div_Essay")));

    // The Essay tab hides both the question content and the type bar. Returning to Question, here
    // through the program's own call, brings both back.
    page->click(QStringLiteral("Essay"));
    QVERIFY(page->visible(QStringLiteral("div_Essay")));
    QVERIFY(!page->visible(QStringLiteral("div_CatagoryType_Content")));
    QVERIFY(!page->visible(QStringLiteral("div_CatagoryType")));
    WBRunScript(page->view(), QStringLiteral("CallButtomClickByID(\"Notes\")"));
    QVERIFY(page->visible(QStringLiteral("div_Notes")));
    WBRunScript(page->view(), QStringLiteral("CallButtomClickByID(\"Question\")"));
    QVERIFY(page->visible(QStringLiteral("div_CatagoryType_Content")));
    QVERIFY(page->visible(QStringLiteral("btn_cata_12")));

    // A chapter page has no lecture texts, so no tabs.
    page->show(chapterPage(chapterSets()));
    QVERIFY(!page->visible(QStringLiteral("Question")));
    QVERIFY(!page->visible(QStringLiteral("Essay")));
}

void QuestionPageTest::correctAnswersShowAndHide()
{
    page->show(chapterPage(chapterSets()));
    QVERIFY(!page->visible(QStringLiteral("Question_Ans_12_1001")));
    // ShowAllTureAnswser(1) applies to every block. The loop switches to each block in turn, using
    // the first two characters of the suffix (for example "12_1001" gives 12), to see its answer.
    WBRunScript(page->view(), QStringLiteral("ShowAllTureAnswser(1)"));
    for (const QString &suffix : {QStringLiteral("12_1001"), QStringLiteral("13_1005"), QStringLiteral("14_1007")}) {
        page->click(QStringLiteral("btn_cata_") + suffix.left(2));
        QVERIFY2(page->visible(QStringLiteral("Question_Ans_") + suffix), qPrintable(suffix));
    }
    WBRunScript(page->view(), QStringLiteral("ShowAllTureAnswser(0)"));
    QVERIFY(!page->visible(QStringLiteral("Question_Ans_14_1007")));
}

void QuestionPageTest::fontSizeStepsTheQuestionText()
{
    page->show(chapterPage(chapterSets()));
    const auto size = [this] {
        // The computed font size of the first question's text, in pixels.
        return page->js(QStringLiteral("parseFloat(getComputedStyle(document.getElementById('Question_12_1001')).fontSize)"))
            .toDouble();
    };
    const double start = size();
    // Each SetFontSize step moves the size by one notch. Twenty more steps down stop at a floor of
    // at least 12 pixels.
    QVERIFY(start >= 14);
    WBRunScript(page->view(), QStringLiteral("SetFontSize(1)"));
    const double bigger = size();
    QVERIFY(bigger > start);
    WBRunScript(page->view(), QStringLiteral("SetFontSize(-1)"));
    WBRunScript(page->view(), QStringLiteral("SetFontSize(-1)"));
    QVERIFY(size() < start);
    for (int i = 0; i < 20; ++i)
        WBRunScript(page->view(), QStringLiteral("SetFontSize(-1)"));
    QVERIFY(size() >= 12);
}

void QuestionPageTest::markingProducesTheResultLists_data()
{
    QTest::addColumn<QString>("pageName");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("markResult");
    QTest::addColumn<QString>("rightList");
    QTest::addColumn<QString>("wrongList");

    // 1001 wrong, 1002 right, 1003 blank. 1004 is a subset of ABD, so wrong. 1005 has the right
    // letters in another order. 1006 uses full-width letters, blanks and 。. 1007 differs in case
    // and inner blanks. The last three are expected to count as right.
    const QStringList mixed = {QStringLiteral("r 12 1001 B"), QStringLiteral("r 12 1002 B"), QStringLiteral("c 13 1004 AB"),
                               QStringLiteral("c 13 1005 CA"), QStringLiteral("t 14 1006   ＨＹＰＥＲＴＥＮＳＩＯＮ。 "),
                               QStringLiteral("t 14 1007 myocardial   INFARCTION")};

    // Each MarkResult entry is name:total:right. Each list entry is sub-category:comma-joined ids,
    // or -1 when no question of that sub-category falls in the list.
    QTest::newRow("all right")
        << QStringLiteral("chapter")
        << QStringList{QStringLiteral("r 12 1001 A"), QStringLiteral("r 12 1002 B"), QStringLiteral("r 12 1003 C"),
                       QStringLiteral("c 13 1004 ABD"), QStringLiteral("c 13 1005 AC"),
                       QStringLiteral("t 14 1006 hypertension"), QStringLiteral("t 14 1007 Myocardial infarction.")}
        << QStringLiteral("词汇选择:3:3|多项选择:2:2|填空题:2:2|")
        << QStringLiteral("101:1001,1002,1003|102:1004,1005|103:1006,1007|")
        << QStringLiteral("101:-1|102:-1|103:-1|");
    // Blank 1003 is in neither list, yet block 12 still counts 3 questions: one right (1002) and
    // one wrong (1001).
    QTest::newRow("wrong, unanswered, order-free choices, fair text")
        << QStringLiteral("chapter") << mixed
        << QStringLiteral("词汇选择:3:1|多项选择:2:1|填空题:2:2|")
        << QStringLiteral("101:1002|102:1005|103:1006,1007|")
        << QStringLiteral("101:1001|102:1004|103:-1|");
    // ABCD holds every right letter plus C and is wrong. 1007's doubled blank and Chinese full
    // stop still match. Block 12 is unanswered and lists -1 in both lists.
    QTest::newRow("superset of choices and a different word are wrong")
        << QStringLiteral("chapter")
        << QStringList{QStringLiteral("c 13 1004 ABCD"), QStringLiteral("t 14 1006 hypotension"),
                       QStringLiteral("t 14 1007 Myocardial  infarction。")}
        << QStringLiteral("词汇选择:3:0|多项选择:2:0|填空题:2:1|")
        << QStringLiteral("101:-1|102:-1|103:1007|")
        << QStringLiteral("101:-1|102:1004|103:1006|");
    // Totals are listed even when nothing was answered.
    QTest::newRow("nothing answered")
        << QStringLiteral("chapter") << QStringList()
        << QStringLiteral("词汇选择:3:0|多项选择:2:0|填空题:2:0|")
        << QStringLiteral("101:-1|102:-1|103:-1|")
        << QStringLiteral("101:-1|102:-1|103:-1|");
    // 2001 and 2003 are right, and 2002 (C for B) is wrong, so 阅读理解 has 2 of 3 right.
    QTest::newRow("passage container: each passage under its sub-category")
        << QStringLiteral("review-passages")
        << QStringList{QStringLiteral("r 20 2001 A"), QStringLiteral("r 20 2002 C"), QStringLiteral("r 20 2003 C")}
        << QStringLiteral("阅读理解:3:2|") << QStringLiteral("201:2001|202:2003|") << QStringLiteral("201:2002|202:-1|");
    QTest::newRow("container with plain questions: those under -1")
        << QStringLiteral("review-mixed")
        << QStringList{QStringLiteral("r 21 3001 A"), QStringLiteral("r 21 3002 A"), QStringLiteral("r 21 3003 D")}
        << QStringLiteral("完形填空:3:2|") << QStringLiteral("-1:3001|302:3003|") << QStringLiteral("-1:3002|302:-1|");
    QTest::newRow("several sub-categories in one block, type name cleaned")
        << QStringLiteral("review-plain")
        << QStringList{QStringLiteral("r 22 4001 A"), QStringLiteral("r 22 4003 A")}
        << QStringLiteral("词汇选择:3:1|") << QStringLiteral("-1:4001|") << QStringLiteral("-1:4003|");
    // Both sets add to the one 词汇选择 entry, which has 4 questions, while each keeps its own
    // sub-category list.
    QTest::newRow("two sets of one type")
        << QStringLiteral("same-type-twice")
        << QStringList{QStringLiteral("r 12 1001 A"), QStringLiteral("r 12 1008 D")}
        << QStringLiteral("词汇选择:4:2|") << QStringLiteral("101:1001|104:1008|") << QStringLiteral("101:-1|104:-1|");
    // Same answers as the mixed row, and the same results are expected: nothing in the question
    // texts alters the lists, totals or sub-categories.
    QTest::newRow("hostile question texts change nothing")
        << QStringLiteral("hostile") << mixed
        << QStringLiteral("词汇选择:3:1|多项选择:2:1|填空题:2:2|")
        << QStringLiteral("101:1002|102:1005|103:1006,1007|")
        << QStringLiteral("101:1001|102:1004|103:-1|");
}

void QuestionPageTest::markingProducesTheResultLists()
{
    QFETCH(QString, pageName);
    QFETCH(QStringList, answers);
    QFETCH(QString, markResult);
    QFETCH(QString, rightList);
    QFETCH(QString, wrongList);

    page->show(pageNamed(pageName));
    for (const QString &a : answers)
        page->answer(a);
    // The call itself must succeed before the variables are read. IsMarked becomes 1 once marking
    // has run.
    QVERIFY(WBRunScript(page->view(), QStringLiteral("MarkingExamination()")));
    QCOMPARE(page->var(QStringLiteral("MarkResult")).toString(), markResult);
    QCOMPARE(page->var(QStringLiteral("RigthList")).toString(), rightList);
    QCOMPARE(page->var(QStringLiteral("WrongList")).toString(), wrongList);
    QCOMPARE(page->var(QStringLiteral("IsMarked")).toInt(), 1);
}

void QuestionPageTest::markingShowsOutcomesOnQuestionsAndButtons()
{
    page->show(lecture());
    page->answer(QStringLiteral("r 12 1001 A"));
    page->answer(QStringLiteral("r 12 1002 D"));
    WBRunScript(page->view(), QStringLiteral("MarkingExamination()"));

    // Per question: the expected value of its IsTrue field and the state class it and its number
    // button get.
    struct Expect { const char *suffix; const char *flag; const char *state; };
    // 1003 was never answered. Its flag is "0", like a wrong answer, but its class says skipped.
    for (const Expect &e : {Expect{"12_1001", "1", "right"}, Expect{"12_1002", "0", "wrong"},
                            Expect{"12_1003", "0", "skipped"}}) {
        const QString s = QString::fromLatin1(e.suffix);
        const QString state = QString::fromLatin1(e.state);
        QCOMPARE(page->value(QStringLiteral("Question_Ans_IsTrue_") + s), QString::fromLatin1(e.flag));
        QVERIFY2(page->hasClass(QStringLiteral("Div_Question_") + s, QStringLiteral("q-") + state), e.suffix);
        QVERIFY2(page->hasClass(QStringLiteral("Question_Button_") + s, QStringLiteral("is-") + state), e.suffix);
    }
    // The number picture stays; the state lies over it.
    QVERIFY(page->js(QStringLiteral("document.getElementById('Question_Button_12_1001').style.backgroundImage"))
                .contains(QLatin1String("W_1.jpg")));
    // Answers can no longer change once marked.
    QVERIFY(page->js(QStringLiteral("document.getElementById('Question_Radio_12_1002_B').disabled")) == QLatin1String("true"));
}

void QuestionPageTest::textAnswersAreComparedFairly_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("right");

    // Case, outer and repeated inner blanks, a trailing full stop of either kind, full-width
    // letters, punctuation and brackets, and the ideographic space are all made equal before
    // comparison.
    QTest::newRow("same") << QStringLiteral("hypertension") << QStringLiteral("hypertension") << true;
    QTest::newRow("case") << QStringLiteral("HyperTension") << QStringLiteral("hypertension") << true;
    QTest::newRow("outer blanks") << QStringLiteral("  hypertension \t") << QStringLiteral("hypertension") << true;
    QTest::newRow("inner blanks") << QStringLiteral("myocardial    infarction") << QStringLiteral("myocardial infarction") << true;
    QTest::newRow("trailing full stop") << QStringLiteral("Myocardial infarction") << QStringLiteral("Myocardial infarction.") << true;
    QTest::newRow("Chinese full stop") << QStringLiteral("myocardial infarction。") << QStringLiteral("myocardial infarction") << true;
    QTest::newRow("full-width letters") << QStringLiteral("ＡＩＤＳ") << QStringLiteral("AIDS") << true;
    QTest::newRow("full-width comma and space") << QStringLiteral("fever，cough") << QStringLiteral("fever, cough") << true;
    QTest::newRow("full-width brackets") << QStringLiteral("（BP）") << QStringLiteral("(BP)") << true;
    QTest::newRow("ideographic space") << QStringLiteral("blood\u3000pressure") << QStringLiteral("blood pressure") << true;
    QTest::newRow("space before comma") << QStringLiteral("fever , cough") << QStringLiteral("fever, cough") << true;
    QTest::newRow("other word") << QStringLiteral("hypotension") << QStringLiteral("hypertension") << false;
    QTest::newRow("missing word") << QStringLiteral("myocardial") << QStringLiteral("myocardial infarction") << false;
    // Blanks are collapsed but not removed, so words run together do not match.
    QTest::newRow("joined words") << QStringLiteral("bloodpressure") << QStringLiteral("blood pressure") << false;
    // No answer is never right. An answer reduced to nothing by normalization does not match an
    // empty expected answer either.
    QTest::newRow("empty") << QString() << QStringLiteral("hypertension") << false;
    QTest::newRow("only a full stop") << QStringLiteral(".") << QString() << false;
}

void QuestionPageTest::textAnswersAreComparedFairly()
{
    QFETCH(QString, given);
    QFETCH(QString, expected);
    QFETCH(bool, right);

    // Through the page's own marking: one text question with that answer.
    QuestionSet set{QStringLiteral("14"), QStringLiteral("填空题"), QStringLiteral("103"), QStringLiteral("3"), QString(),
                    {Question{QStringLiteral("1006"), QStringLiteral("Term?"), {}, expected, QString()}}};
    page->show(chapterPage({set}));
    page->answer(QStringLiteral("t 14 1006 ") + given);
    WBRunScript(page->view(), QStringLiteral("MarkingExamination()"));
    QCOMPARE(page->value(QStringLiteral("Question_Ans_IsTrue_14_1006")), right ? QStringLiteral("1") : QStringLiteral("0"));
}

void QuestionPageTest::redoClearsAnswersAndMarks()
{
    page->show(chapterPage(chapterSets()));
    for (const QString &a : {QStringLiteral("r 12 1001 A"), QStringLiteral("c 13 1004 AB"), QStringLiteral("t 14 1006 x")})
        page->answer(a);
    WBRunScript(page->view(), QStringLiteral("MarkingExamination()"));
    WBRunScript(page->view(), QStringLiteral("RedoExamation()"));

    // RedoExamation resets both flags and, for every question, clears the recorded answer, the
    // IsTrue field, the state classes, the ticked inputs and the typed text.
    QCOMPARE(page->var(QStringLiteral("IsAnswered")).toInt(), 0);
    QCOMPARE(page->var(QStringLiteral("IsMarked")).toInt(), 0);
    for (const QString &s : {QStringLiteral("12_1001"), QStringLiteral("13_1004"), QStringLiteral("14_1006")}) {
        QCOMPARE(page->value(QStringLiteral("Question_Your_Ans_") + s), QString());
        QCOMPARE(page->value(QStringLiteral("Question_Ans_IsTrue_") + s), QString());
        for (const QString &c : {QStringLiteral("q-answered"), QStringLiteral("q-right"), QStringLiteral("q-wrong")})
            QVERIFY(!page->hasClass(QStringLiteral("Div_Question_") + s, c));
    }
    QCOMPARE(page->js(QStringLiteral("document.getElementById('Question_Radio_12_1001_A').checked")), QStringLiteral("false"));
    QCOMPARE(page->js(QStringLiteral("document.getElementById('Question_CheckBox_13_1004_B').checked")), QStringLiteral("false"));
    QCOMPARE(page->value(QStringLiteral("Question_Text_14_1006")), QString());
    QVERIFY(!page->hasClass(QStringLiteral("Question_Button_12_1001"), QStringLiteral("is-right")));

    // The page can be answered and marked again.
    page->answer(QStringLiteral("r 12 1002 B"));
    // Answering again sets IsAnswered once more. A second marking sees only the new answer, so
    // 1002 is right and 1001 is not.
    QCOMPARE(page->var(QStringLiteral("IsAnswered")).toInt(), 1);
    WBRunScript(page->view(), QStringLiteral("MarkingExamination()"));
    QCOMPARE(page->var(QStringLiteral("RigthList")).toString(), QStringLiteral("101:1002|102:-1|103:-1|"));
}

void QuestionPageTest::errorReportFindsTheQuestion_data()
{
    QTest::addColumn<QString>("pageName");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("need");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("medicalId");

    // need is NeedQuestionNo, count is CurrCataQuestionNums, and number is passed to
    // GetCurrMedicalID. On a one-at-a-time page -1 yields the question on screen, here 1002 after
    // one Next.
    QTest::newRow("one at a time: the question shown") << QStringLiteral("lecture")
        << QStringList{QStringLiteral("Question_Next_12")} << QStringLiteral("0") << 3 << -1 << QStringLiteral("1002");
    // On a listed page the number counts from 1, so 2 gives 1002.
    QTest::newRow("list: by number") << QStringLiteral("chapter") << QStringList()
        << QStringLiteral("1") << 3 << 2 << QStringLiteral("1002");
    // -1 on a listed page gives the question last answered, here 1003 after clicking its radio.
    QTest::newRow("list: the question last worked on") << QStringLiteral("chapter")
        << QStringList{QStringLiteral("Question_Radio_12_1003_A")} << QStringLiteral("1") << 3 << -1 << QStringLiteral("1003");
    // 0 gives the block's first question.
    QTest::newRow("list: 0 from a closed chooser") << QStringLiteral("chapter") << QStringList()
        << QStringLiteral("1") << 3 << 0 << QStringLiteral("1001");
    // The count and number follow the current block: block 14 has 2 questions and number 2 is
    // 1007.
    QTest::newRow("other block") << QStringLiteral("chapter") << QStringList{QStringLiteral("btn_cata_14")}
        << QStringLiteral("1") << 2 << 2 << QStringLiteral("1007");
    // Without passages the count spans both sub-categories of block 22, so number 3 is 4003 from
    // the second row.
    QTest::newRow("several sub-categories, list") << QStringLiteral("review-plain") << QStringList()
        << QStringLiteral("1") << 3 << 3 << QStringLiteral("4003");
    // On a passage page the count is that passage's questions only, 2 for 201, and -1 gives the
    // one on screen.
    QTest::newRow("passage: its own questions") << QStringLiteral("review-passages")
        << QStringList{QStringLiteral("Question_Next_20_201")} << QStringLiteral("0") << 2 << -1 << QStringLiteral("2002");
}

void QuestionPageTest::errorReportFindsTheQuestion()
{
    QFETCH(QString, pageName);
    QFETCH(QStringList, clicks);
    QFETCH(QString, need);
    QFETCH(int, count);
    QFETCH(int, number);
    QFETCH(QString, medicalId);

    page->show(pageName == QLatin1String("lecture") ? lecture() : pageNamed(pageName));
    for (const QString &id : clicks)
        page->click(id);
    WBRunScript(page->view(), QStringLiteral("IsNeedQuestionNo()"));
    QCOMPARE(page->var(QStringLiteral("NeedQuestionNo")).toString(), need);
    WBRunScript(page->view(), QStringLiteral("GetQuestionNums()"));
    QCOMPARE(page->var(QStringLiteral("CurrCataQuestionNums")).toInt(), count);
    WBRunScript(page->view(), QStringLiteral("GetCurrMedicalID(%1)").arg(number));
    QCOMPARE(page->var(QStringLiteral("CurrMedicalID")).toString(), medicalId);
}

void QuestionPageTest::reviewPassageChooserSwitchesPassage()
{
    page->show(reviewWithPassages());
    QVERIFY(page->visible(QStringLiteral("div_Essay")));
    QVERIFY(page->visible(QStringLiteral("div_Essays_20_201")));
    QVERIFY(!page->visible(QStringLiteral("div_Essays_20_202")));
    QVERIFY(page->visible(QStringLiteral("Div_Question_20_2001")));
    QVERIFY(page->visible(QStringLiteral("ComBox_Select_20")));

    // A change event on the chooser swaps the passage, its questions and its own button row,
    // btns_Catagory_20_202.
    page->js(QStringLiteral("(function(s){s.value='202';s.dispatchEvent(new Event('change'));})"
                            "(document.getElementById('ComBox_Select_20'))"));
    QVERIFY(page->visible(QStringLiteral("div_Essays_20_202")));
    QVERIFY(!page->visible(QStringLiteral("div_Essays_20_201")));
    QVERIFY(page->visible(QStringLiteral("Div_Question_20_2003")));
    QVERIFY(!page->visible(QStringLiteral("Div_Question_20_2001")));
    QVERIFY(page->visible(QStringLiteral("btns_Catagory_20_202")));
    QVERIFY(!page->visible(QStringLiteral("btns_Catagory_20_201")));
}


void QuestionPageTest::searchResultIsBroughtIntoView_data()
{
    QTest::addColumn<QString>("pageName");
    QTest::addColumn<QString>("id");
    // An empty element means the search must find nothing and set FoundQuestion to 0.
    QTest::addColumn<QString>("element"); // empty: not on the page
    QTest::newRow("later question of the first block") << "chapter" << "1003" << "Div_Question_12_1003";
    QTest::newRow("question of another block") << "chapter" << "1007" << "Div_Question_14_1007";
    QTest::newRow("question of the second passage") << "review-passages" << "2003" << "Div_Question_20_2003";
    QTest::newRow("lecture exercise behind the essay tab") << "lecture" << "1002" << "Div_Question_12_1002";
    QTest::newRow("not on the page") << "chapter" << "999999" << "";
    // The id must match a question id exactly: text that is not a plain number, or only the tail
    // of an id such as "003" from 1003, finds nothing.
    QTest::newRow("not a number") << "chapter" << "1003) || alert(1" << "";
    QTest::newRow("an id's tail only") << "chapter" << "003" << "";
}

void QuestionPageTest::searchResultIsBroughtIntoView()
{
    QFETCH(QString, pageName);
    QFETCH(QString, id);
    QFETCH(QString, element);
    page->show(pageName == QLatin1String("lecture") ? lecture() : pageNamed(pageName));
    // JSON-encodes the id as a one-element array, then strips the brackets to leave a quoted,
    // escaped string argument. For example, 1003 gives ["1003"] and then "1003".
    page->js(QStringLiteral("ShowFoundQuestion(%1)").arg(QString::fromUtf8(QJsonDocument(QJsonArray{id}).toJson(QJsonDocument::Compact)).mid(1).chopped(1)));
    QCOMPARE(page->var(QStringLiteral("FoundQuestion")).toInt(), element.isEmpty() ? 0 : 1);
    if (element.isEmpty())
        return;
    QVERIFY(page->visible(element));
    QVERIFY(page->hasClass(element, QStringLiteral("found-flash")));
    // Within the visible part of its scrolling pane.
    const QString inView = page->js(QStringLiteral(
        "(function(){var e=document.getElementById('%1').getBoundingClientRect();"
        "return e.bottom>0&&e.top<window.innerHeight;})()").arg(element));
    QCOMPARE(inView, QStringLiteral("true"));
    // The mark goes after a moment.
    QTRY_VERIFY_WITH_TIMEOUT(!page->hasClass(element, QStringLiteral("found-flash")), 10000);
}

QTEST_MAIN(QuestionPageTest)
#include "tst_question_page.moc"
