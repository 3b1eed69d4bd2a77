// The HTML view bridge against the real web engine, headless: waits, nesting,
// error reporting, element writes, script variables and document loading.

#include "core/GlobaUnit.h"
#include "core/gui/HtmlBridge.h"
#include "core/gui/HtmlView.h"
#include "core/gui/WidgetPrompter.h"
#include "TestSupport.h"
#include "core/VellumError.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QTimer>
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QVBoxLayout>
#include <QtTest>

using TestSupport::ProgramFolder;

namespace {

constexpr int counterAfterBatch = 7;

const QString PageA = QStringLiteral(
    "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><script>var pageName = 'A'; var counter = 0;"
    "</script></head><body><div id=\"DIV_Message\">初始</div><div id=\"other\">other</div></body></html>");

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The statement's value as text; a failure shows up as the text "<failed>".
QString eval(HtmlView *view, const QString &script)
{
    QString result = QStringLiteral("<failed>");
    WBRunScript(view, script, &result);
    return result;
}

// A view inside a window on screen, as the program shows its pages.
struct WindowedView
{
    QWidget window;
    HtmlView *view = new HtmlView(&window);

    WindowedView()
    {
        window.resize(400, 300);
        (new QVBoxLayout(&window))->addWidget(view);
        window.show();
    }
};

QString bodyHtml(HtmlView *view)
{
    return eval(view, QStringLiteral("document.body.innerHTML"));
}

} // namespace

class HtmlBridgeTest : public QObject
{
    Q_OBJECT

public:
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void initTestCase();
    void init() { m_prompter->messages.clear(); }
    void cleanupTestCase();

    void viewNeverShowsContextMenu();
    void viewGoesOnlyWhereTheProgramSendsIt();
    void messageBoxesSpeakChinese();
    void runScriptRightAfterNavigateRunsOnLoadedPage();
    void setInnerHtmlRightAfterNavigateLandsInLoadedPage();
    void runScriptRightAfterLoadHtmlRunsOnNewDocument();
    void loadHtmlWhileTemplateStillLoadingWins();
    void secondLoadHtmlReplacesFirstCompletely();
    void bridgeCallInsideDocumentCompleteHandler();
    void everyCallFromCompletionHandlersIsAnswered();
    void timerFiringDuringWaitMayUseBridge();
    void missingElementShowsOneMessageAndLeavesPage_data();
    void missingElementShowsOneMessageAndLeavesPage();
    void throwingScriptShowsOneMessageAndKeepsResult();
    void batchWritesInOrder_failedWriteReportedAndRestGoIn();
    void runScriptReturnsValueAsText_data();
    void runScriptReturnsValueAsText();
    void setInnerTextShowsMarkupLiterally();
    void emptyTextEmptiesElement();
    void scriptVariablesReadAndWritten();
    void missingScriptVariableRaises();
    void runScriptThenRead_readsWhatTheScriptLeft_missingVariableFails();
    void pageDialogsDoNotBlock();
    void loadHtmlLargeDocumentsAndPictures_data();
    void loadHtmlLargeDocumentsAndPictures();
    void loadHtmlEndsEveryLineWithCrLf();
    void loadHtmlDocumentsAroundEngineLimit_data();
    void loadHtmlDocumentsAroundEngineLimit();

private:
    ProgramFolder *m_folder = nullptr;
    RecordingPrompter *m_prompter = nullptr;
    QString m_pageA;
    QString m_pageB;
};

void HtmlBridgeTest::initTestCase()
{
    m_folder = new ProgramFolder;
    m_prompter = new RecordingPrompter;
    m_pageA = m_folder->path(QStringLiteral("images/Template/a.html"));
    m_pageB = m_folder->path(QStringLiteral("images/Template/b.html"));
    writeFile(m_pageA, PageA.toUtf8());
    // B takes a while to finish: a picture that the page loads itself keeps the
    // load going after the engine accepted the navigation.
    writeFile(m_pageB, QByteArrayLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><script>var pageName = 'B';"
                                         "</script></head><body><div id=\"DIV_Message\">B</div></body></html>"));
    QImage pic(37, 23, QImage::Format_RGB32);
    pic.fill(Qt::darkCyan);
    QDir().mkpath(m_folder->path(QStringLiteral("images/Pic")));
    QVERIFY(pic.save(m_folder->path(QStringLiteral("images/Pic/p.png")), "PNG"));
}

