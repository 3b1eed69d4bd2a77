#include "app/ModuleFrames.h"
#include "core/Clock.h"
#include "core/MainDm.h"
#include "core/gui/HtmlView.h"
#include "core/bank/learner/StatisticsReads.h"
#include "core/learner/AnswerEvents.h"
#include "modules/SpecialPracticeFrm.h"
#include "modules/StatisticsFrm.h"
#include "shell/MainFrm.h"
#include "shell/markup/StatisticsPage.h"
#include "shell/widgets/GroupBar.h"
#include "GuiTestSupport.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

#include <ctime>

using GuiTest::BankRows;
using GuiTest::js;
using GuiTest::ModuleSession;
using GuiTest::pageText;
using GuiTest::TestProgram;
using GuiTest::waitFor;
using GuiTest::waitPainted;
using Learner::Outcome;

namespace {

// Wednesday 11 March 2026, 20:00 in China (UTC+8, no daylight saving).
QDateTime Local(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), QTimeZone(QByteArrayLiteral("Asia/Shanghai")));
}

// Chapter practice (key 3): group 31 with 第一章 (sets 31101 single choice, four
// questions, and 31102 reading, two) and 第二章 (set 31201 single choice, three).
// The simulated exam (key 4): 试卷一 with a set of each type.
void fillBank(TestProgram &program, bool examDate)
{
    BankRows rows(program);
    rows.parameter(5, QStringLiteral("统计测试"), QStringLiteral("ITEM")).parameter(12, QString(), QStringLiteral("images/LeftMenu/Item_"));
    if (examDate)
        rows.parameter(10, QStringLiteral("考试日期"), QStringLiteral("2026/04/10"));
    rows.category(3, 0, QStringLiteral("3"), QStringLiteral("章节练习"))
        .category(31, 3, QStringLiteral("1"), QStringLiteral("基础练习"))
        .category(311, 31, QStringLiteral("1"), QStringLiteral("第一章"))
        .category(312, 31, QStringLiteral("2"), QStringLiteral("第二章"))
        .category(4, 0, QStringLiteral("4"), QStringLiteral("模拟考试"))
        .category(41, 4, QStringLiteral("1"), QStringLiteral("模拟试卷"))
        .category(411, 41, QStringLiteral("1"), QStringLiteral("试卷一"))
        .type(1, QStringLiteral("单项选择"), 1)
        .type(2, QStringLiteral("阅读理解"), 2)
        .set(311, 1, 31101)
        .set(311, 2, 31102, QStringLiteral("A passage about the heart."))
        .set(312, 1, 31201)
        .set(411, 1, 41101)
        .set(411, 2, 41102, QStringLiteral("A passage about the lungs."));
    const QList<QPair<qint64, int>> sets{{31101, 4}, {31102, 2}, {31201, 3}, {41101, 2}, {41102, 2}};
    for (const auto &[sub, count] : sets) {
        for (int n = 1; n <= count; ++n)
            rows.question({sub * 100 + n, sub, n, QStringLiteral("Question %1 of set %2?").arg(n).arg(sub),
                           {QStringLiteral("heart"), QStringLiteral("liver"), QStringLiteral("lung")}, QStringLiteral("A")});
    }
}

Learner::MarkingRecord Marking(const QString &module, const QString &item, const QDateTime &at,
                               const QList<std::tuple<qint64, qint64, Outcome>> &answers)
{
    Learner::MarkingRecord m;
    m.uid = QStringLiteral("%1-%2").arg(item, at.toString(Qt::ISODate));
    m.markedAt = at;
    m.module = module;
    m.item = item;
    for (const auto &[question, sub, outcome] : answers)
        m.events << Learner::AnswerEvent{question, sub, outcome, outcome == Outcome::Unanswered ? QString() : QStringLiteral("A")};
    return m;
}

