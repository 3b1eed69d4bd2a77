#include "shell/page/QuestionPage.h"

#include "core/GlobaUnit.h"
#include "core/VellumError.h"
#include "core/gui/HtmlBridge.h"
#include "core/gui/HtmlView.h"
#include "shell/markup/PageCalls.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QScopedValueRollback>

using Markup::PageStep;

QuestionPage::QuestionPage(HtmlView *view) : m_view(view) {}

bool QuestionPage::write(const Markup::PageSteps &steps)
{
    if (m_busy) {
        TryWriteLog(QStringLiteral("A page write arrived while the page was being rebuilt; it was left out."));
        return false;
    }
    {
        const QScopedValueRollback busy(m_busy, true);
        QList<WBWrite> writes;
        writes.reserve(steps.size());
        bool content = false;
        for (const PageStep &step : steps) {
            addWrite(step, writes);
            content = content || step.kind == PageStep::InnerHtml;
        }
        if (content && m_flagSource) {
            const QList<qint64> flagged = m_flagSource();
            if (!flagged.isEmpty())
                writes.append({WBWrite::Script, PageCalls::ShowFlags(flagged), {}});
        }
        // One batch: a page written step by step lays out and paints after every step.
        WBApplyWrites(m_view, writes);
    }
    applyTextStep();
    return true;
}

void QuestionPage::addWrite(const PageStep &step, QList<WBWrite> &writes)
{
    switch (step.kind) {
    case PageStep::InnerHtml:
        writes.append({WBWrite::InnerHtml, step.target, step.value});
        break;
    case PageStep::InnerText:
        writes.append({WBWrite::InnerText, step.target, step.value});
        break;
    case PageStep::Script:
        writes.append({WBWrite::Script, step.target, {}});
        break;
    case PageStep::Var:
        writes.append({WBWrite::Var, step.target, step.value});
        break;
    case PageStep::TypeBar:
        if (!step.value.toBool()) {
            writes.append({WBWrite::Script, PageCalls::ShowElement(PageCalls::TypeBar, false), {}});
            m_typeBarHidden = true;
        } else if (m_typeBarHidden) {
            writes.append({WBWrite::Script, PageCalls::ShowElement(PageCalls::TypeBar, true), {}});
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

void QuestionPage::setTextStep(int step)
{
    m_textStep = step;
    m_textStepPending = true;
    applyTextStep();
}

void QuestionPage::applyTextStep()
{
    if (m_busy || !m_textStepPending)
        return;
    m_textStepPending = false;
    WBRunScript(m_view, PageCalls::SetTextStep(m_textStep));
}

QuestionPage::Marking QuestionPage::mark()
{
    Marking marking;
    if (m_busy)
        return marking;
    const QScopedValueRollback busy(m_busy, true);
    // The page answers 1 only when the marking ran through; its own errors are
    // kept in the page, so a missing answer is the only sign of a failure. The
    // lists are read in the same call, before the page paints its marks.
    QString done;
    QVariantMap lists;
    if (!WBRunScriptThenRead(m_view, PageCalls::MarkPage(),
                             {PageCalls::MarkResult, PageCalls::WrongList, PageCalls::RightList, PageCalls::MarkAnswers}, &done, &lists)
        || done != QLatin1String("1"))
        return marking;
    marking.markResult = lists.value(PageCalls::MarkResult).toString();
    marking.wrongList = lists.value(PageCalls::WrongList).toString();
    marking.rightList = lists.value(PageCalls::RightList).toString();
    marking.answers = lists.value(PageCalls::MarkAnswers).toString();
    marking.ok = true;
    return marking;
}

void QuestionPage::redo()
{
    if (!m_busy)
        WBRunScript(m_view, PageCalls::RedoPage());
}

bool QuestionPage::showFoundQuestion(const QString &medicalId)
{
    bool whole = false;
    medicalId.toLongLong(&whole);
    if (m_busy || !whole)
        return false;
    // The id is a number: nothing in it can leave the call's quotes.
    QString done;
    QVariantMap found;
    return WBRunScriptThenRead(m_view, PageCalls::ShowFoundQuestion(medicalId), {PageCalls::FoundQuestion}, &done, &found)
           && found.value(PageCalls::FoundQuestion).toInt() == 1;
}

void QuestionPage::showTab(const QString &tab)
{
    static const QStringList Tabs{QStringLiteral("Essay"), QStringLiteral("Words"), QStringLiteral("Notes"),
                                  QStringLiteral("Trans"), QStringLiteral("Question")};
    if (!m_busy && Tabs.contains(tab))
        WBRunScript(m_view, PageCalls::ClickTab(tab));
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

void QuestionPage::showFlags(const QList<qint64> &ids)
{
    if (!m_busy)
        WBRunScript(m_view, PageCalls::ShowFlags(ids));
}

void QuestionPage::toggleFlag(qint64 medicalId)
{
    if (!m_busy)
        WBRunScript(m_view, PageCalls::ToggleFlag(medicalId));
}

void QuestionPage::setAttemptReporting(bool on)
{
    WBRunScript(m_view, PageCalls::SetAttemptReporting(on));
}

void QuestionPage::restoreAttemptAnswers(const QHash<qint64, QString> &answers)
{
    QJsonObject object;
    for (auto it = answers.cbegin(); it != answers.cend(); ++it)
        object.insert(QString::number(it.key()), it.value());
    // Handed over as a page variable: the answers are the learner's own text.
    WBSetScriptVar(m_view, PageCalls::AttemptAnswers, QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    WBRunScript(m_view, PageCalls::RestoreAttemptAnswers());
}

void QuestionPage::coverQuestions(bool on)
{
    WBRunScript(m_view, PageCalls::CoverQuestions(on));
}

QString QuestionPage::attemptSummary()
{
    QString done;
    QVariantMap read;
    if (!WBRunScriptThenRead(m_view, PageCalls::ReadAttemptSummary(), {PageCalls::AttemptSummary}, &done, &read))
        return {};
    return read.value(PageCalls::AttemptSummary).toString();
}

void QuestionPage::filterQuestions(const QString &kind)
{
    if (!m_busy)
        WBRunScript(m_view, PageCalls::FilterQuestions(kind));
}