void HtmlBridgeTest::cleanupTestCase()
{
    delete m_prompter;
    delete m_folder;
}

void HtmlBridgeTest::viewNeverShowsContextMenu()
{
    HtmlView view;
    QCOMPARE(view.contextMenuPolicy(), Qt::NoContextMenu);
    QCOMPARE(view.readyState(), int(HtmlView::Uninitialized));
}

void HtmlBridgeTest::viewGoesOnlyWhereTheProgramSendsIt()
{
    QList<QUrl> opened;
    HtmlView::setExternalLinkHandler([&opened](const QUrl &url) { opened << url; });
    HtmlView view;
    view.resize(400, 300);
    view.show();
    QVERIFY(!view.acceptDrops());
    view.Navigate(QUrl::fromLocalFile(m_pageA));
    WBWaitForState(&view, HtmlView::Complete);
    // A web link in bank text opens in the desktop browser; the page stays.
    WBSetInnerHTML(&view, QStringLiteral("DIV_Message"),
                   QStringLiteral("<a id=\"web\" href=\"https://example.org/drug?a=1\">web</a>"
                                  "<a id=\"file\" href=\"b.html\">file</a><a id=\"jump\" href=\"#web\">jump</a>"));
    eval(&view, QStringLiteral("document.getElementById('web').click()"));
    QTRY_COMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/drug?a=1"))});
    // Neither a link to another file nor a script may replace the page; a jump
    // inside the page is no navigation away.
    eval(&view, QStringLiteral("document.getElementById('file').click()"));
    eval(&view, QStringLiteral("document.getElementById('jump').click()"));
    eval(&view, QStringLiteral("location.href = %1").arg(QStringLiteral("'") + QUrl::fromLocalFile(m_pageB).toString() + QStringLiteral("'")));
    QTest::qWait(500);
    QCOMPARE(eval(&view, QStringLiteral("pageName")), QStringLiteral("A"));
    QCOMPARE(view.url().adjusted(QUrl::RemoveFragment), QUrl::fromLocalFile(m_pageA));
    QCOMPARE(view.readyState(), int(HtmlView::Complete));
    // The program itself still goes wherever it wants.
    view.Navigate(QUrl::fromLocalFile(m_pageB));
    QCOMPARE(eval(&view, QStringLiteral("pageName")), QStringLiteral("B"));
    HtmlView::setExternalLinkHandler({});
    QVERIFY(m_prompter->messages.isEmpty());
}

void HtmlBridgeTest::messageBoxesSpeakChinese()
{
    WidgetPrompter prompter;
    QStringList seen;
    bool answeredNo = false;
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        QStringList texts;
        for (QAbstractButton *button : box->buttons())
            texts << button->text();
        texts.sort();
        seen << texts.join(u'/');
        if (QAbstractButton *no = box->button(QMessageBox::No)) {
            answeredNo = true;
            no->click();
        } else {
            box->button(QMessageBox::Ok)->click();
        }
    });
    poll.start();
    prompter.message(QStringLiteral("标题"), QStringLiteral("提示"));
    QVERIFY(!prompter.question(QStringLiteral("标题"), QStringLiteral("是否继续？")));
    QVERIFY(answeredNo);
    QCOMPARE(seen, (QStringList{QStringLiteral("确定"), QStringLiteral("否/是")}));
}

void HtmlBridgeTest::runScriptRightAfterNavigateRunsOnLoadedPage()
{
    HtmlView view;
    view.Navigate(QUrl::fromLocalFile(m_pageA));
    QCOMPARE(view.readyState(), int(HtmlView::Loading));
    QCOMPARE(eval(&view, QStringLiteral("pageName + document.getElementById('DIV_Message').textContent")),
             QStringLiteral("A初始"));
    QCOMPARE(view.readyState(), int(HtmlView::Complete));

    // A second navigation on a complete view: the call waits for the new page.
    view.Navigate(QUrl::fromLocalFile(m_pageB));
    QCOMPARE(eval(&view, QStringLiteral("pageName")), QStringLiteral("B"));
    QVERIFY(m_prompter->messages.isEmpty());
}

