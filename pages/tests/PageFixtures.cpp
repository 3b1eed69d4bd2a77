/*
 * Builds test page content from in-memory words using the program's own markup functions, and
 * drives a template page inside an HtmlView. loadTemplate navigates and blocks until the view
 * reports Complete. apply and eval act on whatever page the view holds at that moment, so a
 * template has to be loaded before either is used.
 */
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

Steps wordPage(int group, const QString &letter, const QList<Word> &words)
{
    QList<Bank::Word> rows;
    QStringList quizzes;
    int n = 1;
    for (const Word &w : words) {
        const Bank::Word row{w.id, w.word, w.explain, w.similar, w.exampleEn, w.exampleCn};
        rows << row;
        // n counts from 1 in list order, giving one number to each word's quiz.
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
    // This marker text is returned as it is whenever WBRunScript does not overwrite it, so a
    // caller sees the marker rather than an empty string.
    QString result = QStringLiteral("<script failed>");
    WBRunScript(view, script, &result);
    return result;
}

} // namespace Fixture
