// The vocabulary module on a real encrypted bank, in the real main window and
// web engine: vocabulary groups, letters and pages of 24 words, the meaning quiz,
// show-answers and marking.

#include "GuiTestSupport.h"
#include "app/ModuleFrames.h"
#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/gui/HtmlView.h"
#include "modules/WordPracticeFrm.h"
#include "modules/widgets/LetterLabel.h"
#include "shell/MainFrm.h"
#include "shell/widgets/GroupBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEnterEvent>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using GuiTest::elementValue;
using GuiTest::js;
using GuiTest::markAndReadScore;
using GuiTest::ModuleSession;
using GuiTest::pageHas;
using GuiTest::TestProgram;
using GuiTest::waitFor;

namespace {

void insertWords(TestProgram &program, int firstId, int count, QChar initial, int group)
{
    for (int i = 0; i < count; ++i) {
        const int id = firstId + i;
        program.exec(QStringLiteral("insert into Words values (?,?,?,?,?,?,?)"),
                     {id, QString(initial) + QStringLiteral("word%1").arg(i + 1, 2, 10, QLatin1Char('0')), QStringLiteral("释义%1").arg(id),
                      QStringLiteral("同义%1").arg(id), QStringLiteral("Example %1.").arg(id), QStringLiteral("例句%1。").arg(id), group});
    }
}

// The vocabulary module as the only module, with two groups:
//   51: "b" words 1-49, "c" words 50-97, "a" words 98-100;
//   52: "a" words 101-105, "c" words 106-107.
// Words 98 and 99 share their ids with questions that have a practice history.
void fillWordBank(TestProgram &program)
{
    program.exec(QStringLiteral("insert into ParamConfig values (1,5,'词汇测试','ITEM'),(2,12,'','images/LeftMenu/Item_'),(3,14,'',''),(4,15,'',''),(5,16,'',''),(6,17,'','')"));
    program.exec(QStringLiteral("insert into CategoryInfo values (5,0,'5','词汇练习',''),(51,5,'1','核心词汇',''),(52,5,'2','护理词汇','')"));
    insertWords(program, 1, 49, QLatin1Char('b'), 51);
    insertWords(program, 50, 48, QLatin1Char('c'), 51);
    insertWords(program, 98, 3, QLatin1Char('a'), 51);
    insertWords(program, 101, 5, QLatin1Char('a'), 52);
    insertWords(program, 106, 2, QLatin1Char('c'), 52);
    program.exec(QStringLiteral("insert into MedicalOPHistory values (98,0,0,0,0,0,0),(99,7,2,0,1,0,2)"));
}

// A bank of two words: no question can get three wrong options.
void fillTinyBank(TestProgram &program)
{
    program.exec(QStringLiteral("insert into ParamConfig values (1,5,'词汇测试','ITEM'),(2,12,'','images/LeftMenu/Item_'),(3,14,'',''),(4,15,'',''),(5,16,'',''),(6,17,'','')"));
    program.exec(QStringLiteral("insert into CategoryInfo values (5,0,'5','词汇练习',''),(51,5,'1','核心词汇','')"));
    insertWords(program, 1, 2, QLatin1Char('a'), 51);
}

QString historyRows()
{
    const auto rows = dmMain->OpenSQL(QStringLiteral("select MedicalID, SubCategory, YD, WD, CD, Ext1, Ext2 from MedicalOPHistory order by MedicalID"));
    QStringList out;
    for (; rows && !rows->eof(); rows->next()) {
        QStringList fields;
        for (const QString &c : {QStringLiteral("MedicalID"), QStringLiteral("SubCategory"), QStringLiteral("YD"), QStringLiteral("WD"),
                                 QStringLiteral("CD"), QStringLiteral("Ext1"), QStringLiteral("Ext2")})
            fields << GetFieldStr(*rows, c);
        out << fields.join(QLatin1Char(','));
    }
    return out.join(QLatin1Char(';'));
}

} // namespace

