/*
 * Builds the steps that fill a lesson page. Four text panes come first, then a click on the
 * exercises tab, then the type bar, blocks and number buttons of every set, and last a state reset
 * and a switch to the first set's category.
 */
#include "shell/markup/LecturePage.h"

#include "shell/markup/PageCalls.h"
#include "shell/markup/QuestionMarkup.h"
#include "shell/markup/QuestionPages.h"

namespace Markup {

PageSteps LecturePage(const Bank::LessonTexts &texts, const QList<Bank::QuestionSet> &sets)
{
    // The texts are plain text with picture markers: escaped, with their line
    // breaks and real pictures, so neither markers nor markup show as text.
    const QString lineBreak = QStringLiteral("<br>");
    PageSteps steps{
        {PageStep::InnerHtml, PageCalls::Essay, TextWithPictures(texts.essay)},
        {PageStep::InnerHtml, PageCalls::Words, lineBreak + TextWithPictures(texts.words)},
        {PageStep::InnerHtml, PageCalls::Notes, lineBreak + TextWithPictures(texts.notes)},
        {PageStep::InnerHtml, PageCalls::Translation, lineBreak + TextWithPictures(texts.trans)},
        {PageStep::Script, PageCalls::ClickTab(QStringLiteral("Question")), {}},
    };

    // keys and typeTexts end with a trailing comma, e.g. sets "a" and "b" give "a,b,".
    QString keys, typeTexts, typeBar, content, buttons, firstKey;
    for (const Bank::QuestionSet &set : sets) {
        keys += set.key + QLatin1Char(',');
        typeTexts += set.typeText + QLatin1Char(',');
        typeBar += BuildCategoryTypeButton(set.key, QStringLiteral("1"));
        // With no sets firstKey stays empty, and ChangeCategory is then called with an empty key.
        if (firstKey.isEmpty())
            firstKey = set.key;
        int number = 1; // every set numbers its questions from 1
        const SetMarkup built = BuildSetMarkup(set.key, set, number);
        content += BuildCategoryBlock(set.key, built.firstId, built.ids, set.typeText, built.questions, set.sub);
        buttons += BuildCategoryButtons(set.key, built.buttons);
    }
    // The category list goes before every block, after the loop has collected all keys.
    content = BuildCategoryList(keys, typeTexts) + content;

    steps << PageStep{PageStep::InnerHtml, PageCalls::TypeBar, typeBar}
          << PageStep{PageStep::InnerHtml, PageCalls::Content, QStringLiteral("<br/>") + content}
          << PageStep{PageStep::InnerHtml, PageCalls::Buttons, buttons}
          << PageStep{PageStep::Var, PageCalls::CurrentCategory, QString()};
    steps << ResetPageState();
    // Placed after ResetPageState, so choosing the first category is the last step the page runs.
    steps << PageStep{PageStep::Script, PageCalls::ChangeCategory(firstKey), {}};
    return steps;
}

} // namespace Markup
