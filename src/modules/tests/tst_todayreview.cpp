#include "app/ModuleFrames.h"
#include "GuiTestSupport.h"
#include "TwoChaptersBank.h"
#include "core/Clock.h"
#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/gui/HtmlView.h"
#include "core/learner/AnswerEvents.h"
#include "core/srs/DayPlanService.h"
#include "modules/SpecialPracticeFrm.h"
#include "modules/StudyPlanFrm.h"
#include "shell/MainFrm.h"
#include "shell/widgets/GroupBar.h"

#include <QLabel>
#include <QtTest>

using GuiTest::js;
using GuiTest::ModuleSession;
using GuiTest::pageHas;
using GuiTest::TestProgram;
using GuiTest::waitFor;

namespace {

// The study plan (exam on 20 November) and chapter practice: chapter 311 holds
// two single-choice questions and a text answer, chapter 312 a multiple-choice one.
void fillBank(TestProgram &program)
{
    program.exec(QStringLiteral("insert into ParamConfig values (1,5,'今日复习测试','ITEM'),(2,12,'','images/LeftMenu/Item_'),"
                                "(3,10,'考试日期','2026/11/20'),(4,14,'','http://127.0.0.1:9/s?WSDL'),(5,15,'','http://127.0.0.1:9/s'),"
                                "(6,16,'','S'),(7,17,'','P')"));
    program.exec(QStringLiteral("insert into CategoryInfo values (1,0,'1','学习计划',''),(11,1,'1','学习计划','')"));
    program.exec(QStringLiteral("insert into studyplan values (1,'第1周','0','p','h','c','f','s')"));
    addTwoChapters(program);
}

QStringList captionsOf(const BarGroup *group)
{
    QStringList out;
    for (int i = 0; group && i < group->itemCount(); ++i)
        out << group->item(i)->Caption();
    return out;
}

} // namespace

class TodayReviewTest : public QObject
{
    Q_OBJECT

public:
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void cleanup()
    {
        m_module.reset();
        m_clock.reset();
    }
    void markingAPlanPage_countsDown_liftsTheForecast_showsTheHistory();

private:
    TfrmSpecialPractice *chapters() const { return SpecialPracticeFrame(*m_module->mainWindow()); }
    TfrmStudyPlan *studyPlan() const { return StudyPlanFrame(*m_module->mainWindow()); }
    // The study plan shown and its forecast made for the answers as they stand.
    QString shownForecast();

    std::unique_ptr<Clock::FixedTime> m_clock;
    std::unique_ptr<ModuleSession> m_module;
};

QString TodayReviewTest::shownForecast()
{
    GuiTest::openModule(m_module->mainWindow(), QStringLiteral("1"));
    auto *forecast = studyPlan()->findChild<QLabel *>(QStringLiteral("lblExamForecast"));
    auto *detail = studyPlan()->findChild<QLabel *>(QStringLiteral("lblForecastDetail"));
    if (!forecast || !detail)
        return QString();
    // Shown again, the plan asks for a new forecast: wait for the one it asked for.
    waitFor([&] { return !studyPlan()->dayPlan()->busy() && forecast->text().contains(u'%'); });
    return forecast->text() + u'\n' + detail->text();
}

