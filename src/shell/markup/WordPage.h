#pragma once

#include "core/bank/WordReads.h"
#include "shell/markup/PageSteps.h"

#include <QString>
#include <QStringList>

// Page assembly of the vocabulary module: from the words of one page (24 at
// most) to the writes and calls that show them in the question template page.
// Pure functions: no bank, no view.
namespace Markup {

// Words on one page; the word table always has TableRows rows of TableCells cells.
inline constexpr int WordsPerPage = 24;
inline constexpr int TableRows = 6;
inline constexpr int TableCells = 4;

// The number of pages that `total` words fill (the last one may be short).
int WordPageCount(qint64 total);
// The caption of page n in the page chooser: "第n组".
QString WordPageCaption(int page);

// The four options of one question: the meanings of A to D and the position of
// the right one (0..3). An empty meaning is an option the bank had no word for.
struct QuizOptions
{
    int right = 0;
    QStringList meanings;
};

// One question of page `page`: word `word` with the running number `number`.
QString BuildWordQuiz(int page, const Bank::Word &word, int number, const QuizOptions &options);

// Switches the template page to the vocabulary layout.
PageSteps WordPracticeContent();

// The page list of a letter is being rebuilt: the letter shown, no page shown yet
// and the page blocks emptied.
PageSteps LetterPagesReset(const QString &letter);

// Page `page` of the letter's list was chosen.
PageSteps WordPageChosen(int page);

// Page `page` of a letter: its words with one question each (`quizzes`, as
// BuildWordQuiz makes them, in the order of the words). Shows the first word's notes.
PageSteps WordGroupPage(int page, const QList<Bank::Word> &words, const QStringList &quizzes);

// The letter has no words in the group: says so where the word table stands and
// takes the previous letter's questions and number buttons off the page.
PageSteps NoWordsPage(const QString &letter);

} // namespace Markup
