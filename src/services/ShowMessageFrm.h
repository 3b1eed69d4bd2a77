#pragma once

#include <QDialog>

class HtmlView;
class QPushButton;

// The modal window that shows a notice, a word entry or a score table as HTML.
// It is created once at start and reused, hidden between messages, for the whole
// run. Its page loads at once, or (LoadWhenAsked) once StartLoading is called or
// the first message is given: the page has a renderer process of its own, whose
// start would otherwise compete with the program's first page.
class TfrmShowMessage final : public QDialog
{
    Q_OBJECT

public:
    enum Kind : quint8 { SystemNotice = 1, WordLookup = 2, MarkingResult = 3 };

    enum class PageLoad { AtOnce, WhenAsked };

    explicit TfrmShowMessage(QWidget *parent = nullptr, PageLoad load = PageLoad::AtOnce);

    // Starts loading the page unless it has been started.
    void StartLoading();

    // Puts the content into the page (as HTML when mode is 1, else as text), sets
    // the caption of the kind and shows the window modally; returns once closed.
    void ShowHtmlMessage(quint8 kind, const QString &content, int mode);

    // Lays `sampleHtml` out once in the hidden page and takes it out again, so that
    // the page's renderer has its scripts, styles and fonts ready before the first
    // real message; the page is left as it was loaded. Nothing happens once a
    // message has been given.
    void WarmUp(const QString &sampleHtml);

    HtmlView *view() const { return wbMessageContainer; }
    bool isLoading() const { return IsLoading; }

private:
    void FormCreate();
    void wbMessageContainerDocumentComplete();
    void bbtnFinishClick();
    void UpdateCaption();
    void PutMessageHtml();
    void PutMessageText();

    HtmlView *wbMessageContainer = nullptr;
    QPushButton *bbtnFinish = nullptr;

    bool IsLoading = true; // until the page has loaded (also before its load starts)
    bool m_loadStarted = false;
    quint8 MessageKind = 0;
    QString MessageText;
    QString m_warmSample; // waits for the page's load
};

// The one message window of the run (created by the program entry).
extern TfrmShowMessage *frmShowMessage;
