#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class HtmlView;

// Builds page content the way the study frames do (same templates, same order of
// writes and script calls), from small in-memory question sets, and drives a
// template page with it through the program's HTML bridge.
namespace Fixture {

// Fills "%s" / "%d" in order with the arguments; "%%" becomes "%".
QString fill(const QString &templ, const QStringList &args);

struct Question
{
    QString id;             // MedicalID (or WordID)
    QString text;           // QuestionText, may carry markup
    QStringList options;    // texts of A, B, C...
    QString answer;         // Answer as stored
    QString prompt;
};

// One CategoryDetail row with its questions.
struct QuestionSet
{
    QString key;       // CategoryTypeID
    QString typeText;  // CategoryTypeText
    QString sub;       // SubCategory
    QString type;      // TypeID: "1" radio, "2" check boxes, "3" text
    QString essay;     // InstanceDesc
    QList<Question> questions;
};

// Exam section: one CategoryTypeID with its sub-category rows.
struct Section
{
    QString key;
    QString typeText;
    QList<QuestionSet> sets; // key/typeText of the sets are ignored
};

struct Word
{
    QString id, word, explain, similar, exampleEn, exampleCn;
    QStringList meanings; // options A-D
    int right = 0;        // index of the right meaning
};

// One write or call of a frame, in the order the frame makes them.
struct Step
{
    enum Kind { InnerHtml, InnerText, Script, Var } kind;
    QString target; // element id, script text or variable name
    QVariant value;
};
using Steps = QList<Step>;

// The builders of the question markup.
QString questionHtml(const QString &key, const QString &type, const Question &q, const QString &number);
QString questionButton(const QString &key, const Question &q, const QString &number);
QString categoryBlock(const QString &key, const QString &firstId, const QString &idList, const QString &typeText,
                      const QString &questions, const QString &sub);
QString categoryButtons(const QString &key, const QString &buttons);
QString categoryTypeButton(const QString &key, const QString &flag);
QString categoryList(const QString &keys, const QString &texts);

// Pages of the modules.
Steps chapterPage(const QList<QuestionSet> &sets);
Steps lecturePage(const QString &essay, const QString &words, const QString &notes, const QString &trans,
                  const QList<QuestionSet> &sets);
Steps reviewPage(const QString &tag, const QString &caption, const QList<QuestionSet> &rows);
Steps examPage(const QList<Section> &sections);
Steps wordPage(int group, const QString &letter, const QList<Word> &words);
QString scoreTable(const QString &markResult);
QString wordEntry(const Word &w);

// Loads a template page from the source tree into the view and waits for it.
void loadTemplate(HtmlView *view, const QString &fileName);
// Applies the steps with WBSetInnerHTML / WBSetInnerText / WBRunScript / WBSetScriptVar.
void apply(HtmlView *view, const Steps &steps);
// Runs a script and returns its value as text.
QString eval(HtmlView *view, const QString &script);

} // namespace Fixture