void HtmlBridgeTest::setInnerHtmlRightAfterNavigateLandsInLoadedPage()
{
    HtmlView view;
    view.Navigate(QUrl::fromLocalFile(m_pageA));
    WBSetInnerHTML(&view, QStringLiteral("DIV_Message"), QStringLiteral("<b id=\"bold\">粗体</b>"));
    QCOMPARE(eval(&view, QStringLiteral("document.getElementById('bold').textContent")), QStringLiteral("粗体"));
    QCOMPARE(eval(&view, QStringLiteral("pageName")), QStringLiteral("A"));
    QVERIFY(m_prompter->messages.isEmpty());
}

void HtmlBridgeTest::runScriptRightAfterLoadHtmlRunsOnNewDocument()
{
    HtmlView view;
    view.Navigate(QUrl::fromLocalFile(m_pageA));
    WBWaitForState(&view, HtmlView::Complete);
    WBLoadHTML(&view, QStringLiteral("<html><body><p id=\"n\">new</p><script>var pageName='loaded';</script></body></html>"));
    QCOMPARE(eval(&view, QStringLiteral("pageName + document.getElementById('n').textContent")), QStringLiteral("loadednew"));
}

void HtmlBridgeTest::loadHtmlWhileTemplateStillLoadingWins()
{
    // The template navigation is still under way when the document is loaded; the
    // later document must be the one that the following calls see.
    HtmlView view;
    view.Navigate(QUrl::fromLocalFile(m_pageB));
    WBLoadHTML(&view, QStringLiteral("<html><body><p id=\"n\">later</p><script>var pageName='later';</script></body></html>"));
    QCOMPARE(eval(&view, QStringLiteral("pageName")), QStringLiteral("later"));
    // Still the later document once everything has settled.
    QTest::qWait(300);
    QCOMPARE(eval(&view, QStringLiteral("pageName")), QStringLiteral("later"));
}

void HtmlBridgeTest::secondLoadHtmlReplacesFirstCompletely()
{
    HtmlView view;
    WBLoadHTML(&view, QStringLiteral("<html><body><div id=\"first\">1</div><script>var fromFirst = 1;</script></body></html>"));
    WBLoadHTML(&view, QStringLiteral("<html><body><div id=\"second\">2</div></body></html>"));
    QCOMPARE(eval(&view, QStringLiteral("(document.getElementById('first') === null) + ',' + (typeof fromFirst) + ','"
                                        " + document.getElementById('second').textContent")),
             QStringLiteral("true,undefined,2"));
    QTest::qWait(300);
    QCOMPARE(eval(&view, QStringLiteral("document.body.textContent.trim()")), QStringLiteral("2"));
}

void HtmlBridgeTest::bridgeCallInsideDocumentCompleteHandler()
{
    WindowedView shown;
    HtmlView &view = *shown.view;
    int completions = 0;
    QString seenInHandler;
    connect(&view, &HtmlView::documentComplete, this, [&] {
        ++completions;
        WBSetInnerHTML(&view, QStringLiteral("DIV_Message"), QStringLiteral("<i>from handler</i>"));
        WBRunScript(&view, QStringLiteral("counter = counter + 1; pageName"), &seenInHandler);
    });
    view.Navigate(QUrl::fromLocalFile(m_pageA));
    // The outer call waits; the handler's calls run inside that wait.
    QCOMPARE(eval(&view, QStringLiteral("document.getElementById('DIV_Message').innerHTML + counter")),
             QStringLiteral("<i>from handler</i>1"));
    QCOMPARE(seenInHandler, QStringLiteral("A"));
    QCOMPARE(completions, 1);
    QVERIFY2(m_prompter->messages.isEmpty(), qPrintable(m_prompter->texts().join(QLatin1Char('\n'))));
}