void TodayReviewTest::markingAPlanPage_countsDown_liftsTheForecast_showsTheHistory()
{
    m_clock = std::make_unique<Clock::FixedTime>(QDateTime(QDate(2026, 10, 16), QTime(9, 0)));
    m_module = std::make_unique<ModuleSession>(fillBank);
    const QString before = shownForecast();
    QVERIFY2(before.startsWith(QStringLiteral("考试日预计得分 ")) && before.contains(QStringLiteral("已练习题库的 0%")),
             qPrintable(before));

    TfrmSpecialPractice *frame = static_cast<TfrmSpecialPractice *>(GuiTest::openModule(m_module->mainWindow(), QStringLiteral("3")));
    QVERIFY(frame && frame == chapters());
    BarGroup *today = frame->todayGroup();
    QVERIFY(today);
    // Above 答错复习, below the chapters.
    const QList<BarGroup *> groups = frame->groupBar()->groups();
    QVERIFY(groups.indexOf(today) > 0 && groups.indexOf(today) + 1 < groups.size());
    QCOMPARE(groups.at(groups.indexOf(today) + 1)->Caption(), TfrmSpecialPractice::ReviewGroupCaption);

    // Today's plan by type, with the questions left (the whole small bank is new).
    today->captionButton()->click();
    const QStringList planned{QStringLiteral("单项选择 (2)"), QStringLiteral("填空 (1)"), QStringLiteral("多项选择 (1)")};
    QVERIFY2(waitFor([&] { return captionsOf(today) == planned; }), qPrintable(captionsOf(today).join(u'|')));
    QCOMPARE(today->item(0)->data(Qt::AccessibleTextRole).toString(), today->item(0)->Caption());

    // The single-choice page: the same markup as every question page, a history button per question.
    BarItem *single = today->item(0);
    single->OnClick(single);
    QVERIFY2(waitFor([&] { return pageHas(frame->view(), QStringLiteral("Div_Question_1_100102")); }),
             qPrintable(GuiTest::pageText(frame->view(), QStringLiteral("document.body.innerText.substring(0, 600)"))));
    QVERIFY(pageHas(frame->view(), QStringLiteral("Question_Radio_1_100101_A")));
    QCOMPARE(js(frame->view(), QStringLiteral("document.querySelectorAll('button.historyButton').length")).toInt(), 2);
    QVERIFY(!pageHas(frame->view(), QStringLiteral("Div_Question_2_100201")));

    QVERIFY(GuiTest::clickElement(frame->view(), QStringLiteral("Question_Radio_1_100101_A"))); // right
    QVERIFY(GuiTest::clickElement(frame->view(), QStringLiteral("Question_Radio_1_100102_A"))); // wrong
    QVERIFY(!GuiTest::markAndReadScore(frame).isEmpty());
    // At once, from the kept memory state written with the marking.
    QCOMPARE(captionsOf(today), (QStringList{QStringLiteral("单项选择 (0)"), QStringLiteral("填空 (1)"), QStringLiteral("多项选择 (1)")}));
    QCOMPARE(today->item(0)->data(Qt::AccessibleTextRole).toString(), QStringLiteral("单项选择 (0)"));

    // A question's history and its predicted recall, in the message window.
    {
        GuiTest::MessageWindowWatcher watcher;
        js(frame->view(), QStringLiteral("document.querySelector('button.historyButton[data-qid=\"100102\"]').click()"));
        QVERIFY(waitFor([&] { return !watcher.seen.isEmpty(); }));
        const QString html = watcher.seen.last().html;
        QVERIFY2(html.contains(QStringLiteral("2026-10-16")) && html.contains(QStringLiteral("答错")),
                 qPrintable(QString::number(watcher.seen.size()) + watcher.seen.last().caption + html));
        QVERIFY2(html.contains(QStringLiteral("2026-11-20（考试日）")), qPrintable(html));
        // Named by its first words, not by the bank's id.
        QVERIFY2(html.contains(QStringLiteral("作答记录：<span class=\"historyQuestion\">Insulin is made in the ___.</span>")), qPrintable(html));
    }

    // The study plan's forecast follows: half the bank seen now.
    const QString after = shownForecast();
    QVERIFY2(after.contains(QStringLiteral("已练习题库的 50%")), qPrintable(after));
    QVERIFY2(after.section(u'\n', 0, 0) != before.section(u'\n', 0, 0), qPrintable(before + QStringLiteral(" / ") + after));
    QCOMPARE(studyPlan()->dayPlan()->last().questions, (QList<qint64>{100201, 100301}));

    // The rest answered elsewhere: the group says the day's plan is done.
    Learner::MarkingRecord rest = Learner::NewMarking(QStringLiteral("SpecialPractice"), QStringLiteral("两种题型"),
                                                      {{100201, 1002, Learner::Outcome::Right, QStringLiteral("heart")},
                                                       {100301, 1003, Learner::Outcome::Wrong, QStringLiteral("A")}});
    QVERIFY(dmMain->RunInTransaction([&rest](TSQLiteDatabase &db) { Learner::RecordMarking(db, rest); }));
    GuiTest::openModule(m_module->mainWindow(), QStringLiteral("3"));
    frame->OpenGroup(today);
    QVERIFY(waitFor([&] { return captionsOf(today) == QStringList{QStringLiteral("今日复习已完成")}; }));
}

QTEST_MAIN(TodayReviewTest)
#include "tst_todayreview.moc"
