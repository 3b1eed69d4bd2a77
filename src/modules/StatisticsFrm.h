#pragma once

#include "core/learner/ExamReadiness.h"
#include "core/learner/StudyStatistics.h"

#include <atomic>
#include <memory>
#include <optional>

#include <QWidget>

class HtmlView;
class QButtonGroup;
class QLabel;
class QPushButton;
class QSpinBox;
class QThread;

// 学习统计: the program's own page of where the learner stands, read anew from
// the learner file and the bank each time it is shown or its range changes (the
// document is loaded once and refilled with the new figures). A
// strip above the page holds the range, the pass line of the marked papers and
// the export; a chapter or type clicked in the page opens for practice in the
// chapter module.
class TfrmStatistics final : public QWidget
{
    Q_OBJECT

public:
    // `sources`: the chapter module's key and the name the exam module's markings carry.
    explicit TfrmStatistics(Learner::Stats::Sources sources, QWidget *parent = nullptr);
    // Waits for a readiness computation still running.
    ~TfrmStatistics() override;

    Learner::Stats::Range range() const { return m_range; }
    void setRange(Learner::Stats::Range range);
    // Reads the figures and shows the page again.
    void Refresh();
    HtmlView *view() const { return wbStatistics; }

    // Makes the page's view, unseen on `page` (the entry's page of the main
    // window), with the document, its style and its chart library loaded and no
    // figures: the frame made later on that page takes it and refills it, so the
    // first opening does not wait for the view, the document and the library.
    static void PrepareView(QWidget *page);

    // The whole page as a picture (scrolled through and joined) or as a PDF; false
    // when the file could not be written (the learner has been told).
    bool ExportPng(const QString &path);
    bool ExportPdf(const QString &path);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Shows the figures: refilled into the document shown, or the document loaded.
    void Show(const Learner::Stats::Figures &figures);
    void Load(const Learner::Stats::Figures &figures);
    bool m_documentLoaded = false;
    // The view prepared at idle was taken while its document was still loading:
    // the figures wait for it (it is nearer its end than a new load would be).
    bool m_awaitingPrepared = false;
    std::optional<Learner::Stats::Figures> m_figuresForPrepared;
    // While an export scrolls through the page, new figures (a forecast just
    // computed) are shown only after it: the picture is of one page.
    class ExportHold
    {
    public:
        explicit ExportHold(TfrmStatistics *frame);
        ~ExportHold();
        ExportHold(const ExportHold &) = delete;
        ExportHold &operator=(const ExportHold &) = delete;

    private:
        TfrmStatistics *m_frame;
    };
    bool m_exporting = false;
    bool m_refreshAfterExport = false;
    quint64 m_showSerial = 0; // counts the figures shown, so that a late failed refill loads only the newest

    void OpenRequested(const QUrl &url);
    void AskAndExport(bool pdf);
    void PassLineChanged(int percent);

    // The exam-day forecast and the reviews due come from the memory model of
    // every answer on record, computed on a thread of its own; the page says it
    // is being computed and is shown again when it is done. A result holds for
    // the day, the answers on record and the exam date it was computed for.
    struct ReadinessKey
    {
        QDate today;
        qint64 answers = 0;
        QDate examDay;
        bool operator==(const ReadinessKey &other) const
        {
            return today == other.today && answers == other.answers && examDay == other.examDay;
        }
    };
    // Fills in the figures' readiness, or marks it pending (the page's owner
    // starts computing it once the page is painted).
    void AddReadiness(Learner::Stats::Figures &figures);
    void StartReadiness(const ReadinessKey &key);
    void ReadinessDone(const ReadinessKey &key, const std::optional<Learner::Stats::Readiness> &result, const QString &error);
    QThread *m_readinessThread = nullptr;
    std::shared_ptr<std::atomic_bool> m_stopReadiness = std::make_shared<std::atomic_bool>(false);
    std::optional<Learner::Stats::Readiness> m_readiness;
    ReadinessKey m_readinessKey; // what m_readiness, or a failure, was computed for
    bool m_readinessKnown = false;

    Learner::Stats::Sources m_sources;
    Learner::Stats::Range m_range = Learner::Stats::Range::Month;

    QWidget *pnelStatsTools = nullptr;
    QLabel *lablStatsRange = nullptr;
    QButtonGroup *m_rangeGroup = nullptr;
    QPushButton *btnRangeMonth = nullptr;
    QPushButton *btnRangeYear = nullptr;
    QPushButton *btnRangeAll = nullptr;
    QLabel *lablPassLine = nullptr;
    QSpinBox *spnPassLine = nullptr;
    QPushButton *btnExportPng = nullptr;
    QPushButton *btnExportPdf = nullptr;
    HtmlView *wbStatistics = nullptr;
};