// Every page of the program is written from the handler of a finished load, a
// queued call. A wait started there was now and then not woken by the page's
// answer (about 2 calls in 1000) and sat out its whole limit; many loads in a row
// make such a call likely.
void HtmlBridgeTest::everyCallFromCompletionHandlersIsAnswered()
{
    WindowedView shown;
    HtmlView &view = *shown.view;
    constexpr int Loads = 200;
    constexpr int CallsPerLoad = 5;
    int load = 0;
    QStringList wrong;
    connect(&view, &HtmlView::documentComplete, this, [&] {
        for (int call = 1; call <= CallsPerLoad; ++call) {
            QString seen = QStringLiteral("<failed>");
            WBRunScript(&view, QStringLiteral("counter = counter + 1; pageName + counter"), &seen);
            if (seen != QStringLiteral("A%1").arg(call))
                wrong << QStringLiteral("load %1, call %2: %3").arg(load).arg(call).arg(seen);
        }
    });
    for (load = 1; load <= Loads; ++load) {
        WBLoadHTML(&view, PageA);
        WBWaitForState(&view, HtmlView::Complete);
        [&] { QTRY_COMPARE_WITH_TIMEOUT(eval(&view, QStringLiteral("counter")), QString::number(CallsPerLoad), 20000); }();
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    QVERIFY2(m_prompter->messages.isEmpty(), qPrintable(m_prompter->texts().join(QLatin1Char('\n'))));
}

void HtmlBridgeTest::timerFiringDuringWaitMayUseBridge()
{
    HtmlView ready;
    ready.Navigate(QUrl::fromLocalFile(m_pageA));
    WBWaitForState(&ready, HtmlView::Complete);

    HtmlView loading;
    QStringList order;
    QString nestedOther;
    QString nestedSame;
    QTimer::singleShot(0, this, [&] {
        order << QStringLiteral("timer");
        WBRunScript(&ready, QStringLiteral("counter = 41; pageName"), &nestedOther);
        WBRunScript(&loading, QStringLiteral("counter = counter + 10; pageName"), &nestedSame);
        order << QStringLiteral("timer done");
    });
    loading.Navigate(QUrl::fromLocalFile(m_pageA));
    WBSetInnerText(&loading, QStringLiteral("other"), QStringLiteral("outer"));
    order << QStringLiteral("outer done");

    QCOMPARE(nestedOther, QStringLiteral("A"));
    QCOMPARE(nestedSame, QStringLiteral("A"));
    QCOMPARE(order, (QStringList{QStringLiteral("timer"), QStringLiteral("timer done"), QStringLiteral("outer done")}));
    QCOMPARE(eval(&ready, QStringLiteral("counter")), QStringLiteral("41"));
    QCOMPARE(eval(&loading, QStringLiteral("counter + document.getElementById('other').textContent")), QStringLiteral("10outer"));
    QVERIFY(m_prompter->messages.isEmpty());
}

void HtmlBridgeTest::missingElementShowsOneMessageAndLeavesPage_data()
{
    QTest::addColumn<bool>("asText");
    QTest::newRow("WBSetInnerHTML") << false;
    QTest::newRow("WBSetInnerText") << true;
}

void HtmlBridgeTest::missingElementShowsOneMessageAndLeavesPage()
{
    QFETCH(bool, asText);
    GlobaParam.AppTitle = QStringLiteral("医学英语");
    HtmlView view;
    view.Navigate(QUrl::fromLocalFile(m_pageA));
    const QString before = bodyHtml(&view);
    if (asText)
        WBSetInnerText(&view, QStringLiteral("NoSuchElement"), QStringLiteral("x"));
    else
        WBSetInnerHTML(&view, QStringLiteral("NoSuchElement"), QStringLiteral("<b>x</b>"));
    QCOMPARE(m_prompter->messages.size(), 1);
    QCOMPARE(m_prompter->messages.at(0).first, QStringLiteral("医学英语"));
    QVERIFY2(m_prompter->messages.at(0).second.contains(QStringLiteral("NoSuchElement")),
             qPrintable(m_prompter->messages.at(0).second));
    QCOMPARE(bodyHtml(&view), before);
    // The caller goes on and the view still works.
    WBSetInnerHTML(&view, QStringLiteral("other"), QStringLiteral("<u>ok</u>"));
    QCOMPARE(eval(&view, QStringLiteral("document.getElementById('other').innerHTML")), QStringLiteral("<u>ok</u>"));
    QCOMPARE(m_prompter->messages.size(), 1);
    GlobaParam.AppTitle.clear();
}

void HtmlBridgeTest::throwingScriptShowsOneMessageAndKeepsResult()
{
    HtmlView view;
    view.Navigate(QUrl::fromLocalFile(m_pageA));
    WBWaitForState(&view, HtmlView::Complete);

    const struct { QString script; QString inMessage; } cases[] = {
        {QStringLiteral("throw new Error('页面错误')"), QStringLiteral("页面错误")},
        {QStringLiteral("NoSuchFunction(1)"), QStringLiteral("NoSuchFunction")},
        {QStringLiteral("throw 'plain text'"), QStringLiteral("plain text")},
        {QStringLiteral("this is not javascript"), QString()},
    };
    for (const auto &c : cases) {
        m_prompter->messages.clear();
        QString result = QStringLiteral("unchanged");
        QVERIFY(!WBRunScript(&view, c.script, &result));
        QCOMPARE(result, QStringLiteral("unchanged"));
        QCOMPARE(m_prompter->messages.size(), 1);
        QVERIFY2(!m_prompter->messages.at(0).second.isEmpty(), qPrintable(c.script));
        QVERIFY2(m_prompter->messages.at(0).second.contains(c.inMessage), qPrintable(m_prompter->messages.at(0).second));
    }
    // The page is still usable after the errors.
    m_prompter->messages.clear();
    QCOMPARE(eval(&view, QStringLiteral("pageName")), QStringLiteral("A"));
    QVERIFY(m_prompter->messages.isEmpty());
}

void HtmlBridgeTest::batchWritesInOrder_failedWriteReportedAndRestGoIn()
{
    HtmlView view;
    view.Navigate(QUrl::fromLocalFile(m_pageA));
    // Right after Navigate: the batch waits for the page first. A page's
    // reaction to a write runs before the next write, as with single calls.
    WBApplyWrites(&view, {{WBWrite::Script, QStringLiteral(
        "var reacted = ''; new MutationObserver(function () { reacted = document.getElementById('DIV_Message').textContent; })"
        ".observe(document.getElementById('DIV_Message'), {childList: true})"), {}}});
    QVERIFY(m_prompter->messages.isEmpty());
    QStringList seen;
    WBSetObserver([&seen](const QString &kind, const QString &target, const QVariant &) { seen << kind + QLatin1Char(' ') + target; });
    WBApplyWrites(&view, {
        {WBWrite::InnerHtml, QStringLiteral("DIV_Message"), QStringLiteral("<b id=\"b\">粗</b>")},
        {WBWrite::Script, QStringLiteral("counter = document.getElementById('b') ? 10 : -1"), {}},
        {WBWrite::InnerHtml, QStringLiteral("NoSuchElement"), QStringLiteral("x")},
        {WBWrite::Script, QStringLiteral("throw new Error('页面错误')"), {}},
        {WBWrite::Var, QStringLiteral("counter"), QVariant(counterAfterBatch)},
        {WBWrite::Var, QStringLiteral("pageName"), QStringLiteral("名'\"\\")},
        {WBWrite::InnerText, QStringLiteral("other"), QStringLiteral("<i>字</i>")},
        {WBWrite::Script, QStringLiteral("var madeByBatch = counter + 1"), {}},
    });
    WBSetObserver({});

    QCOMPARE(seen.size(), 8);
    QCOMPARE(seen.at(2), QStringLiteral("InnerHtml NoSuchElement"));
    QCOMPARE(m_prompter->messages.size(), 2);
    QVERIFY2(m_prompter->messages.at(0).second.contains(QStringLiteral("NoSuchElement")), qPrintable(m_prompter->messages.at(0).second));
    QVERIFY2(m_prompter->messages.at(1).second.contains(QStringLiteral("页面错误")), qPrintable(m_prompter->messages.at(1).second));
    m_prompter->messages.clear();
    QCOMPARE(eval(&view, QStringLiteral("document.getElementById('DIV_Message').textContent")), QStringLiteral("粗"));
    QCOMPARE(eval(&view, QStringLiteral("typeof counter + counter")), QStringLiteral("number%1").arg(counterAfterBatch));
    QCOMPARE(eval(&view, QStringLiteral("typeof __wbBatch")), QStringLiteral("undefined"));
    QCOMPARE(WBGetScriptVar(&view, QStringLiteral("pageName")).toString(), QStringLiteral("名'\"\\"));
    QCOMPARE(eval(&view, QStringLiteral("document.getElementById('other').textContent")), QStringLiteral("<i>字</i>"));
    // Scripts of a batch run in the page's global scope, after the writes before them.
    QCOMPARE(WBGetScriptVar(&view, QStringLiteral("madeByBatch")).toInt(), counterAfterBatch + 1);
    // The reaction saw the first write before the script after it ran.
    WBApplyWrites(&view, {{WBWrite::InnerHtml, QStringLiteral("DIV_Message"), QStringLiteral("<i id=\"b\">新</i>")},
                          {WBWrite::Script, QStringLiteral("var reactionSeen = reacted"), {}}});
    QCOMPARE(WBGetScriptVar(&view, QStringLiteral("reactionSeen")).toString(), QStringLiteral("新"));
    QVERIFY(m_prompter->messages.isEmpty());
}

void HtmlBridgeTest::runScriptReturnsValueAsText_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("expected");
    QTest::newRow("number") << "1 + 2" << "3";
    QTest::newRow("text") << "'中' + '文'" << "中文";
    QTest::newRow("undefined is empty") << "void 0" << "";
    QTest::newRow("function declared in page scope") << "function twice(x){return 2*x;} twice(21)" << "42";
    QTest::newRow("global assignment persists") << "var kept = 'k'; kept" << "k";
    QTest::newRow("boolean") << "1 < 2" << "true";
}

