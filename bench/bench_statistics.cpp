// Figures and screenshots of 学习统计 (not a test):
//
//   QTWEBENGINE_DISABLE_SANDBOX=1 xvfb-run -a -s "-screen 0 1600x1000x24" build/bench/bench_statistics [--shots FOLDER] [--big [EVENTS]]
//
// --shots: on the demo bank, the page with nothing on record, then after a
//          generated month of practice (chapters every day, a paper a week),
//          in the light theme and in the dark one.
// --big:   a generated bank of 50 000 questions and a learner file of EVENTS
//          answers (1 000 000 unless given) over a year; the time from the click
//          on 学习统计 to its page painted, the first time and shown again, a
//          change of range, and each read and the page assembly on their own.
//          Showing again and each change of range are timed both ways in turn:
//          refilled in the document shown, and the document loaded anew.
// --cache DIR: keeps the generated bank and learner file there for later runs.
// --unprepared: nothing is prepared after the program's first paint.
// --no-reads: the reads and the page assembly are not timed on their own.
// --no-exam-date: the exam date is cleared, so no forecast is computed beside
//          the page (it takes minutes on a loaded machine); no chart of reviews due.
// --page-script FILE: the page's script replaced by FILE, to compare two.
// --first-open-only: ends after the first open (with --unprepared, to compare).
#include "BenchSupport.h"
#include "app/ModuleFrames.h"
#include "core/AppSettings.h"
#include "core/BankInstall.h"
#include "core/Clock.h"
#include "core/DataLocation.h"
#include "core/GlobaUnit.h"
#include "core/SQLiteDatabase.h"
#include "core/gui/HtmlView.h"
#include "core/gui/Theme.h"
#include "core/learner/AnswerEvents.h"
#include "core/learner/LearnerFile.h"
#include "core/MainDm.h"
#include "core/bank/PlanReads.h"
#include "core/bank/learner/StatisticsReads.h"
#include "shell/markup/StatisticsPage.h"
#include "modules/StatisticsFrm.h"
#include "shell/MainFrm.h"
#include "shell/ViewReserve.h"
#include "shell/ProgramSession.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <map>
#include <unistd.h>

