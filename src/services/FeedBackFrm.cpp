/*
 * Implements the report window. The caller sets ReportMedicalID and calls LoadQuestion, which
 * reads the question and builds the preview text, then shows the dialog. Each show the program
 * makes itself refills the preview and clears the inputs. OK checks that the mobile number, the QQ
 * number and the description are all filled in, then SendReport builds an ErrorInfo and calls the
 * web service while the window is disabled. Sending and Submitted gate closing: done sends every
 * close through FormCloseQuery, which refuses while a report is being sent, lets a close through
 * after success, and otherwise asks the user.
 */
#include "services/FeedBackFrm.h"

#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/bank/QuestionReads.h"
#include "core/Prompter.h"
#include "core/VellumError.h"
#include "core/gui/Theme.h"
#include "services/MedicalSrvBinding.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// A new star label per call; it is placed three times. The Theme property lets the style sheet
// colour it, and the accessible name tells screen readers the field is required.
QLabel *requiredMark(QWidget *parent)
{
    auto *mark = new QLabel(QStringLiteral("*"), parent);
    mark->setProperty(Theme::RequiredMark, true);
    mark->setAccessibleName(QStringLiteral("必填"));
    return mark;
}

// The preview lines of a question: its text, for choice questions an option line
// per letter and an empty line, then the reference answer.
QString previewOf(const Bank::ReportedQuestion &reported)
{
    const Bank::Question &q = reported.question;
    QStringList lines;
    lines << q.text;
    if (Bank::IsChoiceType(reported.type)) {
        for (qsizetype i = 0; i < q.options.size(); ++i) {
            // 'A' plus the index gives A for option 0, B for option 1, and so on.
            const QString letter(QChar(u'A' + static_cast<char16_t>(i)));
            lines << letter + QStringLiteral(": ") + q.options.at(i);
        }
        // The empty line is added only for choice questions and separates the options from the
        // answer.
        lines << QString();
    }
    // Answer and prompt are joined by a space even when the prompt is empty.
    lines << QStringLiteral("参考答案: ") + q.answer + QStringLiteral(" ") + q.prompt;
    return lines.join(QLatin1Char('\n'));
}

} // namespace

