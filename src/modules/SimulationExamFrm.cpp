/*
 * Runs the simulated-exam tab: a paper chosen in the group bar is read from the bank and written
 * into the question page. When the timed switch is on, the paper is run as a timed attempt whose
 * clock, answers and end are saved through dmMain. A 250 ms timer drives the countdown, warnings,
 * expiry and throttled clock saves, while page reports feed answers and section changes into the
 * attempt. Marking a running attempt first shows a summary of unanswered and flagged questions,
 * and confirming it calls submit, which marks through the base tab and records the attempt's end
 * in WriteAlongWithMarking. A non-null m_attempt means an attempt is running, and m_submitting
 * blocks re-entry while it ends.
 */
#include "modules/SimulationExamFrm.h"

#include "core/Clock.h"
#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/VellumError.h"
#include "core/bank/ExamReads.h"
#include "core/exam/TimedAttempt.h"
#include "shell/markup/ExamPage.h"
#include "shell/markup/MarkingHistory.h"
#include "shell/page/QuestionPage.h"
#include "shell/widgets/GroupBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

using Exam::AttemptMode;
using Exam::TimedAttempt;

namespace {

// How often the clock is saved while nothing else is: a practice attempt
// killed without warning loses at most this much of its time.
constexpr qint64 ClockSaveIntervalMs = 5000;

QString minutesText(qint64 ms)
{
    // Rounds to the nearest second before splitting: 89,600 ms gives (89600 + 500) / 1000 = 90 s,
    // shown as 1分30秒, with seconds padded to two digits.
    const qint64 seconds = (ms + 500) / 1000;
    return QStringLiteral("%1分%2秒").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Totals of a MarkResult ("type:count:right|" per section).
QPair<int, int> scoreOf(const QString &markResult)
{
    int count = 0, right = 0;
    for (const QString &entry : markResult.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split(QLatin1Char(':'));
        // Counts come from the last two fields, so a type text that itself holds ':' still parses,
        // and shorter entries are skipped. For example, "A:10:7|B:5:3|" gives right 7 + 3 = 10 of
        // count 10 + 5 = 15.
        if (parts.size() >= 3) {
            count += parts.at(parts.size() - 2).toInt();
            right += parts.at(parts.size() - 1).toInt();
        }
    }
    // Right comes first; MarkingResultHtml unpacks the pair as [right, count].
    return {right, count};
}

QPushButton *toolButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

} // namespace

TfrmSimulationExam::TfrmSimulationExam(QWidget *parent) : TfrmBaseTab(parent)
{
    setObjectName(QStringLiteral("frmSimulationExam"));

    // The switch and the kind of attempt, beside the mark button.
    chkbTimedMode = new QCheckBox(QStringLiteral("计时模式"), panlShowToolBtns);
    chkbTimedMode->setObjectName(QStringLiteral("chkbTimedMode"));
    chkbTimedMode->setToolTip(QStringLiteral("选择试卷后开始计时考试"));
    cbbxTimedKind = new QComboBox(panlShowToolBtns);
    cbbxTimedKind->setObjectName(QStringLiteral("cbbxTimedKind"));
    cbbxTimedKind->addItem(QStringLiteral("严格计时"), static_cast<int>(AttemptMode::Strict));
    cbbxTimedKind->addItem(QStringLiteral("练习计时"), static_cast<int>(AttemptMode::Practice));
    cbbxTimedKind->setAccessibleName(QStringLiteral("计时方式"));
    cbbxTimedKind->setToolTip(QStringLiteral("严格计时：关闭程序时间也继续；练习计时：可以暂停"));
    cbbxTimedKind->setVisible(false);
    // The switch and the kind box go just after bbtnShowMark, in that order; if the toolbar layout
    // is not a QHBoxLayout they are not placed.
    if (auto *tools = qobject_cast<QHBoxLayout *>(panlShowToolBtns->layout())) {
        const int at = tools->indexOf(bbtnShowMark);
        tools->insertWidget(at + 1, chkbTimedMode);
        tools->insertWidget(at + 2, cbbxTimedKind);
    }
    // The toolbar panel is widened by 190 and fixed there, which makes room for the two widgets
    // added to it.
    panlShowToolBtns->setFixedWidth(panlShowToolBtns->width() + 190);
    // The kind box shows only while the switch is on and no attempt runs, so the kind of a running
    // attempt cannot be changed.
    connect(chkbTimedMode, &QCheckBox::toggled, this, [this](bool on) { cbbxTimedKind->setVisible(on && !m_attempt); });

    // The countdown bar above the page.
    pnelExamTimer = new QWidget(this);
    pnelExamTimer->setObjectName(QStringLiteral("pnelExamTimer"));
    auto *timerRow = new QHBoxLayout(pnelExamTimer);
    timerRow->setContentsMargins(12, 4, 12, 4);
    lablCountdown = new QLabel(pnelExamTimer);
    lablCountdown->setObjectName(QStringLiteral("lablCountdown"));
    lablTimeWarning = new QLabel(pnelExamTimer);
    lablTimeWarning->setObjectName(QStringLiteral("lablTimeWarning"));
    lablTimeWarning->setStyleSheet(QStringLiteral("color:#b42318;font-weight:600;"));
    bbtnPauseAttempt = toolButton(QStringLiteral("暂停"), QStringLiteral("bbtnPauseAttempt"), pnelExamTimer);
    bbtnHideCountdown = toolButton(QStringLiteral("隐藏计时"), QStringLiteral("bbtnHideCountdown"), pnelExamTimer);
    timerRow->addWidget(lablCountdown);
    timerRow->addWidget(lablTimeWarning, 1);
    timerRow->addWidget(bbtnPauseAttempt);
    timerRow->addWidget(bbtnHideCountdown);
    pnelExamTimer->setVisible(false);
    setAbovePage(pnelExamTimer);
    connect(bbtnPauseAttempt, &QPushButton::clicked, this, [this] { PauseOrResumeAttempt(); });
    connect(bbtnHideCountdown, &QPushButton::clicked, this, [this] {
        // The label's visibility is the state: each click flips it, and the button text names the
        // next action.
        const bool hide = lablCountdown->isVisible();
        lablCountdown->setVisible(!hide);
        bbtnHideCountdown->setText(hide ? QStringLiteral("显示计时") : QStringLiteral("隐藏计时"));
    });

    // The summary before marking: what is unanswered or flagged, with links.
    pnelSubmitSummary = new QWidget(this);
    pnelSubmitSummary->setObjectName(QStringLiteral("pnelSubmitSummary"));
    auto *summaryRow = new QHBoxLayout(pnelSubmitSummary);
    summaryRow->setContentsMargins(12, 6, 12, 6);
    lablSubmitSummary = new QLabel(pnelSubmitSummary);
    lablSubmitSummary->setObjectName(QStringLiteral("lablSubmitSummary"));
    lablSubmitSummary->setTextFormat(Qt::RichText);
    lablSubmitSummary->setWordWrap(true);
    lablSubmitSummary->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    bbtnConfirmSubmit = toolButton(QStringLiteral("确认交卷"), QStringLiteral("bbtnConfirmSubmit"), pnelSubmitSummary);
    bbtnBackToPaper = toolButton(QStringLiteral("返回作答"), QStringLiteral("bbtnBackToPaper"), pnelSubmitSummary);
    summaryRow->addWidget(lablSubmitSummary, 1);
    summaryRow->addWidget(bbtnConfirmSubmit);
    summaryRow->addWidget(bbtnBackToPaper);
    pnelSubmitSummary->setVisible(false);
    setAbovePage(pnelSubmitSummary);
    connect(lablSubmitSummary, &QLabel::linkActivated, this, [this](const QString &link) {
        // showSummary writes links as q:<question id>; any other link is ignored.
        if (link.startsWith(QLatin1String("q:")))
            page().showFoundQuestion(link.mid(2));
    });
    connect(bbtnConfirmSubmit, &QPushButton::clicked, this, [this] { ConfirmSubmit(); });
    // Going back only hides the summary: the timer was never stopped for it, so the clock kept
    // running.
    connect(bbtnBackToPaper, &QPushButton::clicked, this, [this] { pnelSubmitSummary->setVisible(false); });

    // Review filters of a marked timed paper.
    pnelReviewFilter = new QWidget(this);
    pnelReviewFilter->setObjectName(QStringLiteral("pnelReviewFilter"));
    auto *filterRow = new QHBoxLayout(pnelReviewFilter);
    filterRow->setContentsMargins(12, 4, 12, 4);
    auto *filterTitle = new QLabel(QStringLiteral("查看："), pnelReviewFilter);
    filterRow->addWidget(filterTitle);
    const QList<QPair<QString, QString>> filters{{QStringLiteral("全部"), QStringLiteral("all")},
                                                  {QStringLiteral("答错"), QStringLiteral("wrong")},
                                                  {QStringLiteral("已标记"), QStringLiteral("flagged")},
                                                  {QStringLiteral("未作答"), QStringLiteral("unanswered")}};
    for (const auto &filter : filters) {
        const QString kind = filter.second;
        QPushButton *b = toolButton(filter.first, QStringLiteral("bbtnFilter_") + kind, pnelReviewFilter);
        // kind is captured by value for each button; the page filters on the keys all, wrong,
        // flagged and unanswered.
        connect(b, &QPushButton::clicked, this, [this, kind] { page().filterQuestions(kind); });
        filterRow->addWidget(b);
    }
    filterRow->addStretch(1);
    pnelReviewFilter->setVisible(false);
    setAbovePage(pnelReviewFilter);

    // Four ticks a second keep the countdown close to the clock; clock saves are throttled
    // separately in TickAttempt.
    m_tick.setInterval(250);
    connect(&m_tick, &QTimer::timeout, this, [this] { TickAttempt(); });
    // Closing the program keeps the time used: the attempt is offered at the next start.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
        if (m_attempt && dmMain)
            m_attempt->saveClock(*dmMain);
    });
}

