/*
 * The study-plan module lists plan entries in the side bar, writes the current entry's details
 * into the study page, lets the learner mark an entry done or redo it, and shows on a right panel
 * the days left until the stored exam date and an exam-day forecast. LoadTemplate sets
 * ContentPending and starts loading the page; wbHTMLContainerDocumentComplete clears it and calls
 * ShowCurrentItem, so details are written only into a loaded page. The forecast is asynchronous:
 * RefreshForecast hands the data module and m_dayPlan to RequestDayPlan, and the service's planned
 * signal calls showForecast, which reads its last plan. The exam date is stored as text in the
 * bank and read back through storedExamDate.
 */
#include "modules/StudyPlanFrm.h"

#include "core/Clock.h"
#include "core/ExamDate.h"
#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/VellumError.h"
#include "core/AppSettings.h"
#include "core/BankInstall.h"
#include "core/DataLocation.h"
#include "core/bank/PlanReads.h"
#include "core/learner/LearnerFile.h"
#include "core/srs/DayPlanService.h"
#include "core/gui/HtmlView.h"
#include "modules/DayPlanRequest.h"
#include "modules/SetExamTimeFrm.h"
#include "shell/markup/StudyPlanPage.h"
#include "shell/page/QuestionPage.h"
#include "shell/widgets/GroupBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The mark that ends a done entry's caption: LoadGroupItems adds it for done entries, and
// SetPlanDone adds or removes it as the state changes.
const QString DoneMark = QStringLiteral("(完成)");
} // namespace

TfrmStudyPlan::TfrmStudyPlan(QWidget *parent) : TfrmBaseTab(parent)
{
    setObjectName(QStringLiteral("frmStudyPlan"));

    // The right panel: the days left until the exam over a background, and the
    // button that sets the exam date.
    panlRight = new QWidget(this);
    panlRight->setObjectName(QStringLiteral("panlRight"));
    panlRight->setFixedWidth(193);
    imgExam = new QLabel(panlRight);
    imgExam->setObjectName(QStringLiteral("imgExam"));
    imgExam->setScaledContents(true);
    // imgExam is not in the column layout; lowering it keeps it under the labels as a background,
    // and eventFilter sizes it to the panel.
    imgExam->lower();

    auto *column = new QVBoxLayout(panlRight);
    column->setContentsMargins(14, 28, 14, 24);
    column->setSpacing(6);
    img1 = new QLabel(QStringLiteral("考"), panlRight);
    img1->setObjectName(QStringLiteral("img1"));
    img1->setAlignment(Qt::AlignCenter);
    img1->setFixedSize(56, 56);
    column->addWidget(img1, 0, Qt::AlignHCenter);
    column->addSpacing(10);

    auto *before = new QLabel(QStringLiteral("距离考试还有"), panlRight);
    before->setObjectName(QStringLiteral("lblDaysBefore"));
    before->setAlignment(Qt::AlignCenter);
    column->addWidget(before);

    // "10" matches the setDaysLeft(10) at the end of the constructor; LoadTemplate replaces it
    // with the days left to the stored date.
    lblLeaveDays = new QLabel(QStringLiteral("10"), panlRight);
    lblLeaveDays->setObjectName(QStringLiteral("lblLeaveDays"));
    lblLeaveDays->setAlignment(Qt::AlignCenter);
    QFont big(QStringLiteral("宋体"));
    big.setPixelSize(40);
    big.setBold(true);
    lblLeaveDays->setFont(big);
    column->addWidget(lblLeaveDays);

    auto *after = new QLabel(QStringLiteral("天"), panlRight);
    after->setObjectName(QStringLiteral("lblDaysAfter"));
    after->setAlignment(Qt::AlignCenter);
    column->addWidget(after);
    column->addSpacing(18);

    bbtnSetExamTime = new QPushButton(QStringLiteral("设置考试时间"), panlRight);
    bbtnSetExamTime->setObjectName(QStringLiteral("bbtnSetExamTime"));
    bbtnSetExamTime->setCursor(Qt::PointingHandCursor);
    column->addWidget(bbtnSetExamTime);
    column->addSpacing(18);

    // The exam-day forecast of the learner's plan, filled once the day is planned.
    lblExamForecast = new QLabel(panlRight);
    lblExamForecast->setObjectName(QStringLiteral("lblExamForecast"));
    lblExamForecast->setAlignment(Qt::AlignCenter);
    lblExamForecast->setWordWrap(true);
    QFont bold = lblExamForecast->font();
    bold.setBold(true);
    lblExamForecast->setFont(bold);
    column->addWidget(lblExamForecast);
    lblForecastDetail = new QLabel(panlRight);
    lblForecastDetail->setObjectName(QStringLiteral("lblForecastDetail"));
    lblForecastDetail->setAlignment(Qt::AlignCenter);
    lblForecastDetail->setWordWrap(true);
    column->addWidget(lblForecastDetail);
    m_dayPlan = new Srs::DayPlanService(this);
    connect(m_dayPlan, &Srs::DayPlanService::planned, this, &TfrmStudyPlan::showForecast);
    column->addStretch(1);
    layout()->addWidget(panlRight);
    // Needed so that imgExam follows every resize of the panel, since no layout manages it.
    panlRight->installEventFilter(this);

    // The bottom panel holds the finish buttons here, not the word lookup: its
    // heading says so.
    for (QLabel *heading : pnelLeftButtom->findChildren<QLabel *>()) {
        // The heading is found by its exact text, so if the base tab's wording differs nothing is
        // renamed.
        if (heading->text() == QStringLiteral("单词检索"))
            heading->setText(QStringLiteral("本周计划"));
    }

    setTabOrder(wbHTMLContainer, bbtnSetExamTime);
    setTabOrder(grbrLeft, bbtnFinish);
    setTabOrder(bbtnFinish, bbtnRedo);

    connect(bbtnFinish, &QPushButton::clicked, this, [this] { bbtnFinishClick(); });
    connect(bbtnRedo, &QPushButton::clicked, this, [this] { bbtnRedoClick(); });
    connect(bbtnSetExamTime, &QPushButton::clicked, this, [this] { bbtnSetExamTimeClick(); });
    // Also sets the accessible sentence for the placeholder number.
    setDaysLeft(10);
}