// The answers on record of the fixture; the figures the tests expect are worked
// out by hand beside each case.
QList<Learner::MarkingRecord> Fixture()
{
    const QString chapters = QStringLiteral("SpecialPractice");
    const auto R = Outcome::Right;
    const auto W = Outcome::Wrong;
    const auto U = Outcome::Unanswered;
    return {
        // Today, a sitting of two pages ten minutes apart.
        Marking(chapters, QStringLiteral("第一章"), Local(3, 11, 19, 0),
                {{3110101, 31101, R}, {3110102, 31101, R}, {3110103, 31101, W}, {3110104, 31101, U},
                 {3110201, 31102, R}, {3110202, 31102, W}}),
        Marking(chapters, QStringLiteral("第二章"), Local(3, 11, 19, 10), {{3120101, 31201, W}, {3120102, 31201, W}, {3120103, 31201, R}}),
        // Yesterday, a paper: single choice 1 of 2, reading 2 of 2.
        Marking(QStringLiteral("SimulationExam"), QStringLiteral("试卷一"), Local(3, 10, 21, 0),
                {{4110101, 41101, R}, {4110102, 41101, W}, {4110201, 41102, R}, {4110202, 41102, R}}),
        // Last Sunday, and in January (outside the last 30 days).
        Marking(chapters, QStringLiteral("第一章"), Local(3, 8, 10, 0), {{3110101, 31101, W}, {3110102, 31101, W}}),
        Marking(chapters, QStringLiteral("第二章"), Local(1, 5, 12, 0), {{3120101, 31201, R}}),
    };
}

} // namespace

class StatisticsTest : public QObject
{
    Q_OBJECT

public:
    static void initMain()
    {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        qputenv("TZ", "Asia/Shanghai");
        tzset();
    }

private slots:
    void init() { m_now = std::make_unique<Clock::FixedTime>(Local(3, 11, 20, 0)); }
    void cleanup()
    {
        m_module.reset();
        m_now.reset();
    }

    void toolbarEntry_followsTheBanksEntries();
    void figures_ofTheFixture_areThoseWorkedOutByHand_data();
    void figures_ofTheFixture_areThoseWorkedOutByHand();
    void chartsAndTables_areDrawnAndNamed();
    void chapterLink_opensTheChapterForPractice();
    void typeLink_opensItsWeakestChapter();
    void passLine_isKeptInTheLearnerFileAndShown();
    void emptyRecord_saysWhatToDo();
    void newMarking_isCountedWhenThePageIsShownAgain();
    void export_writesTheWholePageAsPngAndPdf();
    void readiness_forecastsTheExamDayAndCountsTheReviewsDue();
    void firstOpening_refillsTheViewPreparedAtIdle();
    void firstOpening_whileThePreparedDocumentLoads_waitsForIt();

private:
    void start(bool withAnswers, bool examDate = true);
    TfrmMain *main() const { return m_module->mainWindow(); }
    TfrmStatistics *openStatistics();
    QString text(const QString &id) const { return pageText(m_stats->view(), QStringLiteral("document.getElementById('%1').textContent").arg(id)); }
    // The cells of a table's body rows, a row a line, cells joined by "|".
    QString table(const QString &id) const
    {
        return pageText(m_stats->view(),
                        QStringLiteral("Array.from(document.querySelectorAll('#%1 tbody tr')).map(function (r) {"
                                       " return Array.from(r.cells).map(function (c) { return c.textContent; }).join('|'); }).join('\\n')")
                            .arg(id));
    }
    bool reload(Learner::Stats::Range range);

    std::unique_ptr<Clock::FixedTime> m_now;
    std::unique_ptr<ModuleSession> m_module;
    TfrmStatistics *m_stats = nullptr;
};

void StatisticsTest::start(bool withAnswers, bool examDate)
{
    m_module = std::make_unique<ModuleSession>([examDate](TestProgram &program) { fillBank(program, examDate); });
    if (withAnswers) {
        for (const Learner::MarkingRecord &m : Fixture())
            QVERIFY(dmMain->RunInTransaction([&](TSQLiteDatabase &db) { Learner::RecordMarking(db, m); }));
        // Forecasts kept on earlier days (January's is outside the last 30 days).
        const QDate exam(2026, 4, 10);
        for (const Bank::Statistics::ForecastPoint &p : {Bank::Statistics::ForecastPoint{QDate(2026, 1, 5), exam, 0.2, 0.05},
                                                         Bank::Statistics::ForecastPoint{QDate(2026, 3, 9), exam, 0.414, 0.2},
                                                         Bank::Statistics::ForecastPoint{QDate(2026, 3, 10), exam, 0.436, 0.226}})
            QVERIFY(Bank::Statistics::KeepForecast(*dmMain, p));
    }
}