TfrmSimulationExam::~TfrmSimulationExam() = default;

bool TfrmSimulationExam::CanChangeItem(BarItem *item)
{
    if (!TfrmBaseTab::CanChangeItem(item))
        return false;
    // With no attempt running, or while one is ending, leaving asks the usual question about
    // losing the answers.
    if (!m_attempt || m_submitting)
        return AskBeforeLosingAnswers(QStringLiteral("切换章节清除当前的答题，是否继续？"));
    const QString note = m_attempt->mode() == AttemptMode::Strict ? QStringLiteral("严格计时的时间不会停止")
                                                                 : QStringLiteral("练习计时会停在现在的时间");
    if (!AskYesNo(QStringLiteral("计时考试还没有交卷，答案已经保存，再次选择这份试卷可以继续（%1）。是否离开？").arg(note)))
        return false;
    // stopRunning saves the clock and drops the attempt without writing its end, so it stays open
    // for findOpen.
    stopRunning();
    return true;
}

BarItem *TfrmSimulationExam::itemForPaper(qint64 paperId)
{
    // Groups fill their items lazily: an empty group is loaded first, so a paper in a group not
    // yet opened is still found. The first item whose Tag equals the id wins; none gives nullptr.
    for (BarGroup *group : grbrLeft->groups()) {
        if (group->itemCount() == 0)
            LoadGroupItems(group);
        for (int i = 0; i < group->itemCount(); ++i) {
            if (group->item(i)->Tag == paperId)
                return group->item(i);
        }
    }
    return nullptr;
}

