#include "shell/page/QuestionPage.h"

#include "core/GlobaUnit.h"
#include "core/VellumError.h"
#include "core/gui/HtmlBridge.h"
#include "core/gui/HtmlView.h"
#include "shell/markup/PageCalls.h"

using Markup::PageStep;

class QuestionPage::BusyScope
{
public:
    explicit BusyScope(bool &busy) : m_busy(busy) { m_busy = true; }
    ~BusyScope() { m_busy = false; }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    bool &m_busy;
};

QuestionPage::QuestionPage(HtmlView *view) : m_view(view) {}

bool QuestionPage::write(const Markup::PageSteps &steps)
{
    if (m_busy) {
        TryWriteLog(QStringLiteral("A page write arrived while the page was being rebuilt; it was left out."));
        return false;
    }
    BusyScope scope(m_busy);
    for (const PageStep &step : steps)
        apply(step);
    return true;
}

void QuestionPage::apply(const PageStep &step)
{
    switch (step.kind) {
    case PageStep::InnerHtml:
        WBSetInnerHTML(m_view, step.target, step.value.toString());
        break;
    case PageStep::InnerText:
        WBSetInnerText(m_view, step.target, step.value.toString());
        break;
    case PageStep::Script:
        WBRunScript(m_view, step.target);
        break;
    case PageStep::Var:
        // A page that lost its variables is reported; the rest of the page still goes in.
        try {
            WBSetScriptVar(m_view, step.target, step.value);
        } catch (const VellumError &error) {
            MsgBox(error.message());
        }
        break;
    case PageStep::TypeBar:
        if (!step.value.toBool()) {
            WBRunScript(m_view, PageCalls::ShowElement(PageCalls::TypeBar, false));
            m_typeBarHidden = true;
        } else if (m_typeBarHidden) {
            WBRunScript(m_view, PageCalls::ShowElement(PageCalls::TypeBar, true));
            m_typeBarHidden = false;
        }
        break;
    }
}

bool QuestionPage::isAnswered()
{
    return WBGetScriptVar(m_view, PageCalls::IsAnswered).toLongLong() == 1;
}

void QuestionPage::showAnswers(bool show)
{
    if (!m_busy)
        WBRunScript(m_view, PageCalls::ShowAllAnswers(show));
}

void QuestionPage::stepFontSize(int step)
{
    if (!m_busy)
        WBRunScript(m_view, PageCalls::StepFontSize(step));
}

QuestionPage::Marking QuestionPage::mark()
{
    Marking marking;
    if (m_busy)
        return marking;
    BusyScope scope(m_busy);
    // The page answers 1 only when the marking ran through; its own errors are
    // kept in the page, so a missing answer is the only sign of a failure.
    QString done;
    if (!WBRunScript(m_view, PageCalls::MarkPage(), &done) || done != QLatin1String("1"))
        return marking;
    try {
        marking.markResult = WBGetScriptVar(m_view, PageCalls::MarkResult).toString();
        marking.wrongList = WBGetScriptVar(m_view, PageCalls::WrongList).toString();
        marking.rightList = WBGetScriptVar(m_view, PageCalls::RightList).toString();
        marking.ok = true;
    } catch (const VellumError &error) {
        MsgBox(error.message());
        marking = Marking{};
    }
    return marking;
}

void QuestionPage::redo()
{
    if (!m_busy)
        WBRunScript(m_view, PageCalls::RedoPage());
}

QString QuestionPage::shownLetter()
{
    return WBGetScriptVar(m_view, PageCalls::CurrentLetter).toString();
}

int QuestionPage::shownWordPage()
{
    return WBGetScriptVar(m_view, PageCalls::CurrentGroup).toInt();
}

bool QuestionPage::needsQuestionNumber()
{
    WBRunScript(m_view, PageCalls::AskNeedQuestionNo());
    return WBGetScriptVar(m_view, PageCalls::NeedQuestionNo).toString() == QLatin1String("1");
}

int QuestionPage::questionCount()
{
    WBRunScript(m_view, PageCalls::AskQuestionCount());
    return WBGetScriptVar(m_view, PageCalls::QuestionCount).toInt();
}

QString QuestionPage::medicalIdFor(int number)
{
    WBRunScript(m_view, PageCalls::AskMedicalId(number));
    return WBGetScriptVar(m_view, PageCalls::CurrentMedicalId).toString();
}
