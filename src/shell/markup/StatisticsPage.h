#pragma once

#include "core/learner/StudyStatistics.h"

#include <QString>

// The statistics page: one complete document built from the figures. Each chart
// is drawn by the page's script (images/Template/js/statistics.js, with the
// shipped chart library) from the figures embedded as JSON, and each has its
// figures as a table beside it, which is what a screen reader reads. Links to a
// chapter set the page's fragment to "open-<group>-<item>-<n>" (see OpenRequest).
namespace Markup {

QString StatisticsDocument(const Learner::Stats::Figures &figures);
// The same document without figures: its style and chart library loaded and
// ready for the figures a refill brings (see StatisticsRefillScript).
QString StatisticsShell();

// The call that refills a statistics document already shown with other figures
// (a range changed, the page shown again): the page's content and chart figures
// are replaced and the charts drawn again, without loading the document, its
// style and its chart library anew.
QString StatisticsRefillScript(const Learner::Stats::Figures &figures);

// The chapter a fragment of the statistics page asks to open; false for any other fragment.
struct OpenRequest
{
    qint64 groupId = 0;
    qint64 itemId = 0;
};
bool ParseOpenRequest(const QString &fragment, OpenRequest *request);

// Texts of the page, shared with its tests.
QString PercentText(qint64 right, qint64 answered); // "80%", "—" without answers
QString DurationText(qint64 seconds);               // "0 分钟", "45 分钟", "1 小时 5 分钟"
inline const QString EmptyText = QStringLiteral("还没有练习记录：去章节练习做几道题吧");

} // namespace Markup