bool TfrmSimulationExam::showPaper()
{
    // Read first, switch after: a paper that cannot be read leaves the page on
    // screen current, with its marking; a failed read has been reported by the
    // read itself. Every set of the paper enters the practice history in one
    // transaction: a commit of both files per set made a paper's first showing
    // slow.
    const auto sections = Bank::ExamPaper(*dmMain, CurrentItem->Tag);
    if (!sections)
        return false;
    QStringList subs;
    for (const Bank::ExamSection &section : *sections) {
        for (const Bank::QuestionSet &set : section.sets)
            subs << set.sub;
    }
    AddHistoryRows(subs);
    TfrmBaseTab::ShowCurrentItem();
    showReviewFilters(false);
    pnelSubmitSummary->setVisible(false);
    // Counts restart for the new paper: m_questionCount feeds the time limit and the zero-score
    // record, m_sectionNames the timing table, and m_firstSection the section the clock starts in.
    m_questionCount = 0;
    m_sectionNames.clear();
    // An empty paper leaves m_firstSection empty, so runAttempt enters no section.
    m_firstSection = sections->isEmpty() ? QString() : sections->first().key;
    for (const Bank::ExamSection &section : *sections) {
        m_sectionNames.insert(section.key, section.typeText);
        for (const Bank::QuestionSet &set : section.sets)
            m_questionCount += static_cast<int>(set.questions.size());
    }
    page().write(Markup::ExamPage(*sections));
    return true;
}

