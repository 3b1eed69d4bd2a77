// The message window with the real web engine, headless. The modal dialog is
// closed from a timer that first inspects the page.

#include "core/GlobaUnit.h"
#include "core/gui/HtmlBridge.h"
#include "core/gui/HtmlView.h"
#include "services/ShowMessageFrm.h"
#include "TestSupport.h"

#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

using TestSupport::ProgramFolder;

namespace {

const QByteArray TemplatePage = QByteArrayLiteral(
    "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"></head><body>"
    "<div id=\"DIV_Message\"></div>"
    // Counts the sample tables a warm-up put into the message element.
    "<script>var warmed = 0; new MutationObserver(function (records) { records.forEach(function (r) {"
    " r.addedNodes.forEach(function (n) { if (n.id === 'warm-sample') ++warmed; }); }); })"
    ".observe(document.getElementById('DIV_Message'), { childList: true });</script>"
    "<script>var downs = '';"
    "document.addEventListener('mousedown', function (e) { downs += e.button + ','; });"
    "document.addEventListener('contextmenu', function () { downs += 'menu,'; });</script>"
    "</body></html>");

void writeTemplate(const ProgramFolder &folder)
{
    const QString path = folder.path(QStringLiteral("images/Template/Template_ShowMessage.html"));
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(TemplatePage);
}

QString eval(HtmlView *view, const QString &script)
{
    QString result = QStringLiteral("<failed>");
    WBRunScript(view, script, &result);
    return result;
}

struct Seen
{
    bool visible = false;
    bool modal = false;
    QString caption;
    QString html;
    QString text;
    int children = -1;
};

// Shows a message; while the dialog is open, waits for its page, records what it
// shows and closes it with 'close' (a click on 关闭 by default).
Seen showAndClose(TfrmShowMessage &dialog, quint8 kind, const QString &content, int mode,
                  std::function<void(TfrmShowMessage &)> close = {})
{
    Seen seen;
    // Putting the content in may itself process events before the dialog shows,
    // so the closer waits until the dialog is actually open.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
        if (!dialog.isVisible())
            return;
        poll.stop();
        seen.visible = dialog.isVisible();
        seen.modal = dialog.isModal() || QApplication::activeModalWidget() == &dialog;
        WBWaitForState(dialog.view(), HtmlView::Complete);
        seen.caption = dialog.windowTitle();
        // Read without raising, so that only the window's own reports reach the prompter.
        auto read = [&](const QString &property) {
            return eval(dialog.view(), QStringLiteral("(function(){var e=document.getElementById('DIV_Message');"
                                                      "return e ? String(e.%1) : '<no element>';})()").arg(property));
        };
        seen.html = read(QStringLiteral("innerHTML"));
        seen.text = read(QStringLiteral("textContent"));
        seen.children = read(QStringLiteral("children.length")).toInt();
        if (close)
            close(dialog);
        else
            dialog.findChild<QPushButton *>(QStringLiteral("bbtnFinish"))->click();
    });
    poll.start();
    dialog.ShowHtmlMessage(kind, content, mode);
    return seen;
}

} // namespace

class ShowMessageTest : public QObject
{
    Q_OBJECT

public:
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void initTestCase()
    {
        // As in the program, the message window opens over a shown main window.
        m_mainWindow.resize(800, 600);
        m_mainWindow.show();
    }

    void init()
    {
        GlobaParam = RDGlobaParam{};
        m_folder.reset(new ProgramFolder);
        writeTemplate(*m_folder);
    }

