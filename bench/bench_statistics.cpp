// Figures and screenshots of 学习统计 (not a test):
//
//   QTWEBENGINE_DISABLE_SANDBOX=1 xvfb-run -a -s "-screen 0 1600x1000x24" build/bench/bench_statistics [--shots FOLDER] [--big [EVENTS]]
//
// --shots: on the demo bank, the page with nothing on record, then after a
//          generated month of practice (chapters every day, a paper a week),
//          in the light theme and in the dark one.
// --big:   a generated bank of 50 000 questions and a learner file of EVENTS
//          answers (1 000 000 unless given) over a year; the time from the click
//          on 学习统计 to its page painted, the first time and shown again.
#include "BenchSupport.h"
#include "BankGenerator.h"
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

// The questions of one set, with its module key and its item's caption.
struct Set
{
    qint64 sub = 0;
    qint64 item = 0;
    QString moduleKey;
    QString caption;
    QList<qint64> questions;
};

QList<Set> ReadSets(const QString &bankPath)
{
    TSQLiteDatabase bank(bankPath, AppSettings::databaseKey(), TSQLiteDatabase::OpenMode::ExistingOnly);
    TSQLiteTable t = bank.getTable(QStringLiteral(
        "select d.SubCategory, i.CategoryID, m.OrderIndex, i.DisplayText, q.MedicalID from CategoryDetail d "
        "join CategoryInfo i on i.CategoryID = d.CategoryID join CategoryInfo g on g.CategoryID = i.pid "
        "join CategoryInfo m on m.CategoryID = g.pid join MedicalInfo q on q.SubCategory = d.SubCategory "
        "where m.OrderIndex in ('3', '4') order by d.SubCategory, q.MedicalID"));
    QList<Set> sets;
    for (; !t.eof(); t.next()) {
        const qint64 sub = t.value(0).toLongLong();
        if (sets.isEmpty() || sets.last().sub != sub)
            sets << Set{sub, t.value(1).toLongLong(), t.value(2).toString(), t.value(3).toString(), {}};
        sets.last().questions << t.value(4).toLongLong();
    }
    return sets;
}

// Practice from `first` to `last`: chapter pages of up to 30 questions in
// evening sittings, `perDay` answers a day, and a paper every seventh day. A
// set's accuracy is drawn once and rises by a few points a month.
void WritePractice(const QString &learnerPath, const QList<Set> &sets, const QDate &first, const QDate &last, int perDay)
{
    QRandomGenerator random(7);
    QList<const Set *> chapters;
    std::map<qint64, QList<const Set *>> papers;
    QHash<qint64, double> skill;
    for (const Set &s : sets) {
        (s.moduleKey == QLatin1String("3") ? chapters : papers[s.item]) << &s;
        skill.insert(s.sub, 0.45 + 0.4 * random.generateDouble());
    }
    if (chapters.isEmpty())
        return;
    const QByteArray key = AppSettings::databaseKey();
    TSQLiteDatabase db(QStringLiteral(":memory:"), QByteArray());
    db.execSQL(QStringLiteral("ATTACH DATABASE ? AS learner KEY ?"), {learnerPath, QString::fromLatin1(key)});
    db.beginTransaction();
    qint64 serial = 0;
    auto mark = [&](const QString &module, const QList<const Set *> &page, const QDateTime &at, double rise) {
        Learner::MarkingRecord m;
        m.uid = QStringLiteral("bench-%1").arg(++serial);
        m.markedAt = at;
        m.module = module;
        m.item = page.first()->caption;
        for (const Set *s : page) {
            for (qint64 q : s->questions.mid(0, 30)) {
                const double roll = random.generateDouble();
                const auto outcome = roll < 0.04 ? Learner::Outcome::Unanswered
                                     : roll < 0.04 + std::min(0.97, skill.value(s->sub) + rise) * 0.96 ? Learner::Outcome::Right
                                                                                                          : Learner::Outcome::Wrong;
                m.events << Learner::AnswerEvent{q, s->sub, outcome, QStringLiteral("A")};
            }
        }
        Learner::RecordMarking(db, m);
        return m.events.size();
    };
    const qint64 days = first.daysTo(last) + 1;
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        const double rise = 0.1 * double(first.daysTo(day)) / double(std::max<qint64>(days, 30));
        QDateTime at(day, QTime(19, 0));
        // A day off now and then.
        if (random.bounded(7) == 0)
            continue;
        for (int done = 0; done < perDay;) {
            done += mark(QStringLiteral("SpecialPractice"), {chapters.at(random.bounded(int(chapters.size())))}, at, rise);
            at = at.addSecs(300 + random.bounded(600));
        }
        if (first.daysTo(day) % 7 == 6 && !papers.empty()) {
            auto paper = papers.begin();
            std::advance(paper, random.bounded(int(papers.size())));
            mark(QStringLiteral("SimulationExam"), paper->second, at.addSecs(3600), rise);
        }
    }
    db.commit();
}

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
            WritePractice(LearnerPath(), ReadSets(program.bankPath()), QDate(2026, 8, 17), QDate(2026, 9, 15), 60);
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