void TfrmSimulationExam::ShowCurrentItem()
{
    if (!CurrentItem)
        return;
    // The first call looks for any open attempt, whatever item is current; later calls without a
    // running attempt look only at the chosen paper.
    if (!m_openChecked && dmMain) {
        // At the start: an attempt left open is offered before anything else.
        m_openChecked = true;
        // True means the open attempt's paper has taken over the tab. False means the offer was
        // declined or the paper is gone, and the chosen paper is shown as usual.
        if (const auto open = TimedAttempt::findOpen(*dmMain); open && offerOpenAttempt(*open))
            return;
    } else if (!m_attempt && dmMain) {
        // The paper of an open attempt chosen again.
        if (const auto open = TimedAttempt::findOpen(*dmMain, CurrentItem->Tag); open && offerOpenAttempt(*open))
            return;
    }
    if (!showPaper())
        return;
    // A fresh attempt starts only once the paper is on the page, so m_questionCount is already set
    // for the time limit.
    if (chkbTimedMode->isChecked())
        startNewAttempt();
}

bool TfrmSimulationExam::offerOpenAttempt(const Bank::ExamAttemptRow &row)
{
    BarItem *item = itemForPaper(row.paperId);
    if (!item) {
        TryWriteLog(QStringLiteral("An open exam attempt names paper %1, which the bank no longer holds.").arg(row.paperId));
        return false;
    }
    // Only a strict attempt at zero remaining counts as timed out; it is not asked about but
    // reopened and submitted. A practice attempt is offered whatever time it has left.
    const qint64 left = TimedAttempt::remainingNow(row);
    const bool timedOut = row.mode == static_cast<int>(AttemptMode::Strict) && left == 0;
    if (!timedOut
        && !AskChoice(QStringLiteral("上次的模拟考试还没有交卷（剩余 %1），是否继续？").arg(Exam::FormatRemaining(left)),
                      QStringLiteral("继续"), QStringLiteral("放弃"))) {
        // Declining ends the open attempt through abandon, and the caller then shows the chosen
        // paper.
        TimedAttempt::abandon(*dmMain, row);
        return false;
    }
    if (CurrentItem && CurrentItem != item)
        CurrentItem->setImageIndex(0);
    CurrentItem = item;
    item->select();
    if (!showPaper())
        return true; // reported by the read; the attempt stays open
    // The attempt is reopened only after its paper is on the page, so the saved answers have
    // questions to go into.
    m_attempt = TimedAttempt::reopen(row);
    page().restoreAttemptAnswers(m_attempt->savedAnswers(*dmMain));
    // The saved answers are restored first, so the automatic submit marks what was on record when
    // time ran out.
    if (timedOut) {
        MsgBox(QStringLiteral("上次的模拟考试在程序关闭期间已到时间，已按保存的答案自动提交。"));
        submit(Bank::AttemptState::TimedOut);
        return true;
    }
    runAttempt();
    return true;
}

void TfrmSimulationExam::startNewAttempt()
{
    // The kind comes from the item data, which holds the AttemptMode stored as an int when the
    // items were added.
    const auto mode = static_cast<AttemptMode>(cbbxTimedKind->currentData().toInt());
    // A null result from start leaves the paper shown without a timer.
    m_attempt = TimedAttempt::start(*dmMain, CurrentItem->Tag, CurrentItem->Caption(), mode,
                                    TimedAttempt::limitFor(*dmMain, m_questionCount));
    if (m_attempt)
        runAttempt();
}

void TfrmSimulationExam::runAttempt()
{
    {
        // Blocked so that checking the switch here skips the toggled handler, which would show the
        // kind box; a reopened attempt needs the switch on to match it.
        const QSignalBlocker block(chkbTimedMode);
        chkbTimedMode->setChecked(true);
    }
    // The box shows the running attempt's mode, which for a reopened attempt may differ from what
    // was chosen before.
    cbbxTimedKind->setCurrentIndex(cbbxTimedKind->findData(static_cast<int>(m_attempt->mode())));
    chkbTimedMode->setEnabled(false);
    cbbxTimedKind->setVisible(false);
    // Only practice attempts can pause.
    bbtnPauseAttempt->setVisible(m_attempt->mode() == AttemptMode::Practice);
    bbtnPauseAttempt->setText(QStringLiteral("暂停"));
    lablTimeWarning->clear();
    pnelExamTimer->setVisible(true);
    page().setAttemptReporting(true);
    // Timing starts in the first section; later changes come from the page's section reports.
    if (!m_firstSection.isEmpty())
        m_attempt->clock().enterSection(m_firstSection);
    // The throttle in TickAttempt counts from here.
    m_lastClockSave = Clock::monotonicMs();
    updateCountdown();
    m_tick.start();
}

