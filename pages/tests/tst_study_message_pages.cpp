// The contract of the three template pages: the element ids, functions and
// variables the program relies on, the study-plan and message pages, and the
// rules every page file keeps (Chinese language tag, UTF-8, no blocking dialogs).

#include "shell/markup/MarkingHistory.h"
#include "core/gui/HtmlBridge.h"
#include "core/gui/HtmlView.h"
#include "PageTestBase.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QtTest>

class TemplatePagesTest : public QObject
{
    Q_OBJECT

public:
    static void initMain() { PageHarness::initMain(); }

private slots:
    void init();
    void cleanup();

    void questionPageOffersEveryNameTheProgramUses();
    void studyPageShowsPlanTextsAsTyped_data();
    void studyPageShowsPlanTextsAsTyped();
    void messagePageShowsNoticesAndScoreTable();
    void pageFilesDeclareChineseAndUseNoBlockingDialogs();

private:
    std::unique_ptr<PageHarness> page;
};

void TemplatePagesTest::init()
{
    page = std::make_unique<PageHarness>();
}

void TemplatePagesTest::cleanup()
{
    // Checked before the harness is destroyed, so a problem the harness recorded while the page
    // ran fails the test that caused it rather than a later one.
    QCOMPARE(page->problems(), QString());
    page.reset();
}

void TemplatePagesTest::questionPageOffersEveryNameTheProgramUses()
{
    // The question page is opened bare, with no questions loaded, so every check below runs on the
    // template alone.
    page->open(QStringLiteral("Template.html"));
    for (const char *id : {"div_CatagoryType", "div_CatagoryType_Content", "div_CatagoryType_btns", "div_Essay", "div_Words",
                           "div_Notes", "div_Trans", "Div_WordGroupSelect", "Question", "Notes"})
        QVERIFY2(page->js(QStringLiteral("!!document.getElementById('%1')").arg(QLatin1String(id))) == QLatin1String("true"), id);
    for (const char *fn : {"ShowAllTureAnswser", "SetFontSize", "MarkingExamination", "RedoExamation", "ChangeCatagoryDiv",
                           "CallButtomClickByID", "ShowElementByID", "ShowEssayAndButtonsDiv", "HideQuestionButtons",
                           "HideQuestionButtonByArr", "ShowContentForSimulationExam", "ShowContentForWordPractice",
                           "DoClickWord", "IsNeedQuestionNo", "GetQuestionNums", "GetCurrMedicalID", "ClickSelectItem",
                           "ClickCheckBoxItem", "OnTextChange", "ClickQuestionNoBtn", "ClickLastOrNext",
                           "MouseOverChangeCatagoryDiv", "MouseOutChangeCatagoryDiv", "SelectCombox", "wordOnMouseOver",
                           "wordOnMouseOut", "ClickWordLastOrNext"})
        QVERIFY2(page->js(QStringLiteral("typeof window['%1']").arg(QLatin1String(fn))) == QLatin1String("function"), fn);
    // Variables are read and written through window[name] by the bridge.
    for (const char *name : {"IsAnswered", "IsMarked", "CurCataID", "MarkResult", "RigthList", "WrongList", "NeedQuestionNo",
                             "CurrCataQuestionNums", "CurrMedicalID", "CurrChr", "CurrGroupID"}) {
        const QString n = QLatin1String(name);
        // isValid requires the variable to exist; writing 7 and reading it back requires the
        // bridge's write to reach the same global the page reads.
        QVERIFY2(page->var(n).isValid(), name);
        WBSetScriptVar(page->view(), n, 7);
        QCOMPARE(page->var(n).toInt(), 7);
    }
    // The functions do no harm on an empty page.
    for (const char *call : {"MarkingExamination()", "RedoExamation()", "ChangeCatagoryDiv(\"\")", "IsNeedQuestionNo()",
                             "GetQuestionNums()", "GetCurrMedicalID(-1)", "DoClickWord(1)", "HideQuestionButtonByArr(\"3,3,7\")",
                             "ShowEssayAndButtonsDiv(1)", "ShowAllTureAnswser(1)"})
        QVERIFY2(WBRunScript(page->view(), QLatin1String(call)), call);
    // The loop above set every variable to 7, so these two checks require the calls just made to
    // leave CurrMedicalID and MarkResult as empty strings.
    QCOMPARE(page->var(QStringLiteral("CurrMedicalID")).toString(), QString());
    QCOMPARE(page->var(QStringLiteral("MarkResult")).toString(), QString());
}

