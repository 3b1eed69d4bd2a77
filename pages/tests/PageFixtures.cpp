#include "PageFixtures.h"

#include "core/gui/HtmlBridge.h"
#include "core/gui/HtmlView.h"
#include "shell/markup/Fragments.h"
#include "shell/markup/QuestionMarkup.h"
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

const QString Letters = QStringLiteral("ABCDEFGHIJ");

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
    const QString g = QString::number(group);
    QString notes, rows, cells, quiz, buttons, idList, firstId;
    int cellCount = 0;
    int rowCount = 0;
    int n = 1;
    for (const Word &w : words) {
        notes += Markup::FillTemplate(Fragments::WNotes, {w.id, w.id, w.word, w.id, w.explain, w.id, w.similar, w.id, w.exampleEn, w.id,
                                       w.exampleCn});
        cells += Markup::FillTemplate(Fragments::WCell, {w.id, w.id, w.id, w.id, w.word});
        ++cellCount;
        const QString right = Letters.mid(w.right, 1);
        QString question = Markup::FillTemplate(Fragments::WQHead, {g, w.id, g, w.id, QStringLiteral("1"), g, w.id, QString::number(n), w.word});
        for (int i = 0; i < 4; ++i) {
            const QString L = Letters.mid(i, 1);
            question += Markup::FillTemplate(Fragments::WQRadio, {g, w.id, L, g, w.id, L, L, w.meanings.value(i)});
        }
        question += Markup::FillTemplate(Fragments::WQAns, {g, w.id, right, QString(), g, w.id, g, w.id, right, g, w.id});
        quiz += question;
        buttons += Markup::FillTemplate(Fragments::WButton, {g, w.id, QString::number(n), w.id});
        idList += w.id + QLatin1Char(',');
        if (firstId.isEmpty())
            firstId = w.id;
        if (cellCount == 4) {
            rows += QStringLiteral("<tr>") + cells + QStringLiteral("</tr>");
            cells.clear();
            cellCount = 0;
            ++rowCount;
        }
        ++n;
    }
    while (rowCount < 6) {
        while (cellCount < 4) {
            cells += QStringLiteral("<td class=\"wordtd\"></td>");
            ++cellCount;
        }
        rows += QStringLiteral("<tr>") + cells + QStringLiteral("</tr>");
        cells.clear();
        cellCount = 0;
        ++rowCount;
    }
    const QString notesText = Markup::FillTemplate(Fragments::WGroup, {g, g, firstId, g, Markup::WithoutLastChar(idList), g, QString(), QStringLiteral("0"), g,
                                                    QString(), QStringLiteral("0"), notes});
    const QString tableText = Markup::FillTemplate(Fragments::WTable, {g, rows});
    const QString quizText = Markup::FillTemplate(Fragments::WQuiz, {g, quiz});
    const QString lists = Markup::BuildCategoryList(g + QLatin1Char(','), QStringLiteral("词汇选项,"));

    Steps steps;
    steps << Step{Step::Script, QStringLiteral("ShowContentForWordPractice()"), {}}
          << Step{Step::Var, QStringLiteral("CurrChr"), letter}
          << Step{Step::Var, QStringLiteral("CurrGroupID"), 0}
          << Step{Step::InnerHtml, QStringLiteral("Div_WordGroupSelect"), QString()}
          << Step{Step::InnerHtml, QStringLiteral("div_Notes"), QString()}
          << Step{Step::InnerHtml, QStringLiteral("div_Essay"), QString()}
          << Step{Step::Var, QStringLiteral("CurCataID"), group}
          << Step{Step::Var, QStringLiteral("CurrGroupID"), group}
          << Step{Step::InnerHtml, QStringLiteral("div_CatagoryType_btns"), buttons}
          << Step{Step::InnerHtml, QStringLiteral("div_CatagoryType_Content"), lists + quizText}
          << Step{Step::InnerHtml, QStringLiteral("Div_WordGroupSelect"), Fragments::WNav}
          << Step{Step::InnerHtml, QStringLiteral("div_Notes"), QStringLiteral("<br/>") + notesText}
          << Step{Step::InnerHtml, QStringLiteral("div_Essay"), tableText}
          << Step{Step::Script, QStringLiteral("DoClickWord(") + firstId + QLatin1Char(')'), {}}
          << Step{Step::Script, QStringLiteral("CallButtomClickByID(\"Notes\")"), {}};
    return steps;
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
