/*
 * Shows the learner's statistics in an HtmlView and drives them from range buttons, a pass-line
 * box and links in the page. Refresh computes the figures for the chosen range and study day and
 * adds the exam-day readiness when it is known for the current key. Show then either refills the
 * loaded document with a script, tagged with a serial so that older answers drop out, or loads the
 * document whole. PrepareView can load a view ahead, and the first frame built under the same
 * parent takes it over. The readiness runs on a worker thread that starts after the page is
 * painted, and its result, cached by key, brings another Refresh. PNG and PDF exports wait in
 * nested event loops while an ExportHold holds back refreshes.
 */
#include "modules/StatisticsFrm.h"

#include "core/AppSettings.h"
#include "core/BankInstall.h"
#include "core/Clock.h"
#include "core/DataLocation.h"
#include "core/VellumError.h"
#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/NestedWait.h"
#include "core/bank/learner/StatisticsReads.h"
#include "core/gui/HtmlView.h"
#include "core/learner/LearnerFile.h"
#include "shell/MainFrm.h"
#include "shell/markup/StatisticsPage.h"
#include "shell/search/SearchNavigator.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPageLayout>
#include <QPageSize>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <QVBoxLayout>
#include <QWebEnginePage>

#include <utility>

namespace {

// The longest wait, in milliseconds, for each answer or paint from the page during an export.
constexpr int PageWaitMs = 30000;

// The view PrepareView made, until a frame takes it.
QPointer<HtmlView> preparedView;

// Checkable so that the exclusive group keeps one range pressed, and it takes tab focus for
// keyboard use.
QPushButton *RangeButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setCheckable(true);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

TfrmStatistics::TfrmStatistics(Learner::Stats::Sources sources, QWidget *parent)
    : QWidget(parent), m_sources(std::move(sources))
{
    setObjectName(QStringLiteral("frmStatistics"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pnelStatsTools = new QWidget(this);
    pnelStatsTools->setObjectName(QStringLiteral("pnelStatsTools"));
    auto *tools = new QHBoxLayout(pnelStatsTools);
    tools->setContentsMargins(8, 4, 8, 4);
    lablStatsRange = new QLabel(QStringLiteral("时间范围："), pnelStatsTools);
    lablStatsRange->setObjectName(QStringLiteral("lablStatsRange"));
    tools->addWidget(lablStatsRange);
    m_rangeGroup = new QButtonGroup(this);
    m_rangeGroup->setExclusive(true);
    btnRangeMonth = RangeButton(QStringLiteral("btnRangeMonth"), QStringLiteral("近 30 天"), pnelStatsTools);
    btnRangeYear = RangeButton(QStringLiteral("btnRangeYear"), QStringLiteral("近一年"), pnelStatsTools);
    btnRangeAll = RangeButton(QStringLiteral("btnRangeAll"), QStringLiteral("全部"), pnelStatsTools);
    // The button ids are the Range values, so idClicked can be cast straight back to a Range.
    m_rangeGroup->addButton(btnRangeMonth, int(Learner::Stats::Range::Month));
    m_rangeGroup->addButton(btnRangeYear, int(Learner::Stats::Range::Year));
    m_rangeGroup->addButton(btnRangeAll, int(Learner::Stats::Range::All));
    btnRangeMonth->setChecked(true);
    for (QAbstractButton *b : m_rangeGroup->buttons())
        tools->addWidget(b);
    connect(m_rangeGroup, &QButtonGroup::idClicked, this,
            [this](int id) { setRange(static_cast<Learner::Stats::Range>(id)); });
    tools->addSpacing(24);

    lablPassLine = new QLabel(QStringLiteral("模拟考试及格线："), pnelStatsTools);
    lablPassLine->setObjectName(QStringLiteral("lablPassLine"));
    spnPassLine = new QSpinBox(pnelStatsTools);
    spnPassLine->setObjectName(QStringLiteral("spnPassLine"));
    spnPassLine->setRange(0, 100);
    spnPassLine->setSuffix(QStringLiteral("%"));
    // The special text shows at the minimum, so a pass line of 0 reads as not set.
    spnPassLine->setSpecialValueText(QStringLiteral("未设置"));
    spnPassLine->setAccessibleName(QStringLiteral("模拟考试及格线"));
    // The edit box inside is what a screen reader lands on.
    if (auto *edit = spnPassLine->findChild<QLineEdit *>())
        edit->setAccessibleName(spnPassLine->accessibleName());
    // The label's shortcut moves focus to the box.
    lablPassLine->setBuddy(spnPassLine);
    tools->addWidget(lablPassLine);
    tools->addWidget(spnPassLine);
    // editingFinished, not valueChanged, so the line is stored once per edit rather than at each
    // step of the arrows.
    connect(spnPassLine, &QSpinBox::editingFinished, this, [this] { PassLineChanged(spnPassLine->value()); });
    tools->addStretch(1);

    btnExportPng = new QPushButton(QStringLiteral("导出图片"), pnelStatsTools);
    btnExportPng->setObjectName(QStringLiteral("btnExportPng"));
    btnExportPdf = new QPushButton(QStringLiteral("导出 PDF"), pnelStatsTools);
    btnExportPdf->setObjectName(QStringLiteral("btnExportPdf"));
    tools->addWidget(btnExportPng);
    tools->addWidget(btnExportPdf);
    connect(btnExportPng, &QPushButton::clicked, this, [this] { AskAndExport(false); });
    connect(btnExportPdf, &QPushButton::clicked, this, [this] { AskAndExport(true); });
    layout->addWidget(pnelStatsTools);

    // The prepared view is taken over only by a frame built under the parent it was made for.
    if (preparedView && preparedView->parentWidget() == parent) {
        // Its document, loaded or still loading, is refilled or replaced by the first Show.
        wbStatistics = preparedView;
        preparedView = nullptr;
        wbStatistics->setParent(this);
        // Marked as loaded so that Show refills the prepared document instead of loading another;
        // if it is still loading, Show waits for it first.
        m_documentLoaded = true;
        m_awaitingPrepared = wbStatistics->readyState() != HtmlView::Complete;
    } else {
        wbStatistics = new HtmlView(this);
    }
    wbStatistics->setObjectName(QStringLiteral("wbStatistics"));
    wbStatistics->setAccessibleName(QStringLiteral("学习统计"));
    layout->addWidget(wbStatistics, 1);
    // Links in the page change the URL, and OpenRequested reads the fragment.
    connect(wbStatistics, &QWebEngineView::urlChanged, this, &TfrmStatistics::OpenRequested);

    // The keyboard moves from the range buttons to the pass line, then the exports, then the page.
    setTabOrder(btnRangeMonth, btnRangeYear);
    setTabOrder(btnRangeYear, btnRangeAll);
    setTabOrder(btnRangeAll, spnPassLine);
    setTabOrder(spnPassLine, btnExportPng);
    setTabOrder(btnExportPng, btnExportPdf);
    setTabOrder(btnExportPdf, wbStatistics);
}

TfrmStatistics::~TfrmStatistics()
{
    // The thread's end is reported to this frame, which is going: its object
    // is deleted here rather than by that report.
    if (m_readinessThread) {
        // A rebuild of the memory model can take minutes: it stops instead.
        *m_stopReadiness = true;
        // Blocks until the worker has seen the stop flag or finished.
        m_readinessThread->wait();
        // The finished handler connected to this frame will not run any more, so the thread is
        // deleted here.
        delete m_readinessThread;
    }
    // A refill still waiting for the page's answer is answered, empty, when the
    // page goes: it goes now, while this is still the frame, and finds a newer
    // serial, so it leaves the frame alone.
    ++m_showSerial;
    delete wbStatistics;
    wbStatistics = nullptr;
}

// One prepared view at a time, and only when a parent is given. It loads the bare shell with the
// program directory as base.
void TfrmStatistics::PrepareView(QWidget *page)
{
    if (preparedView || !page)
        return;
    // A child never shown: the engine loads the document all the same.
    preparedView = new HtmlView(page);
    preparedView->setObjectName(QStringLiteral("wbStatisticsPrepared"));
    preparedView->loadDocument(Markup::StatisticsShell(), QUrl::fromLocalFile(ProgramDir()));
}

void TfrmStatistics::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shown again after practice elsewhere: the figures are read anew.
    Refresh();
}

// The matching button is checked too, so a call from code agrees with what the buttons show.
void TfrmStatistics::setRange(Learner::Stats::Range range)
{
    m_range = range;
    if (QAbstractButton *button = m_rangeGroup->button(int(range)))
        button->setChecked(true);
    Refresh();
}

void TfrmStatistics::Refresh()
{
    // Without the data module nothing is read.
    if (!dmMain)
        return;
    // One refresh is kept for after the export; ExportHold queues it.
    if (m_exporting) {
        // The export scrolls through the page as it stands: new figures wait for its end.
        m_refreshAfterExport = true;
        return;
    }
    if (const auto passLine = Bank::Statistics::PassLine(*dmMain)) {
        // The spin box's signals stay quiet while the stored value is put in.
        const QSignalBlocker quiet(spnPassLine);
        spnPassLine->setValue(*passLine);
    }
    // Figures are computed for the study day of the clock, not the calendar day.
    const auto figures = Learner::Stats::Compute(*dmMain, m_sources, m_range, Learner::StudyDay(Clock::now()));
    if (!figures)
        return; // the failed read has been reported
    Learner::Stats::Figures shown = *figures;
    // May mark the readiness as pending, which starts the worker below.
    AddReadiness(shown);
    Show(shown);
    if (shown.readinessPending) {
        // The memory model of every answer takes both cores for a while on a
        // large file: it starts once the page is on screen, not before.
        const ReadinessKey key{shown.today, shown.answersOnRecord, shown.examDay};
        const QPointer<TfrmStatistics> self(this);
        // The QPointer keeps a frame destroyed before the paint from being called.
        wbStatistics->whenPainted([self, key] {
            if (self)
                self->StartReadiness(key);
        });
    }
}

void TfrmStatistics::Show(const Learner::Stats::Figures &figures)
{
    if (m_awaitingPrepared) {
        if (wbStatistics->readyState() != HtmlView::Complete) {
            // Only the newest figures go in once the document is there.
            if (!m_figuresForPrepared)
                connect(wbStatistics, &HtmlView::documentComplete, this, [this] {
                    m_awaitingPrepared = false;
                    const Learner::Stats::Figures latest = *std::exchange(m_figuresForPrepared, std::nullopt);
                    Show(latest);
                }, Qt::SingleShotConnection);
            // Later calls only replace the waiting figures, so only the newest reach the document.
            m_figuresForPrepared = figures;
            return;
        }
        m_awaitingPrepared = false;
    }
    // The document once loaded stays: later figures replace its content, and
    // the style and chart library are not loaded and compiled again.
    if (m_documentLoaded && wbStatistics->readyState() == HtmlView::Complete && wbStatistics->lastLoadSucceeded()) {
        const QPointer<TfrmStatistics> self(this);
        const quint64 serial = ++m_showSerial;
        wbStatistics->page()->runJavaScript(Markup::StatisticsRefillScript(figures), [self, serial, figures](const QVariant &done) {
            // A page whose script did not take the figures is loaded whole (unless newer ones are on their way).
            if (self && !done.toBool() && serial == self->m_showSerial)
                self->Load(figures);
        });
        return;
    }
    // Raising the serial here also stops any refill still pending from loading older figures over
    // these.
    ++m_showSerial;
    Load(figures);
}

void TfrmStatistics::Load(const Learner::Stats::Figures &figures)
{
    m_documentLoaded = true;
    wbStatistics->loadDocument(Markup::StatisticsDocument(figures), QUrl::fromLocalFile(ProgramDir()));
}

// The same value as stored writes nothing; a failed write leaves the page as it is.
void TfrmStatistics::PassLineChanged(int percent)
{
    if (!dmMain)
        return;
    const auto stored = Bank::Statistics::PassLine(*dmMain);
    if (stored && *stored == percent)
        return;
    if (Bank::Statistics::SetPassLine(*dmMain, percent))
        Refresh();
}

// Only fragments that parse as an open request do anything, and only inside the main window: the
// chapter module opens at the given group and item.
void TfrmStatistics::OpenRequested(const QUrl &url)
{
    Markup::OpenRequest request;
    if (!Markup::ParseOpenRequest(url.fragment(), &request))
        return;
    auto *main = qobject_cast<TfrmMain *>(window());
    if (main)
        OpenModuleItem(*main, m_sources.chapterModuleKey, request.groupId, request.itemId);
}

// The default name sits in the Documents folder with a yyyyMMdd stamp; a cancelled dialog gives an
// empty path and ends here.
void TfrmStatistics::AskAndExport(bool pdf)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString name = QStringLiteral("学习统计-%1.%2")
                             .arg(Clock::now().toString(QStringLiteral("yyyyMMdd")), pdf ? QStringLiteral("pdf") : QStringLiteral("png"));
    const QString path = QFileDialog::getSaveFileName(this, pdf ? QStringLiteral("导出 PDF") : QStringLiteral("导出图片"),
                                                      QDir(folder).filePath(name),
                                                      pdf ? QStringLiteral("PDF 文件 (*.pdf)") : QStringLiteral("PNG 图片 (*.png)"));
    if (path.isEmpty())
        return;
    if (pdf ? ExportPdf(path) : ExportPng(path))
        MsgBox(QStringLiteral("已导出到：\n") + QDir::toNativeSeparators(path));
}

bool TfrmStatistics::ExportPng(const QString &path)
{
    const ExportHold hold(this);
    // The view shows one screen of the page: the page is scrolled a screen at a
    // time, each painted screen grabbed and joined below the ones before.
    QEventLoop loop;
    // Runs a script and waits up to PageWaitMs for its answer; with no answer the value is
    // invalid, and the result is 0.
    const auto number = [this, &loop](const QString &script) {
        QVariant value;
        bool done = false;
        wbStatistics->page()->runJavaScript(script, [&](const QVariant &v) {
            value = v;
            done = true;
        });
        RunEventsUntil(loop, [&] { return done; }, PageWaitMs);
        return value.toInt();
    };
    const auto painted = [this, &loop] {
        bool done = false;
        wbStatistics->whenPainted([&done] { done = true; });
        return RunEventsUntil(loop, [&] { return done; }, PageWaitMs);
    };
    // A page that never paints within the wait is not exported.
    if (!painted()) {
        MsgBox(QStringLiteral("页面还没有显示完成，无法导出图片。"));
        return false;
    }
    const qreal ratio = wbStatistics->devicePixelRatioF();
    const int total = std::max(number(QStringLiteral("document.documentElement.scrollHeight")), 1);
    const int screen = std::max(wbStatistics->height(), 1);
    const int width = wbStatistics->width();
    // The image is sized in device pixels, and its ratio lets the painter work in view pixels.
    QImage image(QSize(width, total) * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    const int before = number(QStringLiteral("window.scrollY"));
    {
        QPainter painter(&image);
        // With a page 2500 high and a view 800 high, the tops are 0, 800, 1600 and 2400. The last
        // scroll stops at 1700, and the grab is drawn there, overlapping the one before it rather
        // than running past the image.
        for (int top = 0; top < total; top += screen) {
            // The last screen ends at the page's end; the page says where it really is.
            const int at = number(QStringLiteral("window.scrollTo(0, %1); window.scrollY").arg(top));
            painted();
            painter.drawPixmap(QPointF(0, at), wbStatistics->grab());
        }
    }
    // The scroll position the learner had is put back.
    number(QStringLiteral("window.scrollTo(0, %1); 0").arg(before));
    if (!image.save(path, "PNG")) {
        MsgBox(QStringLiteral("无法写入图片文件：\n") + QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

bool TfrmStatistics::ExportPdf(const QString &path)
{
    const ExportHold hold(this);
    bool finished = false;
    bool succeeded = false;
    // Connected before printing starts so that the finish signal cannot be missed.
    const QMetaObject::Connection watch =
        connect(wbStatistics->page(), &QWebEnginePage::pdfPrintingFinished, this, [&](const QString &, bool ok) {
            finished = true;
            succeeded = ok;
        });
    wbStatistics->page()->printToPdf(path, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(12, 12, 12, 12)));
    QEventLoop loop;
    // A print that does not finish within the wait counts as failed.
    RunEventsUntil(loop, [&] { return finished; }, PageWaitMs);
    // The handler captures locals by reference, so it is cut off before they go out of scope.
    disconnect(watch);
    if (!succeeded)
        MsgBox(QStringLiteral("无法写入 PDF 文件：\n") + QDir::toNativeSeparators(path));
    return succeeded;
}

// Sets the exporting flag for the hold's lifetime, so Refresh only notes itself until the export
// ends.
TfrmStatistics::ExportHold::ExportHold(TfrmStatistics *frame) : m_frame(frame)
{
    m_frame->m_exporting = true;
}

TfrmStatistics::ExportHold::~ExportHold()
{
    m_frame->m_exporting = false;
    // Queued, so the refresh runs after the export call has returned and not inside its nested
    // loops.
    if (std::exchange(m_frame->m_refreshAfterExport, false))
        QMetaObject::invokeMethod(m_frame, &TfrmStatistics::Refresh, Qt::QueuedConnection);
}

void TfrmStatistics::AddReadiness(Learner::Stats::Figures &figures)
{
    // No readiness without answers or a valid exam day, or when the exam day is already past.
    if (!figures.anyAnswer || !figures.examDay.isValid() || figures.examDay < figures.today)
        return;
    const ReadinessKey key{figures.today, figures.answersOnRecord, figures.examDay};
    // For a known key the cached result is used, or nothing if it failed, so a failed computation
    // is not started again for the same key.
    if (m_readinessKnown && m_readinessKey == key) {
        if (m_readiness)
            figures.dueNext30 = m_readiness->dueNext30;
        return;
    }
    // A new day, answer count or exam day needs a fresh computation.
    figures.readinessPending = true;
}

void TfrmStatistics::StartReadiness(const ReadinessKey &key)
{
    // Only one worker at a time; its end refreshes the page, and that refresh asks again for the
    // key of that moment.
    if (m_readinessThread)
        return; // the page is shown again when it ends, and asks again
    const QString bank = DataDir() + BankFiles::Bank;
    const QString learner = DataDir() + BankFiles::Learner;
    const QByteArray databaseKey = AppSettings::databaseKey();
    // Result and error live in shared objects that both the worker and the finished handler hold.
    auto result = std::make_shared<std::optional<Learner::Stats::Readiness>>();
    auto error = std::make_shared<QString>();
    // The stop flag is shared with the worker, so the destructor can end it early.
    const std::shared_ptr<std::atomic_bool> stop = m_stopReadiness;
    m_readinessThread = QThread::create([=] {
        try {
            *result = Learner::Stats::ComputeReadiness(bank, learner, databaseKey, key.today, key.examDay, stop.get());
        } catch (const VellumError &e) {
            *error = e.message();
        }
    });
    // The finished handler runs on this frame's thread; the pointer is cleared before
    // ReadinessDone, so a Refresh from there can start a new worker.
    connect(m_readinessThread, &QThread::finished, this, [this, key, result, error] {
        m_readinessThread->deleteLater();
        m_readinessThread = nullptr;
        ReadinessDone(key, *result, *error);
    });
    // Low priority keeps the interface responsive during the long computation.
    m_readinessThread->start(QThread::LowPriority);
}

void TfrmStatistics::ReadinessDone(const ReadinessKey &key, const std::optional<Learner::Stats::Readiness> &result,
                                   const QString &error)
{
    // The key is stored even on failure, and then AddReadiness stops asking for this key.
    m_readinessKnown = true;
    m_readinessKey = key;
    m_readiness = result;
    if (!result)
        TryWriteLog(QStringLiteral("The exam-day forecast of the statistics could not be computed: ") + error);
    else if (dmMain)
        Bank::Statistics::KeepForecast(*dmMain, result->forecast);
    // A hidden frame does not refresh now; its next show refreshes it and uses the cached result.
    if (isVisible())
        Refresh();
}