    void dialogLayoutAndTemplate();
    void messageGivenWhileLoadingAppearsAsHtmlOnceComplete();
    void pageLoadedWhenAsked_orByTheFirstMessage();
    void secondMessageReplacesFirstAndSetsCaption();
    void captionFollowsKind_data();
    void captionFollowsKind();
    void modeOtherThanOneShowsTextLiterally();
    void everyWayOfClosingReturnsToCaller_data();
    void everyWayOfClosingReturnsToCaller();
    void missingTemplateReportsElementAccessAndStillOpens();
    void rightClickNeverReachesThePage();
    void shippedTemplateShowsMessage();
    void warmUpLaysTheSampleOutOnceAndLeavesThePageAsLoaded();
    void shippedTemplateShowsAWordEntryWithoutScrolling();

private:
    std::unique_ptr<ProgramFolder> m_folder;
    QWidget m_mainWindow;
};

void ShowMessageTest::dialogLayoutAndTemplate()
{
    RecordingPrompter prompter;
    TfrmShowMessage dialog;
    QVERIFY(dialog.isLoading());
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("frmShowMessage"));
    QCOMPARE(dialog.size(), QSize(504, 276));
    QCOMPARE(dialog.view()->objectName(), QStringLiteral("wbMessageContainer"));
    QCOMPARE(dialog.view()->contextMenuPolicy(), Qt::NoContextMenu);
    auto *button = dialog.findChild<QPushButton *>(QStringLiteral("bbtnFinish"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("关闭"));
    QVERIFY(button->isDefault());
    QVERIFY(dialog.findChild<QWidget *>(QStringLiteral("panlButtom")));
    QVERIFY(dialog.findChild<QWidget *>(QStringLiteral("rzpnl1")));
    QCOMPARE(dialog.findChild<QWidget *>(QStringLiteral("panlButtom"))->height(), 41);
    WBWaitForState(dialog.view(), HtmlView::Complete);
    QVERIFY(!dialog.isLoading());
    QCOMPARE(dialog.view()->url(),
             QUrl::fromLocalFile(ProgramDir() + QStringLiteral("images/Template/Template_ShowMessage.html")));
    QVERIFY(prompter.messages.isEmpty());
}

void ShowMessageTest::messageGivenWhileLoadingAppearsAsHtmlOnceComplete()
{
    RecordingPrompter prompter;
    TfrmShowMessage dialog;
    QVERIFY(dialog.isLoading());
    const Seen seen = showAndClose(dialog, 1, QStringLiteral("<b id=\"m\">请先选择题目</b>"), 1);
    QVERIFY(seen.visible);
    QVERIFY(seen.modal);
    QCOMPARE(seen.caption, QStringLiteral("系统提示"));
    QCOMPARE(seen.html, QStringLiteral("<b id=\"m\">请先选择题目</b>"));
    QCOMPARE(seen.children, 1);
    QVERIFY(!dialog.isVisible());
    QVERIFY(prompter.messages.isEmpty());
}

// The program's window loads its page only once asked (after the first page of
// the program is painted); a message given before that loads it and still shows.
void ShowMessageTest::pageLoadedWhenAsked_orByTheFirstMessage()
{
    RecordingPrompter prompter;
    const QUrl page = QUrl::fromLocalFile(ProgramDir() + QStringLiteral("images/Template/Template_ShowMessage.html"));
    {
        TfrmShowMessage dialog(nullptr, TfrmShowMessage::PageLoad::WhenAsked);
        QCoreApplication::processEvents();
        QVERIFY(dialog.isLoading());
        QCOMPARE(dialog.view()->readyState(), int(HtmlView::Uninitialized));
        dialog.StartLoading();
        WBWaitForState(dialog.view(), HtmlView::Complete);
        QVERIFY(!dialog.isLoading());
        QCOMPARE(dialog.view()->url(), page);
    }
    TfrmShowMessage dialog(nullptr, TfrmShowMessage::PageLoad::WhenAsked);
    const Seen seen = showAndClose(dialog, 1, QStringLiteral("<b id=\"m\">请先选择题目</b>"), 1);
    QVERIFY(seen.visible);
    QCOMPARE(seen.html, QStringLiteral("<b id=\"m\">请先选择题目</b>"));
    QCOMPARE(dialog.view()->url(), page);
    QVERIFY(prompter.messages.isEmpty());
}