TfrmStatistics *StatisticsTest::openStatistics()
{
    QToolButton *button = StatisticsButtonOf(*main());
    if (!button)
        return nullptr;
    QTest::mouseClick(button, Qt::LeftButton);
    m_stats = StatisticsFrame(*main());
    if (m_stats && !waitPainted(m_stats->view()))
        return nullptr;
    // The charts are drawn by the page's script once the library has loaded.
    if (m_stats)
        waitFor([this] { return js(m_stats->view(), QStringLiteral("typeof vellumStats === 'object'")).toBool(); });
    return m_stats;
}

bool StatisticsTest::reload(Learner::Stats::Range range)
{
    m_stats->setRange(range);
    return waitPainted(m_stats->view());
}

void StatisticsTest::toolbarEntry_followsTheBanksEntries()
{
    start(false);
    QToolButton *button = StatisticsButtonOf(*main());
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("学习统计"));
    QVERIFY(button->isVisible());
    QVERIFY(button->focusPolicy() & Qt::TabFocus);
    // After the last button the bank's rows make (chapter practice, then the exam).
    int lastBankButton = -1;
    for (int i = 0; i < 10; ++i) {
        if (main()->isMenuButtonShown(i))
            lastBankButton = std::max(lastBankButton, main()->menuButton(i)->geometry().right());
    }
    QVERIFY(lastBankButton > 0);
    QVERIFY2(button->geometry().left() > lastBankButton, "the program's entry stands after the bank's");
    QVERIFY(openStatistics());
    QVERIFY(button->isChecked());
    QCOMPARE(main()->CurrMenuButton, nullptr);
    // Back to a module: the entry is no longer the chosen one.
    QVERIFY(GuiTest::openModule(main(), QStringLiteral("3")));
    QVERIFY(!button->isChecked());
}

void StatisticsTest::figures_ofTheFixture_areThoseWorkedOutByHand_data()
{
    QTest::addColumn<int>("range");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("expected");
    const int month = int(Learner::Stats::Range::Month);
    const int all = int(Learner::Stats::Range::All);
    // Today: 第一章 3 right, 2 wrong, 1 unanswered; 第二章 1 right, 2 wrong.
    QTest::newRow("today answered") << month << "today-answered" << "8";
    QTest::newRow("today accuracy") << month << "today-accuracy" << "50%";
    // First page of the sitting: 6 questions, a minute each; the second 10 minutes later.
    QTest::newRow("today time") << month << "today-time" << "16 分钟";
    // This week (from Monday 9 March): today's 8 and yesterday's paper, 3 of 4 right.
    QTest::newRow("week answered") << month << "week-answered" << "12";
    QTest::newRow("week accuracy") << month << "week-accuracy" << "58%";  // 7 / 12
    QTest::newRow("week time") << month << "week-time" << "20 分钟";     // 16 + 4 questions of the paper
    QTest::newRow("streak") << month << "streak" << "2 天";              // today and yesterday; Monday nothing
    // Types over 30 days: single choice 2+1+1+0 of 3+3+2+2; reading 1+2 of 2+2.
    QTest::newRow("by type, 30 days") << month << "by-type-table" << "单项选择|10|4|40%\n阅读理解|4|3|75%";
    // Chapters over 30 days, lowest first: 第二章 1 of 3; 第一章 3 of 5 and 0 of 2.
    QTest::newRow("by chapter, 30 days") << month << "by-chapter-table" << "第二章|3|1|33%\n第一章|7|3|43%";
    // With January's right answer 第二章 has 2 of 4 and comes second.
    QTest::newRow("by chapter, all") << all << "by-chapter-table" << "第一章|7|3|43%\n第二章|4|2|50%";
    // Gains: 第一章 6 questions with recalls 1/2, 1/2, 1/6, 0, 2/3, 1/6 (sum 2) gains 6 − 2 = 4;
    // 第二章 3 questions with recalls 1/4 (right in January, wrong today), 1/6, 2/3 gains 1.9.
    QTest::newRow("gains") << month << "gains-table" << "第一章|6|33%|4.0\n第二章|3|36%|1.9";
    QTest::newRow("papers") << month << "papers-table" << "2026-03-10 21:00|试卷一|75%|50%|100%";
    QTest::newRow("days left") << month << "days-left" << "30";
    // The forecasts kept on earlier days, newest first (a point for today may be computed meanwhile).
    QTest::newRow("forecasts, 30 days") << month << "forecast-table:2026-03" << "2026-03-10|44%|23%\n2026-03-09|41%|20%";
    QTest::newRow("forecasts, all") << all << "forecast-table:2026-0" << "2026-03-10|44%|23%\n2026-03-09|41%|20%\n2026-01-05|20%|5%";
}

