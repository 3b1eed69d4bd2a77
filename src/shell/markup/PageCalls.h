#pragma once

#include <QList>
#include <QString>

// The names the template page offers to the program, in one place: element ids,
// page variables and calls of page functions. Arguments are written as the page
// functions expect them; keys and ids are plain numbers from the bank.
namespace PageCalls {

// Elements of the question template page.
inline const QString TypeBar = QStringLiteral("div_CatagoryType");
inline const QString Content = QStringLiteral("div_CatagoryType_Content");
inline const QString Buttons = QStringLiteral("div_CatagoryType_btns");
inline const QString Essay = QStringLiteral("div_Essay");
inline const QString Words = QStringLiteral("div_Words");
inline const QString Notes = QStringLiteral("div_Notes");
inline const QString Translation = QStringLiteral("div_Trans");
inline const QString WordGroupSelect = QStringLiteral("Div_WordGroupSelect");

// Page variables.
inline const QString CurrentCategory = QStringLiteral("CurCataID");
inline const QString IsAnswered = QStringLiteral("IsAnswered");
inline const QString IsMarked = QStringLiteral("IsMarked");
inline const QString MarkResult = QStringLiteral("MarkResult");
inline const QString RightList = QStringLiteral("RigthList");
inline const QString WrongList = QStringLiteral("WrongList");
inline const QString MarkAnswers = QStringLiteral("MarkAnswers");
inline const QString CurrentLetter = QStringLiteral("CurrChr");
inline const QString CurrentGroup = QStringLiteral("CurrGroupID");
inline const QString NeedQuestionNo = QStringLiteral("NeedQuestionNo");
inline const QString QuestionCount = QStringLiteral("CurrCataQuestionNums");
inline const QString CurrentMedicalId = QStringLiteral("CurrMedicalID");
inline const QString FoundQuestion = QStringLiteral("FoundQuestion");

// Calls of page functions.
QString ChangeCategory(const QString &key);          // ChangeCatagoryDiv("key")
QString ClickTab(const QString &tab);                // CallButtomClickByID("tab")
QString ShowElement(const QString &id, bool show);   // ShowElementByID("id",1|0)
QString ShowEssayAndButtons(bool show);              // ShowEssayAndButtonsDiv(1|0)
QString HideQuestionButtons(const QString &id);      // HideQuestionButtons("id")
QString HideQuestionButtonsOf(const QString &keys);  // HideQuestionButtonByArr("k1,k2")
QString ShowExamContent();                           // ShowContentForSimulationExam()
QString ShowWordPracticeContent();                   // ShowContentForWordPractice()
QString ClickWord(const QString &wordId);            // DoClickWord(id)
QString ShowAllAnswers(bool show);                   // ShowAllTureAnswser(1|0)
QString MarkPage();                                  // MarkingExamination()
QString RedoPage();                                  // RedoExamation()
QString StepFontSize(int step);                      // SetFontSize(step)
QString SetTextStep(int step);                       // SetFontStep(step), on pages that have it
QString AskNeedQuestionNo();                         // IsNeedQuestionNo()
QString AskQuestionCount();                          // GetQuestionNums()
QString AskMedicalId(int number);                    // GetCurrMedicalID(number)
QString ShowFoundQuestion(const QString &medicalId); // ShowFoundQuestion("id")

// Flags and timed attempts.
inline const QString AttemptAnswers = QStringLiteral("AttemptAnswers"); // JSON: question id -> answer
inline const QString AttemptSummary = QStringLiteral("AttemptSummary"); // JSON: per section, unanswered and flagged
QString ToggleFlag(qint64 medicalId);              // ToggleFlag("id")
QString ShowFlags(const QList<qint64> &ids);       // ShowFlags("id,id")
QString SetAttemptReporting(bool on);              // SetAttemptReporting(1|0)
QString RestoreAttemptAnswers();                   // RestoreAttemptAnswers()
QString CoverQuestions(bool on);                   // CoverQuestions(1|0)
QString ReadAttemptSummary();                      // ReadAttemptSummary()
QString FilterQuestions(const QString &kind);      // FilterQuestions("wrong"|"flagged"|"unanswered"|"all")

// Study plan (Template_Study.html): the five plain-text sections of an entry.
inline const QString PlanPurpose = QStringLiteral("purposecontent");
inline const QString PlanHard = QStringLiteral("hardcontent");
inline const QString PlanContent = QStringLiteral("contentcontent");
inline const QString PlanFocus = QStringLiteral("focuscontent");
inline const QString PlanSuggest = QStringLiteral("suggestcontent");

// A later part of a long page: its questions and number buttons placed before
// the anchor `anchorId` (see PageStep::Later); then, once none is left, the
// anchors taken away.
// The page queues the parts and places them in its next animation frames;
// QuestionPartsDone(n) ends the queue, and the page reports "parts" with n once
// it is whole. CompleteQuestionParts places whatever is queued at once.
QString AppendQuestionPart(const QString &anchorId, const QString &questions, const QString &buttons);
QString QuestionPartsDone(quint64 page);
QString CompleteQuestionParts();
inline const QString PartsReport = QStringLiteral("parts");

} // namespace PageCalls