void ShowMessageTest::secondMessageReplacesFirstAndSetsCaption()
{
    RecordingPrompter prompter;
    TfrmShowMessage dialog;
    WBWaitForState(dialog.view(), HtmlView::Complete);
    const Seen first = showAndClose(dialog, 1, QStringLiteral("<p>第一条</p><p>more</p>"), 1);
    const Seen second = showAndClose(dialog, 2, QStringLiteral("<i>heart 心脏</i>"), 1);
    QCOMPARE(first.caption, QStringLiteral("系统提示"));
    QCOMPARE(first.html, QStringLiteral("<p>第一条</p><p>more</p>"));
    QCOMPARE(second.caption, QStringLiteral("单词搜索"));
    QCOMPARE(second.html, QStringLiteral("<i>heart 心脏</i>"));
    QVERIFY(prompter.messages.isEmpty());
}

void ShowMessageTest::captionFollowsKind_data()
{
    QTest::addColumn<int>("firstKind");
    QTest::addColumn<int>("secondKind");
    QTest::addColumn<QString>("firstCaption");
    QTest::addColumn<QString>("secondCaption");
    QTest::newRow("kind 3 after kind 1") << 1 << 3 << "系统提示" << "批阅试卷结果";
    QTest::newRow("kind 1 after kind 3") << 3 << 1 << "批阅试卷结果" << "系统提示";
    QTest::newRow("unknown kind keeps caption") << 3 << 9 << "批阅试卷结果" << "批阅试卷结果";
    QTest::newRow("kind 0 keeps caption") << 2 << 0 << "单词搜索" << "单词搜索";
    QTest::newRow("unknown kind first keeps design caption") << 4 << 2 << "frmShowMessage" << "单词搜索";
}

void ShowMessageTest::captionFollowsKind()
{
    QFETCH(int, firstKind);
    QFETCH(int, secondKind);
    QFETCH(QString, firstCaption);
    QFETCH(QString, secondCaption);
    RecordingPrompter prompter;
    TfrmShowMessage dialog;
    QCOMPARE(showAndClose(dialog, quint8(firstKind), QStringLiteral("<table><tr><td>80%</td></tr></table>"), 1).caption,
             firstCaption);
    const Seen second = showAndClose(dialog, quint8(secondKind), QStringLiteral("second"), 1);
    QCOMPARE(second.caption, secondCaption);
    QCOMPARE(second.html, QStringLiteral("second"));
}

void ShowMessageTest::modeOtherThanOneShowsTextLiterally()
{
    RecordingPrompter prompter;
    TfrmShowMessage dialog;
    WBWaitForState(dialog.view(), HtmlView::Complete);
    for (int mode : {0, 2, -1}) {
        const Seen seen = showAndClose(dialog, 1, QStringLiteral("<b>不是标记</b> & more"), mode);
        QCOMPARE(seen.text, QStringLiteral("<b>不是标记</b> & more"));
        QCOMPARE(seen.children, 0);
    }
    QVERIFY(prompter.messages.isEmpty());
}

void ShowMessageTest::everyWayOfClosingReturnsToCaller_data()
{
    QTest::addColumn<int>("way");
    QTest::newRow("关闭 button") << 0;
    QTest::newRow("close box") << 1;
    QTest::newRow("Esc") << 2;
    QTest::newRow("Enter") << 3;
}

