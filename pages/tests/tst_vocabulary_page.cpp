// The vocabulary layout of Template.html: word table, notes and quiz of one
// word at a time, number buttons and previous/next, the page variables the
// vocabulary frame mirrors, and marking the quiz.

#include "core/gui/HtmlBridge.h"
#include "core/gui/HtmlView.h"
#include "PageTestBase.h"

#include <QtTest>

using namespace Fixture;

namespace {

// Six fixture words with ids 7001 to 7006; word i has its right option at index i % 4, and the
// other three options are other words' meanings taken cyclically. For bursa (i = 5, right 1):
// option 0 is meanings[(5+0+1)%6] = 活组织检查, option 1 is 滑囊, option 2 is meanings[2], option 3 is
// meanings[3].
QList<Word> words()
{
    const QStringList names = {QStringLiteral("biopsy"), QStringLiteral("bladder"), QStringLiteral("bronchus"),
                               QStringLiteral("bruise"), QStringLiteral("bulimia"), QStringLiteral("bursa")};
    const QStringList meanings = {QStringLiteral("活组织检查"), QStringLiteral("膀胱"), QStringLiteral("支气管"),
                                  QStringLiteral("瘀伤"), QStringLiteral("贪食症"), QStringLiteral("滑囊")};
    QList<Word> out;
    for (int i = 0; i < names.size(); ++i) {
        Word w{QString::number(7001 + i), names.at(i), meanings.at(i), QStringLiteral("—"),
               QStringLiteral("Example with ") + names.at(i) + QLatin1Char('.'), QStringLiteral("例句。"), {}, i % 4};
        for (int k = 0; k < 4; ++k)
            w.meanings << (k == w.right ? meanings.at(i) : meanings.at((i + k + 1) % meanings.size()));
        out << w;
    }
    return out;
}

} // namespace

class VocabularyPageTest : public QObject
{
    Q_OBJECT

public:
    static void initMain() { PageHarness::initMain(); }

private slots:
    void init();
    void cleanup();

    void pageOpensOnTheFirstWordsNotes();
    void wordsAndNumberButtonsSelectAWord();
    void previousAndNextStopAtTheEnds();
    void hoverMarksTheWord();
    void pageVariablesAreShared();
    void quizIsMarkedOutsideTheHistory();

private:
    // Returns the ids of fixture words whose prefix+id element is visible, so a single-item list
    // proves exactly one notes or quiz panel is showing.
    QStringList shown(const QString &prefix);
    std::unique_ptr<PageHarness> page;
};

void VocabularyPageTest::init()
{
    page = std::make_unique<PageHarness>();
    // Group 2 and letter B are given here; they reappear in element ids such as
    // Question_Button_2_7006 and in the CurrGroupID and CurrChr checks.
    page->show(wordPage(2, QStringLiteral("B"), words()));
}

void VocabularyPageTest::cleanup()
{
    QCOMPARE(page->problems(), QString());
    page.reset();
}

QStringList VocabularyPageTest::shown(const QString &prefix)
{
    QStringList ids;
    for (const Word &w : words())
        if (page->visible(prefix + w.id))
            ids << w.id;
    return ids;
}

void VocabularyPageTest::pageOpensOnTheFirstWordsNotes()
{
    QCOMPARE(shown(QStringLiteral("Word_Notes_")), QStringList{QStringLiteral("7001")});
    QVERIFY(page->hasClass(QStringLiteral("Word_7001"), QStringLiteral("is-selected")));
    QVERIFY(page->hasClass(QStringLiteral("Notes"), QStringLiteral("is-current")));
    QVERIFY(page->visible(QStringLiteral("Word_Table_Group_2")));
    // Six rows, one for each fixture word.
    QCOMPARE(page->js(QStringLiteral("document.querySelectorAll('#Word_Table_Group_2 tr').length")), QStringLiteral("6"));
    QVERIFY(page->visible(QStringLiteral("Question_Button_2_7006")));
    QVERIFY(page->visible(QStringLiteral("Question_Next")));
    QVERIFY(!page->visible(QStringLiteral("div_CatagoryType")));
    QVERIFY(!page->visible(QStringLiteral("Essay")));
    QVERIFY(!page->visible(QStringLiteral("Div_Question_2_7001"))); // quiz is behind its tab
}

void VocabularyPageTest::wordsAndNumberButtonsSelectAWord()
{
    page->click(QStringLiteral("Word_7003"));
    QCOMPARE(shown(QStringLiteral("Word_Notes_")), QStringList{QStringLiteral("7003")});
    QVERIFY(page->hasClass(QStringLiteral("Word_7003"), QStringLiteral("is-selected")));
    QVERIFY(!page->hasClass(QStringLiteral("Word_7001"), QStringLiteral("is-selected")));

    // Switching to the quiz tab keeps the word chosen in the table, 7003.
    page->click(QStringLiteral("Question"));
    QCOMPARE(shown(QStringLiteral("Div_Question_2_")), QStringList{QStringLiteral("7003")});
    // A number button moves the quiz and also moves the selection in the word table.
    page->click(QStringLiteral("Question_Button_2_7005"));
    QCOMPARE(shown(QStringLiteral("Div_Question_2_")), QStringList{QStringLiteral("7005")});
    QVERIFY(page->hasClass(QStringLiteral("Question_Button_2_7005"), QStringLiteral("is-current")));
    QVERIFY(page->hasClass(QStringLiteral("Word_7005"), QStringLiteral("is-selected")));

    // Returning to the notes tab keeps the word picked with the number button.
    WBRunScript(page->view(), QStringLiteral("CallButtomClickByID(\"Notes\")"));
    QCOMPARE(shown(QStringLiteral("Word_Notes_")), QStringList{QStringLiteral("7005")});
}

