#include "shell/markup/PageCalls.h"

namespace PageCalls {

namespace {

QString quotedCall(const char *function, const QString &argument)
{
    return QString::fromLatin1(function) + QStringLiteral("(\"") + argument + QStringLiteral("\")");
}

QString call(const char *function, const QString &argument = QString())
{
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
    return QStringLiteral("if (typeof SetFontStep === 'function') SetFontStep(%1);").arg(step);
}
QString AskNeedQuestionNo() { return call("IsNeedQuestionNo"); }
QString AskQuestionCount() { return call("GetQuestionNums"); }
QString AskMedicalId(int number) { return call("GetCurrMedicalID", QString::number(number)); }
QString ShowFoundQuestion(const QString &medicalId) { return quotedCall("ShowFoundQuestion", medicalId); }

} // namespace PageCalls
