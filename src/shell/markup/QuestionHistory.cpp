#include "shell/markup/QuestionHistory.h"

#include "shell/markup/QuestionMarkup.h"

namespace Markup {

namespace {

QString outcomeText(int outcome)
{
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
    return QString::number(qRound(share * 100)) + QLatin1Char('%');
}

} // namespace

QString QuestionHistoryHtml(const Srs::QuestionOutlook &outlook)
{
    QString html = QStringLiteral("<div class=\"questionHistory\" lang=\"zh-CN\"><h3>第 %1 题的作答记录</h3>").arg(outlook.questionId);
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
