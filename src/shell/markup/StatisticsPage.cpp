/*
 * Builds the statistics page from the learner's figures in two forms: HTML for the visible
 * sections (today and week, weak spots, mock papers, exam readiness) and a JSON object holding the
 * series the page script charts. PageContent joins the sections in a fixed order and ChartData
 * gathers the series from the same figures, so the tables and the charts always agree. Document
 * wraps the two into one full page. StatisticsRefillScript passes the same two values to a page
 * that is already loaded, and StatisticsShell is that page with no content and an empty object.
 * ParseOpenRequest reads the "open-<group>-<item>-<n>" fragment back into numbers.
 */
#include "shell/markup/StatisticsPage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cmath>

namespace Markup {

namespace {

using namespace Learner::Stats;

// Only this many entries of byChapter go into the chart data; the chapter table under the chart
// still lists every entry.
constexpr int ChaptersCharted = 15;

// Names, captions and any other text from the figures pass through here before they enter markup,
// so a "<" or "&" in a chapter name shows as text instead of becoming a tag.
QString Esc(const QString &text)
{
    return text.toHtmlEscaped();
}

// Range::All and any value not handled by the switch fall through to the final return.
QString RangeCaption(Range range)
{
    switch (range) {
    case Range::Month:
        return QStringLiteral("近 30 天");
    case Range::Year:
        return QStringLiteral("近一年");
    case Range::All:
        break;
    }
    return QStringLiteral("全部记录");
}

// The percentage as a number for the charts; null without answers.
QJsonValue PercentValue(qint64 right, qint64 answered)
{
    if (answered <= 0)
        return QJsonValue();
    // Rounds to one decimal place: 7 right of 9 gives 1000 × 7 / 9 = 777.8, rounded to 778, then
    // 77.8. The null returned above is charted as a gap, not as 0.
    return std::round(1000.0 * double(right) / double(answered)) / 10.0;
}

// An itemId of zero or less means there is nothing to open, so only the escaped name is written.
// The ids are numbers, so they need no escaping.
QString OpenLink(qint64 groupId, qint64 itemId, const QString &text)
{
    if (itemId <= 0)
        return Esc(text);
    return QStringLiteral("<a href=\"#\" class=\"open\" data-group=\"%1\" data-item=\"%2\" title=\"到章节练习中练习\">%3</a>")
        .arg(QString::number(groupId), QString::number(itemId), Esc(text));
}

// The id is inserted unescaped, so callers pass fixed literals.
QString Figure(const QString &label, const QString &value, const QString &id)
{
    return QStringLiteral("<div class=\"figure\"><dt>%1</dt><dd id=\"%2\">%3</dd></div>").arg(Esc(label), id, Esc(value));
}

// A chart with its figures as a table: the canvas is a picture for the eye,
// the table (shown on request) is what a screen reader and the keyboard reach.
QString Chart(const QString &id, const QString &caption, const QString &table)
{
    // The id names the caption, the canvas and the table. The table passed in must carry the id
    // "<id>-table" so that aria-describedby finds it, as every caller here does. The table is
    // already markup and is inserted unescaped.
    return QStringLiteral("<figure class=\"chart\"><figcaption id=\"%1-caption\">%2</figcaption>"
                          "<div class=\"canvas-box\"><canvas id=\"%1-chart\" role=\"img\" aria-labelledby=\"%1-caption\" "
                          "aria-describedby=\"%1-table\"></canvas></div>"
                          "<details><summary>以表格查看</summary>%3</details></figure>")
        .arg(id, Esc(caption), table);
}

// One row per entry, in the order given. A row with no answers shows a dash in the percentage
// cell, through PercentText.
QString AccuracyTable(const QString &id, const QString &firstColumn, const QList<Accuracy> &rows)
{
    QString html = QStringLiteral("<table id=\"%1-table\"><thead><tr><th scope=\"col\">%2</th><th scope=\"col\">答题数</th>"
                                  "<th scope=\"col\">答对</th><th scope=\"col\">正确率</th></tr></thead><tbody>")
                       .arg(id, Esc(firstColumn));
    for (const Accuracy &a : rows) {
        html += QStringLiteral("<tr><th scope=\"row\">%1</th><td>%2</td><td>%3</td><td>%4</td></tr>")
                    .arg(OpenLink(a.openGroupId, a.openItemId, a.name), QString::number(a.answered),
                         QString::number(a.right), PercentText(a.right, a.answered));
    }
    return html + QStringLiteral("</tbody></table>");
}

// The same rows for the charts. The percent is null when nothing was answered, and group and item
// go along so the script can offer the same link as the table.
QJsonArray AccuracyJson(const QList<Accuracy> &rows)
{
    QJsonArray list;
    for (const Accuracy &a : rows) {
        list.append(QJsonObject{{QStringLiteral("name"), a.name},
                                {QStringLiteral("answered"), a.answered},
                                {QStringLiteral("percent"), PercentValue(a.right, a.answered)},
                                {QStringLiteral("group"), a.openGroupId},
                                {QStringLiteral("item"), a.openItemId}});
    }
    return list;
}

// The figures list, then the twelve-week calendar, then the daily chart with its table.
QString TodaySection(const Figures &f)
{
    QString html = QStringLiteral("<section id=\"today\" aria-labelledby=\"today-heading\"><h2 id=\"today-heading\">今天和本周</h2><dl class=\"figures\">");
    html += Figure(QStringLiteral("今天答题"), QString::number(f.todaySummary.answered), QStringLiteral("today-answered"));
    html += Figure(QStringLiteral("今天正确率"), PercentText(f.todaySummary.right, f.todaySummary.answered), QStringLiteral("today-accuracy"));
    html += Figure(QStringLiteral("今天用时（估算）"), DurationText(f.todaySummary.seconds), QStringLiteral("today-time"));
    html += Figure(QStringLiteral("本周答题"), QString::number(f.weekSummary.answered), QStringLiteral("week-answered"));
    html += Figure(QStringLiteral("本周正确率"), PercentText(f.weekSummary.right, f.weekSummary.answered), QStringLiteral("week-accuracy"));
    html += Figure(QStringLiteral("本周用时（估算）"), DurationText(f.weekSummary.seconds), QStringLiteral("week-time"));
    html += Figure(QStringLiteral("连续学习"), QStringLiteral("%1 天").arg(f.streak), QStringLiteral("streak"));
    html += QStringLiteral("</dl>");

    // The calendar: a week a column, Monday on top; shaded by the day's share of
    // the busiest day of the twelve weeks.
    qint64 busiest = 0;
    // busiest stays 0 when the calendar is empty or all zeros, and the level computation then
    // gives every cell level 0.
    for (qint64 n : f.calendar)
        busiest = std::max(busiest, n);
    static const QStringList weekdays{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四"),
                                      QStringLiteral("五"), QStringLiteral("六"), QStringLiteral("日")};
    html += QStringLiteral("<h3 id=\"calendar-caption\">最近 12 周每天答题数</h3>"
                           "<table id=\"calendar\" class=\"calendar\" aria-labelledby=\"calendar-caption\"><tbody>");
    // Rows are weekdays and columns are weeks, so week * 7 + weekday walks the calendar day by day
    // from calendarStart. The first row is labelled Monday and holds calendarStart, so the labels
    // only match when calendarStart is a Monday.
    for (int weekday = 0; weekday < 7; ++weekday) {
        html += QStringLiteral("<tr><th scope=\"row\">%1</th>").arg(weekdays.at(weekday));
        for (int week = 0; week < 12; ++week) {
            const int index = week * 7 + weekday;
            const QDate day = f.calendarStart.addDays(index);
            // Indices past the end of the calendar become empty "future" cells, which keeps the
            // grid at 7 × 12 when fewer days are given.
            if (index >= f.calendar.size()) {
                html += QStringLiteral("<td class=\"future\"></td>");
                continue;
            }
            const qint64 n = f.calendar.at(index);
            // The level runs from 0 to 4. With busiest 40, n = 7 gives ceil(0.7) = 1, n = 25 gives
            // ceil(2.5) = 3, and the busiest day gives 4, so any day with answers is shaded at
            // least 1.
            const int level = n <= 0 || busiest <= 0 ? 0 : int(std::ceil(4.0 * double(n) / double(busiest)));
            const QString label = QStringLiteral("%1：%2 题").arg(day.toString(QStringLiteral("M月d日")), QString::number(n));
            html += QStringLiteral("<td class=\"level%1\" data-day=\"%2\" data-count=\"%3\" title=\"%4\" aria-label=\"%4\"></td>")
                        .arg(level)
                        .arg(day.toString(Qt::ISODate))
                        .arg(n)
                        .arg(label);
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</tbody></table>");

    // Every day of the range.
    QString table = QStringLiteral("<table id=\"daily-table\"><thead><tr><th scope=\"col\">日期</th><th scope=\"col\">答题数</th>"
                                   "<th scope=\"col\">正确率</th></tr></thead><tbody>");
    // The table runs newest first and skips days without answers. ChartData instead keeps every
    // day in stored order, so the chart shows those days as zero.
    for (auto it = f.days.crbegin(); it != f.days.crend(); ++it) {
        if (it->answered == 0)
            continue;
        table += QStringLiteral("<tr><th scope=\"row\">%1</th><td>%2</td><td>%3</td></tr>")
                     .arg(it->day.toString(Qt::ISODate))
                     .arg(it->answered)
                     .arg(PercentText(it->right, it->answered));
    }
    table += QStringLiteral("</tbody></table>");
    html += Chart(QStringLiteral("daily"), QStringLiteral("每天答题数和正确率（%1）").arg(RangeCaption(f.range)), table);
    return html + QStringLiteral("</section>");
}

QString WeakSection(const Figures &f)
{
    QString html = QStringLiteral("<section id=\"weak\" aria-labelledby=\"weak-heading\"><h2 id=\"weak-heading\">薄弱环节</h2>");
    // With no answers by type, the chapter chart is skipped as well. The gains table below depends
    // only on gains.
    if (f.byType.isEmpty()) {
        html += QStringLiteral("<p class=\"none\">这段时间没有练习记录。</p>");
    } else {
        html += Chart(QStringLiteral("by-type"), QStringLiteral("各题型正确率"), AccuracyTable(QStringLiteral("by-type"), QStringLiteral("题型"), f.byType));
        if (f.byChapter.isEmpty())
            html += QStringLiteral("<p class=\"none\">这段时间没有章节练习记录。</p>");
        else
            html += Chart(QStringLiteral("by-chapter"), QStringLiteral("正确率最低的章节"),
                          AccuracyTable(QStringLiteral("by-chapter"), QStringLiteral("章节"), f.byChapter));
    }
    if (!f.gains.isEmpty()) {
        html += QStringLiteral("<h3 id=\"gains-caption\">多练一小时收获最大的章节</h3>"
                               "<p class=\"note\">按 题量 ×（1 − 预计平均掌握程度）排序：题多、掌握得少的章节在前。</p>"
                               "<table id=\"gains-table\" aria-labelledby=\"gains-caption\"><thead><tr><th scope=\"col\">章节</th>"
                               "<th scope=\"col\">题量</th><th scope=\"col\">预计掌握</th><th scope=\"col\">可提高（题）</th></tr></thead><tbody>");
        for (const Gain &g : f.gains) {
            // meanRecall is shown as a whole percent (0.634 gives 63%) and gain with one decimal.
            html += QStringLiteral("<tr><th scope=\"row\">%1</th><td>%2</td><td>%3%</td><td>%4</td></tr>")
                        .arg(OpenLink(g.groupId, g.itemId, g.name), QString::number(g.size),
                             QString::number(qRound(100.0 * g.meanRecall)), QString::number(g.gain, 'f', 1));
        }
        html += QStringLiteral("</tbody></table>");
    }
    return html + QStringLiteral("</section>");
}

// Returns early with a notice when there are no papers, so the table and chart are built only from
// a non-empty list.
QString PapersSection(const Figures &f)
{
    QString html = QStringLiteral("<section id=\"papers\" aria-labelledby=\"papers-heading\"><h2 id=\"papers-heading\">模拟考试</h2>");
    if (f.papers.isEmpty())
        return html + QStringLiteral("<p class=\"none\">这段时间没有批阅过模拟试卷：去模拟考试做一套试卷吧。</p></section>");
    QString table = QStringLiteral("<table id=\"papers-table\"><thead><tr><th scope=\"col\">批阅时间</th><th scope=\"col\">试卷</th>"
                                   "<th scope=\"col\">总分</th>");
    for (const QString &s : f.sections)
        table += QStringLiteral("<th scope=\"col\">%1</th>").arg(Esc(s));
    table += QStringLiteral("</tr></thead><tbody>");
    for (const Paper &p : f.papers) {
        table += QStringLiteral("<tr><th scope=\"row\">%1</th><td>%2</td><td>%3</td>")
                     .arg(p.markedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")), Esc(p.name), PercentText(p.right, p.questions));
        // The columns follow f.sections. A paper without a section of that name shows a dash. If a
        // paper has two sections with the same name, the later one wins.
        for (const QString &name : f.sections) {
            QString cell = QStringLiteral("—");
            for (const Section &s : p.sections) {
                if (s.name == name)
                    cell = PercentText(s.right, s.questions);
            }
            table += QStringLiteral("<td>%1</td>").arg(cell);
        }
        table += QStringLiteral("</tr>");
    }
    table += QStringLiteral("</tbody></table>");
    // The pass line is written only when positive, but ChartData sends it in either case.
    if (f.passLine > 0)
        table += QStringLiteral("<p id=\"pass-line\">及格线：%1%</p>").arg(f.passLine);
    return html + Chart(QStringLiteral("papers"), QStringLiteral("每套试卷的得分率（总分和各部分）"), table) + QStringLiteral("</section>");
}

// PageContent shows this section even when nothing was answered.
QString ReadySection(const Figures &f)
{
    QString html = QStringLiteral("<section id=\"ready\" aria-labelledby=\"ready-heading\"><h2 id=\"ready-heading\">考试准备</h2>");
    // Set only when an exam day is known. The fallback text points the learner to the study plan
    // instead.
    if (f.daysLeft)
        html += QStringLiteral("<p>距离考试（%1）还有 <strong id=\"days-left\">%2</strong> 天。</p>")
                    .arg(f.examDay.toString(QStringLiteral("yyyy年M月d日")))
                    .arg(*f.daysLeft);
    else
        html += QStringLiteral("<p id=\"days-left-none\">还没有设置考试日期：在学习计划中设置后，这里会显示倒计时。</p>");
    if (!f.forecasts.isEmpty()) {
        // The headline takes the last forecast as the latest one, while the table lists forecasts
        // newest first.
        const auto &latest = f.forecasts.last();
        html += QStringLiteral("<p id=\"forecast-latest\">按目前的记忆估算，考试当天能答对章节练习题的 <strong>%1%</strong>"
                               "（已经练过 %2% 的题）。</p>")
                    .arg(QString::number(qRound(100.0 * latest.score)), QString::number(qRound(100.0 * latest.seenShare)));
        QString table = QStringLiteral("<table id=\"forecast-table\"><thead><tr><th scope=\"col\">日期</th>"
                                       "<th scope=\"col\">预计得分率</th><th scope=\"col\">已练过</th></tr></thead><tbody>");
        // Scores and seen shares are fractions, shown as whole percents.
        for (auto it = f.forecasts.crbegin(); it != f.forecasts.crend(); ++it)
            table += QStringLiteral("<tr><th scope=\"row\">%1</th><td>%2%</td><td>%3%</td></tr>")
                         .arg(it->day.toString(Qt::ISODate), QString::number(qRound(100.0 * it->score)),
                              QString::number(qRound(100.0 * it->seenShare)));
        table += QStringLiteral("</tbody></table>");
        html += Chart(QStringLiteral("forecast"), QStringLiteral("考试当天预计得分率（每天一点）"), table);
    }
    if (f.readinessPending)
        html += QStringLiteral("<p id=\"readiness-pending\" class=\"none\">正在根据全部答题记录估算记忆，稍候显示预计得分和待复习题数……</p>");
    if (!f.dueNext30.isEmpty()) {
        QString table = QStringLiteral("<table id=\"due-table\"><thead><tr><th scope=\"col\">日期</th>"
                                       "<th scope=\"col\">待复习题数</th></tr></thead><tbody>");
        // Row i is dated today + i, so the first entry of dueNext30 is today.
        for (int i = 0; i < f.dueNext30.size(); ++i)
            table += QStringLiteral("<tr><th scope=\"row\">%1</th><td>%2</td></tr>")
                         .arg(f.today.addDays(i).toString(Qt::ISODate), QString::number(f.dueNext30.at(i)));
        table += QStringLiteral("</tbody></table>");
        html += Chart(QStringLiteral("due"), QStringLiteral("未来 30 天每天待复习的题数（今天含已过期的）"), table);
    }
    return html + QStringLiteral("</section>");
}

// Within each chart, labels and values share their index, so labels[i] belongs with answered[i]
// and accuracy[i].
QJsonObject ChartData(const Figures &f)
{
    QJsonArray labels, answered, accuracy;
    for (const auto &d : f.days) {
        labels.append(d.day.toString(QStringLiteral("M/d")));
        answered.append(d.answered);
        accuracy.append(PercentValue(d.right, d.answered));
    }
    QJsonArray paperLabels, totals;
    QJsonObject sections;
    // Pre-filling keeps every section in the output with an empty series when there are no papers.
    // After that, each paper appends exactly one value to every series, null where the paper lacks
    // the section, so each series lines up with paperLabels.
    for (const QString &name : f.sections)
        sections.insert(name, QJsonArray());
    for (const Paper &p : f.papers) {
        paperLabels.append(p.markedAt.toLocalTime().toString(QStringLiteral("M/d HH:mm")));
        totals.append(PercentValue(p.right, p.questions));
        for (const QString &name : f.sections) {
            QJsonValue value;
            for (const Section &s : p.sections) {
                if (s.name == name)
                    value = PercentValue(s.right, s.questions);
            }
            // QJsonObject::value returns a copy, so the series is read out, appended to and
            // written back.
            QJsonArray series = sections.value(name).toArray();
            series.append(value);
            sections.insert(name, series);
        }
    }
    QJsonArray forecastLabels, forecastScores, dueLabels, dues;
    for (const auto &p : f.forecasts) {
        forecastLabels.append(p.day.toString(QStringLiteral("M/d")));
        // A fraction turned into a percent with one decimal, as PercentValue does: 0.8234 gives
        // 82.3.
        forecastScores.append(std::round(1000.0 * p.score) / 10.0);
    }
    for (int i = 0; i < f.dueNext30.size(); ++i) {
        dueLabels.append(f.today.addDays(i).toString(QStringLiteral("M/d")));
        dues.append(f.dueNext30.at(i));
    }
    QJsonArray sectionList;
    // QJsonObject keeps its keys sorted, so the series are rebuilt as an array in f.sections
    // order, the same column order as the papers table.
    for (const QString &name : f.sections)
        sectionList.append(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("values"), sections.value(name)}});
    return QJsonObject{
        {QStringLiteral("daily"), QJsonObject{{QStringLiteral("labels"), labels}, {QStringLiteral("answered"), answered},
                                              {QStringLiteral("accuracy"), accuracy}}},
        {QStringLiteral("forecast"), QJsonObject{{QStringLiteral("labels"), forecastLabels}, {QStringLiteral("score"), forecastScores}}},
        {QStringLiteral("due"), QJsonObject{{QStringLiteral("labels"), dueLabels}, {QStringLiteral("count"), dues}}},
        {QStringLiteral("byType"), AccuracyJson(f.byType)},
        {QStringLiteral("byChapter"), AccuracyJson(f.byChapter.mid(0, ChaptersCharted))},
        {QStringLiteral("papers"), QJsonObject{{QStringLiteral("labels"), paperLabels}, {QStringLiteral("total"), totals},
                                               {QStringLiteral("sections"), sectionList},
                                               {QStringLiteral("passLine"), f.passLine}}},
    };
}

QString PageContent(const Figures &f)
{
    QString body = QStringLiteral("<h1>学习统计 <span class=\"range\">（%1）</span></h1>").arg(RangeCaption(f.range));
    // Without any answer, only the empty notice and the readiness section are written, since the
    // countdown does not depend on answers.
    if (!f.anyAnswer) {
        body += QStringLiteral("<p id=\"stats-empty\" class=\"empty\">%1</p>").arg(Esc(EmptyText));
        body += ReadySection(f);
    } else {
        body += TodaySection(f) + WeakSection(f) + PapersSection(f) + ReadySection(f);
    }
    return body;
}

} // namespace

QString PercentText(qint64 right, qint64 answered)
{
    if (answered <= 0)
        return QStringLiteral("—");
    // For example, 2 of 3 gives 66.67, rounded to 67%. An answered count of zero or less gives the
    // dash above.
    return QStringLiteral("%1%").arg(qRound(100.0 * double(right) / double(answered)));
}

QString DurationText(qint64 seconds)
{
    // Rounds to the nearest minute: 89 s gives 119 / 60 = 1, and 90 s gives 2. 3900 s gives 65
    // minutes, written as 1 hour 5 minutes.
    const qint64 minutes = (seconds + 30) / 60;
    if (minutes < 60)
        return QStringLiteral("%1 分钟").arg(minutes);
    return QStringLiteral("%1 小时 %2 分钟").arg(minutes / 60).arg(minutes % 60);
}

bool ParseOpenRequest(const QString &fragment, OpenRequest *request)
{
    // The whole fragment must match. The group and item are at most 18 digits each, which always
    // fits in a qint64. The third number is matched but never read.
    static const QRegularExpression form(QStringLiteral("^open-(\\d{1,18})-(\\d{1,18})-\\d{1,9}$"));
    const QRegularExpressionMatch m = form.match(fragment);
    if (!m.hasMatch())
        return false;
    request->groupId = m.captured(1).toLongLong();
    request->itemId = m.captured(2).toLongLong();
    // The fields are filled even when false is returned for an item of 0, so a caller should read
    // them only on true.
    return request->itemId > 0;
}

namespace {

QString Document(const QString &content, const QJsonObject &chartData)
{
    // "</" cannot end the data block early: the JSON writer leaves "/" alone, so
    // every "<" is written as its escape.
    const QString data = QString::fromUtf8(QJsonDocument(chartData).toJson(QJsonDocument::Compact))
                             .replace(QLatin1Char('<'), QStringLiteral("\\u003c"));
    // The multi-argument arg substitutes both values in one pass, so a "%1" or "%2" inside the
    // content or the data is not replaced again.
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>学习统计</title>"
                          "<link rel=\"stylesheet\" href=\"images/Template/css/statistics.css\"></head>"
                          "<body class=\"statistics\"><div id=\"stats-page\">%1</div>"
                          "<script type=\"application/json\" id=\"stats-data\">%2</script>"
                          "<script src=\"images/Template/js/vendor/chart.umd.js\"></script>"
                          "<script src=\"images/Template/js/statistics.js\"></script></body></html>\n")
        .arg(content, data);
}

} // namespace

QString StatisticsDocument(const Figures &f)
{
    return Document(PageContent(f), ChartData(f));
}

QString StatisticsShell()
{
    // An empty object is written as "{}", so the data block is never empty.
    return Document(QString(), QJsonObject());
}

QString StatisticsRefillScript(const Figures &f)
{
    // A JSON array is a script expression: the markup and the figures arrive as
    // the strings and objects they are, whatever they hold.
    const QByteArray arguments = QJsonDocument(QJsonArray{PageContent(f), ChartData(f)}).toJson(QJsonDocument::Compact);
    return QStringLiteral("vellumStats.fill.apply(null, %1); true").arg(QString::fromUtf8(arguments));
}

} // namespace Markup