class WordPracticeTest : public QObject
{
    Q_OBJECT

public:
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void init();
    void cleanup();

    void firstShow_opensTheFirstGroupOnLetterA();
    void fortyNineWords_giveThreePagesOfSixRows();
    void fortyEightWords_giveTwoFullPages();
    void sameLetter_changesNothing_otherLetter_rebuilds();
    void letterWithoutWords_saysSo();
    void groupChange_keepsTheLetter();
    void hoverColours_followTheMouseAndTheSelection();
    void keyboard_choosesLettersAndPages();
    void quiz_offersFourDifferentWordsOfTheWidenedRange();
    void idsWithoutAWord_areNotOffered();
    void showAnswersTicked_nextPageShowsItsAnswers();
    void marking_showsTheScoreAndLeavesTheHistoryAlone();
    void tooFewWords_optionsWithoutAWordSayNone();
    void newPage_startsUnmarked_data();
    void newPage_startsUnmarked();
    void tabFromTheLetters_reachesThePage();

private:
    TfrmWordPractice *frame() const { return WordPracticeFrame(*m_module->mainWindow()); }
    HtmlView *view() const { return frame()->view(); }
    LetterLabel *letter(const QString &l) const { return frame()->letterLabel(l); }
    QComboBox *chooser() const { return frame()->findChild<QComboBox *>(QStringLiteral("cbbWordGroupList")); }
    QString valueLabel(const char *name) const { return frame()->findChild<QLabel *>(QString::fromLatin1(name))->text(); }
    QString html(const QString &id) const
    {
        return js(view(), QStringLiteral("(function(){var e=document.getElementById('%1'); return e ? e.innerHTML : null;})()").arg(id)).toString();
    }
    int count(const QString &selector) const
    {
        return js(view(), QStringLiteral("document.querySelectorAll('%1').length").arg(selector)).toInt();
    }
    bool displayed(const QString &id) const
    {
        return js(view(), QStringLiteral("(function(){var e=document.getElementById('%1'); return !!e && getComputedStyle(e).display!='none';})()")
                              .arg(id))
            .toBool();
    }
    void clickLetter(const QString &l) const { QTest::mouseClick(letter(l), Qt::LeftButton); }
    void choosePage(int page) const { chooser()->setCurrentIndex(page - 1); }
    // The WordIDs of the page's table, in order.
    QStringList tableIds(int page) const;

    std::unique_ptr<ModuleSession> m_module;
};

void WordPracticeTest::init()
{
    const bool tiny = QByteArray(QTest::currentTestFunction()) == "tooFewWords_optionsWithoutAWordSayNone";
    m_module = std::make_unique<ModuleSession>(tiny ? fillTinyBank : fillWordBank);
    QVERIFY(frame());
    QVERIFY(waitFor([this] { return view()->readyState() == HtmlView::Complete; }));
    QVERIFY2(waitFor([this] { return pageHas(view(), QStringLiteral("Word_Table_Group_1")); }), qPrintable(m_module->prompter().texts().join(QLatin1Char('\n'))));
}

void WordPracticeTest::cleanup()
{
    QCOMPARE(m_module->prompter().texts(), QStringList());
    m_module.reset();
}

QStringList WordPracticeTest::tableIds(int page) const
{
    return js(view(), QStringLiteral("Array.from(document.querySelectorAll('#Word_Table_Group_%1 label.wordClass')).map(function(e){return e.id.substring(5);}).join(',')")
                          .arg(page))
        .toString()
        .split(QLatin1Char(','), Qt::SkipEmptyParts);
}

