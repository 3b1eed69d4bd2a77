#include "PageFixtures.h"

#include "core/gui/HtmlBridge.h"
#include "core/gui/HtmlView.h"
#include "MarkupTemplates.h"
#include "TestSupport.h"

#include <QDir>
#include <QUrl>

namespace Fixture {

namespace {

QString chop(const QString &list)
{
    return list.left(list.size() - 1);
}

QString quoted(const QString &call, const QString &arg)
{
    return call + QStringLiteral("(\"") + arg + QStringLiteral("\")");
}

const QString Letters = QStringLiteral("ABCDEFGHIJ");

// Number, markup and buttons of one question set, as every module builds them.
struct BuiltSet
{
    QString ids;      // with a "," after every id
    QString firstId;
    QString questions;
    QString buttons;
};

BuiltSet buildSet(const QString &key, const QuestionSet &set, int &number)
{
    BuiltSet out;
    for (const Question &q : set.questions) {
        const QString n = QString::number(number++);
        out.ids += q.id + QLatin1Char(',');
        out.questions += questionHtml(key, set.type, q, n);
        out.buttons += questionButton(key, q, n);
        if (out.firstId.isEmpty())
            out.firstId = q.id;
    }
    return out;
}

} // namespace

QString fill(const QString &templ, const QStringList &args)
{
    QString out;
    qsizetype next = 0;
    for (qsizetype i = 0; i < templ.size(); ++i) {
        if (templ.at(i) == QLatin1Char('%') && i + 1 < templ.size()) {
            const QChar c = templ.at(i + 1);
            if (c == QLatin1Char('%')) {
                out += QLatin1Char('%');
                ++i;
                continue;
            }
            if (c == QLatin1Char('s') || c == QLatin1Char('d')) {
                Q_ASSERT_X(next < args.size(), "fill", "too few arguments");
                out += args.value(next++);
                ++i;
                continue;
            }
        }
        out += templ.at(i);
    }
    Q_ASSERT_X(next == args.size(), "fill", "too many arguments");
    return out;
}

QString questionHtml(const QString &key, const QString &type, const Question &q, const QString &number)
{
    const QString &K = key;
    const QString &Q = q.id;
    QString html = fill(Markup::QHead, {K, Q, K, Q, type, K, Q, number, q.text});
    if (type == QLatin1String("0") || type == QLatin1String("1") || type == QLatin1String("2")) {
        const QString &line = type == QLatin1String("2") ? Markup::QCheck : Markup::QRadio;
        for (qsizetype i = 0; i < q.options.size(); ++i) {
            const QString L = Letters.mid(i, 1);
            html += fill(line, {K, Q, L, K, Q, L, L, q.options.at(i)});
        }
    } else if (type == QLatin1String("3")) {
        html += fill(Markup::QText, {K, Q, K, Q});
    }
    html += fill(Markup::QAns, {K, Q, q.answer, q.prompt, K, Q, K, Q, q.answer, K, Q});
    return html;
}

QString questionButton(const QString &key, const Question &q, const QString &number)
{
    return fill(Markup::QButton, {key, q.id, number, q.id});
}

QString categoryBlock(const QString &key, const QString &firstId, const QString &idList, const QString &typeText,
                      const QString &questions, const QString &sub)
{
    return fill(Markup::Block, {key, key, firstId, key, typeText, chop(idList), key, typeText, key, QString(), sub,
                                questions});
}

QString categoryButtons(const QString &key, const QString &buttons)
{
    return fill(Markup::BtnWrap, {key, fill(Markup::LastNext, {key, key}) + buttons});
}

QString categoryTypeButton(const QString &key, const QString &flag)
{
    return fill(Markup::TypeButton, {key, key, key, key, key, flag});
}

QString categoryList(const QString &keys, const QString &texts)
{
    return fill(Markup::CatList, {chop(keys), chop(texts)});
}

Steps chapterPage(const QList<QuestionSet> &sets)
{
    QString ids, texts, typeBar, content, buttons, first, essay;
    for (const QuestionSet &set : sets) {
        ids += set.key + QLatin1Char(',');
        texts += set.typeText + QLatin1Char(',');
        essay = set.essay;
        typeBar += categoryTypeButton(set.key, essay.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
        if (first.isEmpty())
            first = set.key;
        int n = 1;
        const BuiltSet b = buildSet(set.key, set, n);
        content += categoryBlock(set.key, b.firstId, b.ids, set.typeText, b.questions, set.sub);
        buttons += categoryButtons(set.key, b.buttons);
    }
    content = categoryList(ids, texts) + content;

    Steps steps;
    steps << Step{Step::InnerHtml, QStringLiteral("div_CatagoryType"), typeBar};
    if (sets.size() == 1)
        steps << Step{Step::Script, QStringLiteral("ShowElementByID(\"div_CatagoryType\",0)"), {}};
    steps << Step{Step::InnerHtml, QStringLiteral("div_CatagoryType_Content"), content}
          << Step{Step::InnerHtml, QStringLiteral("div_CatagoryType_btns"), buttons}
          << Step{Step::Var, QStringLiteral("CurCataID"), QString()}
          << Step{Step::Script, QStringLiteral("CallButtomClickByID(\"Question\")"), {}}
          << Step{Step::Var, QStringLiteral("IsAnswered"), 0}
          << Step{Step::Var, QStringLiteral("IsMarked"), 0}
          << Step{Step::Script, quoted(QStringLiteral("ChangeCatagoryDiv"), first), {}};
    if (!essay.isEmpty()) {
        steps << Step{Step::InnerHtml, QStringLiteral("div_Essay"), essay}
              << Step{Step::Script, QStringLiteral("ShowEssayAndButtonsDiv(1)"), {}};
    } else {
        steps << Step{Step::InnerText, QStringLiteral("div_Essay"), QString()}
              << Step{Step::Script, QStringLiteral("ShowEssayAndButtonsDiv(0)"), {}}
              << Step{Step::Script, QStringLiteral("HideQuestionButtons(\"div_CatagoryType_btns\")"), {}};
    }
    return steps;
}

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
        typeBar += categoryTypeButton(set.key, QStringLiteral("1"));
        if (first.isEmpty())
            first = set.key;
        int n = 1;
        const BuiltSet b = buildSet(set.key, set, n);
        content += categoryBlock(set.key, b.firstId, b.ids, set.typeText, b.questions, set.sub);
        buttons += categoryButtons(set.key, b.buttons);
    }
    content = categoryList(ids, texts) + content;
    steps << Step{Step::InnerHtml, QStringLiteral("div_CatagoryType"), typeBar}
          << Step{Step::InnerHtml, QStringLiteral("div_CatagoryType_Content"), QStringLiteral("<br/>") + content}
          << Step{Step::InnerHtml, QStringLiteral("div_CatagoryType_btns"), buttons}
          << Step{Step::Var, QStringLiteral("CurCataID"), QString()}
          << Step{Step::Var, QStringLiteral("IsAnswered"), 0}
          << Step{Step::Var, QStringLiteral("IsMarked"), 0}
          << Step{Step::Script, quoted(QStringLiteral("ChangeCatagoryDiv"), first), {}};
    return steps;
}