void ShowMessageTest::everyWayOfClosingReturnsToCaller()
{
    QFETCH(int, way);
    RecordingPrompter prompter;
    TfrmShowMessage dialog;
    for (int round = 0; round < 2; ++round) { // the window is reused after closing
        const Seen seen = showAndClose(dialog, 3, QStringLiteral("<p>%1</p>").arg(round), 1, [way](TfrmShowMessage &d) {
            switch (way) {
            case 0: d.findChild<QPushButton *>(QStringLiteral("bbtnFinish"))->click(); break;
            case 1: d.close(); break;
            case 2: QTest::keyClick(&d, Qt::Key_Escape); break;
            default: QTest::keyClick(&d, Qt::Key_Return); break;
            }
        });
        QVERIFY(seen.visible);
        QCOMPARE(seen.html, QStringLiteral("<p>%1</p>").arg(round));
        QVERIFY(!dialog.isVisible());
    }
    QVERIFY(prompter.messages.isEmpty());
}

void ShowMessageTest::missingTemplateReportsElementAccessAndStillOpens()
{
    QVERIFY(QFile::remove(m_folder->path(QStringLiteral("images/Template/Template_ShowMessage.html"))));
    RecordingPrompter prompter;
    GlobaParam.AppTitle = QStringLiteral("医学英语");
    TfrmShowMessage dialog;
    WBWaitForState(dialog.view(), HtmlView::Complete);
    // Before the first message there is nothing to put in: no report yet.
    QCOMPARE(prompter.messages.size(), 0);

    const Seen seen = showAndClose(dialog, 1, QStringLiteral("<b>lost</b>"), 1);
    QVERIFY(seen.visible);
    QCOMPARE(seen.caption, QStringLiteral("系统提示"));
    QCOMPARE(seen.html, QStringLiteral("<no element>"));
    QCOMPARE(prompter.messages.size(), 1);
    for (const auto &m : std::as_const(prompter.messages)) {
        QCOMPARE(m.first, QStringLiteral("医学英语"));
        QVERIFY2(m.second.contains(QStringLiteral("DIV_Message")), qPrintable(m.second));
    }
    const Seen text = showAndClose(dialog, 1, QStringLiteral("plain"), 0);
    QVERIFY(text.visible);
    QCOMPARE(prompter.messages.size(), 2);
}

void ShowMessageTest::rightClickNeverReachesThePage()
{
    RecordingPrompter prompter;
    TfrmShowMessage dialog;
    QString downs;
    WBWaitForState(dialog.view(), HtmlView::Complete);
    QTimer poll;
    poll.setInterval(5);
    connect(&poll, &QTimer::timeout, &dialog, [&] {
        if (!dialog.isVisible())
            return;
        poll.stop();
        QWidget *inner = dialog.view()->focusProxy();
        QVERIFY(inner);
        const QPoint at(40, 40);
        QTest::mouseClick(inner, Qt::RightButton, {}, at);
        QTest::mouseDClick(inner, Qt::RightButton, {}, at);
        QTest::mouseClick(inner, Qt::LeftButton, {}, at);
        // The left click proves input arrives; give the engine time to deliver it.
        for (int i = 0; i < 100 && !eval(dialog.view(), QStringLiteral("downs")).contains(QLatin1Char('0')); ++i)
            QTest::qWait(20);
        QTest::qWait(100);
        downs = eval(dialog.view(), QStringLiteral("downs"));
        // A right click elsewhere in the dialog behaves as usual.
        auto *button = dialog.findChild<QPushButton *>(QStringLiteral("bbtnFinish"));
        QTest::mouseClick(button, Qt::RightButton);
        QVERIFY(dialog.isVisible());
        button->click();
    });
    poll.start();
    dialog.ShowHtmlMessage(1, QStringLiteral("<p style=\"height:200px\">右键</p>"), 1);
    QCOMPARE(downs, QStringLiteral("0,"));
    QVERIFY(prompter.messages.isEmpty());
}