void WordPracticeTest::firstShow_opensTheFirstGroupOnLetterA()
{
    QCOMPARE(frame()->groupBar()->height(), 60);
    QCOMPARE(frame()->findChild<QWidget *>(QStringLiteral("panlLetters"))->height(), 31);
    QCOMPARE(frame()->findChild<QLabel *>(QStringLiteral("lbl13"))->text(), QStringLiteral("Q"));
    QCOMPARE(frame()->CurrentLetter, QStringLiteral("A"));
    QCOMPARE(frame()->SelectedLetterLabel, letter(QStringLiteral("A")));
    QCOMPARE(letter(QStringLiteral("A"))->fontColor(), QColor(Qt::red));
    QCOMPARE(letter(QStringLiteral("B"))->fontColor(), QColor(Qt::black));
    QCOMPARE(frame()->findChild<QLabel *>(QStringLiteral("panlTopTitle"))->text(), QStringLiteral("核心词汇"));
    QCOMPARE(tableIds(1), (QStringList{QStringLiteral("98"), QStringLiteral("99"), QStringLiteral("100")}));
    QCOMPARE(count(QStringLiteral("#Word_Table_Group_1 tr")), 6);
    QCOMPARE(valueLabel("lblTotalWords"), QStringLiteral("3"));
    QCOMPARE(valueLabel("lblTotalGroup"), QStringLiteral("1"));
    QCOMPARE(js(view(), QStringLiteral("CurrChr")).toString(), QStringLiteral("A"));
    QCOMPARE(js(view(), QStringLiteral("CurrGroupID")).toInt(), 1);
    // The first word's notes are open.
    QVERIFY(displayed(QStringLiteral("Word_Notes_98")));
    QVERIFY(!displayed(QStringLiteral("Word_Notes_99")));
    QVERIFY(html(QStringLiteral("Word_Notes_98")).contains(QStringLiteral("释义98")));
}

void WordPracticeTest::fortyNineWords_giveThreePagesOfSixRows()
{
    clickLetter(QStringLiteral("B"));
    QCOMPARE(valueLabel("lblTotalWords"), QStringLiteral("49"));
    QCOMPARE(valueLabel("lblTotalGroup"), QStringLiteral("3"));
    QCOMPARE(chooser()->count(), 3);
    QCOMPARE(chooser()->itemText(2), QStringLiteral("第3组"));
    const int expected[] = {24, 24, 1};
    for (int page = 1; page <= 3; ++page) {
        choosePage(page);
        QCOMPARE(frame()->CurrentGroupNo, page);
        QCOMPARE(valueLabel("lblCurrGroup"), QString::number(page));
        const QString table = QStringLiteral("#Word_Table_Group_%1").arg(page);
        QCOMPARE(count(table + QStringLiteral(" tr")), 6);
        QCOMPARE(count(table + QStringLiteral(" td.wordtd")), 24);
        QCOMPARE(tableIds(page).size(), expected[page - 1]);
        QCOMPARE(tableIds(page).first(), QString::number(1 + (page - 1) * 24));
        QCOMPARE(count(QStringLiteral("input[id^=\"Question_Button_%1_\"]").arg(page)), expected[page - 1]);
        QCOMPARE(elementValue(view(), QStringLiteral("Question_Numbers_%1").arg(page)), tableIds(page).join(QLatin1Char(',')));
        QCOMPARE(elementValue(view(), QStringLiteral("Select_QuestionNo_%1").arg(page)), tableIds(page).first());
    }
    QCOMPARE(count(QStringLiteral("#Word_Table_Group_3 td.wordtd:empty")), 23);
    QCOMPARE(tableIds(3), QStringList{QStringLiteral("49")});
}

void WordPracticeTest::fortyEightWords_giveTwoFullPages()
{
    clickLetter(QStringLiteral("C"));
    QCOMPARE(valueLabel("lblTotalWords"), QStringLiteral("48"));
    QCOMPARE(chooser()->count(), 2);
    for (int page = 1; page <= 2; ++page) {
        choosePage(page);
        const QString table = QStringLiteral("#Word_Table_Group_%1").arg(page);
        QCOMPARE(count(table + QStringLiteral(" tr")), 6);
        QCOMPARE(tableIds(page).size(), 24);
        QCOMPARE(count(table + QStringLiteral(" td.wordtd:empty")), 0);
    }
}