bool TfrmStudyPlan::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == panlRight && event->type() == QEvent::Resize)
        imgExam->setGeometry(panlRight->rect());
    return TfrmBaseTab::eventFilter(watched, event);
}

void TfrmStudyPlan::LoadTemplate()
{
    ShowFinishButtons = true;
    ShowToolButtons = false;
    // Stays true until the page reports complete, so ShowCurrentItem does not write details into a
    // page still loading.
    ContentPending = true;
    SetTitle(QStringLiteral("学习计划"));
    wbHTMLContainer->Navigate(templateUrl(QStringLiteral("Template_Study.html")));
    setDaysLeft(ShowDaysLeft(storedExamDate()));
    RefreshForecast();
}

void TfrmStudyPlan::showEvent(QShowEvent *event)
{
    TfrmBaseTab::showEvent(event);
    // Answers given in other modules since: the forecast follows them.
    RefreshForecast();
}

void TfrmStudyPlan::RefreshForecast()
{
    // Without a data module or a learner file there is nothing to plan, and the labels keep
    // whatever they show.
    if (!dmMain || dmMain->LearnerPath().isEmpty())
        return;
    // The "computing" text appears only while the label is empty, so a later refresh keeps the
    // previous forecast on screen until the new plan arrives.
    if (lblExamForecast->text().isEmpty())
        lblExamForecast->setText(QStringLiteral("考试日预计得分计算中…"));
    RequestDayPlan(*dmMain, *m_dayPlan);
}

void TfrmStudyPlan::showForecast()
{
    const Srs::DayPlan &plan = m_dayPlan->last();
    // A failed plan is logged with its reason, and the detail line is cleared so stale figures are
    // not left beside the failure text.
    if (!plan.ok) {
        TryWriteLog(QStringLiteral("考试日预计得分无法计算：") + plan.failure);
        lblExamForecast->setText(QStringLiteral("考试日预计得分暂不可用"));
        lblForecastDetail->clear();
        return;
    }
    // Shares are rounded to whole percents, e.g. 0.734 becomes qRound(73.4) = 73, shown as "73".
    const auto percent = [](double share) { return QString::number(qRound(share * 100)); };
    lblExamForecast->setText(QStringLiteral("考试日预计得分 %1%").arg(percent(plan.now.score)));
    QString detail = QStringLiteral("已练习题库的 %1%").arg(percent(plan.now.seenShare));
    // The gain is shown in percentage points with one decimal, e.g. a score of 0.70 rising to
    // 0.725 after the plan gives "+2.5%", and appears only when the plan has questions to review.
    if (!plan.questions.isEmpty())
        detail += QStringLiteral("\n完成今日复习 %1 题：+%2%")
                      .arg(plan.questions.size())
                      .arg(QString::number((plan.afterPlan.score - plan.now.score) * 100, 'f', 1));
    lblForecastDetail->setText(detail);
    lblExamForecast->setAccessibleName(lblExamForecast->text());
    lblForecastDetail->setAccessibleName(detail);
}