void TfrmSimulationExam::stopRunning()
{
    m_tick.stop();
    if (m_attempt) {
        m_attempt->saveClock(*dmMain);
        page().setAttemptReporting(false);
        // A paused practice clock left the questions covered, so they are uncovered before the
        // page is left.
        if (m_attempt->clock().isPaused())
            page().coverQuestions(false);
    }
    // The attempt object is dropped here, but its end is not written.
    m_attempt.reset();
    pnelExamTimer->setVisible(false);
    pnelSubmitSummary->setVisible(false);
    chkbTimedMode->setEnabled(true);
    // The kind box comes back while the switch is on, so the next paper can start with a choice of
    // kind.
    cbbxTimedKind->setVisible(chkbTimedMode->isChecked());
}

void TfrmSimulationExam::updateCountdown()
{
    if (!m_attempt)
        return;
    const QString left = Exam::FormatRemaining(m_attempt->clock().remainingMs());
    lablCountdown->setText(QStringLiteral("剩余时间 %1").arg(left));
    // The accessible name follows the text, so assistive tools read the current remaining time.
    lablCountdown->setAccessibleName(lablCountdown->text());
}

void TfrmSimulationExam::showWarning(int minutes)
{
    // Shown beside the countdown, also when the countdown is hidden.
    lablTimeWarning->setText(QStringLiteral("注意：离考试结束还有 %1 分钟").arg(minutes));
    lablTimeWarning->setAccessibleName(lablTimeWarning->text());
    QApplication::beep();
}

void TfrmSimulationExam::TickAttempt()
{
    if (!m_attempt || m_submitting)
        return;
    // Each minute count returned is shown in turn; the label keeps the last one.
    for (int minutes : m_attempt->clock().takeWarnings())
        showWarning(minutes);
    updateCountdown();
    // The timer is stopped first, so no further tick runs while the message is up and the paper is
    // submitted.
    if (m_attempt->clock().expired()) {
        m_tick.stop();
        MsgBox(QStringLiteral("时间到，试卷已自动提交"));
        submit(Bank::AttemptState::TimedOut);
        return;
    }
    // Saves happen at most every 5 s: with ticks every 250 ms, about one tick in twenty writes the
    // clock.
    if (Clock::monotonicMs() - m_lastClockSave >= ClockSaveIntervalMs) {
        m_lastClockSave = Clock::monotonicMs();
        m_attempt->saveClock(*dmMain);
    }
}

void TfrmSimulationExam::PauseOrResumeAttempt()
{
    // Strict attempts cannot pause.
    if (!m_attempt || m_attempt->mode() != AttemptMode::Practice)
        return;
    Exam::ExamClock &clock = m_attempt->clock();
    if (clock.isPaused()) {
        clock.resume();
        page().coverQuestions(false);
        bbtnPauseAttempt->setText(QStringLiteral("暂停"));
    } else if (clock.pause()) {
        page().coverQuestions(true);
        bbtnPauseAttempt->setText(QStringLiteral("继续"));
    }
    bbtnPauseAttempt->setAccessibleName(bbtnPauseAttempt->text());
    // Each switch is saved at once, rather than waiting for the next throttled save in
    // TickAttempt.
    m_attempt->saveClock(*dmMain);
}

void TfrmSimulationExam::PageReported(const QString &name, const QString &value)
{
    TfrmBaseTab::PageReported(name, value);
    if (!m_attempt || m_submitting)
        return;
    if (name == QLatin1String("answer")) {
        // An answer report is "<question id>:<answer>" and is saved only when the part before the
        // first ':' is a plain integer. The answer is cut to 1000 characters, so "1234:B" saves
        // "B" for question 1234, while "x:B", ":B" and text without ':' are dropped.
        const qsizetype cut = value.indexOf(QLatin1Char(':'));
        const QString id = value.left(cut);
        if (cut > 0 && History::IsPlainInteger(id))
            m_attempt->saveAnswer(*dmMain, id.toLongLong(), value.mid(cut + 1).left(1000));
    } else if (name == QLatin1String("section")) {
        // Section keys are cut to 40 characters before the clock switches to them.
        m_attempt->clock().enterSection(value.left(40));
    }
}

