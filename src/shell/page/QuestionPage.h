#pragma once

#include "core/gui/HtmlBridge.h"
#include "services/QuestionFeedback.h"
#include "shell/markup/PageSteps.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

class HtmlView;

// The question template page of a study frame, as the program talks to it: the
// one writer of page steps and the typed calls the frames make. Every script
// name and page variable the frames use goes through here (see PageCalls).
//
// The bridge's waits process events, so a click, a timer or a network reply can
// arrive while a page is being rebuilt. The page refuses such re-entrant
// writes and calls instead of interleaving them with the rebuild.
//
// A long page comes with later parts (PageStep::Later): they are sent a batch at
// a time, each after the page has painted, and the page places them in its
// animation frames, so the learner sees the first screenful at once and every
// frame stays short. A new page drops the parts of the previous one. Every call that reads or changes the questions of
// the page as a whole (marking, search, the error report, filters, attempts)
// first writes the parts left, so it always sees the whole page.
class QuestionPage final : public FeedbackQuestionSource
{
public:
    explicit QuestionPage(HtmlView *view);

    HtmlView *view() const { return m_view; }
    // True while steps are being written into the page.
    bool isBusy() const { return m_busy; }

    // Writes the steps in order. False when refused because a write is running.
    bool write(const Markup::PageSteps &steps);
    // False while later parts of the page are still to be placed.
    bool isWhole() const { return m_pageWhole; }
    // Writes every part still to be written, at once.
    void completePage();
    // Off: every page is written whole in one batch, later parts included (to
    // compare; on unless a benchmark says otherwise).
    static void setWritesInParts(bool on) { s_writesInParts = on; }

    // The page's own record of whether the learner has answered anything.
    // Raises VellumError when the page cannot say.
    bool isAnswered();
    void showAnswers(bool show);
    void stepFontSize(int step);
    // The text size as steps from the normal one; pages without study text ignore it.
    // Asked for while the page is being rebuilt, it is set once the rebuild ends.
    void setTextStep(int step);

    // What a marking of the page hands back.
    struct Marking
    {
        bool ok = false; // false: the page failed to mark; the lists are empty
        QString markResult, rightList, wrongList;
        QString answers; // MarkAnswers: JSON, one entry per marked question
    };
    // Marks the answers in the page and reads the result back.
    Marking mark();
    // Clears the marking and the answers for another go.
    void redo();

    // A search result: shows question `medicalId` (a whole number) in its block,
    // scrolled into view and marked for a moment; false when the page does not
    // hold it. `showTab` selects a tab of the lecture page ("Essay", "Trans", ...).
    bool showFoundQuestion(const QString &medicalId);
    void showTab(const QString &tab);

    // The vocabulary page's record of the letter and the page number it shows
    // (0: none). Raise VellumError when the page cannot say.
    QString shownLetter();
    int shownWordPage();

    // The question an error report is about: whether the page shows several (so
    // the learner picks a number), how many, and the MedicalID of the n-th
    // (-1: the question shown; 0: none chosen).
    bool needsQuestionNumber() override;
    int questionCount() override;
    QString medicalIdFor(int number) override;

    // Flags. The source names the flagged questions; every write of page
    // content is followed by showing them, so that any page that shows a
    // flagged question shows its flag.
    void setFlagSource(std::function<QList<qint64>()> source) { m_flagSource = std::move(source); }
    void showFlags(const QList<qint64> &ids);
    // Flags the question or takes its flag away, as its button in the page does.
    void toggleFlag(qint64 medicalId);

    // Timed attempts. While reporting, the page tells of each answer and
    // section (HtmlView::pageReport "answer" and "section").
    void setAttemptReporting(bool on);
    // Puts saved answers (question id -> answer) back into the page's inputs.
    void restoreAttemptAnswers(const QHash<qint64, QString> &answers);
    // Covers the questions while a practice attempt is paused.
    void coverQuestions(bool on);
    // The page's summary before marking: JSON, per section {key, name, count,
    // unanswered: [{id, no}], flagged: [...]}; empty when the page cannot say.
    QString attemptSummary();
    // Shows only the questions of a kind ("wrong", "flagged", "unanswered"; any
    // other: all) on a marked page.
    void filterQuestions(const QString &kind);

private:
    void addWrite(const Markup::PageStep &step, QList<WBWrite> &writes);
    void applyTextStep();
    void sendPartsWhenPainted();
    void sendParts();

    HtmlView *m_view;
    bool m_busy = false;
    bool m_typeBarHidden = false;
    std::function<QList<qint64>()> m_flagSource;

    int m_textStep = 0;
    bool m_textStepPending = false;

    Markup::PageSteps m_laterParts;        // of the page on screen not sent yet, in order
    bool m_pageWhole = true;               // the page holds every part
    quint64 m_pageSerial = 0;              // counts the pages written
    std::shared_ptr<char> m_alive{new char}; // the view's paint callbacks hold it weakly
    static inline bool s_writesInParts = true;
};
