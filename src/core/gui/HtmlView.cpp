#include "core/gui/HtmlView.h"

#include "core/GlobaUnit.h"
#include "core/gui/Theme.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QTemporaryFile>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

// The console line with which the page reports a paint; the wait's number follows.
constexpr QStringView PaintReportPrefix = u"vellum-painted:";
// The console line with which the page tells the program of something the
// learner did there: "vellum-report:<name>:<value>".
constexpr QStringView PageReportPrefix = u"vellum-report:";

// Page dialogs would open invisible modal boxes that block every synchronous call
// into the page, so they are answered here instead; script errors go to the log.
class HtmlPage final : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

    // The documents the program asked for and whose navigation has not come yet
    // (a document given as text arrives as a data: URL).
    QList<QUrl> programLoads;
    // Receives the number of a paint report (see HtmlView::whenPainted).
    std::function<void(quint64)> paintReported;
    // Receives the page's reports (see HtmlView::pageReport).
    std::function<void(const QString &, const QString &)> pageReported;

protected:
    // The bridge treats whatever the view shows as the program's own page, so the
    // view goes only where the program sends it: a link in bank text, a script or
    // a dropped file cannot replace the template. Web links open in the desktop
    // browser; jumps inside the document stay allowed.
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (!isMainFrame)
            return true;
        for (qsizetype i = 0; i < programLoads.size(); ++i) {
            const QUrl &expected = programLoads.at(i);
            if (expected == url || (expected.scheme() == QLatin1String("data") && url.scheme() == QLatin1String("data"))) {
                programLoads.remove(0, i + 1); // earlier ones were replaced before they started
                return true;
            }
        }
        if (url.hasFragment() && url.adjusted(QUrl::RemoveFragment) == this->url().adjusted(QUrl::RemoveFragment))
            return true;
        const QString scheme = url.scheme();
        if (type == NavigationTypeLinkClicked
            && (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))) {
            HtmlView::openExternally(url);
            return false;
        }
        TryWriteLog(QStringLiteral("The page tried to leave for %1; it stays.").arg(url.toDisplayString().left(200)));
        return false;
    }

    void javaScriptAlert(const QUrl &, const QString &msg) override { TryWriteLog(QStringLiteral("alert: ") + msg); }
    bool javaScriptConfirm(const QUrl &, const QString &msg) override
    {
        TryWriteLog(QStringLiteral("confirm: ") + msg);
        return false;
    }
    bool javaScriptPrompt(const QUrl &, const QString &msg, const QString &, QString *) override
    {
        TryWriteLog(QStringLiteral("prompt: ") + msg);
        return false;
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int line,
                                  const QString &source) override
    {
        // A page script could write the same line; it would only end a wait early.
        if (level == InfoMessageLevel && message.startsWith(PaintReportPrefix)) {
            bool ok = false;
            const quint64 id = QStringView(message).mid(PaintReportPrefix.size()).toULongLong(&ok);
            if (ok && paintReported)
                paintReported(id);
            return;
        }
        if (level == InfoMessageLevel && message.startsWith(PageReportPrefix)) {
            const QStringView rest = QStringView(message).mid(PageReportPrefix.size());
            const qsizetype cut = rest.indexOf(u':');
            if (cut > 0 && pageReported)
                pageReported(rest.left(cut).toString(), rest.mid(cut + 1).toString());
            return;
        }
        if (level == ErrorMessageLevel)
            TryWriteLog(QStringLiteral("Page script error %1:%2: %3").arg(source).arg(line).arg(message));
    }
};

// QWebEnginePage::setHtml refuses documents above 2 MB; larger ones are written to
// a file beside the program so that relative picture paths resolve the same way.
constexpr qsizetype SetHtmlLimit = 1536 * 1024;

std::function<void(const QUrl &)> &externalLinkHandler()
{
    static std::function<void(const QUrl &)> handler = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    return handler;
}

// The theme's script: it marks the root element as soon as there is one, and gives
// a page without the program's style sheets (a stored information page; the
// question pages and the statistics page bring their own dark colours) a plain
// dark form in which every text is light on dark and pictures keep a light backing.
QString themeScript(bool dark)
{
    return QStringLiteral(R"JS(
(function (theme) {
  'use strict';
  function mark() {
    var root = document.documentElement;
    if (!root) return false;
    root.setAttribute('data-theme', theme);
    return true;
  }
  function plainForm() {
    if (!document.head || document.getElementById('vellum-theme-plain')) return;
    if (document.querySelector('link[href$="css/base.css"], link[href$="css/statistics.css"]')) return;
    var style = document.createElement('style');
    style.id = 'vellum-theme-plain';
    style.textContent =
      'html[data-theme="dark"], html[data-theme="dark"] body { background: #1b2027 !important; color: #e6e9ee !important; }' +
      'html[data-theme="dark"] body * { color: inherit !important; background-color: transparent !important; border-color: #4a5563 !important; }' +
      'html[data-theme="dark"] a, html[data-theme="dark"] a * { color: #8ab4f8 !important; }' +
      'html[data-theme="dark"] img { background-color: #ffffff !important; }';
    document.head.appendChild(style);
  }
  if (!mark()) {
    new MutationObserver(function (records, observer) { if (mark()) observer.disconnect(); })
      .observe(document, { childList: true });
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', plainForm);
  else plainForm();
})('%1');
)JS")
        .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
}

const QString ThemeScriptName = QStringLiteral("vellum-theme");

// How long a view stays hidden before its page freezes: long enough that a learner
// going back and forth between two modules never waits for a page to wake.
int freezeAfterMs = 30000;

} // namespace

