/*
 * Writes the HTML for one question in the message window: a heading with the question's first
 * words, a table of its recorded answers by study day and outcome, and a table of the predicted
 * chances from today to the exam day. QuestionLead reduces the bank's markup to a short plain
 * heading. AttributeText escapes the lead and the study days before they go into the HTML; the
 * outcome labels and percentages are fixed text.
 */
#include "shell/markup/QuestionHistory.h"

#include "shell/markup/QuestionMarkup.h"

#include <QRegularExpression>

namespace Markup {

namespace {

QString outcomeText(int outcome)
{
    // Outcomes 1 and 2 each have their own label; any other value, 0 included, gets the unanswered
    // label.
    switch (outcome) {
    case 1:
        return QStringLiteral("答对");
    case 2:
        return QStringLiteral("答错");
    default:
        return QStringLiteral("未作答");
    }
}

QString percent(double share)
{
    // The share is a fraction: 0.875 gives 88%, because qRound rounds halves away from zero.
    return QString::number(qRound(share * 100)) + QLatin1Char('%');
}

} // namespace

QString QuestionLead(const QString &questionText, int length)
{
    // The bank's text is markup: tags and picture markers say nothing in a
    // heading, the common references become their characters again.
    static const QRegularExpression tags(QStringLiteral("<[^>]*>|\\[~[^\\]]*\\]"));
    QString plain = QString(questionText).replace(tags, QStringLiteral(" "));
    plain.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&#39;"), QStringLiteral("'"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    plain = plain.simplified();
    if (plain.size() > length)
        plain = plain.left(length).trimmed() + QChar(0x2026);
    return plain;
}

QString QuestionHistoryHtml(const Srs::QuestionOutlook &outlook, const QString &questionText)
{
    const QString lead = QuestionLead(questionText);
    QString html = QStringLiteral("<div class=\"questionHistory\" lang=\"zh-CN\"><h3>作答记录");
    // A question with no text of its own, for example only a picture, gets the heading without the
    // colon and lead.
    if (!lead.isEmpty())
        html += QStringLiteral("：<span class=\"historyQuestion\">%1</span>").arg(AttributeText(lead));
    html += QStringLiteral("</h3>");
    if (outlook.answers.isEmpty()) {
        html += QStringLiteral("<p>还没有作答过这道题。</p>");
    } else {
        html += QStringLiteral("<table border=\"1px\" width=\"95%\"><tr align=\"center\"><th>学习日</th><th>结果</th></tr>");
        for (const Srs::QuestionOutlook::Answered &a : outlook.answers)
            html += QStringLiteral("<tr align=\"center\"><td>%1</td><td>%2</td></tr>")
                        .arg(AttributeText(a.studyDay), outcomeText(a.outcome));
        html += QStringLiteral("</table>");
    }
    html += QStringLiteral("<h3>到考试日的预计</h3>");
    if (!outlook.seen)
        html += QStringLiteral("<p>没有答对或答错的记录，按猜中的机会估计。</p>");
    html += QStringLiteral("<table border=\"1px\" width=\"95%\"><tr align=\"center\"><th>日期</th><th>记得的概率</th>"
                           "<th>答对的概率</th></tr>");
    for (qsizetype i = 0; i < outlook.points.size(); ++i) {
        const Srs::QuestionOutlook::Point &p = outlook.points.at(i);
        QString day = p.day.toString(Qt::ISODate);
        // The first point is labelled today and the last the exam day; with a single point only
        // the today label is shown.
        if (i == 0)
            day += QStringLiteral("（今天）");
        else if (i == outlook.points.size() - 1)
            day += QStringLiteral("（考试日）");
        html += QStringLiteral("<tr align=\"center\"><td>%1</td><td>%2</td><td>%3</td></tr>")
                    .arg(day, percent(p.recall), percent(p.right));
    }
    html += QStringLiteral("</table></div>");
    return html;
}

} // namespace Markup
