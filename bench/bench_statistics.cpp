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
// --cache DIR: keeps the generated bank and learner file there for later runs.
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
#include "core/bank/learner/StatisticsReads.h"
#include "shell/markup/StatisticsPage.h"
#include "modules/StatisticsFrm.h"
#include "shell/MainFrm.h"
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

// Milliseconds of `work`, the median of `runs` runs.
template <typename Work>
double MedianMs(int runs, Work work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return Bench::median(times);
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
        Bench::printFigure(QStringLiteral("read: day totals") + tail, MedianMs(5, [&] { DayTotals(*dmMain); }));
        // As the page reads it: a range holding every day on record from the kept totals.
        const auto days = DayTotals(*dmMain);
        const bool holdsAll = !from.isValid() || !days || days->isEmpty() || from <= days->first().day;
        Bench::printFigure(QStringLiteral("read: practice by item and type") + tail,
                           MedianMs(5, [&] { PracticeByItemAndType(*dmMain, holdsAll ? QDate() : from); }));
        Bench::printFigure(QStringLiteral("read: item recalls") + tail,
                           MedianMs(5, [&] { ItemRecalls(*dmMain, sources.chapterModuleKey, today); }));
        Bench::printFigure(QStringLiteral("read: this week's markings") + tail,
                           MedianMs(5, [&] { MarkingTimes(*dmMain, today.addDays(1 - today.dayOfWeek())); }));
        Bench::printFigure(QStringLiteral("read: section scores") + tail,
                           MedianMs(5, [&] { SectionScores(*dmMain, sources.examModule, from); }));
        Bench::printFigure(QStringLiteral("read: forecasts") + tail, MedianMs(5, [&] { ForecastPoints(*dmMain, from); }));
        std::optional<Learner::Stats::Figures> figures;
        Bench::printFigure(QStringLiteral("all figures computed") + tail,
                           MedianMs(5, [&] { figures = Learner::Stats::Compute(*dmMain, sources, r.range, today); }));
        if (figures) {
            QString html;
            Bench::printFigure(QStringLiteral("page assembled") + tail,
                               MedianMs(5, [&] { html = Markup::StatisticsDocument(*figures); }));
            Bench::printFigure(QStringLiteral("page size") + tail, double(html.toUtf8().size()) / 1024.0, QStringLiteral("KB"));
        }
    }
}

void Big(int events, const QString &cacheDir)
{
    // The generated bank takes the demo bank's place, with the key of the folder's settings.
    Bench::BenchFolder program;
    Bench::Generate::bigProgram(program, events, cacheDir);
    ProgramSession session(ModuleFrames());
    TfrmMain *main = session.mainWindow();
    main->resize(1280, 900);
    main->show();
    Bench::Modules::open(main, Bench::Modules::Chapters);
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    Bench::printFigure(QStringLiteral("statistics: first open (1M answers, 50k questions)"), OpenStatistics(main));
    // The exam-day forecast and reviews due are computed beside the page, once
    // it is painted; the figures below are taken after it, as it takes a core.
    HtmlView *view = StatisticsFrame(*main)->view();
    const bool filled = GuiTest::waitFor(
        [view] { return !GuiTest::js(view, QStringLiteral("!!document.getElementById('readiness-pending')")).toBool(); }, 600000);
    if (filled)
        Bench::printFigure(QStringLiteral("statistics: forecast filled in, from the first click"), double(sinceFirst.nsecsElapsed()) / 1e6);
    std::vector<double> again, content, charts;
    // What the page's script took of it: the content replaced, the charts drawn (with the layout they ask for).
    const auto pageTiming = [&content, &charts, view] {
        content.push_back(GuiTest::js(view, QStringLiteral("vellumStats.timing.contentMs")).toDouble());
        charts.push_back(GuiTest::js(view, QStringLiteral("vellumStats.timing.chartsMs")).toDouble());
    };
    for (int run = 0; run < 7; ++run) {
        Bench::Modules::open(main, Bench::Modules::Chapters);
        again.push_back(OpenStatistics(main));
        pageTiming();
    }
    Bench::printFigure(QStringLiteral("statistics: shown again (1M answers, 50k questions)"), Bench::median(again));
    Bench::printFigure(QStringLiteral("statistics: shown again, content replaced in the page"), Bench::median(content));
    Bench::printFigure(QStringLiteral("statistics: shown again, charts drawn in the page"), Bench::median(charts));
    for (const auto range : {Learner::Stats::Range::Year, Learner::Stats::Range::All, Learner::Stats::Range::Month}) {
        std::vector<double> times;
        content.clear();
        charts.clear();
        for (int run = 0; run < 5; ++run) {
            // Away and back, so that every run changes the page.
            StatisticsFrame(*main)->setRange(range == Learner::Stats::Range::Month ? Learner::Stats::Range::All
                                                                                   : Learner::Stats::Range::Month);
            GuiTest::waitPainted(StatisticsFrame(*main)->view());
            QElapsedTimer r;
            r.start();
            StatisticsFrame(*main)->setRange(range);
            GuiTest::waitPainted(StatisticsFrame(*main)->view());
            times.push_back(double(r.nsecsElapsed()) / 1e6);
            pageTiming();
        }
        const QString name = range == Learner::Stats::Range::Year  ? QStringLiteral("statistics: range one year")
                             : range == Learner::Stats::Range::All ? QStringLiteral("statistics: range all")
                                                                   : QStringLiteral("statistics: range 30 days");
        Bench::printFigure(name, Bench::median(times));
        Bench::printFigure(name + QStringLiteral(", content replaced in the page"), Bench::median(content));
        Bench::printFigure(name + QStringLiteral(", charts drawn in the page"), Bench::median(charts));
    }
    ReadFigures();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
    Bench::YesPrompter prompter;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--shots") && i + 1 < argc)
            Shots(QString::fromLocal8Bit(argv[++i]));
        else if (arg == QLatin1String("--big"))
            Big(i + 1 < argc && QByteArray(argv[i + 1]).toInt() > 0 ? QByteArray(argv[++i]).toInt() : 1000000,
                Bench::cacheArgument(argc, argv));
    }
    return 0;
}