void HtmlBridgeTest::runScriptReturnsValueAsText()
{
    QFETCH(QString, script);
    QFETCH(QString, expected);
    static HtmlView *view = nullptr;
    if (!view) {
        view = new HtmlView;
        view->Navigate(QUrl::fromLocalFile(m_pageA));
        connect(this, &QObject::destroyed, view, &QObject::deleteLater);
    }
    QCOMPARE(eval(view, script), expected);
    QVERIFY(m_prompter->messages.isEmpty());
    if (QByteArray(QTest::currentDataTag()) == "global assignment persists")
        QCOMPARE(WBGetScriptVar(view, QStringLiteral("kept")).toString(), QStringLiteral("k"));
}

void HtmlBridgeTest::setInnerTextShowsMarkupLiterally()
{
    HtmlView view;
    view.Navigate(QUrl::fromLocalFile(m_pageA));
    const QString markup = QStringLiteral("<b>粗</b> & <script>bad()</script>");
    WBSetInnerText(&view, QStringLiteral("DIV_Message"), markup);
    QCOMPARE(eval(&view, QStringLiteral("document.getElementById('DIV_Message').children.length")), QStringLiteral("0"));
    QCOMPARE(eval(&view, QStringLiteral("document.getElementById('DIV_Message').textContent")), markup);
    QCOMPARE(eval(&view, QStringLiteral("document.getElementById('DIV_Message').innerHTML")),
             QStringLiteral("&lt;b&gt;粗&lt;/b&gt; &amp; &lt;script&gt;bad()&lt;/script&gt;"));

    // The same text as HTML becomes elements.
    WBSetInnerHTML(&view, QStringLiteral("DIV_Message"), markup);
    QCOMPARE(eval(&view, QStringLiteral("document.getElementById('DIV_Message').getElementsByTagName('b').length")),
             QStringLiteral("1"));
    QVERIFY(m_prompter->messages.isEmpty());
}