void TfrmStudyPlan::LoadGroupItems(BarGroup *group)
{
    // Every group given here receives all plan entries; the plan has no categories.
    const auto entries = Bank::PlanEntries(*dmMain);
    // A failed read leaves the group empty.
    if (!entries)
        return;
    for (const Bank::PlanEntry &entry : *entries) {
        BarItem *item = group->addItem(entry.done ? entry.title + DoneMark : entry.title, entry.id, 0);
        item->Hint = entry.isEnd;
        item->OnClick = [this](BarItem *clicked) { ItemClick(clicked); };
        // The first entry loaded becomes current when none is yet, so ShowCurrentItem has
        // something to show after the page loads.
        if (!CurrentItem)
            CurrentItem = item;
    }
}

void TfrmStudyPlan::ShowCurrentItem()
{
    TfrmBaseTab::ShowCurrentItem();
    // The base call runs first; details are written only once the page has loaded and an entry is
    // selected.
    if (ContentPending || !CurrentItem)
        return;
    const auto details = Bank::PlanDetailsOf(*dmMain, CurrentItem->Tag);
    if (details)
        page().write(Markup::StudyPlanPage(*details));
}

void TfrmStudyPlan::wbHTMLContainerDocumentComplete()
{
    TfrmBaseTab::wbHTMLContainerDocumentComplete();
    // Must be cleared before ShowCurrentItem, or that call would return without writing the
    // details.
    ContentPending = false;
    ShowCurrentItem();
}

void TfrmStudyPlan::SetPlanDone(int value)
{
    if (!CurrentItem)
        return;
    const QString wanted = QString::number(value);
    // A 0 or 1 matching the entry's Hint is skipped; any other value is always written.
    if ((value == 1 || value == 0) && CurrentItem->Hint == wanted)
        return;
    // If the bank write fails, Hint and the caption keep the old state.
    if (!Bank::SetPlanDone(*dmMain, CurrentItem->Tag, value))
        return;
    CurrentItem->Hint = wanted;
    QString caption = CurrentItem->Caption();
    if (value == 1) {
        caption += DoneMark;
    } else {
        // For any value other than 1 the mark is removed wherever it appears in the caption.
        const qsizetype at = caption.indexOf(DoneMark);
        if (at >= 0)
            caption.remove(at, DoneMark.size());
    }
    CurrentItem->setText(caption);
}

int TfrmStudyPlan::ShowDaysLeft(const QDateTime &examDate)
{
    return ExamDate::DaysLeft(examDate, Clock::now());
}

void TfrmStudyPlan::bbtnFinishClick()
{
    SetPlanDone(1);
}

void TfrmStudyPlan::bbtnRedoClick()
{
    SetPlanDone(0);
}

void TfrmStudyPlan::bbtnSetExamTimeClick()
{
    // The dialog starts from the stored date, or from now when none reads as a date.
    TfrmSetExamTime dialog(window());
    dialog.ExamDate = storedExamDate();
    dialog.exec();
    // Whichever way the dialog closed, its date is stored (unchanged after Cancel).
    if (Bank::WriteExamDateText(*dmMain, ExamDate::Format(dialog.ExamDate.date()))) {
        setDaysLeft(ShowDaysLeft(dialog.ExamDate));
        RefreshForecast();
    }
}

QDateTime TfrmStudyPlan::storedExamDate() const
{
    const std::optional<QString> text = Bank::ExamDateText(*dmMain);
    if (text) {
        if (const std::optional<QDateTime> date = ExamDate::Parse(*text))
            return *date;
    }
    // Falling back to now makes a missing or unreadable date count as an exam that is already
    // here.
    return Clock::now();
}

void TfrmStudyPlan::setDaysLeft(int days)
{
    lblLeaveDays->setText(QString::number(days));
    // Read out as the sentence the panel shows, number included.
    lblLeaveDays->setAccessibleName(QStringLiteral("距离考试还有 %1 天").arg(days));
}
