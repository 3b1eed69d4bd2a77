#pragma once

#include <QHash>
#include <QUrl>
#include <QWebEngineView>

#include <functional>
#include <memory>

class QTimer;
class QWebEnginePage;

// The embedded HTML view every study frame and the message window hold. It wraps
// the web engine once: it tracks the document's ready state the way the program's
// waits expect it, never shows a context menu, answers page dialogs without
// blocking, and sends page script errors to the log. Every page it shows takes the
// theme in use (core/gui/Theme): the root element carries data-theme="light" or
// "dark", set when the document is made and again when the theme changes; pages
// without the program's style sheets get a plain dark form of their own.
class HtmlView : public QWebEngineView
{
    Q_OBJECT

public:
    enum ReadyState { Uninitialized = 0, Loading = 1, Loaded = 2, Interactive = 3, Complete = 4 };

    // Which renderer process draws the view's pages. Views of the program's one
    // profile share one process; a view that must not wait while another page is
    // laid out (the message window, which shows the score while the marked
    // chapter is drawn) takes a profile of its own and so a process of its own.
    enum class Renderer { Shared, Separate };

    explicit HtmlView(QWidget *parent = nullptr, Renderer renderer = Renderer::Shared);
    ~HtmlView() override;

    // Opens a URL ("about:blank" or a file URL). The state is Loading from this call
    // until the engine reports the load finished.
    void Navigate(const QUrl &url);
    // Loads a file URL ahead of need, while the view waits unseen for its owner.
    // The next Navigate to the same URL then completes without loading again,
    // with documentComplete as after a load, as long as nothing else was loaded
    // first; any other load, and a second Navigate, load as usual.
    void Preload(const QUrl &url);
    // Whether a Navigate to `url` would take the preloaded document.
    bool holdsPreloaded(const QUrl &url) const;
    // Replaces the document with an HTML text of any size; relative picture paths
    // resolve against baseUrl. The text is loaded from a file written in baseUrl's
    // folder (removed at the next load), so that the renderer of the program's other
    // pages draws it; where that folder cannot be written, it is given as text.
    void loadDocument(const QString &html, const QUrl &baseUrl);

    int readyState() const { return m_readyState; }

    // Calls `callback` once what the view holds now has been painted: when the
    // document is complete, after two animation frames of the page (the first frame
    // callback runs before the frame with the new content is drawn, the second once
    // it has been). A hidden view draws no frames: the call waits until it is shown.
    // Benchmarks use it to time what a learner sees rather than when a call returns.
    void whenPainted(std::function<void()> callback);

    // Where a web link clicked in a page goes: the desktop browser, or what a test
    // puts in its place.
    static void setExternalLinkHandler(std::function<void(const QUrl &)> handler);
    static void openExternally(const QUrl &url);
    bool lastLoadSucceeded() const { return m_lastLoadOk; }

    // A page the learner cannot see stops working: once the view has been hidden
    // for `ms` milliseconds its page is frozen (the engine runs none of its timers
    // and draws no frames; its document, answers, scroll and variables stay as
    // they are, and the program's scripts are still answered). Showing the view,
    // or loading a document into it, makes the page active again. A negative value
    // freezes nothing. It applies to views hidden from then on.
    static void setFreezeHiddenAfter(int ms);
    static int freezeHiddenAfter();
    // Makes a frozen page active again.
    void wake();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

signals:
    // Emitted every time a document finished loading, whatever document it was.
    void documentComplete();
    // The page told the program of something the learner did (a flag set, an
    // answer given). Any script of the page can send one: receivers treat the
    // value as outside input.
    void pageReport(const QString &name, const QString &value);

private:
    void beginLoad(const QUrl &url);
    void onLoadFinished(bool ok);
    // The document of the load `serial` counts as complete (queued after its finish).
    void completeLoad(quint64 serial, bool ok);
    void requestPaintReport(quint64 id);
    void paintReported(quint64 id);
    // Gives the page (and the pages it will load) the theme in use.
    void applyTheme(bool dark);
    // Freezes the page when the view is still hidden and nothing waits on the page.
    void freezeIfHidden();

    int m_readyState = Uninitialized;
    bool m_lastLoadOk = false;
    // Expires when the view's destruction begins (see ~HtmlView).
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
    quint64 m_loadSerial = 0; // counts loads begun, so that a replaced load's finish is ignored
    QString m_documentFile; // the file loadDocument wrote, removed at the next one
    QUrl m_preloaded; // the document Preload loaded, until another load or its Navigate
    quint64 m_paintSerial = 0;
    QHash<quint64, std::function<void()>> m_paintWaits; // by the number the page reports back
    QTimer *m_freezeTimer = nullptr; // runs while the view is hidden, until the page freezes
};