void HtmlBridgeTest::emptyTextEmptiesElement()
{
    HtmlView view;
    view.Navigate(QUrl::fromLocalFile(m_pageA));
    WBSetInnerHTML(&view, QStringLiteral("DIV_Message"), QString());
    WBSetInnerText(&view, QStringLiteral("other"), QString());
    QCOMPARE(eval(&view, QStringLiteral("document.getElementById('DIV_Message').innerHTML + '|' + "
                                        "document.getElementById('other').innerHTML")),
             QStringLiteral("|"));
}

void HtmlBridgeTest::scriptVariablesReadAndWritten()
{
    HtmlView view;
    view.Navigate(QUrl::fromLocalFile(m_pageA));
    WBWaitForState(&view, HtmlView::Complete);

    QCOMPARE(WBGetScriptVar(&view, QStringLiteral("pageName")).toString(), QStringLiteral("A"));
    QCOMPARE(WBGetScriptVar(&view, QStringLiteral("counter")).toInt(), 0);

    WBSetScriptVar(&view, QStringLiteral("counter"), 7);
    QCOMPARE(eval(&view, QStringLiteral("typeof counter + counter")), QStringLiteral("number7"));
    WBSetScriptVar(&view, QStringLiteral("pageName"), QStringLiteral("名'\"\\\n"));
    QCOMPARE(WBGetScriptVar(&view, QStringLiteral("pageName")).toString(), QStringLiteral("名'\"\\\n"));
    // A result list as a page hands it back.
    WBRunScript(&view, QStringLiteral("var RigthList = '12,13,'; var MarkResult = '2:1:0|'"));
    QCOMPARE(WBGetScriptVar(&view, QStringLiteral("RigthList")).toString(), QStringLiteral("12,13,"));
    QCOMPARE(WBGetScriptVar(&view, QStringLiteral("MarkResult")).toString(), QStringLiteral("2:1:0|"));
    // A variable the program sets first is read back as set.
    WBSetScriptVar(&view, QStringLiteral("newVar"), 3);
    QCOMPARE(WBGetScriptVar(&view, QStringLiteral("newVar")).toInt(), 3);
    QVERIFY(m_prompter->messages.isEmpty());
}

