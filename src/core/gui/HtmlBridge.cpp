#include "core/gui/HtmlBridge.h"

#include "core/GlobaUnit.h"
#include "core/gui/HtmlView.h"
#include "core/NestedWait.h"
#include "core/VellumError.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QVariantMap>
#include <QWebEnginePage>

#include <memory>

namespace {

WBObserver &observer()
{
    static WBObserver instance;
    return instance;
}

void notify(const char *kind, const QString &target, const QVariant &value)
{
    if (observer())
        observer()(QString::fromLatin1(kind), target, value);
}

// A JavaScript string literal holding the text exactly.
QString jsString(const QString &text)
{
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // "[\"...\"]" -> "\"...\""
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

// Runs a script in the page and waits for its value. The scripts sent here never
// throw: they report a failure as {error: text}, so an invalid result means the
// page went away.
QVariant evaluate(HtmlView *view, const QString &script)
{
    // The engine answers a script in well under a millisecond; one that has not
    // answered after this long never will (seen with pages of windows that were
    // never shown), and the program must not freeze on it.
    constexpr int ReplyLimitMs = 15000;
    // The reply may still come after the wait gave up: it then lands in state
    // that outlives this call.
    struct Reply
    {
        QVariant value;
        bool done = false;
        QPointer<QEventLoop> loop;
    };
    QPointer<HtmlView> guard(view);
    auto reply = std::make_shared<Reply>();
    QEventLoop loop;
    reply->loop = &loop;
    view->page()->runJavaScript(script, [reply](const QVariant &result) {
        reply->value = result;
        reply->done = true;
        if (reply->loop)
            reply->loop->quit();
    });
    RunEventsUntil(loop, [&] { return reply->done || !guard; }, ReplyLimitMs, QEventLoop::ExcludeUserInputEvents);
    if (!guard)
        throw VellumError(QStringLiteral("The page was closed while a script was running"));
    if (!reply->done)
        throw VellumError(QStringLiteral("The page did not answer: %1").arg(script.left(80)));
    return reply->value;
}

// Wraps a body so that a script error comes back as {error: message}.
QString guarded(const QString &body)
{
    return QStringLiteral("(function(){try{%1}catch(e){return {error: String(e && e.message ? e.message : e)};}})()").arg(body);
}

void raiseIfError(const QVariant &result)
{
    const QVariantMap map = result.toMap();
    if (map.contains(QStringLiteral("error")))
        throw VellumError(map.value(QStringLiteral("error")).toString());
}

// A JavaScript literal for a page variable's new value.
QString jsLiteral(const QVariant &value)
{
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::UInt)
        return QString::number(value.toLongLong());
    return jsString(value.toString());
}

const char *kindName(WBWrite::Kind kind)
{
    switch (kind) {
    case WBWrite::InnerHtml:
        return "InnerHtml";
    case WBWrite::InnerText:
        return "InnerText";
    case WBWrite::Script:
        return "Script";
    case WBWrite::Var:
        return "Var";
    }
    return "";
}

// The statement of one write inside a batch; it may throw, the batch catches.
QString batchStatement(const WBWrite &write)
{
    switch (write.kind) {
    case WBWrite::InnerHtml:
        return QStringLiteral("el(%1).innerHTML=%2;").arg(jsString(write.target), jsString(write.value.toString()));
    case WBWrite::InnerText:
        return QStringLiteral("el(%1).innerText=%2;").arg(jsString(write.target), jsString(write.value.toString()));
    case WBWrite::Script:
        return QStringLiteral("(0,eval)(%1);").arg(jsString(write.target));
    case WBWrite::Var:
        return QStringLiteral("window[%1]=%2;").arg(jsString(write.target), jsLiteral(write.value));
    }
    return {};
}

void setElement(HtmlView *view, const QString &id, const QString &property, const QString &value)
{
    WBWaitForState(view, HtmlView::Complete);
    try {
        const QVariant result = evaluate(view, guarded(QStringLiteral(
            "var e=document.getElementById(%1);"
            "if(!e) throw new Error('No element with the id ' + %1);"
            "e.%2=%3;return {ok:true};").arg(jsString(id), property, jsString(value))));
        raiseIfError(result);
    } catch (const VellumError &error) {
        MsgBox(error.message());
    }
}

} // namespace

void WBWaitForState(HtmlView *view, int state)
{
    QPointer<HtmlView> guard(view);
    QEventLoop loop;
    if (view)
        QObject::connect(view, &HtmlView::documentComplete, &loop, &QEventLoop::quit);
    RunEventsUntil(loop, [&] { return !guard || guard->readyState() >= state; }, -1);
}

void WBLoadHTML(HtmlView *view, const QString &html)
{
    if (!view)
        throw VellumError(QStringLiteral("No HTML view"));
    // Every line ends with CR LF, the last one included.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = html.split(lineBreak);
    if (!lines.isEmpty() && lines.constLast().isEmpty() && html.size() > 0
        && (html.endsWith(QLatin1Char('\n')) || html.endsWith(QLatin1Char('\r'))))
        lines.removeLast();
    QString document;
    document.reserve(html.size() + lines.size() * 2);
    for (const QString &line : std::as_const(lines))
        document += line + QStringLiteral("\r\n");
    view->loadDocument(document, QUrl::fromLocalFile(ProgramDir()));
}