void TfrmSimulationExam::MarkPaper()
{
    // An untimed paper, or a marked one, uses the base marking (which on a marked paper may undo
    // the mark); a running attempt goes to the summary instead.
    if (!m_attempt || Marked) {
        const bool wasMarked = Marked;
        TfrmBaseTab::MarkPaper();
        if (wasMarked && !Marked) {
            // 重新答题 on a timed paper: the review ends; with the switch on, a new attempt begins.
            showReviewFilters(false);
            page().filterQuestions(QStringLiteral("all"));
            if (chkbTimedMode->isChecked() && !m_attempt)
                startNewAttempt();
        }
        return;
    }
    // A paused practice clock is resumed first, so the questions are uncovered for checking.
    if (m_attempt->clock().isPaused())
        PauseOrResumeAttempt();
    showSummary();
}

void TfrmSimulationExam::showSummary()
{
    // The page returns a JSON array of sections, each with a name and arrays unanswered and
    // flagged of objects with id and no.
    const QJsonArray sections = QJsonDocument::fromJson(page().attemptSummary().toUtf8()).array();
    QString html = QStringLiteral("<b>交卷前请检查：</b>");
    int unanswered = 0, flagged = 0;
    auto links = [](const QJsonArray &items) {
        QStringList out;
        for (const QJsonValue &v : items) {
            const QJsonObject o = v.toObject();
            const QString id = o.value(QStringLiteral("id")).toString();
            // Only plain-integer ids become links, so an href holds nothing but digits; the shown
            // number is HTML-escaped.
            if (History::IsPlainInteger(id))
                out << QStringLiteral("<a href=\"q:%1\">%2</a>").arg(id, o.value(QStringLiteral("no")).toString().toHtmlEscaped());
        }
        return out.join(QStringLiteral("、"));
    };
    for (const QJsonValue &v : sections) {
        const QJsonObject s = v.toObject();
        const QJsonArray open = s.value(QStringLiteral("unanswered")).toArray();
        const QJsonArray marked = s.value(QStringLiteral("flagged")).toArray();
        unanswered += static_cast<int>(open.size());
        flagged += static_cast<int>(marked.size());
        if (open.isEmpty() && marked.isEmpty())
            continue;
        html += QStringLiteral("<br>") + s.value(QStringLiteral("name")).toString().toHtmlEscaped() + QStringLiteral("：");
        if (!open.isEmpty())
            html += QStringLiteral("未作答 %1 题（%2） ").arg(open.size()).arg(links(open));
        if (!marked.isEmpty())
            html += QStringLiteral("已标记 %1 题（%2）").arg(marked.size()).arg(links(marked));
    }
    // Nothing open or flagged in any section gives a line saying so, instead of an empty list.
    if (unanswered == 0 && flagged == 0)
        html += QStringLiteral("<br>所有题目都已作答，没有标记的题目。");
    html += QStringLiteral("<br>确认交卷吗？");
    lablSubmitSummary->setText(html);
    lablSubmitSummary->setAccessibleName(QStringLiteral("交卷前检查：未作答 %1 题，已标记 %2 题").arg(unanswered).arg(flagged));
    pnelSubmitSummary->setVisible(true);
    bbtnConfirmSubmit->setFocus();
}

void TfrmSimulationExam::ConfirmSubmit()
{
    pnelSubmitSummary->setVisible(false);
    // The attempt may already have ended while the summary was open, for example by running out of
    // time, so it is checked again.
    if (m_attempt)
        submit(Bank::AttemptState::Submitted);
}

