#pragma once

#include "core/bank/BankRows.h"
#include "shell/markup/PageSteps.h"

// Page assembly: from rows read from the bank to the ordered writes and calls
// that show them in the question template page. Pure functions: no bank, no view.
namespace Markup {

// The markup of one question set, as every question page builds it.
struct SetMarkup
{
    QString ids;       // MedicalIDs, each followed by ","
    QString firstId;   // the first MedicalID, empty for no questions
    QString questions; // the questions' markup
    QString buttons;   // their number buttons
};

// Builds the set's questions under block key `key`, numbering them from `number`
// on; `number` is left one past the last question.
SetMarkup BuildSetMarkup(const QString &key, const Bank::QuestionSet &set, int &number);

// Long pages are written in parts. The content written at once holds the first
// questions of the page, enough for its first screenful and the keyboard's first
// moves; the others follow in later parts of a few dozen questions each, with
// their number buttons (PageStep::Later, the last steps of the page), placed
// where the whole page would hold them.
struct PageParts
{
    int firstQuestions = 30; // questions written with the page
    int partQuestions = 30;  // questions of each later part
};

// The steps that reset what a page remembers of the learner's work: the current
// category, the answered and marked flags.
PageSteps ResetPageState();

// A chapter: one category block per set, in the order given; the category-type
// bar only when the chapter holds several sets; the passage of the last set.
PageSteps ChapterPage(const QList<Bank::QuestionSet> &sets, const PageParts &parts = {});

// The review of one category type (`tag`, shown as `caption`): sets without a
// passage are joined into one block; sets with a passage get a block each and a
// passage chooser.
PageSteps ReviewPage(const QString &tag, const QString &caption, const QList<Bank::QuestionSet> &sets,
                     const PageParts &parts = {});

} // namespace Markup
