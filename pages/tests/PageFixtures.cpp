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

const QString Letters = QStringLiteral("ABCDEFGHIJ");

} // namespace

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