void TemplatePagesTest::studyPageShowsPlanTextsAsTyped_data()
{
    // One row per plan section: the element that receives the text and the heading of the section
    // that contains it.
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("heading");
    QTest::newRow("purpose") << QStringLiteral("purposecontent") << QStringLiteral("学习目的");
    QTest::newRow("hard") << QStringLiteral("hardcontent") << QStringLiteral("重点难点");
    QTest::newRow("content") << QStringLiteral("contentcontent") << QStringLiteral("学习内容");
    QTest::newRow("focus") << QStringLiteral("focuscontent") << QStringLiteral("学习重点");
    QTest::newRow("suggest") << QStringLiteral("suggestcontent") << QStringLiteral("学习建议");
}

void TemplatePagesTest::studyPageShowsPlanTextsAsTyped()
{
    QFETCH(QString, id);
    QFETCH(QString, heading);
    page->open(QStringLiteral("Template_Study.html"));
    // The heading is found through the nearest enclosing section, and endsWith allows other text
    // before the heading itself.
    QCOMPARE(page->js(QStringLiteral("document.getElementById('%1').closest('section').querySelector('h2').textContent")
                          .arg(id))
                 .endsWith(heading),
             true);
    // The text mixes a tag, a newline and leading spaces, so the three checks below separate
    // setting text from setting HTML, an exact read-back and kept whitespace.
    const QString text = QStringLiteral("第一行 <b>not bold</b>\n    第二行，缩进");
    WBSetInnerText(page->view(), id, text);
    // No b element means the tags stayed literal text and were not parsed as markup.
    QCOMPARE(page->js(QStringLiteral("document.getElementById('%1').querySelectorAll('b').length").arg(id)), QStringLiteral("0"));
    QCOMPARE(page->js(QStringLiteral("document.getElementById('%1').innerText").arg(id)), text);
    // pre-wrap is what keeps the newline and the indent of the second line visible.
    QCOMPARE(page->js(QStringLiteral("getComputedStyle(document.getElementById('%1')).whiteSpace").arg(id)),
             QStringLiteral("pre-wrap"));
}

void TemplatePagesTest::messagePageShowsNoticesAndScoreTable()
{
    page->open(QStringLiteral("Template_ShowMessage.html"));
    WBSetInnerHTML(page->view(), QStringLiteral("DIV_Message"), QStringLiteral("还没有开始答题，不需要批阅!"));
    QVERIFY(page->visible(QStringLiteral("DIV_Message")));
    QCOMPARE(page->js(QStringLiteral("document.getElementById('DIV_Message').textContent")),
             QStringLiteral("还没有开始答题，不需要批阅!"));

    // Two entries, each a name and two numbers split by colons, with every entry ended by a bar;
    // the page must show that table as 4 rows holding 6 header cells.
    WBSetInnerHTML(page->view(), QStringLiteral("DIV_Message"), History::BuildScoreTable(QStringLiteral("A:3:2|B:2:2|")));
    QCOMPARE(page->js(QStringLiteral("document.querySelectorAll('#DIV_Message tr').length")), QStringLiteral("4"));
    QCOMPARE(page->js(QStringLiteral("document.querySelectorAll('#DIV_Message th').length")), QStringLiteral("6"));
    // The table fits the message window's width.
    page->view()->resize(504, 235);
    QTRY_VERIFY(page->js(QStringLiteral("document.querySelector('#DIV_Message table').getBoundingClientRect().right"))
                    .toDouble() <= 504);
}

void TemplatePagesTest::pageFilesDeclareChineseAndUseNoBlockingDialogs()
{
    const QString root = TestSupport::sourceDir() + QStringLiteral("/pages/Template");
    // The word boundary stops names such as myalert( from matching while window.alert( still does,
    // and \s* also catches a space before the parenthesis.
    const QRegularExpression dialog(QStringLiteral("\\b(alert|confirm|prompt)\\s*\\("));
    int pages = 0;
    QDirIterator it(root, {QStringLiteral("*.html"), QStringLiteral("*.js"), QStringLiteral("*.css")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString text = TestSupport::readText(file);
        // Applied to every html, js and css file found, not only to the pages.
        QVERIFY2(!dialog.match(text).hasMatch(), qPrintable(file));
        if (file.endsWith(QLatin1String(".html"))) {
            ++pages;
            // Both are literal text matches, so a different attribute order or quoting fails.
            QVERIFY2(text.contains(QLatin1String("<html lang=\"zh-CN\">")), qPrintable(file));
            QVERIFY2(text.contains(QLatin1String("<meta charset=\"utf-8\">")), qPrintable(file));
        }
    }
    // Exactly three HTML pages are expected, so adding or removing a page under pages/Template
    // means changing this count.
    QCOMPARE(pages, 3);
}

QTEST_MAIN(TemplatePagesTest)
#include "tst_study_message_pages.moc"