void Big(int events)
{
    // The generated bank takes the demo bank's place, with the key of the folder's settings.
    Bench::BenchFolder program;
    VellumBank::GeneratorOptions options;
    std::printf("Generating a bank of %d questions...\n", options.questions);
    std::fflush(stdout);
    QFile::remove(program.bankPath());
    VellumBank::generateBank(program.bankPath(), AppSettings::databaseKey(), options);
    PrepareLearner();
    const QDate today = Clock::today();
    std::printf("Generating a learner file of about %d answers over a year...\n", events);
    std::fflush(stdout);
    QElapsedTimer t;
    t.start();
    WritePractice(LearnerPath(), ReadSets(program.bankPath()), today.addDays(-364), today, std::max(1, events * 7 / 6 / 365));
    {
        TSQLiteDatabase learner(LearnerPath(), AppSettings::databaseKey(), TSQLiteDatabase::OpenMode::ExistingOnly);
        std::printf("  %lld answers on record, written in %.0f s; learner file %.0f MB\n",
                    learner.getTable(QStringLiteral("select count(*) from AnswerEvent")).value(0).toLongLong(),
                    double(t.elapsed()) / 1000.0, double(QFileInfo(LearnerPath()).size()) / 1e6);
    }
    ProgramSession session(ModuleFrames());
    TfrmMain *main = session.mainWindow();
    main->resize(1280, 900);
    main->show();
    Bench::Modules::open(main, Bench::Modules::Chapters);
    Bench::printFigure(QStringLiteral("statistics: first open (1M answers, 50k questions)"), OpenStatistics(main));
    std::vector<double> again;
    for (int run = 0; run < 7; ++run) {
        Bench::Modules::open(main, Bench::Modules::Chapters);
        again.push_back(OpenStatistics(main));
    }
    std::sort(again.begin(), again.end());
    Bench::printFigure(QStringLiteral("statistics: shown again (1M answers, 50k questions)"), again.at(again.size() / 2));
    for (const auto range : {Learner::Stats::Range::Year, Learner::Stats::Range::All}) {
        QElapsedTimer r;
        r.start();
        StatisticsFrame(*main)->setRange(range);
        GuiTest::waitPainted(StatisticsFrame(*main)->view());
        Bench::printFigure(range == Learner::Stats::Range::Year ? QStringLiteral("statistics: range one year")
                                                                 : QStringLiteral("statistics: range all"),
                           double(r.nsecsElapsed()) / 1e6);
    }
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
            Big(i + 1 < argc && QByteArray(argv[i + 1]).toInt() > 0 ? QByteArray(argv[++i]).toInt() : 1000000);
    }
    return 0;
}
