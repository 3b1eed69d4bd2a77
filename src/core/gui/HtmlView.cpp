#include "core/gui/HtmlView.h"

#include "core/GlobaUnit.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryFile>
#include <QWebEnginePage>

namespace {

// Page dialogs would open invisible modal boxes that block every synchronous call
// into the page, so they are answered here instead; script errors go to the log.
class HtmlPage final : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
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
        if (level == ErrorMessageLevel)
            TryWriteLog(QStringLiteral("Page script error %1:%2: %3").arg(source).arg(line).arg(message));
    }
};

// QWebEnginePage::setHtml refuses documents above 2 MB; larger ones are written to
// a file beside the program so that relative picture paths resolve the same way.
constexpr qsizetype SetHtmlLimit = 1536 * 1024;

} // namespace

HtmlView::HtmlView(QWidget *parent) : QWebEngineView(parent)
{
    setPage(new HtmlPage(this));
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(this, &QWebEngineView::loadFinished, this, &HtmlView::onLoadFinished);
    connect(page(), &QWebEnginePage::renderProcessTerminated, this,
            [](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
                TryWriteLog(QStringLiteral("The page renderer ended (status %1, exit code %2)").arg(int(status)).arg(code));
            });
}

HtmlView::~HtmlView()
{
    if (!m_largeDocumentFile.isEmpty())
        QFile::remove(m_largeDocumentFile);
}

void HtmlView::beginLoad()
{
    // The state changes before the engine is asked, so that a wait started right
    // after this call cannot see the previous document as complete.
    m_readyState = Loading;
    ++m_loadSerial;
}

void HtmlView::Navigate(const QUrl &url)
{
    beginLoad();
    load(url);
}

void HtmlView::loadDocument(const QString &html, const QUrl &baseUrl)
{
    beginLoad();
    const QByteArray bytes = html.toUtf8();
    if (bytes.size() < SetHtmlLimit) {
        setContent(bytes, QStringLiteral("text/html;charset=UTF-8"), baseUrl);
        return;
    }
    if (!m_largeDocumentFile.isEmpty())
        QFile::remove(m_largeDocumentFile);
    QTemporaryFile file(QDir(baseUrl.toLocalFile()).filePath(QStringLiteral(".vellum-page-XXXXXX.html")));
    file.setAutoRemove(false);
    if (!file.open()) {
        // Without a writable folder fall back to the engine's own limit.
        m_largeDocumentFile.clear();
        setContent(bytes, QStringLiteral("text/html;charset=UTF-8"), baseUrl);
        return;
    }
    file.write(bytes);
    file.close();
    m_largeDocumentFile = file.fileName();
    load(QUrl::fromLocalFile(m_largeDocumentFile));
}

void HtmlView::onLoadFinished(bool ok)
{
    // The engine reports the finished load from inside one of its own tasks, and
    // a script sent from there (every bridge call waits for one) may never be
    // answered. One script round trip, then a queued call, leaves that task
    // first; only then does the page count as complete.
    const quint64 serial = m_loadSerial;
    QPointer<HtmlView> self(this);
    page()->runJavaScript(QStringLiteral("0"), [self, ok, serial](const QVariant &) {
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, ok, serial] {
                // A load that a newer one replaced must not mark the newer one complete.
                if (!self || self->m_loadSerial != serial)
                    return;
                self->m_lastLoadOk = ok;
                self->m_readyState = Complete;
                emit self->documentComplete();
            },
            Qt::QueuedConnection);
    });
}
