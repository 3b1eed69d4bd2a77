// The HTML view's paint report against the real web engine, headless.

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
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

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
};

QTEST_MAIN(HtmlViewTest)
#include "tst_htmlview.moc"