void TfrmSimulationExam::submit(Bank::AttemptState state)
{
    if (!m_attempt || m_submitting)
        return;
    // The timer stops and m_submitting is set before marking, so ticks, page reports and a second
    // submit do nothing meanwhile.
    m_tick.stop();
    m_submitting = true;
    // Kept for WriteAlongWithMarking, which writes the attempt's end alongside the marking.
    m_endState = state;
    if (m_attempt->clock().isPaused())
        page().coverQuestions(false);
    bool answered = false;
    // A failure to read the page is logged, and the paper is then treated as not answered.
    try {
        answered = page().isAnswered();
    } catch (const VellumError &error) {
        TryWriteLog(error.message());
    }
    if (!answered) {
        // Nothing to mark: the attempt ends with nothing on record but itself.
        const bool kept = dmMain->Write([&](TSQLiteDatabase &db) { m_attempt->writeEnd(db, state, QString(), 0, m_questionCount); });
        // The zero-score notice shows only when the end record was written.
        if (kept)
            ShowMessageWindow(TfrmShowMessage::SystemNotice, QStringLiteral("本次考试没有作答任何题目，成绩为 0 分。"));
    } else {
        TfrmBaseTab::MarkPaper();
    }
    m_submitting = false;
    if (!Marked && answered) {
        // The marking failed and was said: the attempt goes on, open in the file.
        m_tick.start();
        return;
    }
    // After a marking, or an empty submit, the attempt ends here, and the review filters show only
    // on a marked paper.
    page().setAttemptReporting(false);
    m_attempt.reset();
    pnelExamTimer->setVisible(false);
    chkbTimedMode->setEnabled(true);
    showReviewFilters(Marked);
}

void TfrmSimulationExam::showReviewFilters(bool show)
{
    pnelReviewFilter->setVisible(show);
}

QString TfrmSimulationExam::MarkingResultHtml(const QString &markResult)
{
    QString html = TfrmBaseTab::MarkingResultHtml(markResult);
    // An untimed paper gets the base result only.
    if (!m_attempt)
        return html;
    const Exam::ExamClock &clock = m_attempt->clock();
    const auto [right, count] = scoreOf(markResult);

    html += QStringLiteral("<h3>用时</h3><table border=\"1\" cellspacing=\"0\" cellpadding=\"4\"><tr><th>题型</th><th>用时</th></tr>");
    const QMap<QString, qint64> times = clock.sectionTimes();
    for (auto it = times.cbegin(); it != times.cend(); ++it) {
        // A section key missing from m_sectionNames is shown as the key itself.
        const QString name = m_sectionNames.value(it.key(), it.key());
        html += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>").arg(name.toHtmlEscaped(), minutesText(it.value()));
    }
    // The total is the clock's used time, not the sum of the rows, so the rows and the total can
    // differ by rounding.
    html += QStringLiteral("<tr><td>合计</td><td>%1</td></tr></table>").arg(minutesText(clock.usedMs()));
    if (!clock.pauses().isEmpty()) {
        html += QStringLiteral("<h3>暂停记录</h3><ul>");
        for (const Exam::Pause &p : clock.pauses())
            html += QStringLiteral("<li>%1 暂停 %2</li>").arg(p.startedAt.toLocalTime().toString(QStringLiteral("HH:mm:ss")), minutesText(p.ms));
        html += QStringLiteral("</ul>");
    }
    // Earlier attempts of this paper each get a row, and this attempt's row comes last.
    const QList<Bank::ExamAttemptRow> earlier = m_attempt->earlierAttempts(*dmMain);
    html += QStringLiteral("<h3>与以前的成绩比较</h3><table border=\"1\" cellspacing=\"0\" cellpadding=\"4\">"
                           "<tr><th>日期</th><th>得分</th><th>用时</th></tr>");
    for (const Bank::ExamAttemptRow &r : earlier) {
        html += QStringLiteral("<tr><td>%1</td><td>%2/%3</td><td>%4</td></tr>")
                    .arg(r.endedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")))
                    .arg(r.rightCount)
                    .arg(r.questionCount)
                    .arg(minutesText(r.usedMs));
    }
    html += QStringLiteral("<tr><td>本次</td><td>%1/%2</td><td>%3</td></tr></table>").arg(right).arg(count).arg(minutesText(clock.usedMs()));
    if (earlier.isEmpty())
        html += QStringLiteral("<p>这是第一次完成这份试卷的计时考试。</p>");
    return html;
}

void TfrmSimulationExam::WriteAlongWithMarking(TSQLiteDatabase &db, const Learner::MarkingRecord &marking)
{
    if (!m_attempt)
        return;
    // Right answers are counted from the marking's events, and the question count is the number of
    // events: 12 events with 9 Right record 9 of 12.
    int right = 0;
    for (const Learner::AnswerEvent &e : marking.events)
        right += e.outcome == Learner::Outcome::Right ? 1 : 0;
    // Written through the same database handle as the marking, with the state set in submit.
    m_attempt->writeEnd(db, m_endState, marking.uid, right, static_cast<int>(marking.events.size()));
}