Steps reviewPage(const QString &tag, const QString &caption, const QList<QuestionSet> &rows)
{
    int k = 1;
    int n = 1;
    bool essayLast = false;
    QString subs, firstSub, plainIds, firstPlain, content, buttons, essays, entries;
    for (const QuestionSet &row : rows) {
        subs += row.sub + QLatin1Char(',');
        if (firstSub.isEmpty())
            firstSub = row.sub;
        const BuiltSet b = buildSet(tag, row, n);
        if (row.essay.isEmpty()) {
            plainIds += b.ids;
            content += b.questions;
            buttons += b.buttons;
            if (firstPlain.isEmpty())
                firstPlain = b.firstId;
            essayLast = false;
        } else {
            const QString id2 = tag + QLatin1Char('_') + row.sub;
            essays += fill(Markup::R1, {id2, row.essay});
            content += fill(Markup::R2, {id2, QStringLiteral("100%"), id2, b.firstId, id2, QString(), chop(b.ids), id2,
                                         caption, QStringLiteral("0"), id2, caption, row.sub, b.questions});
            buttons += fill(Markup::R3, {id2, id2, id2, b.buttons});
            entries += fill(Markup::R4, {tag, row.sub, row.sub, QString::number(k)});
            ++k;
            n = 1;
            essayLast = true;
        }
    }
    essays = fill(Markup::R5, {tag, essays});
    content = fill(Markup::R6, {tag, QStringLiteral("100%"), tag, essayLast ? firstSub : firstPlain, tag, caption,
                                essayLast ? chop(subs) : chop(plainIds), tag, caption,
                                essayLast ? QStringLiteral("1") : QStringLiteral("0"), tag, caption,
                                essayLast ? QStringLiteral("0") : QStringLiteral("-1"), content});
    if (essayLast) {
        const QString chooser = fill(Markup::R7, {QString::number(k - 1), tag, entries});
        buttons = fill(Markup::R8, {tag, chooser, buttons});
    } else {
        buttons = fill(Markup::R9, {tag, buttons});
    }
    const QString typeBar = categoryTypeButton(tag, QStringLiteral("1"))
        + categoryList(tag + QLatin1Char(','), caption + QLatin1Char(','));

    Steps steps;
    steps << Step{Step::InnerHtml, QStringLiteral("div_CatagoryType"), typeBar};
    if (rows.size() == 1)
        steps << Step{Step::Script, QStringLiteral("ShowElementByID(\"div_CatagoryType\",0)"), {}};
    steps << Step{Step::InnerHtml, QStringLiteral("div_CatagoryType_Content"), content}
          << Step{Step::InnerHtml, QStringLiteral("div_CatagoryType_btns"), buttons}
          << Step{Step::Var, QStringLiteral("CurCataID"), QString()}
          << Step{Step::Script, QStringLiteral("CallButtomClickByID(\"Question\")"), {}}
          << Step{Step::Var, QStringLiteral("IsAnswered"), 0}
          << Step{Step::Var, QStringLiteral("IsMarked"), 0};
    if (essayLast) {
        steps << Step{Step::InnerHtml, QStringLiteral("div_Essay"), essays}
              << Step{Step::Script, QStringLiteral("ShowEssayAndButtonsDiv(1)"), {}};
    } else {
        steps << Step{Step::InnerHtml, QStringLiteral("div_Essay"), QString()}
              << Step{Step::Script, QStringLiteral("ShowEssayAndButtonsDiv(0)"), {}}
              << Step{Step::Script, QStringLiteral("HideQuestionButtons(\"div_CatagoryType_btns\")"), {}};
    }
    steps << Step{Step::Script, quoted(QStringLiteral("ChangeCatagoryDiv"), tag), {}};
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
            const BuiltSet b = buildSet(t, set, n);
            if (set.essay.isEmpty())
                hide += t + QLatin1Char(',');
            if (m > 1) {
                const QString id2 = t + QLatin1Char('_') + sc;
                const QString tsc = tt + QLatin1Char('_') + sc;
                essays += fill(Markup::E1, {id2, set.essay});
                blocks += fill(Markup::E2, {id2, id2, b.firstId, id2, tsc, chop(b.ids), id2, tsc, QStringLiteral("0"), id2,
                                            tsc, sc, b.questions});
                buttons += fill(Markup::E3, {id2, id2, id2, b.buttons});
                ++k;
                entries += fill(Markup::E4, {t, sc, sc, QString::number(k)});
            } else {
                essays = fill(Markup::E5, {t, set.essay});
                blocks = b.questions;
                buttons += fill(Markup::E3, {t, t, t, b.buttons});
            }
            lastIds = b.ids;
            lastFirstId = b.firstId;
            lastSub = sc;
            lastEssay = set.essay;
        }
        if (m > 1) {
            const QString chooser = fill(Markup::E6, {QString::number(k), t, entries});
            essays = fill(Markup::E7, {t, essays});
            buttons = fill(Markup::E8, {t, chooser, buttons});
            content += fill(Markup::E9, {t, QStringLiteral("100%"), t, firstSub, t, tt, chop(subs), t, tt,
                                         QStringLiteral("1"), t, tt, QStringLiteral("0"), essays + buttons + blocks});
        } else {
            content += fill(Markup::E9, {t, QStringLiteral("100%"), t, lastFirstId, t, tt, chop(lastIds), t, tt,
                                         QStringLiteral("0"), t, QString(), lastSub, essays + buttons + blocks});
        }
        typeBar += categoryTypeButton(t, lastEssay.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
    }
    typeBar = categoryList(ids, texts) + typeBar;

    Steps steps;
    steps << Step{Step::InnerHtml, QStringLiteral("div_CatagoryType"), typeBar}
          << Step{Step::InnerHtml, QStringLiteral("div_CatagoryType_Content"), content}
          << Step{Step::Var, QStringLiteral("CurCataID"), QString()}
          << Step{Step::Var, QStringLiteral("IsAnswered"), 0}
          << Step{Step::Var, QStringLiteral("IsMarked"), 0}
          << Step{Step::Script, QStringLiteral("ShowContentForSimulationExam()"), {}}
          << Step{Step::Script, quoted(QStringLiteral("ChangeCatagoryDiv"), first), {}};
    if (!hide.isEmpty())
        steps << Step{Step::Script, quoted(QStringLiteral("HideQuestionButtonByArr"), chop(hide)), {}};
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
        notes += fill(Markup::WNotes, {w.id, w.id, w.word, w.id, w.explain, w.id, w.similar, w.id, w.exampleEn, w.id,
                                       w.exampleCn});
        cells += fill(Markup::WCell, {w.id, w.id, w.id, w.id, w.word});
        ++cellCount;
        const QString right = Letters.mid(w.right, 1);
        QString question = fill(Markup::WQHead, {g, w.id, g, w.id, QStringLiteral("1"), g, w.id, QString::number(n), w.word});
        for (int i = 0; i < 4; ++i) {
            const QString L = Letters.mid(i, 1);
            question += fill(Markup::WQRadio, {g, w.id, L, g, w.id, L, L, w.meanings.value(i)});
        }
        question += fill(Markup::WQAns, {g, w.id, right, QString(), g, w.id, g, w.id, right, g, w.id});
        quiz += question;
        buttons += fill(Markup::WButton, {g, w.id, QString::number(n), w.id});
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
    const QString notesText = fill(Markup::WGroup, {g, g, firstId, g, chop(idList), g, QString(), QStringLiteral("0"), g,
                                                    QString(), QStringLiteral("0"), notes});
    const QString tableText = fill(Markup::WTable, {g, rows});
    const QString quizText = fill(Markup::WQuiz, {g, quiz});
    const QString lists = categoryList(g + QLatin1Char(','), QStringLiteral("词汇选项,"));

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
          << Step{Step::InnerHtml, QStringLiteral("Div_WordGroupSelect"), Markup::WNav}
          << Step{Step::InnerHtml, QStringLiteral("div_Notes"), QStringLiteral("<br/>") + notesText}
          << Step{Step::InnerHtml, QStringLiteral("div_Essay"), tableText}
          << Step{Step::Script, QStringLiteral("DoClickWord(") + firstId + QLatin1Char(')'), {}}
          << Step{Step::Script, QStringLiteral("CallButtomClickByID(\"Notes\")"), {}};
    return steps;
}

