/*
 * Drives one HtmlView for page tests. Each query or action is written as a small JavaScript
 * expression, run through Fixture::eval, and its result is read back as text. show loads
 * Template.html again before applying its steps, so every call to it replaces the page. problems
 * gathers the page's own error list together with the texts the recording prompter kept.
 */
#include "PageTestBase.h"

#include "core/gui/HtmlBridge.h"
#include "core/gui/HtmlView.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

QString jsString(const QString &text)
{
    // A one-element JSON array with its two brackets cut off leaves a quoted, escaped string
    // literal that JavaScript reads back as the same text: a"b becomes ["a\"b"] and then "a\"b".
    // Ids and typed values reach the scripts through this, so quotes inside them cannot end the
    // literal.
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

} // namespace

PageHarness::PageHarness() : m_view(std::make_unique<HtmlView>())
{
    m_view->resize(1024, 700);
    m_view->show();
}

PageHarness::~PageHarness() = default;

void PageHarness::initMain()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void PageHarness::open(const QString &fileName)
{
    Fixture::loadTemplate(m_view.get(), fileName);
}

void PageHarness::show(const Fixture::Steps &steps)
{
    open(QStringLiteral("Template.html"));
    Fixture::apply(m_view.get(), steps);
}

QString PageHarness::js(const QString &script)
{
    return Fixture::eval(m_view.get(), script);
}

QVariant PageHarness::var(const QString &name)
{
    return WBGetScriptVar(m_view.get(), name);
}

bool PageHarness::visible(const QString &id)
{
    return js(QStringLiteral("(function(e){return !!e && e.getClientRects().length > 0;})(document.getElementById(%1))")
                  .arg(jsString(id)))
        == QLatin1String("true");
}

QString PageHarness::value(const QString &id)
{
    return js(QStringLiteral("(function(e){return e ? e.value : '<none>';})(document.getElementById(%1))").arg(jsString(id)));
}

bool PageHarness::hasClass(const QString &id, const QString &cls)
{
    return js(QStringLiteral("(function(e){return !!e && e.classList.contains(%2);})(document.getElementById(%1))")
                  .arg(jsString(id), jsString(cls)))
        == QLatin1String("true");
}

void PageHarness::click(const QString &id)
{
    js(QStringLiteral("document.getElementById(%1).click()").arg(jsString(id)));
}

void PageHarness::answer(const QString &action)
{
    // Fields are split on single spaces, and rest takes everything from field 3 to the end, so
    // typed text keeps its own spaces. "r 1 1001 B" clicks Question_Radio_1_1001_B, "c 2 1005 ABD"
    // clicks three check boxes, and "t 1 1004 a b" sets Question_Text_1_1004 to "a b".
    const QString kind = action.section(QLatin1Char(' '), 0, 0);
    const QString key = action.section(QLatin1Char(' '), 1, 1);
    const QString id = action.section(QLatin1Char(' '), 2, 2);
    const QString rest = action.section(QLatin1Char(' '), 3);
    const QString suffix = key + QLatin1Char('_') + id;
    if (kind == QLatin1String("r")) {
        click(QStringLiteral("Question_Radio_") + suffix + QLatin1Char('_') + rest);
    } else if (kind == QLatin1String("c")) {
        for (const QChar letter : rest)
            click(QStringLiteral("Question_CheckBox_") + suffix + QLatin1Char('_') + letter);
    } else if (kind == QLatin1String("t")) {
        js(QStringLiteral("(function(e){e.value=%2;e.dispatchEvent(new Event('input',{bubbles:true}));})"
                          "(document.getElementById(%1))")
               .arg(jsString(QStringLiteral("Question_Text_") + suffix), jsString(rest)));
    } else {
        qFatal("unknown answer action");
    }
}

QString PageHarness::problems()
{
    QString out;
    if (m_view->readyState() == HtmlView::Complete) // never opened: nothing ran
        out = js(QStringLiteral("window.Vellum ? Vellum.errors.join('\\n') : ''"));
    for (const QString &text : m_prompter.texts())
        out += QStringLiteral("\nmessage box: ") + text;
    return out.trimmed();
}