void StatisticsTest::figures_ofTheFixture_areThoseWorkedOutByHand()
{
    QFETCH(int, range);
    QFETCH(QString, element);
    QFETCH(QString, expected);
    start(true);
    QVERIFY(openStatistics());
    if (range != int(Learner::Stats::Range::Month))
        QVERIFY(reload(static_cast<Learner::Stats::Range>(range)));
    // "table:prefix": the table's rows whose first cell starts with the prefix, other than today's.
    const QString id = element.section(u':', 0, 0);
    const QString prefix = element.section(u':', 1);
    if (!prefix.isEmpty()) {
        QStringList rows = table(id).split(u'\n');
        rows.removeIf([&](const QString &row) { return !row.startsWith(prefix) || row.startsWith(QLatin1String("2026-03-11")); });
        QCOMPARE(rows.join(u'\n'), expected);
        return;
    }
    const bool isTable = element.endsWith(QLatin1String("-table"));
    QCOMPARE(isTable ? table(element) : text(element), expected);
}

void StatisticsTest::chartsAndTables_areDrawnAndNamed()
{
    start(true);
    QVERIFY(openStatistics());
    HtmlView *view = m_stats->view();
    // Each chart was drawn by the library and is described by its table.
    for (const QString &id : {QStringLiteral("daily"), QStringLiteral("by-type"), QStringLiteral("by-chapter"), QStringLiteral("papers"),
                              QStringLiteral("forecast")}) {
        QVERIFY2(js(view, QStringLiteral("!!vellumStats.charts['%1']").arg(id)).toBool(), qPrintable(id));
        QCOMPARE(js(view, QStringLiteral("document.getElementById('%1-chart').getAttribute('aria-describedby')").arg(id)).toString(),
                 id + QStringLiteral("-table"));
        QVERIFY(js(view, QStringLiteral("!!document.getElementById('%1-table')").arg(id)).toBool());
    }
    // The calendar: twelve weeks of seven days; today 8, yesterday 4, Sunday 2, shaded by share of the busiest.
    QCOMPARE(js(view, QStringLiteral("document.querySelectorAll('#calendar tr').length")).toInt(), 7);
    QCOMPARE(js(view, QStringLiteral("document.querySelectorAll('#calendar tr')[0].cells.length")).toInt(), 13);
    QCOMPARE(pageText(view, QStringLiteral("document.querySelector('#calendar td[data-day=\"2026-03-11\"]').className")), QStringLiteral("level4"));
    QCOMPARE(pageText(view, QStringLiteral("document.querySelector('#calendar td[data-day=\"2026-03-10\"]').className")), QStringLiteral("level2"));
    QCOMPARE(pageText(view, QStringLiteral("document.querySelector('#calendar td[data-day=\"2026-03-08\"]').getAttribute('aria-label')")),
             QStringLiteral("3月8日：2 题"));
    QCOMPARE(pageText(view, QStringLiteral("document.querySelector('#calendar td[data-day=\"2026-03-09\"]').className")), QStringLiteral("level0"));
    // The daily chart holds every day of the range, 30 of them.
    QCOMPARE(js(view, QStringLiteral("vellumStats.charts.daily.data.labels.length")).toInt(), 30);
    // Another range refills the same document: every chart is drawn anew on the
    // page's own canvas (none left on a replaced one) with the range's days.
    js(view, QStringLiteral("window.vellumSameDocument = true; 0"));
    QVERIFY(reload(Learner::Stats::Range::Year));
    QVERIFY(js(view, QStringLiteral("window.vellumSameDocument === true")).toBool());
    QCOMPARE(js(view, QStringLiteral("vellumStats.charts.daily.data.labels.length")).toInt(), 365);
    QCOMPARE(js(view, QStringLiteral("Object.keys(vellumStats.charts).filter(function (id) {"
                                     " return vellumStats.charts[id].canvas !== document.getElementById(id + '-chart'); }).length"))
                 .toInt(),
             0);
    QCOMPARE(pageText(view, QStringLiteral("document.querySelector('h1 .range').textContent")), QStringLiteral("（近一年）"));
    // Colours come from the page's variables, which the dark set replaces.
    const QString light = pageText(view, QStringLiteral("getComputedStyle(document.body).backgroundColor"));
    js(view, QStringLiteral("document.documentElement.setAttribute('data-theme', 'dark'); 0"));
    const QString dark = pageText(view, QStringLiteral("getComputedStyle(document.body).backgroundColor"));
    QCOMPARE(light, QStringLiteral("rgb(255, 255, 255)"));
    QCOMPARE(dark, QStringLiteral("rgb(28, 33, 40)"));
    const QStringList misnamed = GuiTest::misnamedControls(m_stats);
    QVERIFY2(misnamed.isEmpty(), qPrintable(misnamed.join(u',')));
}