void WBSetObserver(WBObserver observer_)
{
    observer() = std::move(observer_);
}

void WBSetInnerText(HtmlView *view, const QString &id, const QString &text)
{
    notify("InnerText", id, text);
    setElement(view, id, QStringLiteral("innerText"), text);
}

void WBSetInnerHTML(HtmlView *view, const QString &id, const QString &html)
{
    notify("InnerHtml", id, html);
    setElement(view, id, QStringLiteral("innerHTML"), html);
}

bool WBRunScript(HtmlView *view, const QString &script, QString *result)
{
    notify("Script", script, {});
    WBWaitForState(view, HtmlView::Complete);
    try {
        // Indirect eval runs the statement in the page's global scope.
        const QVariant value = evaluate(view, guarded(QStringLiteral(
            "var v=(0,eval)(%1);return {value: v===undefined||v===null ? '' : String(v)};").arg(jsString(script))));
        raiseIfError(value);
        if (result)
            *result = value.toMap().value(QStringLiteral("value")).toString();
        return true;
    } catch (const VellumError &error) {
        MsgBox(error.message());
        return false;
    }
}

bool WBRunScriptThenRead(HtmlView *view, const QString &script, const QStringList &names, QString *result,
                         QVariantMap *values)
{
    notify("Script", script, {});
    WBWaitForState(view, HtmlView::Complete);
    QStringList nameLiterals;
    for (const QString &name : names)
        nameLiterals << jsString(name);
    try {
        const QVariant outcome = evaluate(view, guarded(QStringLiteral(
            "var v=(0,eval)(%1);var names=[%2];var read={};"
            "names.forEach(function(n){if(!(n in window)) throw new Error('The page has no variable ' + n);read[n]=window[n];});"
            "return {value: v===undefined||v===null ? '' : String(v), read: read};").arg(jsString(script), nameLiterals.join(QLatin1Char(',')))));
        raiseIfError(outcome);
        const QVariantMap map = outcome.toMap();
        if (result)
            *result = map.value(QStringLiteral("value")).toString();
        if (values)
            *values = map.value(QStringLiteral("read")).toMap();
        return true;
    } catch (const VellumError &error) {
        MsgBox(error.message());
        return false;
    }
}

QVariant WBGetScriptVar(HtmlView *view, const QString &name)
{
    if (!view)
        throw VellumError(QStringLiteral("No HTML view"));
    const QVariant result = evaluate(view, guarded(QStringLiteral(
        "if(!(%1 in window)) throw new Error('The page has no variable ' + %1);"
        "return {value: window[%1]};").arg(jsString(name))));
    raiseIfError(result);
    return result.toMap().value(QStringLiteral("value"));
}

void WBSetScriptVar(HtmlView *view, const QString &name, const QVariant &value)
{
    notify("Var", name, value);
    if (!view)
        throw VellumError(QStringLiteral("No HTML view"));
    const QVariant result = evaluate(view, guarded(QStringLiteral("window[%1]=%2;return {ok:true};").arg(jsString(name), jsLiteral(value))));
    raiseIfError(result);
}

void WBApplyWrites(HtmlView *view, const QList<WBWrite> &writes)
{
    if (writes.isEmpty())
        return;
    // Page scripts react to the program's writes through MutationObserver, whose
    // callbacks run as microtasks once the running script ends. Awaiting between
    // the writes lets those reactions run after each write, in the same order as
    // with one script per write, while the whole batch still ends before the page
    // paints again. The batch leaves its outcome in a page variable that the
    // second call reads once the microtasks have run.
    QString script = QStringLiteral(
        "(function(){var batch={done:false,errors:[]};window.__wbBatch=batch;"
        "function el(id){var e=document.getElementById(id);"
        "if(!e) throw new Error('No element with the id ' + id);return e;}"
        "function failed(e){batch.errors.push(String(e && e.message ? e.message : e));}"
        "(async function(){");
    for (const WBWrite &write : writes) {
        notify(kindName(write.kind), write.target, write.kind == WBWrite::Script ? QVariant() : write.value);
        script += QStringLiteral("try{") + batchStatement(write) + QStringLiteral("}catch(e){failed(e);}await null;");
    }
    script += QStringLiteral("batch.done=true;})();return 1;})()");

    if (!view) {
        MsgBox(QStringLiteral("No HTML view"));
        return;
    }
    WBWaitForState(view, HtmlView::Complete);
    try {
        evaluate(view, script);
        const QVariantMap outcome = evaluate(view, QStringLiteral(
            "(function(){var b=window.__wbBatch;delete window.__wbBatch;return b||{done:false,errors:[]};})()")).toMap();
        for (const QVariant &error : outcome.value(QStringLiteral("errors")).toList())
            MsgBox(error.toString());
        if (!outcome.value(QStringLiteral("done")).toBool())
            MsgBox(QStringLiteral("The page did not take all of the writes"));
    } catch (const VellumError &error) {
        MsgBox(error.message());
    }
}
