#include "shell/markup/QuestionPages.h"

#include "shell/markup/Fragments.h"
#include "shell/markup/PageCalls.h"
#include "shell/markup/QuestionMarkup.h"

namespace Markup {

namespace {

const QString FullHeight = QStringLiteral("100%");

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

SetMarkup BuildSetMarkup(const QString &key, const Bank::QuestionSet &set, int &number)
{
    SetMarkup out;
    for (const Bank::Question &question : set.questions) {
        const QString n = QString::number(number++);
        out.ids += question.id + QLatin1Char(',');
        out.questions += BuildQuestionHtml(key, set.type, question, n);
        out.buttons += BuildQuestionButton(key, question, n);
        if (out.firstId.isEmpty())
            out.firstId = question.id;
    }
    return out;
}

PageSteps ResetPageState()
{
    // A marking's result belongs to the content it marked: new content starts
    // without one, so a failed marking can never hand back the previous page's.
    return {
        {PageStep::Var, PageCalls::IsAnswered, 0},
        {PageStep::Var, PageCalls::IsMarked, 0},
        {PageStep::Var, PageCalls::MarkResult, QString()},
        {PageStep::Var, PageCalls::RightList, QString()},
        {PageStep::Var, PageCalls::WrongList, QString()},
    };
}

PageSteps ChapterPage(const QList<Bank::QuestionSet> &sets)
{
    QString keys, texts, typeBar, content, buttons, firstKey, essay;
    for (const Bank::QuestionSet &set : sets) {
        keys += set.key + QLatin1Char(',');
        texts += set.typeText + QLatin1Char(',');
        essay = ExpandInlineImages(set.essay);
        typeBar += BuildCategoryTypeButton(set.key, flag(!essay.isEmpty()));
        if (firstKey.isEmpty())
            firstKey = set.key;
        int number = 1;
        const SetMarkup built = BuildSetMarkup(set.key, set, number);
        content += BuildCategoryBlock(set.key, built.firstId, built.ids, set.typeText, built.questions, set.sub);
        buttons += BuildCategoryButtons(set.key, built.buttons);
    }
    content = BuildCategoryList(keys, texts) + content;

    PageSteps steps{
        {PageStep::InnerHtml, PageCalls::TypeBar, typeBar},
        {PageStep::TypeBar, QString(), sets.size() != 1},
        {PageStep::InnerHtml, PageCalls::Content, content},
        {PageStep::InnerHtml, PageCalls::Buttons, buttons},
        {PageStep::Var, PageCalls::CurrentCategory, QString()},
        {PageStep::Script, PageCalls::ClickTab(QStringLiteral("Question")), {}},
    };
    steps << ResetPageState();
    steps << PageStep{PageStep::Script, PageCalls::ChangeCategory(firstKey), {}};
    if (!essay.isEmpty()) {
        steps << PageStep{PageStep::InnerHtml, PageCalls::Essay, essay}
              << PageStep{PageStep::Script, PageCalls::ShowEssayAndButtons(true), {}};
    } else {
        steps << PageStep{PageStep::InnerText, PageCalls::Essay, QString()}
              << PageStep{PageStep::Script, PageCalls::ShowEssayAndButtons(false), {}}
              << PageStep{PageStep::Script, PageCalls::HideQuestionButtons(PageCalls::Buttons), {}};
    }
    return steps;
}

PageSteps ReviewPage(const QString &tag, const QString &caption, const QList<Bank::QuestionSet> &sets)
{
    using namespace Fragments;
    const QString captionAttr = AttributeText(caption);
    int passages = 1;
    int number = 1;
    bool lastHadPassage = false;
    QString subCategories, firstSub, plainIds, firstPlainId, content, buttons, essays, chooserEntries;
    for (const Bank::QuestionSet &set : sets) {
        subCategories += set.sub + QLatin1Char(',');
        if (firstSub.isEmpty())
            firstSub = set.sub;
        const SetMarkup built = BuildSetMarkup(tag, set, number);
        if (set.essay.isEmpty()) {
            plainIds += built.ids;
            content += built.questions;
            buttons += built.buttons;
            if (firstPlainId.isEmpty())
                firstPlainId = built.firstId;
            lastHadPassage = false;
        } else {
            const QString id2 = tag + QLatin1Char('_') + set.sub;
            essays += FillTemplate(R1, {id2, ExpandInlineImages(set.essay)});
            content += FillTemplate(R2, {id2, FullHeight, id2, built.firstId, id2, QString(), WithoutLastChar(built.ids), id2,
                                         captionAttr, QStringLiteral("0"), id2, captionAttr, set.sub, built.questions});
            buttons += FillTemplate(R3, {id2, id2, id2, built.buttons});
            chooserEntries += FillTemplate(R4, {tag, set.sub, set.sub, QString::number(passages)});
            ++passages;
            number = 1;
            lastHadPassage = true;
        }
    }

    // Each question of a review can show its answers and predicted recall.
    for (const Bank::QuestionSet &set : sets) {
        for (const Bank::Question &q : set.questions) {
            const QString flagButton = FillTemplate(FlagButton, {q.id, q.id});
            content.replace(flagButton, flagButton + FillTemplate(HistoryButton, {q.id, q.id}));
        }
    }
    essays = FillTemplate(R5, {tag, essays});
    content = FillTemplate(R6, {tag, FullHeight, tag, lastHadPassage ? firstSub : firstPlainId, tag, captionAttr,
                                WithoutLastChar(lastHadPassage ? subCategories : plainIds), tag, captionAttr,
                                flag(lastHadPassage), tag, captionAttr,
                                lastHadPassage ? QStringLiteral("0") : QStringLiteral("-1"), content});
    if (lastHadPassage) {
        const QString chooser = FillTemplate(R7, {QString::number(passages - 1), tag, chooserEntries});
        buttons = FillTemplate(R8, {tag, chooser, buttons});
    } else {
        buttons = FillTemplate(R9, {tag, buttons});
    }
    const QString typeBar = BuildCategoryTypeButton(tag, QStringLiteral("1"))
                            + BuildCategoryList(tag + QLatin1Char(','), caption + QLatin1Char(','));

    PageSteps steps{
        {PageStep::InnerHtml, PageCalls::TypeBar, typeBar},
        {PageStep::TypeBar, QString(), sets.size() != 1},
        {PageStep::InnerHtml, PageCalls::Content, content},
        {PageStep::InnerHtml, PageCalls::Buttons, buttons},
        {PageStep::Var, PageCalls::CurrentCategory, QString()},
        {PageStep::Script, PageCalls::ClickTab(QStringLiteral("Question")), {}},
    };
    steps << ResetPageState();
    if (lastHadPassage) {
        steps << PageStep{PageStep::InnerHtml, PageCalls::Essay, essays}
              << PageStep{PageStep::Script, PageCalls::ShowEssayAndButtons(true), {}};
    } else {
        steps << PageStep{PageStep::InnerHtml, PageCalls::Essay, QString()}
              << PageStep{PageStep::Script, PageCalls::ShowEssayAndButtons(false), {}}
              << PageStep{PageStep::Script, PageCalls::HideQuestionButtons(PageCalls::Buttons), {}};
    }
    steps << PageStep{PageStep::Script, PageCalls::ChangeCategory(tag), {}};
    return steps;
}

} // namespace Markup