void VocabularyPageTest::previousAndNextStopAtTheEnds()
{
    // Previous on the first word leaves 7001 showing.
    page->click(QStringLiteral("Question_Last"));
    QCOMPARE(shown(QStringLiteral("Word_Notes_")), QStringList{QStringLiteral("7001")});
    // 7001 to 7006 takes five steps, so the two extra clicks check that Next stops at the last
    // word and is disabled there.
    for (int i = 0; i < 7; ++i)
        page->click(QStringLiteral("Question_Next"));
    QCOMPARE(shown(QStringLiteral("Word_Notes_")), QStringList{QStringLiteral("7006")});
    QCOMPARE(page->js(QStringLiteral("document.getElementById('Question_Next').disabled")), QStringLiteral("true"));
    // Called from script because the Next button is disabled; -1 steps back one word.
    WBRunScript(page->view(), QStringLiteral("ClickWordLastOrNext(-1)"));
    QCOMPARE(shown(QStringLiteral("Word_Notes_")), QStringList{QStringLiteral("7005")});
}

void VocabularyPageTest::hoverMarksTheWord()
{
    // The events are dispatched from script, so the page's mouseover and mouseout handlers alone
    // must add and remove is-hover.
    page->js(QStringLiteral("document.getElementById('Word_7002').dispatchEvent(new MouseEvent('mouseover'))"));
    QVERIFY(page->hasClass(QStringLiteral("Word_7002"), QStringLiteral("is-hover")));
    page->js(QStringLiteral("document.getElementById('Word_7002').dispatchEvent(new MouseEvent('mouseout'))"));
    QVERIFY(!page->hasClass(QStringLiteral("Word_7002"), QStringLiteral("is-hover")));
}

void VocabularyPageTest::pageVariablesAreShared()
{
    // These values come from the wordPage arguments in init.
    QCOMPARE(page->var(QStringLiteral("CurrChr")).toString(), QStringLiteral("B"));
    QCOMPARE(page->var(QStringLiteral("CurrGroupID")).toInt(), 2);
    WBSetScriptVar(page->view(), QStringLiteral("CurrChr"), QStringLiteral("C"));
    // Zero is written so that a falsy group id has to read back as 0.
    WBSetScriptVar(page->view(), QStringLiteral("CurrGroupID"), 0);
    QCOMPARE(page->var(QStringLiteral("CurrChr")).toString(), QStringLiteral("C"));
    QCOMPARE(page->var(QStringLiteral("CurrGroupID")).toInt(), 0);
}

void VocabularyPageTest::quizIsMarkedOutsideTheHistory()
{
    const QList<Word> ws = words();
    // Maps the right option index 0 to 3 onto the answer letters A to D.
    const QString letters = QStringLiteral("ABCD");
    // Word 7001 right, 7002 wrong, the rest unanswered.
    page->answer(QStringLiteral("r 2 7001 ") + letters.at(ws.at(0).right));
    // 7002 has right index 1, so (1+1)%4 = 2 gives C, a wrong answer.
    page->answer(QStringLiteral("r 2 7002 ") + letters.at((ws.at(1).right + 1) % 4));
    QCOMPARE(page->var(QStringLiteral("IsAnswered")).toInt(), 1);
    WBRunScript(page->view(), QStringLiteral("MarkingExamination()"));
    // Sub-category 0: the program leaves the question history alone.
    QCOMPARE(page->var(QStringLiteral("MarkResult")).toString(), QStringLiteral("词汇选项:6:1|"));
    QCOMPARE(page->var(QStringLiteral("RigthList")).toString(), QStringLiteral("0:7001|"));
    QCOMPARE(page->var(QStringLiteral("WrongList")).toString(), QStringLiteral("0:7002|"));
    QVERIFY(page->hasClass(QStringLiteral("Question_Button_2_7001"), QStringLiteral("is-right")));
    QVERIFY(page->hasClass(QStringLiteral("Question_Button_2_7002"), QStringLiteral("is-wrong")));

    WBRunScript(page->view(), QStringLiteral("ShowAllTureAnswser(1)"));
    // Answers only show on the quiz tab, so it is opened before the check.
    page->click(QStringLiteral("Question"));
    QVERIFY(page->visible(QStringLiteral("Question_Ans_2_7001")));
    // Redo must clear the chosen answer and reset IsAnswered to 0.
    WBRunScript(page->view(), QStringLiteral("RedoExamation()"));
    QCOMPARE(page->value(QStringLiteral("Question_Your_Ans_2_7001")), QString());
    QCOMPARE(page->var(QStringLiteral("IsAnswered")).toInt(), 0);
}

QTEST_MAIN(VocabularyPageTest)
#include "tst_vocabulary_page.moc"
