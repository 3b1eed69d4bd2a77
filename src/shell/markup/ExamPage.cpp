/*
 * Turns a list of exam sections into PageSteps that build the exam page. BuildSection fills the
 * templates for one section, either with a passage chooser and one block per set when it has
 * several sets, or with the section key alone when it has one. ExamPage concatenates the sections'
 * markup, puts the category list in front of the type buttons, and adds scripts that reset the
 * page state, show the exam content, switch to the first section and hide the question buttons of
 * sets without a passage.
 */
#include "shell/markup/ExamPage.h"

#include "shell/markup/Fragments.h"
#include "shell/markup/PageCalls.h"
#include "shell/markup/QuestionMarkup.h"
#include "shell/markup/QuestionPages.h"

namespace Markup {

namespace {

const QString FullHeight = QStringLiteral("100%");

// The markup of one section, whether its last set has a passage, and the
// section's key once for every set without a passage, each followed by ",".
struct SectionMarkup
{
    QString block;
    bool lastHasPassage = false;
    // For example, a section with key "S" and two sets without a passage gives "S,S,".
    QString withoutPassage;
};

SectionMarkup BuildSection(const Bank::ExamSection &section)
{
    using namespace Fragments;
    const QString &t = section.key;
    // The type's text stands in attribute values.
    const QString tt = AttributeText(section.typeText);
    // This choice decides both the per-set templates in the loop and the E9 arguments after it.
    const bool severalPassages = section.sets.size() > 1;

    QString essays, blocks, buttons, subs, firstSub, entries, sub, firstId, ids;
    int passages = 0;
    SectionMarkup out;
    for (const Bank::QuestionSet &set : section.sets) {
        sub = set.sub;
        if (firstSub.isEmpty())
            firstSub = sub;
        subs += sub + QLatin1Char(',');
        int number = 1; // every set numbers its questions from 1
        // The passage's pictures expanded, then the whole made text of its box.
        const QString passage = TextAreaText(ExpandInlineImages(set.essay));
        const SetMarkup built = BuildSetMarkup(t, set, number);
        // Overwritten on each set, so only the last set's ids remain; the single-set branch uses
        // them, where the last set is the only one.
        firstId = built.firstId;
        ids = built.ids;
        // Also overwritten on each set, so it reflects the last set.
        out.lastHasPassage = !set.essay.isEmpty();
        if (set.essay.isEmpty())
            out.withoutPassage += t + QLatin1Char(',');
        if (severalPassages) {
            // For example, key "S" and sub "2" give "S_2".
            const QString id2 = t + QLatin1Char('_') + sub;
            const QString tsc = tt + QLatin1Char('_') + sub;
            essays += FillTemplate(E1, {id2, passage});
            blocks += FillTemplate(E2, {id2, id2, built.firstId, id2, tsc, WithoutLastChar(built.ids), id2, tsc,
                                        QStringLiteral("0"), id2, tsc, sub, built.questions});
            buttons += FillTemplate(E3, {id2, id2, id2, built.buttons});
            ++passages;
            // Passages are numbered from 1 in the order the sets come.
            entries += FillTemplate(E4, {t, sub, sub, QString::number(passages)});
        } else {
            // Plain assignment, not +=: this branch is taken only when there is at most one set.
            essays = FillTemplate(E5, {t, passage});
            blocks = built.questions;
            buttons += FillTemplate(E3, {t, t, t, built.buttons});
        }
    }

    if (severalPassages) {
        const QString chooser = FillTemplate(E6, {QString::number(passages), t, entries});
        essays = FillTemplate(E7, {t, essays});
        buttons = FillTemplate(E8, {t, chooser, buttons});
        // WithoutLastChar drops the trailing comma, so "a,b," becomes "a,b".
        out.block = FillTemplate(E9, {t, FullHeight, t, firstSub, t, tt, WithoutLastChar(subs), t, tt, QStringLiteral("1"),
                                      t, tt, QStringLiteral("0"), essays + buttons + blocks});
    } else {
        // With no sets at all, this branch runs with empty firstId, ids, sub and passage markup.
        out.block = FillTemplate(E9, {t, FullHeight, t, firstId, t, tt, WithoutLastChar(ids), t, tt, QStringLiteral("0"), t,
                                      QString(), sub, essays + buttons + blocks});
    }
    return out;
}

} // namespace

PageSteps ExamPage(const QList<Bank::ExamSection> &sections)
{
    QString keys, texts, typeBar, content, hidden, firstKey;
    for (const Bank::ExamSection &section : sections) {
        // The keys and texts keep their trailing commas when they reach BuildCategoryList.
        keys += section.key + QLatin1Char(',');
        texts += section.typeText + QLatin1Char(',');
        if (firstKey.isEmpty())
            firstKey = section.key;
        const SectionMarkup built = BuildSection(section);
        content += built.block;
        hidden += built.withoutPassage;
        // The flag comes from the section's last set.
        typeBar += BuildCategoryTypeButton(section.key, built.lastHasPassage ? QStringLiteral("1") : QStringLiteral("0"));
    }
    typeBar = BuildCategoryList(keys, texts) + typeBar;

    // The markup goes into place before any script step that works on it.
    PageSteps steps{
        {PageStep::InnerHtml, PageCalls::TypeBar, typeBar},
        {PageStep::InnerHtml, PageCalls::Content, content},
        {PageStep::Var, PageCalls::CurrentCategory, QString()},
    };
    steps << ResetPageState();
    steps << PageStep{PageStep::Script, PageCalls::ShowExamContent(), {}}
          << PageStep{PageStep::Script, PageCalls::ChangeCategory(firstKey), {}};
    // The hide step is added only when some set has no passage, and the trailing comma is removed
    // first.
    if (!hidden.isEmpty())
        steps << PageStep{PageStep::Script, PageCalls::HideQuestionButtonsOf(WithoutLastChar(hidden)), {}};
    return steps;
}

} // namespace Markup
