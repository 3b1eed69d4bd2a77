#include "services/ShowMessageFrm.h"

#include "core/GlobaUnit.h"
#include "core/gui/HtmlBridge.h"
#include "core/gui/HtmlView.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEnginePage>
#include <utility>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

TfrmShowMessage *frmShowMessage = nullptr;

namespace {

const QString MessageElement = QStringLiteral("DIV_Message");

// Drops right-button presses aimed at the message view (or the engine's inner
// widgets below it), so that neither the view nor the page reacts to them. The
// rest of the dialog, the close button included, gets them as usual.
class RightClickFilter final : public QObject
{
public:
    RightClickFilter(QWidget *view, QObject *parent) : QObject(parent), m_view(view)
    {
        setObjectName(QStringLiteral("aplctnvnts1"));
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
            return false;
        if (static_cast<QMouseEvent *>(event)->button() != Qt::RightButton)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        return widget && (widget == m_view || m_view->isAncestorOf(widget));
    }

private:
    QWidget *m_view;
};

} // namespace

TfrmShowMessage::TfrmShowMessage(QWidget *parent, PageLoad load) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmShowMessage"));
    setWindowTitle(QStringLiteral("frmShowMessage"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(504, 276);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *rzpnl1 = new QFrame(this);
    rzpnl1->setObjectName(QStringLiteral("rzpnl1"));
    outer->addWidget(rzpnl1);

    auto *column = new QVBoxLayout(rzpnl1);
    column->setContentsMargins(6, 6, 6, 0);
    column->setSpacing(0);
    wbMessageContainer = new HtmlView(rzpnl1, HtmlView::Renderer::Separate);
    wbMessageContainer->setObjectName(QStringLiteral("wbMessageContainer"));
    column->addWidget(wbMessageContainer, 1);

    auto *panlButtom = new QWidget(rzpnl1);
    panlButtom->setObjectName(QStringLiteral("panlButtom"));
    panlButtom->setFixedHeight(41);
    panlButtom->setAttribute(Qt::WA_TranslucentBackground);
    auto *buttons = new QHBoxLayout(panlButtom);
    buttons->setContentsMargins(0, 0, 8, 0);
    buttons->addStretch();
    bbtnFinish = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("关闭"), panlButtom);
    bbtnFinish->setObjectName(QStringLiteral("bbtnFinish"));
    bbtnFinish->setDefault(true); // Enter closes; Esc closes as in every dialog
    bbtnFinish->setMinimumSize(88, 27);
    bbtnFinish->setCursor(Qt::PointingHandCursor);
    buttons->addWidget(bbtnFinish);
    column->addWidget(panlButtom);

    connect(bbtnFinish, &QPushButton::clicked, this, &TfrmShowMessage::bbtnFinishClick);
    connect(wbMessageContainer, &HtmlView::documentComplete, this, &TfrmShowMessage::wbMessageContainerDocumentComplete);
    new RightClickFilter(wbMessageContainer, this);

    if (load == PageLoad::AtOnce)
        FormCreate();
}

void TfrmShowMessage::FormCreate()
{
    StartLoading();
}

void TfrmShowMessage::StartLoading()
{
    // Loaded ahead of the first message, so that the message does not wait for the page.
    if (std::exchange(m_loadStarted, true))
        return;
    IsLoading = true;
    wbMessageContainer->Navigate(
        QUrl::fromLocalFile(ProgramDir() + QStringLiteral("images/Template/Template_ShowMessage.html")));
}

void TfrmShowMessage::WarmUp(const QString &sampleHtml)
{
    if (!MessageText.isEmpty() || isVisible())
        return;
    if (IsLoading) {
        m_warmSample = sampleHtml;
        StartLoading();
        return;
    }
    // Not through the bridge: nothing waits for it, and it never reports to the
    // learner. Scripts reach the page in order, so a message given meanwhile comes
    // after it; the element is left alone once it holds anything.
    const QString asArray = QString::fromUtf8(QJsonDocument(QJsonArray{sampleHtml}).toJson(QJsonDocument::Compact));
    wbMessageContainer->page()->runJavaScript(
        QStringLiteral("(function (html) { var d = document.getElementById('%1');"
                       " if (!d || d.childNodes.length) return;"
                       " d.innerHTML = html; void document.body.offsetHeight; d.textContent = ''; })(%2[0]);")
            .arg(MessageElement, asArray));
}

void TfrmShowMessage::wbMessageContainerDocumentComplete()
{
    IsLoading = false;
    if (!m_warmSample.isEmpty())
        WarmUp(std::exchange(m_warmSample, QString()));
    // A message given while the page was loading goes in now, always as HTML.
    // Before the first message there is nothing to put in, and the hidden page
    // is left alone: the engine may not answer scripts of a page never shown.
    if (!MessageText.isEmpty() || isVisible())
        PutMessageHtml();
}

void TfrmShowMessage::ShowHtmlMessage(quint8 kind, const QString &content, int mode)
{
    MessageKind = kind;
    MessageText = content;
    StartLoading();
    UpdateCaption();
    if (mode == 1)
        PutMessageHtml();
    else
        PutMessageText();
    if (QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    exec();
}

void TfrmShowMessage::bbtnFinishClick()
{
    close(); // hides the dialog and ends the modal call, like the close box
}

void TfrmShowMessage::UpdateCaption()
{
    switch (MessageKind) {
    case SystemNotice: setWindowTitle(QStringLiteral("系统提示")); break;
    case WordLookup: setWindowTitle(QStringLiteral("单词搜索")); break;
    case MarkingResult: setWindowTitle(QStringLiteral("批阅试卷结果")); break;
    default: break; // an unknown kind keeps the caption it has
    }
}

void TfrmShowMessage::PutMessageHtml()
{
    if (!IsLoading)
        WBSetInnerHTML(wbMessageContainer, MessageElement, MessageText);
}

void TfrmShowMessage::PutMessageText()
{
    if (!IsLoading)
        WBSetInnerText(wbMessageContainer, MessageElement, MessageText);
}
