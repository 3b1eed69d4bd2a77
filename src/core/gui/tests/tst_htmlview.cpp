// The HTML view's paint report and its hidden pages' freezing, against the real
// web engine, headless.

#include "core/gui/HtmlBridge.h"
#include "core/gui/HtmlView.h"

#include <QWebEnginePage>
#include <QtTest>

namespace {

// A document that counts the animation frames it has had.
QString countingPage(const QString &name)
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><script>var doc = '%1'; var frames = 0;"
                          "(function tick() { requestAnimationFrame(function () { ++frames; tick(); }); })();"
                          "</script></head><body>%1</body></html>")
        .arg(name);
}

// The script's value as text; "<no answer>" when the page does not answer.
QString eval(HtmlView &view, const QString &script)
{
    QString value = QStringLiteral("<no answer>");
    WBRunScript(&view, script, &value);
    return value;
}

// Asks for the paint report now; returns "document:frames" as the page stands
// when the report arrives.
QString stateWhenPainted(HtmlView &view)
{
    bool painted = false;
    QString state;
    view.whenPainted([&] {
        state = eval(view, QStringLiteral("doc + ':' + frames"));
        painted = true;
    });
    [&] { QTRY_VERIFY_WITH_TIMEOUT(painted, 20000); }();
    return state;
}

int framesIn(const QString &state)
{
    return state.section(QLatin1Char(':'), 1).toInt();
}

} // namespace

class HtmlViewTest : public QObject
{
    Q_OBJECT

public:
    static void initMain()
    {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        // As the program starts the engine: the views of one site share a renderer.
        if (!qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--process-per-site"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --process-per-site").trimmed());
    }

private slots:
    // Asked while a new document loads, the report comes from the new document
    // after two of its frames; asked after a script changed the shown document,
    // after two more frames of it.
    void whenPainted_loadAndScriptChange_reportedTwoFramesLater()
    {
        HtmlView view;
        view.resize(200, 150);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.loadDocument(countingPage(QStringLiteral("A")), QUrl(QStringLiteral("file:///")));
        QTRY_COMPARE_WITH_TIMEOUT(view.readyState(), int(HtmlView::Complete), 20000);

        view.loadDocument(countingPage(QStringLiteral("B")), QUrl(QStringLiteral("file:///")));
        const QString loaded = stateWhenPainted(view);
        QCOMPARE(loaded.section(QLatin1Char(':'), 0, 0), QStringLiteral("B"));
        QVERIFY2(framesIn(loaded) >= 2, qPrintable(loaded));

        const int before = eval(view, QStringLiteral("document.body.textContent = 'C'; frames")).toInt();
        const QString changed = stateWhenPainted(view);
        QVERIFY2(framesIn(changed) >= before + 2, qPrintable(QStringLiteral("%1 frames before, then %2").arg(before).arg(changed)));
    }

    // A page hidden for a while freezes; shown again it is exactly as it was: the
    // answers given (by real key presses and clicks), the scroll, the page's
    // variables and marks; and the keyboard still reaches it. A document loaded
    // into a frozen view wakes it and completes.
    void hiddenPage_freezesAndComesBackAsItWas()
    {
        const int previous = HtmlView::freezeHiddenAfter();
        HtmlView::setFreezeHiddenAfter(50);
        HtmlView view;
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.loadDocument(QStringLiteral("<!DOCTYPE html><html><body style=\"height:3000px\">"
                                         "<input id=\"text\"><label><input type=\"radio\" name=\"q\" id=\"r1\">A</label>"
                                         "<label><input type=\"radio\" name=\"q\" id=\"r2\">B</label>"
                                         "<script>var answered = 0;</script></body></html>"),
                          QUrl(QStringLiteral("file:///")));
        QTRY_COMPARE_WITH_TIMEOUT(view.readyState(), int(HtmlView::Complete), 20000);
        const QString state = QStringLiteral("[document.getElementById('text').value, document.getElementById('r2').checked,"
                                             " answered, document.body.className, Math.round(window.scrollY),"
                                             " document.activeElement && document.activeElement.id].join('|')");
        eval(view, QStringLiteral("document.getElementById('text').focus(); 0"));
        QTest::keyClicks(view.focusProxy(), QStringLiteral("abc"));
        QTRY_COMPARE_WITH_TIMEOUT(eval(view, QStringLiteral("document.getElementById('text').value")), QStringLiteral("abc"), 10000);
        eval(view, QStringLiteral("document.getElementById('r2').click(); answered = 2;"
                                  " document.body.className = 'marked'; window.scrollTo(0, 700); "
                                  " document.getElementById('text').focus({preventScroll: true}); 0"));
        const QString before = eval(view, state);
        QCOMPARE(before, QStringLiteral("abc|true|2|marked|700|text"));

        view.hide();
        QTRY_COMPARE_WITH_TIMEOUT(view.page()->lifecycleState(), QWebEnginePage::LifecycleState::Frozen, 10000);
        // The program's scripts are still answered while the page is frozen.
        QCOMPARE(eval(view, state), before);

        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.page()->lifecycleState(), QWebEnginePage::LifecycleState::Active);
        QCOMPARE(eval(view, state), before);
        // The keyboard reaches the page as before.
        view.setFocus();
        QTest::keyClicks(view.focusProxy(), QStringLiteral("d"));
        QTRY_COMPARE_WITH_TIMEOUT(eval(view, QStringLiteral("document.getElementById('text').value")), QStringLiteral("abcd"), 10000);

        // A document loaded into the frozen, hidden view completes, and its scripts run.
        view.hide();
        QTRY_COMPARE_WITH_TIMEOUT(view.page()->lifecycleState(), QWebEnginePage::LifecycleState::Frozen, 10000);
        view.loadDocument(QStringLiteral("<!DOCTYPE html><html><body><script>var later = 0;"
                                         " setTimeout(function () { later = 1; }, 0);</script></body></html>"),
                          QUrl(QStringLiteral("file:///")));
        QCOMPARE(view.page()->lifecycleState(), QWebEnginePage::LifecycleState::Active);
        QTRY_COMPARE_WITH_TIMEOUT(view.readyState(), int(HtmlView::Complete), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(eval(view, QStringLiteral("later")), QStringLiteral("1"), 10000);
        HtmlView::setFreezeHiddenAfter(previous);
    }
};

QTEST_MAIN(HtmlViewTest)
#include "tst_htmlview.moc"