TfrmFeedBack::TfrmFeedBack(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFeedBack"));
    setWindowTitle(QStringLiteral("问题反馈"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    // A fixed size together with the fixed-size hint leaves no way to resize the window.
    setFixedSize(481, 449);

    edtQuestionDesc = new QTextEdit(this);
    edtQuestionDesc->setObjectName(QStringLiteral("edtQuestionDesc"));
    edtQuestionDesc->setReadOnly(true);
    edtQuestionDesc->setAcceptRichText(false);
    edtQuestionDesc->setFixedHeight(193);
    edtQuestionDesc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Text can be selected and copied but not edited; the tooltip colours set it apart from the
    // input fields.
    edtQuestionDesc->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    edtQuestionDesc->setAccessibleName(QStringLiteral("反馈的题目"));
    QFont bold = edtQuestionDesc->font();
    bold.setBold(true);
    edtQuestionDesc->setFont(bold);
    QPalette tip = edtQuestionDesc->palette();
    tip.setColor(QPalette::Base, tip.color(QPalette::ToolTipBase));
    tip.setColor(QPalette::Text, tip.color(QPalette::ToolTipText));
    edtQuestionDesc->setPalette(tip);

    auto *lblMobile = new QLabel(QStringLiteral("手机:"), this);
    edtMobile = new QLineEdit(this);
    edtMobile->setObjectName(QStringLiteral("edtMobile"));
    edtMobile->setMaxLength(11);
    edtMobile->setAccessibleName(QStringLiteral("手机"));
    lblMobile->setBuddy(edtMobile);
    auto *lblQQ = new QLabel(QStringLiteral("QQ:"), this);
    edtQQ = new QLineEdit(this);
    edtQQ->setObjectName(QStringLiteral("edtQQ"));
    edtQQ->setMaxLength(20);
    edtQQ->setAccessibleName(QStringLiteral("QQ"));
    lblQQ->setBuddy(edtQQ);
    // Both line edits are filtered so that Enter moves focus instead of pressing OK.
    edtMobile->installEventFilter(this);
    edtQQ->installEventFilter(this);

    auto *lblDesc = new QLabel(QStringLiteral("错题描述："), this);
    edtErrorDesc = new QPlainTextEdit(this);
    edtErrorDesc->setObjectName(QStringLiteral("edtErrorDesc"));
    edtErrorDesc->setFixedHeight(143);
    edtErrorDesc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the description instead of inserting a tab character.
    edtErrorDesc->setTabChangesFocus(true);
    edtErrorDesc->setAccessibleName(QStringLiteral("错题描述"));
    lblDesc->setBuddy(edtErrorDesc);

    bbtnOK = new QPushButton(QStringLiteral("确定"), this);
    bbtnOK->setObjectName(QStringLiteral("bbtnOK"));
    bbtnOK->setDefault(true);
    bbtnCancel = new QPushButton(QStringLiteral("取消"), this);
    bbtnCancel->setObjectName(QStringLiteral("bbtnCancel"));
    connect(bbtnOK, &QPushButton::clicked, this, &TfrmFeedBack::bbtnOKClick);
    // Cancel goes through reject and then done, so it meets the same close check as every other
    // way out.
    connect(bbtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *contacts = new QGridLayout;
    contacts->addWidget(lblMobile, 0, 0);
    contacts->addWidget(edtMobile, 0, 1);
    contacts->addWidget(requiredMark(this), 0, 2);
    contacts->addWidget(lblQQ, 0, 3);
    contacts->addWidget(edtQQ, 0, 4);
    contacts->addWidget(requiredMark(this), 0, 5);
    auto *descHead = new QHBoxLayout;
    descHead->addWidget(lblDesc);
    descHead->addWidget(requiredMark(this));
    descHead->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbtnOK);
    buttons->addWidget(bbtnCancel);
    auto *column = new QVBoxLayout(this);
    column->addWidget(edtQuestionDesc);
    column->addLayout(contacts);
    column->addLayout(descHead);
    column->addWidget(edtErrorDesc);
    column->addStretch();
    column->addLayout(buttons);

    setTabOrder(edtQuestionDesc, edtMobile);
    setTabOrder(edtMobile, edtQQ);
    setTabOrder(edtQQ, edtErrorDesc);
    setTabOrder(edtErrorDesc, bbtnOK);
    setTabOrder(bbtnOK, bbtnCancel);
}

TfrmFeedBack::~TfrmFeedBack() = default;

bool TfrmFeedBack::LoadQuestion()
{
    // With no dmMain, found is empty and false is returned the same way.
    const auto found = dmMain ? Bank::QuestionForReport(*dmMain, ReportMedicalID) : std::nullopt;
    if (!found)
        return false; // the failed read has been shown
    // The read succeeded but found no row. The message names the requested ID.
    if (found->isEmpty()) {
        MsgBox(QStringLiteral("找不到要反馈的题目（编号 %1）。").arg(ReportMedicalID));
        return false;
    }
    // Only the first row is used when several come back. Its ID and text are what SendReport
    // posts.
    const Bank::ReportedQuestion &reported = found->constFirst();
    QuestionID = reported.question.id;
    QuestionText = reported.question.text;
    PreviewText = previewOf(reported);
    return true;
}

void TfrmFeedBack::showEvent(QShowEvent *event)
{
    // A window brought back from the task bar is shown again by the system; only
    // the program's own show starts afresh.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

// Each program show clears the user's inputs, so nothing from an earlier report carries over.
void TfrmFeedBack::FormShow()
{
    edtQuestionDesc->setPlainText(PreviewText);
    edtMobile->clear();
    edtQQ->clear();
    edtErrorDesc->clear();
    edtMobile->setFocus();
}

bool TfrmFeedBack::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the mobile or QQ box moves on instead of pressing the default button.
    if ((watched == edtMobile || watched == edtQQ) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Returning true consumes the key, so it never reaches the dialog's default button.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The fields are checked in order: mobile, then QQ, then description. Only the first empty one is
// reported and focused. Text of spaces alone counts as filled.
void TfrmFeedBack::bbtnOKClick()
{
    if (Sending)
        return;
    if (edtMobile->text().isEmpty()) {
        MsgBox(QStringLiteral("手机不能为空，请输入！"));
        edtMobile->setFocus();
        return;
    }
    if (edtQQ->text().isEmpty()) {
        MsgBox(QStringLiteral("QQ不能为空，请输入！"));
        edtQQ->setFocus();
        return;
    }
    if (edtErrorDesc->toPlainText().isEmpty()) {
        MsgBox(QStringLiteral("错题描述不能为空，请把您认为正确的答案和错误原因输入到这里"));
        edtErrorDesc->setFocus();
        return;
    }
    SendReport();
}

void TfrmFeedBack::SendReport()
{
    ErrorInfo info;
    info.MType = GlobaParam.MType;
    info.ItemType = GlobaParam.ItemType;
    info.MedicalID = QuestionID;
    info.QuestionText = QuestionText;
    info.Tel = edtMobile->text();
    info.QQ = edtQQ->text();
    // The plain text edit separates lines with \n, and the report sends \r\n, so "a\nb" becomes
    // "a\r\nb".
    info.Message = edtErrorDesc->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));

    // The call waits in a local event loop: the window keeps repainting, but it
    // is disabled so that no second click starts a second report meanwhile.
    RegResult result;
    QString failure;
    // Sending is set before the wait begins, so both bbtnOKClick and FormCloseQuery refuse while
    // the call is in progress.
    Sending = true;
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Only VellumError is caught, and its message becomes failure. The lines after the try
        // block then undo the cursor, enabled and Sending state whether or not the call threw.
        result = BindMedicalSrv(false)->SendErrorMedical(info, QStringLiteral("ErrorBack"));
    } catch (const VellumError &e) {
        failure = e.message();
    }
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    Sending = false;

    if (!failure.isEmpty()) {
        // The log names the question and the reason, never the user's contact
        // details or description.
        TryWriteLog(QStringLiteral("问题反馈未能发送（题目 %1）：%2").arg(info.MedicalID, failure));
        MsgBox(failure);
        return;
    }
    // The service answered but refused. Its reason is shown and the window stays open for another
    // try.
    if (!result.IsSuccess) {
        MsgBox(QStringLiteral("反馈失败！") + QStringLiteral("\r\n") + result.ErrMsg);
        return;
    }
    MsgBox(QStringLiteral("反馈成功！"));
    // Submitted is set before accept, so the close check lets the window close without asking.
    Submitted = true;
    accept();
}

// No closing while a report is in flight. After a success, closing needs no question. Otherwise
// the user is asked to confirm, and with no prompter the window stays open.
bool TfrmFeedBack::FormCloseQuery()
{
    if (Sending)
        return false;
    if (Submitted)
        return true;
    Prompter *prompter = CurrentPrompter();
    return prompter && prompter->question(GlobaParam.AppTitle, QStringLiteral("反馈信息尚未提交，是否退出？"));
}

void TfrmFeedBack::done(int result)
{
    // Returning without calling QDialog::done keeps the dialog open.
    if (!FormCloseQuery())
        return;
    QDialog::done(result);
}
