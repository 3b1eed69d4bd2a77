#include "PageFixtures.h"

#include "core/gui/HtmlBridge.h"
#include "core/gui/HtmlView.h"
#include "shell/markup/Fragments.h"
#include "shell/markup/QuestionMarkup.h"
#include "shell/markup/WordPage.h"
#include "shell/page/QuestionPage.h"
#include "TestSupport.h"

#include <QDir>
#include <QUrl>

namespace Fixture {

namespace {

QString quoted(const QString &call, const QString &arg)
{
    return call + QStringLiteral("(\"") + arg + QStringLiteral("\")");
}

} // namespace

Steps lecturePage(const QString &essay, const QString &words, const QString &notes, const QString &trans,
                  const QList<QuestionSet> &sets)
{
    const QString crlf = QStringLiteral("\r\n");
    Steps steps;
    steps << Step{Step::InnerText, QStringLiteral("div_Essay"), essay}
          << Step{Step::InnerText, QStringLiteral("div_Words"), crlf + words}
          << Step{Step::InnerText, QStringLiteral("div_Notes"), crlf + notes}
          << Step{Step::InnerText, QStringLiteral("div_Trans"), crlf + trans}
          << Step{Step::Script, QStringLiteral("CallButtomClickByID(\"Question\")"), {}};
    QString ids, texts, typeBar, content, buttons, first;
    for (const QuestionSet &set : sets) {
        ids += set.key + QLatin1Char(',');
        texts += set.typeText + QLatin1Char(',');
        typeBar += Markup::BuildCategoryTypeButton(set.key, QStringLiteral("1"));
        if (first.isEmpty())
            first = set.key;
        int n = 1;
        const Markup::SetMarkup b = Markup::BuildSetMarkup(set.key, set, n);
        content += Markup::BuildCategoryBlock(set.key, b.firstId, b.ids, set.typeText, b.questions, set.sub);
        buttons += Markup::BuildCategoryButtons(set.key, b.buttons);
    }
    content = Markup::BuildCategoryList(ids, texts) + content;
    steps << Step{Step::InnerHtml, QStringLiteral("div_CatagoryType"), typeBar}
          << Step{Step::InnerHtml, QStringLiteral("div_CatagoryType_Content"), QStringLiteral("<br/>") + content}
          << Step{Step::InnerHtml, QStringLiteral("div_CatagoryType_btns"), buttons}
          << Step{Step::Var, QStringLiteral("CurCataID"), QString()}
          << Step{Step::Var, QStringLiteral("IsAnswered"), 0}
          << Step{Step::Var, QStringLiteral("IsMarked"), 0}
          << Step{Step::Script, quoted(QStringLiteral("ChangeCatagoryDiv"), first), {}};
    return steps;
}

Steps examPage(const QList<Section> &sections)
{
    QString ids, texts, typeBar, content, hide, first;
    for (const Section &section : sections) {
        const QString &t = section.key;
        const QString &tt = section.typeText;
        ids += t + QLatin1Char(',');
        texts += tt + QLatin1Char(',');
        if (first.isEmpty())
            first = t;
        const qsizetype m = section.sets.size();
        QString essays, blocks, buttons, subs, firstSub, entries, lastIds, lastFirstId, lastSub, lastEssay;
        int k = 0;
        for (const QuestionSet &set : section.sets) {
            const QString &sc = set.sub;
            if (firstSub.isEmpty())
                firstSub = sc;
            subs += sc + QLatin1Char(',');
            int n = 1;
            const Markup::SetMarkup b = Markup::BuildSetMarkup(t, set, n);
            if (set.essay.isEmpty())
                hide += t + QLatin1Char(',');
            if (m > 1) {
                const QString id2 = t + QLatin1Char('_') + sc;
                const QString tsc = tt + QLatin1Char('_') + sc;
                essays += Markup::FillTemplate(Fragments::E1, {id2, set.essay});
                blocks += Markup::FillTemplate(Fragments::E2, {id2, id2, b.firstId, id2, tsc, Markup::WithoutLastChar(b.ids), id2, tsc, QStringLiteral("0"), id2,
                                            tsc, sc, b.questions});
                buttons += Markup::FillTemplate(Fragments::E3, {id2, id2, id2, b.buttons});
                ++k;
                entries += Markup::FillTemplate(Fragments::E4, {t, sc, sc, QString::number(k)});
            } else {
                essays = Markup::FillTemplate(Fragments::E5, {t, set.essay});
                blocks = b.questions;
                buttons += Markup::FillTemplate(Fragments::E3, {t, t, t, b.buttons});
            }
            lastIds = b.ids;
            lastFirstId = b.firstId;
            lastSub = sc;
            lastEssay = set.essay;
        }
        if (m > 1) {
            const QString chooser = Markup::FillTemplate(Fragments::E6, {QString::number(k), t, entries});
            essays = Markup::FillTemplate(Fragments::E7, {t, essays});
            buttons = Markup::FillTemplate(Fragments::E8, {t, chooser, buttons});
            content += Markup::FillTemplate(Fragments::E9, {t, QStringLiteral("100%"), t, firstSub, t, tt, Markup::WithoutLastChar(subs), t, tt,
                                         QStringLiteral("1"), t, tt, QStringLiteral("0"), essays + buttons + blocks});
        } else {
            content += Markup::FillTemplate(Fragments::E9, {t, QStringLiteral("100%"), t, lastFirstId, t, tt, Markup::WithoutLastChar(lastIds), t, tt,
                                         QStringLiteral("0"), t, QString(), lastSub, essays + buttons + blocks});
        }
        typeBar += Markup::BuildCategoryTypeButton(t, lastEssay.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
    }
    typeBar = Markup::BuildCategoryList(ids, texts) + typeBar;

    Steps steps;
    steps << Step{Step::InnerHtml, QStringLiteral("div_CatagoryType"), typeBar}
          << Step{Step::InnerHtml, QStringLiteral("div_CatagoryType_Content"), content}
          << Step{Step::Var, QStringLiteral("CurCataID"), QString()}
          << Step{Step::Var, QStringLiteral("IsAnswered"), 0}
          << Step{Step::Var, QStringLiteral("IsMarked"), 0}
          << Step{Step::Script, QStringLiteral("ShowContentForSimulationExam()"), {}}
          << Step{Step::Script, quoted(QStringLiteral("ChangeCatagoryDiv"), first), {}};
    if (!hide.isEmpty())
        steps << Step{Step::Script, quoted(QStringLiteral("HideQuestionButtonByArr"), Markup::WithoutLastChar(hide)), {}};
    return steps;
}

Steps wordPage(int group, const QString &letter, const QList<Word> &words)
{
    QList<Bank::Word> rows;
    QStringList quizzes;
    int n = 1;
    for (const Word &w : words) {
        const Bank::Word row{w.id, w.word, w.explain, w.similar, w.exampleEn, w.exampleCn};
        rows << row;
        quizzes << Markup::BuildWordQuiz(group, row, n++, Markup::QuizOptions{w.right, w.meanings});
    }
    return Markup::WordPracticeContent() + Markup::LetterPagesReset(letter) + Markup::WordPageChosen(group)
           + Markup::WordGroupPage(group, rows, quizzes);
}

void loadTemplate(HtmlView *view, const QString &fileName)
{
    const QString path = QDir(TestSupport::sourceDir()).filePath(QStringLiteral("pages/Template/") + fileName);
    view->Navigate(QUrl::fromLocalFile(path));
    WBWaitForState(view, HtmlView::Complete);
}

void apply(HtmlView *view, const Steps &steps)
{
    QuestionPage(view).write(steps);
}

QString eval(HtmlView *view, const QString &script)
{
    QString result = QStringLiteral("<script failed>");
    WBRunScript(view, script, &result);
    return result;
}

} // namespace Fixture