QString scoreTable(const QString &markResult)
{
    const auto rate = [](int right, int count) {
        return QString::asprintf("%05.2f%%", count > 0 ? right * 100.0 / count : 0.0);
    };
    QString html = Markup::ScoreHead;
    int totalCount = 0;
    int totalRight = 0;
    for (const QString &entry : markResult.split(QLatin1Char('|'))) {
        if (entry.isEmpty())
            break;
        const QStringList f = entry.split(QLatin1Char(':'));
        const int count = f.value(1).toInt();
        const int right = f.value(2).toInt();
        html += fill(Markup::ScoreRow, {f.value(0), f.value(1), f.value(2), f.value(1), f.value(2), rate(right, count)});
        totalCount += count;
        totalRight += right;
    }
    html += fill(Markup::ScoreTotal, {QStringLiteral("合计"), QString::number(totalCount), QString::number(totalRight),
                                      QString::number(totalCount), QString::number(totalRight),
                                      rate(totalRight, totalCount)});
    return html + QStringLiteral("  </table>") + QStringLiteral("</center>");
}

QString wordEntry(const Word &w)
{
    return fill(Markup::WordEntry, {w.id, w.id, w.word, w.id, w.explain, w.id, w.similar, w.id, w.exampleEn, w.id,
                                    w.exampleCn});
}

void loadTemplate(HtmlView *view, const QString &fileName)
{
    const QString path = QDir(TestSupport::sourceDir()).filePath(QStringLiteral("pages/Template/") + fileName);
    view->Navigate(QUrl::fromLocalFile(path));
    WBWaitForState(view, HtmlView::Complete);
}

void apply(HtmlView *view, const Steps &steps)
{
    for (const Step &s : steps) {
        switch (s.kind) {
        case Step::InnerHtml:
            WBSetInnerHTML(view, s.target, s.value.toString());
            break;
        case Step::InnerText:
            WBSetInnerText(view, s.target, s.value.toString());
            break;
        case Step::Script:
            WBRunScript(view, s.target);
            break;
        case Step::Var:
            WBSetScriptVar(view, s.target, s.value);
            break;
        }
    }
}

QString eval(HtmlView *view, const QString &script)
{
    QString result = QStringLiteral("<script failed>");
    WBRunScript(view, script, &result);
    return result;
}

} // namespace Fixture