void StatisticsTest::chapterLink_opensTheChapterForPractice()
{
    start(true);
    QVERIFY(openStatistics());
    QVERIFY(js(m_stats->view(), QStringLiteral("document.querySelector('#by-chapter-table a.open[data-item=\"312\"]').click(); 1")).toBool());
    QVERIFY(waitFor([this] {
        TfrmSpecialPractice *frame = SpecialPracticeFrame(*main());
        return frame && frame->isVisible() && frame->CurrentItem && frame->CurrentItem->Tag == 312;
    }));
    QVERIFY(!StatisticsButtonOf(*main())->isChecked());
}

void StatisticsTest::typeLink_opensItsWeakestChapter()
{
    start(true);
    QVERIFY(openStatistics());
    // Single choice over 30 days: 第一章 2 right of 5 (40 %), 第二章 1 of 3 (33 %): the weakest is 第二章.
    QCOMPARE(js(m_stats->view(), QStringLiteral("document.querySelector('#by-type-table a.open').getAttribute('data-item')")).toString(),
             QStringLiteral("312"));
    // Reading is practised in 第一章 only.
    QCOMPARE(js(m_stats->view(), QStringLiteral("document.querySelectorAll('#by-type-table a.open')[1].getAttribute('data-item')")).toString(),
             QStringLiteral("311"));
    QVERIFY(js(m_stats->view(), QStringLiteral("document.querySelectorAll('#by-type-table a.open')[1].click(); 1")).toBool());
    QVERIFY(waitFor([this] {
        TfrmSpecialPractice *frame = SpecialPracticeFrame(*main());
        return frame && frame->isVisible() && frame->CurrentItem && frame->CurrentItem->Tag == 311;
    }));
}

void StatisticsTest::passLine_isKeptInTheLearnerFileAndShown()
{
    start(true);
    QVERIFY(openStatistics());
    QVERIFY(!js(m_stats->view(), QStringLiteral("!!document.getElementById('pass-line')")).toBool());
    auto *spin = m_stats->findChild<QSpinBox *>(QStringLiteral("spnPassLine"));
    QVERIFY(spin);
    spin->setValue(60);
    QMetaObject::invokeMethod(spin, "editingFinished");
    QVERIFY(waitPainted(m_stats->view()));
    QVERIFY(waitFor([this] { return js(m_stats->view(), QStringLiteral("!!document.getElementById('pass-line')")).toBool(); }));
    QCOMPARE(text(QStringLiteral("pass-line")), QStringLiteral("及格线：60%"));
    QVERIFY(waitFor([this] { return js(m_stats->view(), QStringLiteral("typeof vellumStats === 'object' && !!vellumStats.charts.papers")).toBool(); }));
    QCOMPARE(js(m_stats->view(), QStringLiteral("vellumStats.charts.papers.data.datasets.slice(-1)[0].label")).toString(), QStringLiteral("及格线"));
    // Kept after a restart, in the learner file.
    m_module->restart();
    QVERIFY(openStatistics());
    QCOMPARE(m_stats->findChild<QSpinBox *>(QStringLiteral("spnPassLine"))->value(), 60);
}