void HtmlBridgeTest::missingScriptVariableRaises()
{
    HtmlView view;
    view.Navigate(QUrl::fromLocalFile(m_pageA));
    WBWaitForState(&view, HtmlView::Complete);
    try {
        WBGetScriptVar(&view, QStringLiteral("noSuchVariable"));
        QFAIL("reading a missing variable returned");
    } catch (const VellumError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("noSuchVariable")), qPrintable(e.message()));
    }
    QVERIFY(m_prompter->messages.isEmpty());
}

void HtmlBridgeTest::runScriptThenRead_readsWhatTheScriptLeft_missingVariableFails()
{
    HtmlView view;
    view.Navigate(QUrl::fromLocalFile(m_pageA));
    QString result;
    QVariantMap values;
    QVERIFY(WBRunScriptThenRead(&view, QStringLiteral("counter = 5; pageName = '乙'; 1"),
                                {QStringLiteral("counter"), QStringLiteral("pageName")}, &result, &values));
    QCOMPARE(result, QStringLiteral("1"));
    QCOMPARE(values.value(QStringLiteral("counter")).toInt(), 5);
    QCOMPARE(values.value(QStringLiteral("pageName")).toString(), QStringLiteral("乙"));
    QVERIFY(m_prompter->messages.isEmpty());

    result = QStringLiteral("unchanged");
    values.clear();
    QVERIFY(!WBRunScriptThenRead(&view, QStringLiteral("counter = 6"), {QStringLiteral("counter"), QStringLiteral("noSuchVariable")},
                                 &result, &values));
    QCOMPARE(result, QStringLiteral("unchanged"));
    QVERIFY(values.isEmpty());
    QCOMPARE(m_prompter->messages.size(), 1);
    QVERIFY(m_prompter->messages.at(0).second.contains(QStringLiteral("noSuchVariable")));
}

void HtmlBridgeTest::pageDialogsDoNotBlock()
{
    HtmlView view;
    WBLoadHTML(&view, QStringLiteral("<html><body><script>alert('on load');</script><p id=\"p\">x</p></body></html>"));
    QCOMPARE(eval(&view, QStringLiteral("alert('警告'); document.getElementById('p').textContent")), QStringLiteral("x"));
    QCOMPARE(eval(&view, QStringLiteral("confirm('sure?')")), QStringLiteral("false"));
    QCOMPARE(eval(&view, QStringLiteral("String(prompt('name?'))")), QStringLiteral("null"));
    QVERIFY(m_prompter->messages.isEmpty());
}

