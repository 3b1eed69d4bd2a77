#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "core/bank/BankRows.h"
#include "shell/markup/ExamPage.h"
#include "shell/markup/LecturePage.h"
#include "shell/markup/QuestionPages.h"

class HtmlView;

// Page content from small in-memory question sets, built by the program's own
// page assembly, and a template page driven with it through the program's page
// writer.
namespace Fixture {

using Question = Bank::Question;
using QuestionSet = Bank::QuestionSet;

// Exam section: one CategoryTypeID with its sub-category rows.
using Section = Bank::ExamSection;

struct Word
{
    QString id, word, explain, similar, exampleEn, exampleCn;
    QStringList meanings; // options A-D
    int right = 0;        // index of the right meaning
};

using Step = Markup::PageStep;
using Steps = Markup::PageSteps;

// Pages of the modules.
inline Steps chapterPage(const QList<QuestionSet> &sets) { return Markup::ChapterPage(sets); }
inline Steps lecturePage(const QString &essay, const QString &words, const QString &notes, const QString &trans,
                         const QList<QuestionSet> &sets)
{
    return Markup::LecturePage(Bank::LessonTexts{essay, words, notes, trans}, sets);
}
inline Steps reviewPage(const QString &tag, const QString &caption, const QList<QuestionSet> &rows)
{
    return Markup::ReviewPage(tag, caption, rows);
}
inline Steps examPage(const QList<Section> &sections) { return Markup::ExamPage(sections); }
Steps wordPage(int group, const QString &letter, const QList<Word> &words);

// Loads a template page from the source tree into the view and waits for it.
void loadTemplate(HtmlView *view, const QString &fileName);
// Writes the steps into the page as the program's page writer does.
void apply(HtmlView *view, const Steps &steps);
// Runs a script and returns its value as text.
QString eval(HtmlView *view, const QString &script);

} // namespace Fixture