void StatisticsTest::emptyRecord_saysWhatToDo()
{
    start(false, false);
    QVERIFY(openStatistics());
    QCOMPARE(text(QStringLiteral("stats-empty")), Markup::EmptyText);
    QCOMPARE(text(QStringLiteral("stats-empty")), QStringLiteral("还没有练习记录：去章节练习做几道题吧"));
    QVERIFY(!js(m_stats->view(), QStringLiteral("!!document.getElementById('today')")).toBool());
    QVERIFY(js(m_stats->view(), QStringLiteral("!!document.getElementById('days-left-none')")).toBool());
}

void StatisticsTest::newMarking_isCountedWhenThePageIsShownAgain()
{
    start(true);
    QVERIFY(openStatistics());
    QCOMPARE(text(QStringLiteral("today-answered")), QStringLiteral("8"));
    QVERIFY(GuiTest::openModule(main(), QStringLiteral("3")));
    const auto later = Marking(QStringLiteral("SpecialPractice"), QStringLiteral("第二章"), Local(3, 11, 19, 30),
                               {{3120101, 31201, Outcome::Right}, {3120102, 31201, Outcome::Right}});
    QVERIFY(dmMain->RunInTransaction([&](TSQLiteDatabase &db) { Learner::RecordMarking(db, later); }));
    // The same marking again (an import twice) adds nothing.
    QVERIFY(dmMain->RunInTransaction([&](TSQLiteDatabase &db) { Learner::RecordMarking(db, later); }));
    QVERIFY(openStatistics());
    QCOMPARE(text(QStringLiteral("today-answered")), QStringLiteral("10"));
    QCOMPARE(text(QStringLiteral("today-accuracy")), QStringLiteral("60%"));
}

void StatisticsTest::export_writesTheWholePageAsPngAndPdf()
{
    start(true);
    QVERIFY(openStatistics());
    // The forecast, computed once the page is painted, lengthens the page: the
    // page's height is compared once it is in.
    QVERIFY(waitFor([this] { return js(m_stats->view(), QStringLiteral("!!document.getElementById('due-table')")).toBool(); }, 60000));
    QVERIFY(waitPainted(m_stats->view()));
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("统计.png"));
    const QString pdf = dir.filePath(QStringLiteral("统计.pdf"));
    QVERIFY(m_stats->ExportPng(png));
    QVERIFY(m_stats->ExportPdf(pdf));
    const QImage image(png);
    QVERIFY(!image.isNull());
    // The whole page, not one screen of it.
    const int pageHeight = js(m_stats->view(), QStringLiteral("document.documentElement.scrollHeight")).toInt();
    QVERIFY2(pageHeight > m_stats->view()->height(), "the fixture's page is longer than the view");
    QCOMPARE(image.height(), qRound(pageHeight * m_stats->view()->devicePixelRatioF()));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(5), QByteArray("%PDF-"));
}