void WordPracticeTest::sameLetter_changesNothing_otherLetter_rebuilds()
{
    js(view(), QStringLiteral("document.getElementById('Word_Table_Group_1').setAttribute('data-probe','kept')"));
    clickLetter(QStringLiteral("A"));
    QCOMPARE(js(view(), QStringLiteral("document.getElementById('Word_Table_Group_1').getAttribute('data-probe')")).toString(),
             QStringLiteral("kept"));
    QCOMPARE(letter(QStringLiteral("A"))->fontColor(), QColor(Qt::red));

    clickLetter(QStringLiteral("C"));
    QCOMPARE(frame()->SelectedLetterLabel, letter(QStringLiteral("C")));
    QCOMPARE(letter(QStringLiteral("A"))->fontColor(), QColor(Qt::black));
    QCOMPARE(letter(QStringLiteral("C"))->fontColor(), QColor(Qt::red));
    QCOMPARE(tableIds(1).first(), QStringLiteral("50"));
    QCOMPARE(js(view(), QStringLiteral("CurrChr")).toString(), QStringLiteral("C"));

    // Back to page 1 of another letter after a later page.
    clickLetter(QStringLiteral("B"));
    choosePage(3);
    clickLetter(QStringLiteral("C"));
    QCOMPARE(chooser()->currentIndex(), 0);
    QCOMPARE(valueLabel("lblCurrGroup"), QStringLiteral("1"));
    QCOMPARE(tableIds(1).first(), QStringLiteral("50"));
    QVERIFY(!pageHas(view(), QStringLiteral("Word_Table_Group_3")));
}

void WordPracticeTest::letterWithoutWords_saysSo()
{
    clickLetter(QStringLiteral("Q"));
    QCOMPARE(valueLabel("lblTotalWords"), QStringLiteral("0"));
    QCOMPARE(valueLabel("lblTotalGroup"), QStringLiteral("0"));
    QCOMPARE(chooser()->count(), 0);
    QCOMPARE(frame()->CurrentGroupNo, 0);
    QCOMPARE(letter(QStringLiteral("Q"))->fontColor(), QColor(Qt::red));
    const QString essay = html(QStringLiteral("div_Essay"));
    QVERIFY2(essay.contains(QStringLiteral("本组没有以 Q 开头的单词")), qPrintable(essay));
    QVERIFY(displayed(QStringLiteral("div_Essay")));
    // Nothing of the previous letter can still be answered or marked.
    QCOMPARE(count(QStringLiteral("div[id^=\"Div_Question_\"]")), 0);
    QCOMPARE(count(QStringLiteral("input.quesno")), 0);
    QCOMPARE(html(QStringLiteral("div_Notes")), QString());

    // And a letter with words brings a page back.
    clickLetter(QStringLiteral("A"));
    QCOMPARE(tableIds(1).size(), 3);
}

void WordPracticeTest::groupChange_keepsTheLetter()
{
    clickLetter(QStringLiteral("C"));
    choosePage(2);
    BarGroup *nursing = frame()->groupBar()->groups().at(1);
    nursing->captionButton()->click();
    QCOMPARE(frame()->CurrentGroup, nursing);
    QCOMPARE(frame()->CurrentLetter, QStringLiteral("C"));
    QCOMPARE(frame()->SelectedLetterLabel, letter(QStringLiteral("C")));
    QCOMPARE(frame()->findChild<QLabel *>(QStringLiteral("panlTopTitle"))->text(), QStringLiteral("护理词汇"));
    QCOMPARE(valueLabel("lblTotalWords"), QStringLiteral("2"));
    QCOMPARE(valueLabel("lblCurrGroup"), QStringLiteral("1"));
    QCOMPARE(tableIds(1), (QStringList{QStringLiteral("106"), QStringLiteral("107")}));
    QCOMPARE(js(view(), QStringLiteral("CurrChr")).toString(), QStringLiteral("C"));
}

