/*
 * Assembles whole question pages as lists of PageStep: a chapter page with one block per question
 * set, and a review page that puts plain sets into one run and passage sets into blocks of their
 * own. Both use a PartSplitter, which keeps the page's first questions in the initial markup and
 * queues the rest as Later steps tied to anchors. Both write the type bar, content and buttons
 * first, then select the question tab, reset the page variables and show or hide the essay. The
 * Later steps always come last, after everything they attach to.
 */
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

// Builds the questions of a page set by set, in page order, and keeps those past
// the first ones for later parts: each set that has any gets a pair of anchors
// at the end of its questions and of its number buttons.
class PartSplitter
{
public:
    // m_left is at least 1, so the first question always goes into the initial markup, even when
    // firstQuestions is 0 or less; the count carries over from set to set.
    explicit PartSplitter(const PageParts &sizes) : m_sizes(sizes), m_left(qMax(1, sizes.firstQuestions)) {}

    // As BuildSetMarkup; `unit` is the key of the run of questions the set joins
    // (its block, or its passage block); `withHistory` adds each question's
    // history button beside its flag.
    SetMarkup build(const QString &key, const QString &unit, const Bank::QuestionSet &set, int &number, bool withHistory)
    {
        using namespace Fragments;
        SetMarkup out;
        // A set's anchor number is the count of earlier sets that deferred questions, so anchors
        // run 0, 1, 2 over the deferring sets only.
        const QString anchor = QString::number(m_anchors);
        QString laterQuestions, laterButtons;
        int inPart = 0;
        bool deferred = false;
        const auto closePart = [&] {
            if (inPart == 0)
                return;
            // Each part of one set targets the same anchor id, and parts are queued in the order
            // they close.
            m_later << PageStep{PageStep::Later, QStringLiteral("LaterPart_") + anchor, QStringList{laterQuestions, laterButtons}};
            laterQuestions.clear();
            laterButtons.clear();
            inPart = 0;
        };
        for (const Bank::Question &question : set.questions) {
            const QString n = QString::number(number++);
            out.ids += question.id + QLatin1Char(',');
            if (out.firstId.isEmpty())
                out.firstId = question.id;
            QString html = BuildQuestionHtml(key, set.type, question, n);
            if (withHistory) {
                const QString flagButton = FillTemplate(FlagButton, {question.id, question.id});
                // The history button is placed by replacing the exact flag-button markup, so it
                // lands right after the flag.
                html.replace(flagButton, flagButton + FillTemplate(HistoryButton, {question.id, question.id}));
            }
            const QString button = BuildQuestionButton(key, question, n);
            // Example: with firstQuestions 10 and partQuestions 5, a first set of 22 keeps
            // questions 1 to 10 inline and queues parts of 5, 5 and 2; every later set is then
            // deferred in full.
            if (m_left > 0) {
                --m_left;
                out.questions += html;
                out.buttons += button;
                continue;
            }
            deferred = true;
            laterQuestions += html;
            laterButtons += button;
            // A part size of 0 or less gives one question per part.
            if (++inPart >= qMax(1, m_sizes.partQuestions))
                closePart();
        }
        // Queues the last part, which may be shorter than the rest.
        closePart();
        // Anchors are written only for a set that deferred something, so a set placed inline in
        // full has none.
        if (deferred) {
            out.questions += FillTemplate(PartAnchor, {anchor, AttributeText(key), AttributeText(unit)});
            out.buttons += FillTemplate(PartButtonsAnchor, {anchor});
            ++m_anchors;
        }
        return out;
    }

    // The later parts, in page order.
    const PageSteps &later() const { return m_later; }

private:
    PageParts m_sizes;
    int m_left;
    int m_anchors = 0;
    PageSteps m_later;
};

} // namespace

// Builds one set with no splitting and no history button; number advances by one per question and
// goes back to the caller.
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