void HtmlView::setExternalLinkHandler(std::function<void(const QUrl &)> handler)
{
    externalLinkHandler() = std::move(handler);
}

void HtmlView::openExternally(const QUrl &url)
{
    if (externalLinkHandler())
        externalLinkHandler()(url);
}

namespace {

// The profile of the views that draw in a process of their own: off the record
// (it keeps nothing on disk), made once and kept until the application ends, so
// that it outlives every page made with it.
QWebEngineProfile *separateProfile()
{
    static QWebEngineProfile *const profile = new QWebEngineProfile(QCoreApplication::instance());
    return profile;
}

} // namespace

HtmlView::HtmlView(QWidget *parent, Renderer renderer) : QWebEngineView(parent)
{
    auto *htmlPage = renderer == Renderer::Separate ? new HtmlPage(separateProfile(), this) : new HtmlPage(this);
    htmlPage->paintReported = [this](quint64 id) { paintReported(id); };
    htmlPage->pageReported = [this](const QString &name, const QString &value) { emit pageReport(name, value); };
    setPage(htmlPage);
    // A file dropped on the page would open in place of the program's page.
    setAcceptDrops(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(this, &QWebEngineView::loadFinished, this, &HtmlView::onLoadFinished);
    applyTheme(Theme::IsDark());
    connect(Theme::Changes(), &Theme::Notifier::changed, this, &HtmlView::applyTheme);
    connect(page(), &QWebEnginePage::renderProcessTerminated, this,
            [](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
                TryWriteLog(QStringLiteral("The page renderer ended (status %1, exit code %2)").arg(int(status)).arg(code));
            });
}

void HtmlView::setFreezeHiddenAfter(int ms)
{
    freezeAfterMs = ms;
}

int HtmlView::freezeHiddenAfter()
{
    return freezeAfterMs;
}

void HtmlView::hideEvent(QHideEvent *event)
{
    QWebEngineView::hideEvent(event);
    if (freezeAfterMs < 0)
        return;
    if (!m_freezeTimer) {
        m_freezeTimer = new QTimer(this);
        m_freezeTimer->setSingleShot(true);
        connect(m_freezeTimer, &QTimer::timeout, this, &HtmlView::freezeIfHidden);
    }
    m_freezeTimer->start(freezeAfterMs);
}

void HtmlView::showEvent(QShowEvent *event)
{
    if (m_freezeTimer)
        m_freezeTimer->stop();
    // The engine makes a shown page active itself; this keeps it so in every case.
    wake();
    QWebEngineView::showEvent(event);
}

void HtmlView::freezeIfHidden()
{
    // A document still loading, or a paint report asked for, would wait on the
    // page's frames: the page freezes once it is at rest.
    if (isVisible() || page()->lifecycleState() != QWebEnginePage::LifecycleState::Active)
        return;
    if (m_readyState != Complete || !m_paintWaits.isEmpty()) {
        m_freezeTimer->start(freezeAfterMs);
        return;
    }
    page()->setLifecycleState(QWebEnginePage::LifecycleState::Frozen);
}

void HtmlView::wake()
{
    if (page()->lifecycleState() == QWebEnginePage::LifecycleState::Frozen)
        page()->setLifecycleState(QWebEnginePage::LifecycleState::Active);
}

HtmlView::~HtmlView()
{
    // The page, destroyed after this body with the view's children, answers its
    // pending scripts then: their callbacks must no longer treat this as a view.
    m_alive.reset();
    if (!m_documentFile.isEmpty())
        QFile::remove(m_documentFile);
}

void HtmlView::applyTheme(bool dark)
{
    // The ground the engine paints before the page has its own, so that a dark
    // page does not flash white while it loads.
    page()->setBackgroundColor(dark ? QColor(0x1b, 0x20, 0x27) : QColor(Qt::white));
    QWebEngineScriptCollection &scripts = page()->scripts();
    for (const QWebEngineScript &old : scripts.find(ThemeScriptName))
        scripts.remove(old);
    QWebEngineScript script;
    script.setName(ThemeScriptName);
    script.setSourceCode(themeScript(dark));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    scripts.insert(script);
    // The page on screen takes it now.
    page()->runJavaScript(themeScript(dark));
}

void HtmlView::beginLoad(const QUrl &url)
{
    m_preloaded.clear();
    static_cast<HtmlPage *>(page())->programLoads << url;
    // The state changes before the engine is asked, so that a wait started right
    // after this call cannot see the previous document as complete.
    m_readyState = Loading;
    ++m_loadSerial;
}

void HtmlView::Navigate(const QUrl &url)
{
    if (holdsPreloaded(url)) {
        // The document is the one a load would bring, untouched since: it counts
        // as loaded once the caller is back in the event loop, as a load would.
        m_preloaded.clear();
        m_readyState = Loading;
        const quint64 serial = ++m_loadSerial;
        QMetaObject::invokeMethod(this, [this, serial] { completeLoad(serial, true); }, Qt::QueuedConnection);
        return;
    }
    beginLoad(url);
    load(url);
}

void HtmlView::Preload(const QUrl &url)
{
    beginLoad(url);
    load(url);
    m_preloaded = url;
}

bool HtmlView::holdsPreloaded(const QUrl &url) const
{
    return !m_preloaded.isEmpty() && m_preloaded == url && m_readyState == Complete && m_lastLoadOk;
}

void HtmlView::loadDocument(const QString &html, const QUrl &baseUrl)
{
    const QByteArray bytes = html.toUtf8();
    if (!m_documentFile.isEmpty())
        QFile::remove(m_documentFile);
    m_documentFile.clear();
    if (bytes.size() < SetHtmlLimit) {
        beginLoad(QUrl(QStringLiteral("data:")));
        setContent(bytes, QStringLiteral("text/html;charset=UTF-8"), baseUrl);
        return;
    }
    QTemporaryFile file(QDir(baseUrl.toLocalFile()).filePath(QStringLiteral(".vellum-page-XXXXXX.html")));
    file.setAutoRemove(false);
    if (!file.open()) {
        // Without a writable folder fall back to the engine's own limit.
        beginLoad(QUrl(QStringLiteral("data:")));
        setContent(bytes, QStringLiteral("text/html;charset=UTF-8"), baseUrl);
        return;
    }
    file.write(bytes);
    file.close();
    m_documentFile = file.fileName();
    beginLoad(QUrl::fromLocalFile(m_documentFile));
    load(QUrl::fromLocalFile(m_documentFile));
}

void HtmlView::onLoadFinished(bool ok)
{
    // The engine reports the finished load from inside one of its own tasks, and
    // a script sent from there (every bridge call waits for one) may never be
    // answered. One script round trip, then a queued call, leaves that task
    // first; only then does the page count as complete.
    const quint64 serial = m_loadSerial;
    const std::weak_ptr<const bool> alive = m_alive;
    page()->runJavaScript(QStringLiteral("0"), [this, alive, ok, serial](const QVariant &) {
        if (alive.expired())
            return;
        // The queued call is dropped when the view is gone by then.
        QMetaObject::invokeMethod(this, [this, ok, serial] { completeLoad(serial, ok); }, Qt::QueuedConnection);
    });
}

void HtmlView::completeLoad(quint64 serial, bool ok)
{
    // A load that a newer one replaced must not mark the newer one complete.
    if (m_loadSerial != serial)
        return;
    m_lastLoadOk = ok;
    m_readyState = Complete;
    // Frames requested in the replaced document never come.
    for (auto it = m_paintWaits.cbegin(); it != m_paintWaits.cend(); ++it)
        requestPaintReport(it.key());
    emit documentComplete();
}

void HtmlView::whenPainted(std::function<void()> callback)
{
    const quint64 id = ++m_paintSerial;
    m_paintWaits.insert(id, std::move(callback));
    // While a document loads, its completion asks for the report.
    if (m_readyState == Complete)
        requestPaintReport(id);
}

void HtmlView::requestPaintReport(quint64 id)
{
    page()->runJavaScript(QStringLiteral("requestAnimationFrame(function () { requestAnimationFrame(function () {"
                                         " console.info('%1%2'); }); });")
                              .arg(PaintReportPrefix)
                              .arg(id));
}

void HtmlView::paintReported(quint64 id)
{
    // A wait asked for again after a new document reports twice; the first counts.
    // The report arrives inside one of the engine's tasks, where a script sent by
    // the callback might never be answered: as after a load, one script round trip
    // and a queued call leave that task first.
    auto callback = m_paintWaits.take(id);
    if (!callback)
        return;
    const std::weak_ptr<const bool> alive = m_alive;
    page()->runJavaScript(QStringLiteral("0"), [this, alive, callback](const QVariant &) {
        if (!alive.expired())
            QMetaObject::invokeMethod(this, callback, Qt::QueuedConnection);
    });
}