void WordPracticeTest::hoverColours_followTheMouseAndTheSelection()
{
    LetterLabel *d = letter(QStringLiteral("D"));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(d, &enter);
    QCOMPARE(d->fontColor(), QColor(Qt::red));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(d, &leave);
    QCOMPARE(d->fontColor(), QColor(Qt::black));
    // The selected letter stays red when the mouse leaves it.
    LetterLabel *a = letter(QStringLiteral("A"));
    QApplication::sendEvent(a, &enter);
    QApplication::sendEvent(a, &leave);
    QCOMPARE(a->fontColor(), QColor(Qt::red));
}

void WordPracticeTest::keyboard_choosesLettersAndPages()
{
    LetterLabel *a = letter(QStringLiteral("A"));
    // The strip is one stop of the Tab chain: the selected letter.
    QCOMPARE(a->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(letter(QStringLiteral("B"))->focusPolicy(), Qt::ClickFocus);
    QWidget *beforeLetters = frame()->findChild<QWidget *>(QStringLiteral("bbtnFontSizeSmall"));
    beforeLetters->setFocus(Qt::TabFocusReason);
    QTest::keyClick(beforeLetters, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), a);

    QTest::keyClick(a, Qt::Key_Right);
    LetterLabel *b = letter(QStringLiteral("B"));
    QCOMPARE(QApplication::focusWidget(), b);
    QCOMPARE(frame()->CurrentLetter, QStringLiteral("A")); // moving does not choose
    QTest::keyClick(b, Qt::Key_Return);
    QCOMPARE(frame()->CurrentLetter, QStringLiteral("B"));
    QCOMPARE(valueLabel("lblTotalWords"), QStringLiteral("49"));

    QTest::keyClick(b, Qt::Key_C);
    QCOMPARE(frame()->CurrentLetter, QStringLiteral("C"));
    QCOMPARE(QApplication::focusWidget(), letter(QStringLiteral("C")));
    QCOMPARE(letter(QStringLiteral("C"))->fontColor(), QColor(Qt::red));
    QCOMPARE(tableIds(1).first(), QStringLiteral("50"));

    // The page chooser: the arrow keys choose the next page.
    chooser()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(chooser(), Qt::Key_Down);
    QCOMPARE(frame()->CurrentGroupNo, 2);
    QVERIFY(waitFor([this] { return pageHas(view(), QStringLiteral("Word_Table_Group_2")); }));
    QCOMPARE(tableIds(2).first(), QStringLiteral("74"));
}

void WordPracticeTest::quiz_offersFourDifferentWordsOfTheWidenedRange()
{
    // Letter A of group 51 spans ids 98..100: widened by 24 below, and above only
    // up to the table's largest id, 107.
    const QString options = QStringLiteral(
        "Array.from(document.querySelectorAll('input[name=\"Question_Radio_1_%1\"]')).map(function(e){return e.parentNode.textContent;}).join('|')");
    QSet<int> offered;
    QList<int> rightAt(4, 0);
    for (int round = 0; round < 25; ++round) {
        for (const QString &id : tableIds(1)) {
            const QStringList texts = js(view(), options.arg(id)).toString().split(QLatin1Char('|'));
            QCOMPARE(texts.size(), 4);
            QSet<int> ids;
            for (int i = 0; i < 4; ++i) {
                const QString text = texts.at(i);
                QVERIFY2(text.startsWith(QStringLiteral("ABCD").mid(i, 1) + QStringLiteral(".释义")), qPrintable(text));
                const int wordId = text.mid(4).toInt();
                QVERIFY2(wordId >= 74 && wordId <= 107, qPrintable(text));
                ids.insert(wordId);
            }
            QCOMPARE(ids.size(), 4);
            QVERIFY(ids.contains(id.toInt()));
            const QString right = elementValue(view(), QStringLiteral("Question_True_Ans_1_%1").arg(id));
            QCOMPARE(texts.at(QStringLiteral("ABCD").indexOf(right)).mid(4), id);
            ++rightAt[QStringLiteral("ABCD").indexOf(right)];
            offered += ids;
        }
        // Another letter and back: the page is drawn again.
        clickLetter(QStringLiteral("B"));
        clickLetter(QStringLiteral("A"));
    }
    // 75 questions: the right answer reached every letter, the wrong ones both ends of the range.
    for (int n : rightAt)
        QVERIFY(n > 0);
    QVERIFY(offered.contains(74) || offered.contains(75));
    QVERIFY(offered.contains(107) || offered.contains(106));
}

