#pragma once

#include <QUrl>
#include <QWebEngineView>

#include <functional>

class QWebEnginePage;

// The embedded HTML view every study frame and the message window hold. It wraps
// the web engine once: it tracks the document's ready state the way the program's
// waits expect it, never shows a context menu, answers page dialogs without
// blocking, and sends page script errors to the log.
class HtmlView : public QWebEngineView
{
    Q_OBJECT

public:
    enum ReadyState { Uninitialized = 0, Loading = 1, Loaded = 2, Interactive = 3, Complete = 4 };

    explicit HtmlView(QWidget *parent = nullptr);
    ~HtmlView() override;

    // Opens a URL ("about:blank" or a file URL). The state is Loading from this call
    // until the engine reports the load finished.
    void Navigate(const QUrl &url);
    // Replaces the document with an HTML text of any size; relative picture paths
    // resolve against baseUrl.
    void loadDocument(const QString &html, const QUrl &baseUrl);

    int readyState() const { return m_readyState; }

    // Where a web link clicked in a page goes: the desktop browser, or what a test
    // puts in its place.
    static void setExternalLinkHandler(std::function<void(const QUrl &)> handler);
    static void openExternally(const QUrl &url);
    bool lastLoadSucceeded() const { return m_lastLoadOk; }

signals:
    // Emitted every time a document finished loading, whatever document it was.
    void documentComplete();

private:
    void beginLoad(const QUrl &url);
    void onLoadFinished(bool ok);

    int m_readyState = Uninitialized;
    bool m_lastLoadOk = false;
    quint64 m_loadSerial = 0; // counts loads begun, so that a replaced load's finish is ignored
    QString m_largeDocumentFile;
};