PageSteps ChapterPage(const QList<Bank::QuestionSet> &sets, const PageParts &parts)
{
    PartSplitter splitter(parts);
    QString keys, texts, typeBar, content, buttons, firstKey, essay;
    for (const Bank::QuestionSet &set : sets) {
        keys += set.key + QLatin1Char(',');
        texts += set.typeText + QLatin1Char(',');
        // After the loop, essay holds only the last set's passage, while each type button's flag
        // uses its own set's.
        essay = ExpandInlineImages(set.essay);
        typeBar += BuildCategoryTypeButton(set.key, flag(!essay.isEmpty()));
        if (firstKey.isEmpty())
            firstKey = set.key;
        // Questions are numbered from 1 again in every set.
        int number = 1;
        const SetMarkup built = splitter.build(set.key, set.key, set, number, false);
        content += BuildCategoryBlock(set.key, built.firstId, built.ids, set.typeText, built.questions, set.sub);
        buttons += BuildCategoryButtons(set.key, built.buttons);
    }
    // The hidden category lists go ahead of all the blocks.
    content = BuildCategoryList(keys, texts) + content;

    // The type bar is wanted only when the page has more than one set.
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
        // With no passage the essay is cleared as text, and the essay and the question buttons are
        // hidden.
        steps << PageStep{PageStep::InnerText, PageCalls::Essay, QString()}
              << PageStep{PageStep::Script, PageCalls::ShowEssayAndButtons(false), {}}
              << PageStep{PageStep::Script, PageCalls::HideQuestionButtons(PageCalls::Buttons), {}};
    }
    // The Later parts come last, in page order.
    steps << splitter.later();
    return steps;
}

PageSteps ReviewPage(const QString &tag, const QString &caption, const QList<Bank::QuestionSet> &sets, const PageParts &parts)
{
    using namespace Fragments;
    PartSplitter splitter(parts);
    const QString captionAttr = AttributeText(caption);
    // passages counts from 1, and number runs on across plain sets and starts again after each
    // passage set.
    int passages = 1;
    int number = 1;
    bool lastHadPassage = false;
    QString subCategories, firstSub, plainIds, firstPlainId, content, buttons, essays, chooserEntries;
    for (const Bank::QuestionSet &set : sets) {
        subCategories += set.sub + QLatin1Char(',');
        if (firstSub.isEmpty())
            firstSub = set.sub;
        // Each question of a review can show its answers and predicted recall.
        const QString unit = set.essay.isEmpty() ? tag : tag + QLatin1Char('_') + set.sub;
        const SetMarkup built = splitter.build(tag, unit, set, number, true);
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
            // Each passage set gets its passage (R1), its block (R2), its buttons (R3) and an
            // entry in the passage chooser (R4).
            content += FillTemplate(R2, {id2, FullHeight, id2, built.firstId, id2, QString(), WithoutLastChar(built.ids), id2,
                                         captionAttr, QStringLiteral("0"), id2, captionAttr, set.sub, built.questions});
            buttons += FillTemplate(R3, {id2, id2, id2, built.buttons});
            chooserEntries += FillTemplate(R4, {tag, set.sub, set.sub, QString::number(passages)});
            ++passages;
            number = 1;
            lastHadPassage = true;
        }
    }

    essays = FillTemplate(R5, {tag, essays});
    // The last set decides the layout: after a passage set, the outer block lists sub-categories
    // and starts at the first one; otherwise it lists the plain ids and starts at the first plain
    // question.
    content = FillTemplate(R6, {tag, FullHeight, tag, lastHadPassage ? firstSub : firstPlainId, tag, captionAttr,
                                WithoutLastChar(lastHadPassage ? subCategories : plainIds), tag, captionAttr,
                                flag(lastHadPassage), tag, captionAttr,
                                lastHadPassage ? QStringLiteral("0") : QStringLiteral("-1"), content});
    if (lastHadPassage) {
        // passages - 1 is the number of passage sets: two passage sets leave passages at 3 and
        // give "2".
        const QString chooser = FillTemplate(R7, {QString::number(passages - 1), tag, chooserEntries});
        buttons = FillTemplate(R8, {tag, chooser, buttons});
    } else {
        buttons = FillTemplate(R9, {tag, buttons});
    }
    // A review has a single type button, with the flag "1", and a one-item category list whose
    // trailing commas BuildCategoryList removes.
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
    // The essays are shown only when the last set had a passage; otherwise the Essay element is
    // cleared and the question buttons are hidden.
    if (lastHadPassage) {
        steps << PageStep{PageStep::InnerHtml, PageCalls::Essay, essays}
              << PageStep{PageStep::Script, PageCalls::ShowEssayAndButtons(true), {}};
    } else {
        steps << PageStep{PageStep::InnerHtml, PageCalls::Essay, QString()}
              << PageStep{PageStep::Script, PageCalls::ShowEssayAndButtons(false), {}}
              << PageStep{PageStep::Script, PageCalls::HideQuestionButtons(PageCalls::Buttons), {}};
    }
    // ChangeCategory comes after the essay steps here, whereas ChapterPage calls it before them.
    steps << PageStep{PageStep::Script, PageCalls::ChangeCategory(tag), {}};
    steps << splitter.later();
    return steps;
}

} // namespace Markup