void WordPracticeTest::idsWithoutAWord_areNotOffered()
{
    // Ids 74..96 of the candidate range 74..107 lose their words: the options come
    // from the eleven words left, and never read as a missing word.
    QCOMPARE(dmMain->ExecSQL(QStringLiteral("delete from Words where WordID between 74 and 96")), 0);
    const QString options = QStringLiteral(
        "Array.from(document.querySelectorAll('input[name=\"Question_Radio_1_%1\"]')).map(function(e){return e.parentNode.textContent.substring(2);}).join('|')");
    for (int round = 0; round < 10; ++round) {
        clickLetter(QStringLiteral("B"));
        clickLetter(QStringLiteral("A"));
        for (const QString &id : tableIds(1)) {
            const QStringList texts = js(view(), options.arg(id)).toString().split(QLatin1Char('|'));
            QCOMPARE(QSet<QString>(texts.begin(), texts.end()).size(), 4);
            for (const QString &text : texts) {
                const int wordId = text.mid(2).toInt();
                QVERIFY2(text.startsWith(QStringLiteral("释义")) && wordId >= 97 && wordId <= 107, qPrintable(text));
            }
        }
    }
}

void WordPracticeTest::showAnswersTicked_nextPageShowsItsAnswers()
{
    clickLetter(QStringLiteral("B"));
    QVERIFY(!displayed(QStringLiteral("Question_Ans_1_1")));
    frame()->findChild<QCheckBox *>(QStringLiteral("chkbShowAnswer"))->setChecked(true);
    QVERIFY(displayed(QStringLiteral("Question_Ans_1_1")));
    choosePage(2);
    QVERIFY(displayed(QStringLiteral("Question_Ans_2_25")));
    QVERIFY(displayed(QStringLiteral("Question_Ans_2_48")));
    frame()->findChild<QCheckBox *>(QStringLiteral("chkbShowAnswer"))->setChecked(false);
    choosePage(3);
    QVERIFY(!displayed(QStringLiteral("Question_Ans_3_49")));
}

void WordPracticeTest::marking_showsTheScoreAndLeavesTheHistoryAlone()
{
    const QString before = historyRows();
    QVERIFY(before.contains(QStringLiteral("99,7,2,0,1,0,2")));
    const QString right98 = elementValue(view(), QStringLiteral("Question_True_Ans_1_98"));
    const QString right99 = elementValue(view(), QStringLiteral("Question_True_Ans_1_99"));
    const QString wrong99 = QStringLiteral("ABCD").at((QStringLiteral("ABCD").indexOf(right99) + 1) % 4);
    js(view(), QStringLiteral("document.getElementById('Question_Radio_1_98_%1').click()").arg(right98));
    js(view(), QStringLiteral("document.getElementById('Question_Radio_1_99_%1').click()").arg(wrong99));

    const QString score = markAndReadScore(frame());
    QVERIFY2(score.startsWith(QStringLiteral("批阅试卷结果\n")), qPrintable(score));
    QVERIFY2(score.contains(QStringLiteral("<td>词汇选项</td>    <td>3</td>    <td>1</td>")), qPrintable(score));
    QVERIFY(score.contains(QStringLiteral("33.33%")));
    QVERIFY(frame()->Marked);
    QCOMPARE(js(view(), QStringLiteral("RigthList")).toString(), QStringLiteral("0:98|"));
    QCOMPARE(js(view(), QStringLiteral("WrongList")).toString(), QStringLiteral("0:99|"));
    // The quiz is outside the practice history: rows of questions that share the
    // words' ids keep their counts.
    QCOMPARE(historyRows(), before);
}