namespace {

QString LearnerPath()
{
    return DataDir() + BankFiles::Learner;
}

void PrepareLearner()
{
    QFile::remove(LearnerPath());
    Learner::Create(LearnerPath(), AppSettings::databaseKey());
}

void Settle(int ms = 400)
{
    GuiTest::waitFor([] { return false; }, ms);
}

// Milliseconds from the click on 学习统计 to its page painted.
double OpenStatistics(TfrmMain *main)
{
    QToolButton *button = StatisticsButtonOf(*main);
    QElapsedTimer t;
    t.start();
    QTest::mouseClick(button, Qt::LeftButton);
    bool painted = false;
    StatisticsFrame(*main)->view()->whenPainted([&painted] { painted = true; });
    GuiTest::waitFor([&painted] { return painted; }, 60000);
    return double(t.nsecsElapsed()) / 1e6;
}

void Save(const QPixmap &picture, const QString &folder, const QString &name)
{
    const QString file = folder + QLatin1Char('/') + name;
    std::printf("%s: %s\n", qPrintable(file), picture.save(file) ? "written" : "FAILED");
}

void Shots(const QString &folder)
{
    Clock::FixedTime clock(QDateTime(QDate(2026, 9, 15), QTime(21, 0)));
    for (const bool practised : {false, true}) {
        Bench::BenchFolder program;
        PrepareLearner();
        if (practised)
            Bench::Generate::practice(LearnerPath(), program.bankPath(), QDate(2026, 8, 17), QDate(2026, 9, 15), 60);
        ProgramSession session(ModuleFrames());
        TfrmMain *main = session.mainWindow();
        main->resize(1280, 900);
        main->show();
        QCursor::setPos(main->mapToGlobal(QPoint(main->width() / 2, main->height() - 5)));
        OpenStatistics(main);
        Settle();
        Save(main->grab(), folder, practised ? QStringLiteral("statistics-month.png") : QStringLiteral("statistics-empty.png"));
        if (practised) {
            const QString page = folder + QStringLiteral("/statistics-month-page.png");
            std::printf("%s: %s\n", qPrintable(page), StatisticsFrame(*main)->ExportPng(page) ? "written" : "FAILED");
            Theme::Choose(Theme::Choice::Dark);
            HtmlView *view = StatisticsFrame(*main)->view();
            GuiTest::waitFor([view] { return GuiTest::pageText(view, QStringLiteral("document.documentElement.dataset.theme")) == QLatin1String("dark"); });
            GuiTest::waitPainted(view);
            Settle();
            Save(main->grab(), folder, QStringLiteral("statistics-month-dark.png"));
            Theme::Choose(Theme::Choice::Light);
        }
    }
}

// Each read of the page and the page's assembly on their own, so that the time
// from the click can be split into reading, writing the page and the engine.
void ReadFigures()
{
    using namespace Bank::Statistics;
    const QDate today = Learner::StudyDay(Clock::now());
    const auto sources = Learner::Stats::Sources{QStringLiteral("3"), QStringLiteral("SimulationExam")};
    struct Range
    {
        const char *name;
        Learner::Stats::Range range;
    };
    for (const Range r : {Range{"30 days", Learner::Stats::Range::Month}, Range{"one year", Learner::Stats::Range::Year},
                          Range{"all", Learner::Stats::Range::All}}) {
        const QDate from = Learner::Stats::RangeStart(r.range, today);
        const QString tail = QStringLiteral(" (range %1)").arg(QLatin1String(r.name));
        Bench::printFigure(QStringLiteral("read: day totals") + tail, Bench::medianMs(5, [&] { DayTotals(*dmMain); }));
        // As the page reads it: a range holding every day on record from the kept totals.
        const auto days = DayTotals(*dmMain);
        const bool holdsAll = !from.isValid() || !days || days->isEmpty() || from <= days->first().day;
        Bench::printFigure(QStringLiteral("read: practice by item and type") + tail,
                           Bench::medianMs(5, [&] { PracticeByItemAndType(*dmMain, holdsAll ? QDate() : from); }));
        Bench::printFigure(QStringLiteral("read: item recalls") + tail,
                           Bench::medianMs(5, [&] { ItemRecalls(*dmMain, sources.chapterModuleKey, today); }));
        Bench::printFigure(QStringLiteral("read: this week's markings") + tail,
                           Bench::medianMs(5, [&] { MarkingTimes(*dmMain, today.addDays(1 - today.dayOfWeek())); }));
        Bench::printFigure(QStringLiteral("read: section scores") + tail,
                           Bench::medianMs(5, [&] { SectionScores(*dmMain, sources.examModule, from); }));
        Bench::printFigure(QStringLiteral("read: forecasts") + tail, Bench::medianMs(5, [&] { ForecastPoints(*dmMain, from); }));
        std::optional<Learner::Stats::Figures> figures;
        Bench::printFigure(QStringLiteral("all figures computed") + tail,
                           Bench::medianMs(5, [&] { figures = Learner::Stats::Compute(*dmMain, sources, r.range, today); }));
        if (figures) {
            QString html;
            Bench::printFigure(QStringLiteral("page assembled") + tail,
                               Bench::medianMs(5, [&] { html = Markup::StatisticsDocument(*figures); }));
            Bench::printFigure(QStringLiteral("page size") + tail, double(html.toUtf8().size()) / 1024.0, QStringLiteral("KB"));
        }
    }
}

// The page's content as shown now is marked, so that what replaces it can be
// told from it: a refill replaces the content, a load brings a new document.
void MarkShown(HtmlView *view)
{
    GuiTest::js(view, QStringLiteral("(function () { var h = document.querySelector('#stats-page h1');"
                                     " if (h) h.setAttribute('data-shown', 'before'); return 0; })()"));
}

// Waits for content other than the marked one, then for it to be painted. A
// paint report asked for while the old document is still there (a refill the
// page refused is answered by a load) would come from the old document: the
// wait for new content comes first.
bool WaitNewContentPainted(HtmlView *view)
{
    const QString fresh = QStringLiteral("!!document.querySelector('#stats-page h1') && !document.querySelector('#stats-page h1[data-shown]')");
    QElapsedTimer limit;
    limit.start();
    while (!GuiTest::js(view, fresh).toBool()) {
        if (limit.elapsed() > 60000)
            return false;
        GuiTest::waitFor([] { return false; }, 4);
    }
    return GuiTest::waitPainted(view, 60000);
}

// How the figures after the first showing reach the page. Refill: the
// document stays and its script replaces the content and charts. Reload: the
// page's refill is taken away before the showing, so the frame loads the whole
// document (one script round trip later than a frame that would load at once).
enum class Way { Refill, Reload };

QString WayName(Way way)
{
    return way == Way::Refill ? QStringLiteral("refill") : QStringLiteral("reload");
}

void PrepareWay(HtmlView *view, Way way)
{
    MarkShown(view);
    if (way == Way::Reload)
        GuiTest::js(view, QStringLiteral("vellumStats.fill = null; 0"));
}

struct BigOptions
{
    bool unprepared = false;   // nothing prepared after the first paint
    bool reads = true;         // the reads and the page assembly timed on their own
    bool examDate = true;      // without one, no forecast is computed beside the page
    QString pageScript;        // another page script in the program folder, to compare
    bool firstOpenOnly = false;
};

void Big(int events, const QString &cacheDir, const BigOptions &options)
{
    // The generated bank takes the demo bank's place, with the key of the folder's settings.
    Bench::BenchFolder program;
    Bench::Generate::bigProgram(program, events, cacheDir);
    if (!options.pageScript.isEmpty()) {
        const QString script = program.path(QStringLiteral("images/Template/js/statistics.js"));
        QFile::remove(script);
        if (!QFile::copy(options.pageScript, script))
            std::printf("page script %s: NOT COPIED\n", qPrintable(options.pageScript));
    }
    ProgramSession session(ModuleFrames());
    TfrmMain *main = session.mainWindow();
    if (!options.examDate)
        Bank::WriteExamDateText(*dmMain, QString());
    if (options.unprepared) {
        QObject::disconnect(main, &TfrmMain::firstPagePainted, nullptr, nullptr);
        if (main->viewReserve())
            main->viewReserve()->setWanted(false);
    }
    main->resize(1280, 900);
    main->show();
    Bench::Modules::open(main, Bench::Modules::Chapters);
    // A learner reads the first page before the first click: what the program
    // prepares when idle after its first paint is done by then.
    Settle(3000);
    if (!options.unprepared) {
        // What is prepared at idle is timed as ready: on a loaded machine the
        // learner would read a little longer.
        QElapsedTimer prepared;
        prepared.start();
        GuiTest::waitFor([main] {
            const auto *view = main->findChild<HtmlView *>(QStringLiteral("wbStatisticsPrepared"));
            return view && view->readyState() == HtmlView::Complete;
        }, 60000);
        Bench::printFigure(QStringLiteral("statistics: waited for the prepared view after 3 s"), double(prepared.nsecsElapsed()) / 1e6);
    }
    const Bench::Memory before = Bench::memoryOf(getpid());
    Bench::printFigure(QStringLiteral("memory RSS before the first open"), before.rssMb, QStringLiteral("MB"));
    Bench::printFigure(QStringLiteral("memory PSS before the first open"), before.pssMb, QStringLiteral("MB"));
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    {
        // The first open in its parts: the click handled by the program (the
        // frame and its view made, the figures read, the document handed to the
        // engine), then the engine's side as the page's own timing tells it.
        QElapsedTimer t;
        t.start();
        QTest::mouseClick(StatisticsButtonOf(*main), Qt::LeftButton);
        const double handled = double(t.nsecsElapsed()) / 1e6;
        bool painted = false;
        StatisticsFrame(*main)->view()->whenPainted([&painted] { painted = true; });
        GuiTest::waitFor([&painted] { return painted; }, 60000);
        Bench::printFigure(QStringLiteral("statistics: first open (1M answers, 50k questions)"), double(t.nsecsElapsed()) / 1e6);
        Bench::printFigure(QStringLiteral("statistics: first open, click handled by the program"), handled);
        HtmlView *first = StatisticsFrame(*main)->view();
        const auto pageMs = [first](const QString &expression) { return GuiTest::js(first, expression).toDouble(); };
        const QString nav = QStringLiteral("performance.getEntriesByType('navigation')[0]");
        Bench::printFigure(QStringLiteral("statistics: first open, page: document fetched"), pageMs(nav + QStringLiteral(".responseEnd")));
        Bench::printFigure(QStringLiteral("statistics: first open, page: chart library fetched"),
                           pageMs(QStringLiteral("(performance.getEntriesByType('resource').filter(function (e) {"
                                                 " return /chart/.test(e.name); })[0] || {}).responseEnd")));
        Bench::printFigure(QStringLiteral("statistics: first open, page: its script began"), pageMs(QStringLiteral("vellumStats.startedAt")));
        Bench::printFigure(QStringLiteral("statistics: first open, page: charts drawn in"), pageMs(QStringLiteral("vellumStats.timing.chartsMs")));
        Bench::printFigure(QStringLiteral("statistics: first open, page: parsed (domInteractive)"), pageMs(nav + QStringLiteral(".domInteractive")));
        Bench::printFigure(QStringLiteral("statistics: first open, page: loaded (loadEventEnd)"), pageMs(nav + QStringLiteral(".loadEventEnd")));
        Bench::printFigure(QStringLiteral("statistics: first open, page: first contentful paint"),
                           pageMs(QStringLiteral("(performance.getEntriesByName('first-contentful-paint')[0] || {}).startTime")));
    }
    if (options.firstOpenOnly) {
        std::printf("figures done\n");
        return;
    }
    // The exam-day forecast and reviews due are computed beside the page, once
    // it is painted; the figures below are taken after it, as it takes a core.
    HtmlView *view = StatisticsFrame(*main)->view();
    const bool filled = GuiTest::waitFor(
        [view] { return !GuiTest::js(view, QStringLiteral("!!document.getElementById('readiness-pending')")).toBool(); }, 600000);
    if (filled)
        Bench::printFigure(QStringLiteral("statistics: forecast filled in, from the first click"), double(sinceFirst.nsecsElapsed()) / 1e6);
    // What the page's script took of the last showing: the content replaced, the
    // charts drawn (with the layout they ask for); after a load, its first drawing.
    struct Times
    {
        std::vector<double> total, content, charts;
        void add(HtmlView *view, double ms)
        {
            total.push_back(ms);
            content.push_back(GuiTest::js(view, QStringLiteral("vellumStats.timing.contentMs")).toDouble());
            charts.push_back(GuiTest::js(view, QStringLiteral("vellumStats.timing.chartsMs")).toDouble());
        }
        void print(const QString &name) const
        {
            Bench::printFigure(name, Bench::median(total));
            Bench::printFigure(name + QStringLiteral(", content replaced in the page"), Bench::median(content));
            Bench::printFigure(name + QStringLiteral(", charts drawn in the page"), Bench::median(charts));
        }
    };
    // Both ways in turn, run after run, so that a change of load touches both alike.
    std::map<Way, Times> again;
    for (int run = 0; run < 7; ++run) {
        for (const Way way : {Way::Refill, Way::Reload}) {
            Bench::Modules::open(main, Bench::Modules::Chapters);
            PrepareWay(view, way);
            QToolButton *button = StatisticsButtonOf(*main);
            QElapsedTimer t;
            t.start();
            QTest::mouseClick(button, Qt::LeftButton);
            WaitNewContentPainted(view);
            again[way].add(view, double(t.nsecsElapsed()) / 1e6);
        }
    }
    for (const Way way : {Way::Refill, Way::Reload})
        again[way].print(QStringLiteral("statistics: shown again (1M answers, 50k questions), ") + WayName(way));
    for (const auto range : {Learner::Stats::Range::Year, Learner::Stats::Range::All, Learner::Stats::Range::Month}) {
        std::map<Way, Times> times;
        for (int run = 0; run < 5; ++run) {
            for (const Way way : {Way::Refill, Way::Reload}) {
                // Away and back, so that every run changes the page.
                MarkShown(view);
                StatisticsFrame(*main)->setRange(range == Learner::Stats::Range::Month ? Learner::Stats::Range::All
                                                                                       : Learner::Stats::Range::Month);
                WaitNewContentPainted(view);
                PrepareWay(view, way);
                QElapsedTimer r;
                r.start();
                StatisticsFrame(*main)->setRange(range);
                WaitNewContentPainted(view);
                times[way].add(view, double(r.nsecsElapsed()) / 1e6);
            }
        }
        const QString name = range == Learner::Stats::Range::Year  ? QStringLiteral("statistics: range one year")
                             : range == Learner::Stats::Range::All ? QStringLiteral("statistics: range all")
                                                                   : QStringLiteral("statistics: range 30 days");
        for (const Way way : {Way::Refill, Way::Reload})
            times[way].print(name + QStringLiteral(", ") + WayName(way));
    }
    if (options.reads)
        ReadFigures();
    std::printf("figures done\n");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Each figure leaves at once: a run can be ended as soon as its figures are out.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
    Bench::YesPrompter prompter;
    BigOptions options;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        options.unprepared = options.unprepared || arg == "--unprepared";
        options.reads = options.reads && arg != "--no-reads";
        options.examDate = options.examDate && arg != "--no-exam-date";
        options.firstOpenOnly = options.firstOpenOnly || arg == "--first-open-only";
        if (arg == "--page-script" && i + 1 < argc)
            options.pageScript = QString::fromLocal8Bit(argv[i + 1]);
    }
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--shots") && i + 1 < argc)
            Shots(QString::fromLocal8Bit(argv[++i]));
        else if (arg == QLatin1String("--big"))
            Big(i + 1 < argc && QByteArray(argv[i + 1]).toInt() > 0 ? QByteArray(argv[++i]).toInt() : 1000000,
                Bench::cacheArgument(argc, argv), options);
    }
    return 0;
}