void HtmlBridgeTest::loadHtmlLargeDocumentsAndPictures_data()
{
    QTest::addColumn<int>("padding"); // bytes of filler in the document
    QTest::newRow("small") << 0;
    QTest::newRow("100 KB") << 100 * 1024;
    QTest::newRow("just under 1.5 MB") << 1536 * 1024 - 2048;
    QTest::newRow("just over 1.5 MB") << 1536 * 1024 + 2048;
    QTest::newRow("just under 2 MB") << 2 * 1024 * 1024 - 2048;
    QTest::newRow("3 MB") << 3 * 1024 * 1024;
}

void HtmlBridgeTest::loadHtmlLargeDocumentsAndPictures()
{
    QFETCH(int, padding);
    HtmlView view;
    const QString absolute = QUrl::fromLocalFile(m_folder->path(QStringLiteral("images/Pic/p.png"))).toString();
    QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><p id=\"top\">开始</p>"
                                  "<img id=\"rel\" src=\"images/Pic/p.png\"><img id=\"abs\" src=\"%1\">"
                                  "<div id=\"pad\" style=\"display:none\">").arg(absolute);
    const QString line = QStringLiteral("填充文字 filler text for a large page\n");
    while (html.toUtf8().size() < padding)
        html += line.repeated(1000);
    html += QStringLiteral("</div><p id=\"end\">结束</p></body></html>");

    WBLoadHTML(&view, html);
    QCOMPARE(eval(&view, QStringLiteral("document.getElementById('top').textContent + document.getElementById('end').textContent")),
             QStringLiteral("开始结束"));
    QVERIFY(view.lastLoadSucceeded());
    QCOMPARE(eval(&view, QStringLiteral("document.getElementById('rel').naturalWidth + 'x' + "
                                        "document.getElementById('abs').naturalHeight")),
             QStringLiteral("37x23"));
    QVERIFY(m_prompter->messages.isEmpty());
}

void HtmlBridgeTest::loadHtmlEndsEveryLineWithCrLf()
{
    // The engine's parser folds CR LF back into LF, so the bytes handed to the
    // engine are checked where they are visible: the file a large document goes
    // through.
    HtmlView view;
    const QString filler = QStringLiteral("x").repeated(3 * 1024 * 1024);
    const QString html = QStringLiteral("<html><body>\nline1\r\nline2\rline3\n\n<!--") + filler + QStringLiteral("-->\nlast");
    WBLoadHTML(&view, html);
    QCOMPARE(eval(&view, QStringLiteral("document.body.lastChild.textContent")), QStringLiteral("\nlast\n"));

    QByteArray written;
    QDirIterator it(m_folder->path(), QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.fileName().endsWith(QLatin1String(".html")) && f.open(QIODevice::ReadOnly))
            written = f.readAll();
    }
    QVERIFY2(!written.isEmpty(), "no document file beside the program");
    const QByteArray expected = "<html><body>\r\nline1\r\nline2\r\nline3\r\n\r\n<!--" + filler.toUtf8() + "-->\r\nlast\r\n";
    QCOMPARE(written.size(), expected.size());
    QVERIFY(written == expected);
}

void HtmlBridgeTest::loadHtmlDocumentsAroundEngineLimit_data()
{
    // Sizes of the document as handed to the engine (the text plus the final CR LF).
    QTest::addColumn<int>("size");
    for (int size : {1536 * 1024 - 4096, 1536 * 1024 - 64, 1536 * 1024 - 1, 1536 * 1024, 2 * 1024 * 1024, 2 * 1024 * 1024 + 1})
        QTest::addRow("%d bytes", size) << size;
}

void HtmlBridgeTest::loadHtmlDocumentsAroundEngineLimit()
{
    QFETCH(int, size);
    HtmlView view;
    const QByteArray head = "<html><body><p id=\"s\">size</p><!--";
    const QByteArray tail = "--></body></html>";
    const QByteArray html = head + QByteArray(size - 2 - head.size() - tail.size(), 'y') + tail;
    WBLoadHTML(&view, QString::fromLatin1(html));
    QCOMPARE(eval(&view, QStringLiteral("document.getElementById('s').textContent")), QStringLiteral("size"));
    QVERIFY(view.lastLoadSucceeded());
    QVERIFY(m_prompter->messages.isEmpty());
}

QTEST_MAIN(HtmlBridgeTest)
#include "tst_htmlbridge.moc"
