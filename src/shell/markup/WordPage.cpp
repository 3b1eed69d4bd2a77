/*
 * Turns the words of one page of a letter into PageSteps, the ordered markup writes, variable sets
 * and scripts that show them on the question template page. BuildWordQuiz makes each word's
 * four-option question. WordGroupPage takes those finished questions in word order, together with
 * the words, and lays out the notes, the number buttons, the word table and the quiz block.
 * WordPageCount and WordPageCaption serve the page chooser, while LetterPagesReset, WordPageChosen
 * and NoWordsPage set page variables or empty and refill blocks.
 */
#include "shell/markup/WordPage.h"

#include "shell/markup/Fragments.h"
#include "shell/markup/PageCalls.h"
#include "shell/markup/QuestionMarkup.h"
#include "shell/markup/QuestionPages.h"

namespace Markup {

namespace {

// The option letters in order; a position in QuizOptions indexes this string, so position 2 is C.
const QString OptionLetters = QStringLiteral("ABCD");
const QString QuizTypeText = QStringLiteral("词汇选项,");
const QString ChoiceType = QStringLiteral("1");

QString closedRow(const QString &cells)
{
    return QStringLiteral("<tr>") + cells + QStringLiteral("</tr>");
}

} // namespace

int WordPageCount(qint64 total)
{
    if (total <= 0)
        return 0;
    // Ceiling division: 24 words give 1 page, and 25 give (25 + 23) / 24 = 2; a zero or negative
    // total gives no pages.
    return static_cast<int>((total + WordsPerPage - 1) / WordsPerPage);
}

QString WordPageCaption(int page)
{
    return QStringLiteral("第%1组").arg(page);
}

QString BuildWordQuiz(int page, const Bank::Word &word, int number, const QuizOptions &options)
{
    using namespace Fragments;
    const QString g = QString::number(page);
    const QString &id = word.id;
    // The right answer as a letter, so right 2 gives "C".
    const QString right = OptionLetters.mid(options.right, 1);
    // FillTemplate fills WQHead's placeholders by position, so the order of these arguments must
    // match the template.
    QString quiz = FillTemplate(WQHead, {g, id, g, id, ChoiceType, g, id, QString::number(number), word.word});
    for (int i = 0; i < OptionLetters.size(); ++i) {
        const QString letter = OptionLetters.mid(i, 1);
        // QStringList::value gives an empty string past the end, so a list shorter than four
        // leaves its later options with WNoOption, just as an empty meaning does.
        const QString meaning = options.meanings.value(i);
        quiz += FillTemplate(WQRadio, {g, id, letter, g, id, letter, letter, meaning.isEmpty() ? WNoOption : meaning});
    }
    quiz += FillTemplate(WQAns, {g, id, right, QString(), g, id, g, id, right, g, id});
    return quiz;
}

PageSteps WordPracticeContent()
{
    return {{PageStep::Script, PageCalls::ShowWordPracticeContent(), {}}};
}

PageSteps LetterPagesReset(const QString &letter)
{
    // Group 0 stands for no page shown; the three blocks emptied here are the ones WordGroupPage
    // fills.
    return {
        {PageStep::Var, PageCalls::CurrentLetter, letter},
        {PageStep::Var, PageCalls::CurrentGroup, 0},
        {PageStep::InnerHtml, PageCalls::WordGroupSelect, QString()},
        {PageStep::InnerHtml, PageCalls::Notes, QString()},
        {PageStep::InnerHtml, PageCalls::Essay, QString()},
    };
}

PageSteps WordPageChosen(int page)
{
    // The category and the group variable both take the page number.
    return {
        {PageStep::Var, PageCalls::CurrentCategory, page},
        {PageStep::Var, PageCalls::CurrentGroup, page},
    };
}

PageSteps WordGroupPage(int page, const QList<Bank::Word> &words, const QStringList &quizzes)
{
    using namespace Fragments;
    const QString g = QString::number(page);
    QString notes, rows, cells, quiz, buttons, idList, firstId;
    int cellCount = 0;
    int rowCount = 0;
    int number = 1;
    for (const Bank::Word &w : words) {
        notes += FillTemplate(WNotes, {w.id, w.id, w.word, w.id, w.explain, w.id, w.similar, w.id, w.exampleEn, w.id, w.exampleCn});
        cells += FillTemplate(WCell, {w.id, w.id, w.id, w.id, w.word});
        ++cellCount;
        // Questions are matched to words by position; a missing question adds nothing rather than
        // failing.
        quiz += quizzes.value(number - 1);
        buttons += FillTemplate(WButton, {g, w.id, QString::number(number), w.id});
        // Each id is followed by a comma, and WithoutLastChar drops the last one below, so
        // "101,102," becomes "101,102".
        idList += w.id + QLatin1Char(',');
        if (firstId.isEmpty())
            firstId = w.id;
        // A row is closed after every TableCells (4) cells.
        if (cellCount == TableCells) {
            rows += closedRow(cells);
            cells.clear();
            cellCount = 0;
            ++rowCount;
        }
        ++number;
    }
    // Pads the table to TableRows rows. With 10 words, two full rows exist and two cells are
    // pending, so the first pass adds two empty cells and closes row three, and three wholly empty
    // rows follow; with no words all six rows are empty.
    while (rowCount < TableRows) {
        for (; cellCount < TableCells; ++cellCount)
            cells += WEmptyCell;
        rows += closedRow(cells);
        cells.clear();
        cellCount = 0;
        ++rowCount;
    }

    // firstId and the comma-separated ids go into WGroup by position, next to the fixed empty and
    // "0" arguments.
    const QString notesText = FillTemplate(WGroup, {g, g, firstId, g, WithoutLastChar(idList), g, QString(), QStringLiteral("0"), g,
                                                    QString(), QStringLiteral("0"), notes});
    const QString tableText = FillTemplate(WTable, {g, rows});
    const QString quizText = FillTemplate(WQuiz, {g, quiz});
    // The category list gets the page number with a trailing comma.
    const QString lists = BuildCategoryList(g + QLatin1Char(','), QuizTypeText);

    PageSteps steps{
        {PageStep::InnerHtml, PageCalls::Buttons, buttons},
        {PageStep::InnerHtml, PageCalls::Content, lists + quizText},
        {PageStep::InnerHtml, PageCalls::WordGroupSelect, WNav},
        {PageStep::InnerHtml, PageCalls::Notes, QStringLiteral("<br/>") + notesText},
        {PageStep::InnerHtml, PageCalls::Essay, tableText},
    };
    // A new page starts unanswered and unmarked.
    steps << ResetPageState();
    // Appended after every markup write above, these scripts select the first word and then the
    // Notes tab.
    steps << PageStep{PageStep::Script, PageCalls::ClickWord(firstId), {}}
          << PageStep{PageStep::Script, PageCalls::ClickTab(QStringLiteral("Notes")), {}};
    return steps;
}

PageSteps NoWordsPage(const QString &letter)
{
    // The letter is HTML-escaped because it is placed inside markup.
    PageSteps steps{
        {PageStep::InnerHtml, PageCalls::Buttons, QString()},
        {PageStep::InnerHtml, PageCalls::Content, QString()},
        {PageStep::InnerHtml, PageCalls::Essay, Markup::FillTemplate(Fragments::WNoWords, {letter.toHtmlEscaped()})},
    };
    steps << ResetPageState();
    return steps;
}

} // namespace Markup