void StatisticsTest::readiness_forecastsTheExamDayAndCountsTheReviewsDue()
{
    start(true);
    QVERIFY(openStatistics());
    // Computed on a thread of its own; the page says so meanwhile, then is shown again.
    QVERIFY(waitFor([this] { return js(m_stats->view(), QStringLiteral("!!document.getElementById('due-table')")).toBool(); }, 60000));
    QVERIFY(waitPainted(m_stats->view()));
    QVERIFY(!js(m_stats->view(), QStringLiteral("!!document.getElementById('readiness-pending')")).toBool());
    // Every chapter question answered right or wrong falls due once in the next
    // 30 days (a few answers give short intervals): 5 of 第一章 and 3 of 第二章;
    // 3110104 was only left unanswered and the paper's questions are not chapter questions.
    const QStringList due = table(QStringLiteral("due-table")).split(u'\n');
    QCOMPARE(due.size(), 30);
    QVERIFY(due.first().startsWith(QLatin1String("2026-03-11|")));
    int sum = 0;
    for (const QString &row : due)
        sum += row.section(u'|', 1).toInt();
    QCOMPARE(sum, 8);
    // Today's forecast is kept in the learner file and heads the table; 8 of the 9 chapter questions were seen.
    const QString today = table(QStringLiteral("forecast-table")).section(u'\n', 0, 0);
    QVERIFY2(today.startsWith(QLatin1String("2026-03-11|")) && today.endsWith(QLatin1String("|89%")), qPrintable(today));
    const auto kept = Bank::Statistics::ForecastPoints(*dmMain, QDate(2026, 3, 11));
    QVERIFY(kept && kept->size() == 1);
    QCOMPARE(kept->first().examDay, QDate(2026, 4, 10));
    QVERIFY(kept->first().score > 0 && kept->first().score < 1);
    QVERIFY(text(QStringLiteral("forecast-latest")).contains(QStringLiteral("%1%").arg(qRound(100 * kept->first().score))));
}


void StatisticsTest::firstOpening_refillsTheViewPreparedAtIdle()
{
    start(true);
    // Once the program is idle after its first page: the document with its
    // style and chart library, unseen, without figures.
    HtmlView *prepared = nullptr;
    QVERIFY(waitFor([&] {
        prepared = main()->findChild<HtmlView *>(QStringLiteral("wbStatisticsPrepared"));
        return prepared && prepared->readyState() == HtmlView::Complete;
    }, 60000));
    QVERIFY(!prepared->isVisible());
    QVERIFY(js(prepared, QStringLiteral("typeof Chart === 'function' && typeof vellumStats.fill === 'function'"
                                        " && document.getElementById('stats-page').children.length === 0"))
                .toBool());
    js(prepared, QStringLiteral("window.vellumPrepared = true; 0"));
    // The first opening takes that view and fills the same document with the figures.
    QVERIFY(openStatistics());
    QCOMPARE(m_stats->view(), prepared);
    QVERIFY(prepared->isVisible());
    QVERIFY(js(prepared, QStringLiteral("window.vellumPrepared === true")).toBool());
    QCOMPARE(text(QStringLiteral("today-answered")), QStringLiteral("8"));
    QCOMPARE(table(QStringLiteral("by-type-table")), QStringLiteral("单项选择|10|4|40%\n阅读理解|4|3|75%"));
    QVERIFY(waitFor([prepared] { return js(prepared, QStringLiteral("!!vellumStats.charts.daily && !!vellumStats.charts['by-chapter']")).toBool(); }));
}

void StatisticsTest::firstOpening_whileThePreparedDocumentLoads_waitsForIt()
{
    start(true);
    QWidget *page = main()->findChild<QWidget *>(QStringLiteral("btnStatisticsPage"));
    QVERIFY(page);
    // A view prepared at idle already is let go: a new one starts loading now.
    delete main()->findChild<HtmlView *>(QStringLiteral("wbStatisticsPrepared"));
    TfrmStatistics::PrepareView(page);
    HtmlView *prepared = main()->findChild<HtmlView *>(QStringLiteral("wbStatisticsPrepared"));
    QVERIFY(prepared);
    QVERIFY(prepared->readyState() != HtmlView::Complete);
    // Clicked before the engine had a turn: the frame takes the loading view.
    QTest::mouseClick(StatisticsButtonOf(*main()), Qt::LeftButton);
    m_stats = StatisticsFrame(*main());
    QVERIFY(m_stats);
    QCOMPARE(m_stats->view(), prepared);
    // The figures went into the prepared document once it was there: its data
    // block is still the empty one it was loaded with.
    QVERIFY(waitFor([this] { return text(QStringLiteral("today-answered")) == QLatin1String("8"); }, 60000));
    QCOMPARE(pageText(prepared, QStringLiteral("document.getElementById('stats-data').textContent")), QStringLiteral("{}"));
    QCOMPARE(table(QStringLiteral("by-chapter-table")), QStringLiteral("第二章|3|1|33%\n第一章|7|3|43%"));
    QVERIFY(waitPainted(prepared));
}

QTEST_MAIN(StatisticsTest)
#include "tst_statistics.moc"
