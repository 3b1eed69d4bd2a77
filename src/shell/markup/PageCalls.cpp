/*
 * Builds the JavaScript text that the program runs in the template page, one function for each
 * page function. Three helpers shape every call: quotedCall puts its argument between double
 * quotes, call puts it in bare, and flag turns a bool into 1 or 0. Arguments go in as they are
 * given, except in AppendQuestionPart, which passes its texts as JSON. Each function only returns
 * the text; running it in the view is left to the caller.
 */
#include "shell/markup/PageCalls.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace PageCalls {

namespace {

QString quotedCall(const char *function, const QString &argument)
{
    // Example: quotedCall("ToggleFlag", "42") gives ToggleFlag("42"); the argument is inserted as
    // it is.
    return QString::fromLatin1(function) + QStringLiteral("(\"") + argument + QStringLiteral("\")");
}

QString call(const char *function, const QString &argument = QString())
{
    // With no argument the result is the bare call, for example MarkingExamination().
    return QString::fromLatin1(function) + QLatin1Char('(') + argument + QLatin1Char(')');
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

QString ChangeCategory(const QString &key) { return quotedCall("ChangeCatagoryDiv", key); }
QString ClickTab(const QString &tab) { return quotedCall("CallButtomClickByID", tab); }
QString ShowElement(const QString &id, bool show)
{
    return QStringLiteral("ShowElementByID(\"") + id + QStringLiteral("\",") + flag(show) + QLatin1Char(')');
}
QString ShowEssayAndButtons(bool show) { return call("ShowEssayAndButtonsDiv", flag(show)); }
QString HideQuestionButtons(const QString &id) { return quotedCall("HideQuestionButtons", id); }
QString HideQuestionButtonsOf(const QString &keys) { return quotedCall("HideQuestionButtonByArr", keys); }
QString ShowExamContent() { return call("ShowContentForSimulationExam"); }
QString ShowWordPracticeContent() { return call("ShowContentForWordPractice"); }
QString ClickWord(const QString &wordId) { return call("DoClickWord", wordId); }
QString ShowAllAnswers(bool show) { return call("ShowAllTureAnswser", flag(show)); }
QString MarkPage() { return call("MarkingExamination"); }
QString RedoPage() { return call("RedoExamation"); }
QString StepFontSize(int step) { return call("SetFontSize", QString::number(step)); }
QString SetTextStep(int step)
{
    // The typeof guard makes the statement do nothing on a page without SetFontStep, instead of
    // raising a ReferenceError in the page.
    return QStringLiteral("if (typeof SetFontStep === 'function') SetFontStep(%1);").arg(step);
}
QString AskNeedQuestionNo() { return call("IsNeedQuestionNo"); }
QString AskQuestionCount() { return call("GetQuestionNums"); }
QString AskMedicalId(int number) { return call("GetCurrMedicalID", QString::number(number)); }
QString ShowFoundQuestion(const QString &medicalId) { return quotedCall("ShowFoundQuestion", medicalId); }

QString ToggleFlag(qint64 medicalId) { return quotedCall("ToggleFlag", QString::number(medicalId)); }
QString ShowFlags(const QList<qint64> &ids)
{
    QStringList texts;
    for (qint64 id : ids)
        texts << QString::number(id);
    // Example: ids 3 and 17 give ShowFlags("3,17"); an empty list gives ShowFlags("").
    return quotedCall("ShowFlags", texts.join(QLatin1Char(',')));
}
QString SetAttemptReporting(bool on) { return call("SetAttemptReporting", flag(on)); }
QString RestoreAttemptAnswers() { return call("RestoreAttemptAnswers"); }
QString CoverQuestions(bool on) { return call("CoverQuestions", flag(on)); }
QString ReadAttemptSummary() { return call("ReadAttemptSummary"); }
QString FilterQuestions(const QString &kind)
{
    static const QStringList Kinds{QStringLiteral("wrong"), QStringLiteral("flagged"), QStringLiteral("unanswered")};
    // Any other kind, the empty one included, becomes "all", so only these four names reach the
    // page.
    return quotedCall("FilterQuestions", Kinds.contains(kind) ? kind : QStringLiteral("all"));
}

QString AppendQuestionPart(const QString &anchorId, const QString &questions, const QString &buttons)
{
    // Bank text: handed over as JSON string values, never as script.
    const QJsonArray arguments{anchorId, questions, buttons};
    // The compact JSON of the array is also a JavaScript array literal, and apply spreads it into
    // the three arguments; quotes, backslashes and line breaks in the texts come out as JSON
    // escapes, so no text can end its string early.
    return QStringLiteral("AppendQuestionPart.apply(null,") + QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact))
           + QLatin1Char(')');
}
// The page number comes back in the "parts" report once the queued parts are placed.
QString QuestionPartsDone(quint64 page) { return call("QuestionPartsDone", QString::number(page)); }
QString CompleteQuestionParts() { return call("CompleteQuestionParts"); }

} // namespace PageCalls