void ShowMessageTest::warmUpLaysTheSampleOutOnceAndLeavesThePageAsLoaded()
{
    RecordingPrompter prompter;
    TfrmShowMessage dialog;
    const QString sample = QStringLiteral("<table id=\"warm-sample\"><tbody><tr><td>合计</td><td>0</td></tr></tbody></table>");
    // Asked while the page loads: done once it has loaded.
    QVERIFY(dialog.isLoading());
    dialog.WarmUp(sample);
    QTRY_COMPARE(eval(dialog.view(), QStringLiteral("String(warmed)")), QStringLiteral("1"));
    QCOMPARE(eval(dialog.view(), QStringLiteral("document.getElementById('DIV_Message').innerHTML")), QString());

    // The first message shows whole, and a warm-up after it changes nothing.
    const QString table = QStringLiteral("<table id=\"score\"><tbody><tr><td>得分</td><td>80</td></tr></tbody></table>");
    const Seen seen = showAndClose(dialog, 3, table, 1);
    QCOMPARE(seen.html, table);
    dialog.WarmUp(sample);
    QCOMPARE(eval(dialog.view(), QStringLiteral("String(warmed)")), QStringLiteral("1"));
    QCOMPARE(eval(dialog.view(), QStringLiteral("document.getElementById('DIV_Message').innerHTML")), table);
    QVERIFY(prompter.messages.isEmpty());
}

void ShowMessageTest::shippedTemplateShowsMessage()
{
    const QString built = TestSupport::builtProgramDir();
    if (!QFile::exists(built + QStringLiteral("/images/Template/Template_ShowMessage.html")))
        QSKIP("the program folder has not been built yet");
    SetProgramDir(built);
    RecordingPrompter prompter;
    TfrmShowMessage dialog;
    const QString table = QStringLiteral("<table id=\"score\"><tbody><tr><td>得分</td><td>80</td></tr></tbody></table>");
    const Seen seen = showAndClose(dialog, 3, table, 1);
    QCOMPARE(seen.caption, QStringLiteral("批阅试卷结果"));
    QCOMPARE(seen.html, table);
    QVERIFY(prompter.messages.isEmpty());
}

void ShowMessageTest::shippedTemplateShowsAWordEntryWithoutScrolling()
{
    const QString built = TestSupport::builtProgramDir();
    if (!QFile::exists(built + QStringLiteral("/images/Template/Template_ShowMessage.html")))
        QSKIP("the program folder has not been built yet");
    SetProgramDir(built);
    RecordingPrompter prompter;
    TfrmShowMessage dialog;
    // The five parts of a lookup entry, as the lookup writes them, with a long example.
    const QString entry = QStringLiteral(
        "<div id=\"Word_Notes_7\" style=\"display:block\">  <label class=\"Word_Notes_Word\" id=\"Word_Notes_Word_7\" "
        "style=\"color:#FF0000;\" >hypertension</label><br/><br/>  <label class=\"Word_Notes_Explain\" "
        "id=\"Word_Notes_Explain_7\" style=\"color:#000000;\" >n. 高血压</label><br/><br/>  <label class=\"Word_Notes_Similar\" "
        "id=\"Word_Notes_Similar_7\">同义词：high blood pressure</label><br/><br/>  <label class=\"Word_Notes_ExampleEn\" "
        "id=\"Word_Notes_ExampleEn_7\">例句：Untreated hypertension raises the risk of stroke, heart attack and kidney "
        "disease.</label><br/><br/>  <label class=\"Word_Notes_ExampleCn\" id=\"Word_Notes_ExampleCn_7\">"
        "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;未经治疗的高血压会增加中风、心脏病发作和肾病的风险。</label><br/></div>");
    QString overflow;
    showAndClose(dialog, 2, entry, 1, [&](TfrmShowMessage &shown) {
        overflow = eval(shown.view(), QStringLiteral("(function(){var m=document.getElementById('DIV_Message');"
                                                     "return m.scrollHeight - m.clientHeight;})()"));
        shown.findChild<QPushButton *>(QStringLiteral("bbtnFinish"))->click();
    });
    QCOMPARE(overflow, QStringLiteral("0"));
    QVERIFY(prompter.messages.isEmpty());
}

QTEST_MAIN(ShowMessageTest)
#include "tst_showmessage.moc"