void WordPracticeTest::tooFewWords_optionsWithoutAWordSayNone()
{
    // Two words in the whole table: each question offers the other word and two
    // options marked as empty, and can still be answered and marked.
    QCOMPARE(tableIds(1), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    for (const QString &id : tableIds(1)) {
        const QString texts = js(view(), QStringLiteral("Array.from(document.querySelectorAll('input[name=\"Question_Radio_1_%1\"]'))"
                                                        ".map(function(e){return e.parentNode.textContent.substring(2);}).sort().join('|')")
                                             .arg(id))
                                  .toString();
        QCOMPARE(texts, QStringLiteral("释义1|释义2|（无）|（无）"));
    }
    const QString right = elementValue(view(), QStringLiteral("Question_True_Ans_1_1"));
    QVERIFY(html(QStringLiteral("Div_Question_1_1")).contains(right + QStringLiteral(".释义1")));
    js(view(), QStringLiteral("document.getElementById('Question_Radio_1_1_%1').click()").arg(right));
    QVERIFY(markAndReadScore(frame()).contains(QStringLiteral("<td>词汇选项</td>    <td>2</td>    <td>1</td>")));
}

void WordPracticeTest::newPage_startsUnmarked_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("learnerTicked"); // 显示答案 ticked by the learner before marking
    for (const QString &change : {QStringLiteral("next page"), QStringLiteral("other letter"), QStringLiteral("other group")}) {
        QTest::newRow(qPrintable(change)) << change << false;
        QTest::newRow(qPrintable(change + QStringLiteral(", answers shown by the learner"))) << change << true;
    }
}

void WordPracticeTest::newPage_startsUnmarked()
{
    QFETCH(QString, change);
    QFETCH(bool, learnerTicked);
    auto *showAnswers = frame()->findChild<QCheckBox *>(QStringLiteral("chkbShowAnswer"));
    auto *mark = frame()->findChild<QPushButton *>(QStringLiteral("bbtnShowMark"));
    clickLetter(QStringLiteral("B"));
    if (learnerTicked)
        showAnswers->setChecked(true);
    js(view(), QStringLiteral("document.getElementById('Question_Radio_1_1_A').click()"));
    QVERIFY(markAndReadScore(frame()).startsWith(QStringLiteral("批阅试卷结果\n")));
    QVERIFY(frame()->Marked);
    QCOMPARE(mark->text(), QStringLiteral("重新答题"));
    QVERIFY(showAnswers->isChecked());

    if (change == QLatin1String("next page")) {
        choosePage(2);
        QVERIFY(waitFor([this] { return pageHas(view(), QStringLiteral("Word_Table_Group_2")); }));
    } else if (change == QLatin1String("other letter")) {
        clickLetter(QStringLiteral("C"));
        QVERIFY(waitFor([this] { return tableIds(1).value(0) == QLatin1String("50"); }));
    } else {
        frame()->groupBar()->open(frame()->groupBar()->groups().at(1));
        QCOMPARE(frame()->CurrentGroup, frame()->groupBar()->groups().at(1));
    }
    QVERIFY(!frame()->Marked);
    QCOMPARE(mark->text(), QStringLiteral("批阅试卷"));
    QCOMPARE(js(view(), QStringLiteral("IsAnswered")).toInt(), 0);
    QCOMPARE(showAnswers->isChecked(), learnerTicked);

    // The untouched page is not marked: nothing was answered on it.
    const QString notMarked = markAndReadScore(frame());
    QVERIFY2(notMarked.contains(QStringLiteral("还没有开始答题，不需要批阅!")), qPrintable(notMarked));
    QVERIFY(!frame()->Marked);
}

void WordPracticeTest::tabFromTheLetters_reachesThePage()
{
    QWidget *pageWidget = view()->focusProxy();
    QVERIFY(pageWidget);
    LetterLabel *a = letter(QStringLiteral("A"));
    a->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), a);
    QTest::keyClick(a, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), pageWidget);
}

QTEST_MAIN(WordPracticeTest)
#include "tst_wordpractice.moc"
