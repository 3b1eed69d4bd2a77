/*
 * A Qt Test suite that starts the study plan module on a seeded bank through ModuleSession, then
 * checks it through widgets, the bank and script run in the HtmlView page. The tests cover the
 * plan list and its details page, the days-left count from the stored exam date, the exam date
 * dialog, Finish and Redo writes, and the exam-day forecast. Every test shares m_module and
 * m_clock, and cleanup resets both after each test. A test that checks a day count creates the
 * fixed clock before start(), so the count shown at startup already uses that clock. Modal dialogs
 * are answered by a polling timer that must be armed before the click that opens them.
 */
#include "app/ModuleFrames.h"
#include "core/Clock.h"
#include "core/ExamDate.h"
#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/bank/PlanReads.h"
#include "core/learner/AnswerEvents.h"
#include "core/srs/DayPlanService.h"
#include "core/gui/HtmlBridge.h"
#include "core/gui/HtmlView.h"
#include "GuiTestSupport.h"
#include "modules/SetExamTimeFrm.h"
#include "modules/StudyPlanFrm.h"
#include "shell/MainFrm.h"
#include "shell/widgets/GroupBar.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using GuiTest::js;
using GuiTest::ModuleSession;
using GuiTest::TestProgram;
using GuiTest::waitFor;

namespace {

// The mark shown after the caption of a finished entry. Expected captions append it to the stored
// title.
const QString Done = QStringLiteral("(完成)");

// The study plan as the first module, three entries; every update of an entry is
// counted in plan_updates by a trigger of the bank itself.
void fillPlanBank(TestProgram &program, const QVariant &examDate)
{
    // These rows are seeded on every run. The exam date row (key 10) is added only when examDate
    // is valid, so a null QVariant models a bank that has no date at all.
    program.exec(QStringLiteral("insert into ParamConfig values (1,5,'计划测试','ITEM'),(2,12,'','images/LeftMenu/Item_'),"
                              "(4,14,'','http://127.0.0.1:9/s?WSDL'),(5,15,'','http://127.0.0.1:9/s'),(6,16,'','S'),(7,17,'','P')"));
    if (examDate.isValid())
        program.exec(QStringLiteral("insert into ParamConfig values (3,10,'考试日期',?)"), {examDate});
    program.exec(QStringLiteral("insert into CategoryInfo values (1,0,'1','学习计划',''),(11,1,'1','学习计划','')"));
    const QString entry = QStringLiteral("insert into studyplan values (?,?,?,?,?,?,?,?)");
    // Columns after the ID are title, IsEnd, then the texts for purposecontent, hardcontent,
    // contentcontent, focuscontent and suggestcontent. Entry 1 carries a line break and markup to
    // test plain-text display.
    program.exec(entry, {1, QStringLiteral("第1周 熟悉考试"), 0, QStringLiteral("了解题型。\n第二行"),
                         QStringLiteral("<b>不是粗体</b>"), QStringLiteral("阅读考试指南"), QStringLiteral("题型"),
                         QStringLiteral("每天四十分钟")});
    program.exec(entry, {2, QStringLiteral("第2周 词汇"), 0, QStringLiteral("掌握词根"), QStringLiteral("词缀易混"),
                         QStringLiteral("课程讲解第一课"), QStringLiteral("拆分方法"), QStringLiteral("每学一个词根写三个词")});
    // Entry 3 is already done, and its stored title already contains the Done text. The Redo test
    // uses it to check that only the appended mark is removed.
    program.exec(entry, {3, QStringLiteral("第3周 复习(完成)"), 1, QStringLiteral("p3"), QStringLiteral("h3"),
                         QStringLiteral("c3"), QStringLiteral("f3"), QStringLiteral("s3")});
    // The trigger adds one row per updated studyplan row, so tests can count writes. For example,
    // a second Finish on a finished entry must add nothing.
    program.exec(QStringLiteral("create table plan_updates (StudyPlanID INTEGER)"));
    program.exec(QStringLiteral(
        "create trigger count_plan_updates after update on studyplan begin insert into plan_updates values (new.StudyPlanID); end"));
}

// Presses a button of the exam dialog once it is shown, after letting the
// check look at it.
void answerExamDialog(const QString &button, const std::function<void(TfrmSetExamTime *)> &check)
{
    // Clicking bbtnSetExamTime blocks in the dialog's modal loop, so the answer comes from this
    // timer, which fires inside that loop. The timer has no parent, and it stops and deletes
    // itself on its first hit, so the check runs only once.
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, button, check] {
        // Ticks before the dialog is up (no modal widget, another modal widget, or not yet
        // visible) are skipped, and polling continues.
        auto *dialog = qobject_cast<TfrmSetExamTime *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        check(dialog);
        dialog->findChild<QPushButton *>(button)->click();
    });
    timer->start();
}

} // namespace

// Each slot starts a fresh module. Helpers look up the frame and its widgets through the live main
// window on every call.
class StudyPlanTest : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls initMain before it creates the application object, and this attribute only
    // takes effect when set before that point.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    // Runs after every test function and every data row. It destroys the module before the clock
    // it may read.
    void cleanup();

    void start_showsTheFilledPlan();
    void daysLeft_followsTheStoredDate_data();
    void daysLeft_followsTheStoredDate();
    void examDialog_cancelStoresTheUnchangedDate_okStoresTheChosenOne();
    void finishAndRedo_oneUpdateEach_markSurvivesARestart();
    void examDialog_restoredWhileOpen_keepsTheDateBeingEdited();
    void examDialog_onABankWithoutTheDate_storesItForTheNextRun();
    void selectingBeforeThePageLoaded_writesOnlyThatEntryOnceLoaded();
    void examDayForecast_followsTheAnswersOnRecord();

private:
    void start(const QVariant &examDate);
    void waitForDetails(const QString &purpose);
    // Looked up on each call instead of cached, so it stays valid after m_module->restart() builds
    // a new main window.
    TfrmStudyPlan *frame() const { return StudyPlanFrame(*m_module->mainWindow()); }
    HtmlView *view() const { return frame()->view(); }
    // The plan is the first group of the group bar. entry() casts its list items to BarItem by
    // row.
    BarGroup *plan() const { return frame()->groupBar()->groups().at(0); }
    BarItem *entry(int row) const { return static_cast<BarItem *>(plan()->itemList()->item(row)); }
    QString text(const QString &elementId) const;
    template <typename W> W *child(const QString &name) const { return frame()->findChild<W *>(name); }
    static qint64 scalar(const QString &sql);

    std::unique_ptr<ModuleSession> m_module;
    std::unique_ptr<Clock::FixedTime> m_clock;
};

void StudyPlanTest::start(const QVariant &examDate)
{
    m_module = std::make_unique<ModuleSession>([&examDate](TestProgram &program) { fillPlanBank(program, examDate); });
    QVERIFY(frame());
}

void StudyPlanTest::cleanup()
{
    m_module.reset();
    m_clock.reset();
}

QString StudyPlanTest::text(const QString &elementId) const
{
    // Reads innerText, so stored markup comes back as literal characters and line breaks come back
    // as \n. A missing element gives null instead of a script error.
    return js(view(), QStringLiteral("(function(){var e=document.getElementById('%1'); return e ? e.innerText : null;})()")
                          .arg(elementId))
        .toString();
}

void StudyPlanTest::waitForDetails(const QString &purpose)
{
    // Waits until the page has loaded and the purpose field shows the expected entry, so the next
    // checks do not read a half-filled page. On timeout, the message shows what the field held.
    QVERIFY2(waitFor([&] { return view()->readyState() == HtmlView::Complete && text(QStringLiteral("purposecontent")) == purpose; }),
             qPrintable(text(QStringLiteral("purposecontent"))));
}

qint64 StudyPlanTest::scalar(const QString &sql)
{
    const auto rows = dmMain->OpenSQL(sql);
    // The query must alias its value as n. The result is -1 when the query fails or returns no
    // row, which no count or IsEnd value can equal.
    return rows && !rows->eof() ? GetFieldInt(*rows, QStringLiteral("n")) : -1;
}

void StudyPlanTest::start_showsTheFilledPlan()
{
    // The clock reads 7 Oct and the exam is 17 Oct, so the label must read 10.
    m_clock = std::make_unique<Clock::FixedTime>(QDateTime(QDate(2026, 10, 7), QTime(9, 0)));
    start(QStringLiteral("2026/10/17"));
    QVERIFY(frame()->isVisible());
    waitForDetails(QStringLiteral("了解题型。\n第二行"));

    QCOMPARE(plan()->itemCount(), 3);
    QCOMPARE(entry(0)->Caption(), QStringLiteral("第1周 熟悉考试"));
    // Entry 3's title already ends in the mark, and the program appends it again because IsEnd is
    // 1.
    QCOMPARE(entry(2)->Caption(), QStringLiteral("第3周 复习(完成)") + Done);
    // Hint holds the IsEnd flag as text.
    QCOMPARE(entry(0)->Hint, QStringLiteral("0"));
    QCOMPARE(entry(2)->Hint, QStringLiteral("1"));
    QCOMPARE(child<QLabel>(QStringLiteral("panlTopTitle"))->text(), QStringLiteral("第1周 熟悉考试"));

    // Plain text: markup from the bank shows as written.
    QCOMPARE(text(QStringLiteral("hardcontent")), QStringLiteral("<b>不是粗体</b>"));
    // Counting <b> elements shows that the markup was inserted as text and built no element.
    QCOMPARE(js(view(), QStringLiteral("document.querySelectorAll('#hardcontent b').length")).toInt(), 0);
    QCOMPARE(text(QStringLiteral("contentcontent")), QStringLiteral("阅读考试指南"));
    QCOMPARE(text(QStringLiteral("focuscontent")), QStringLiteral("题型"));
    QCOMPARE(text(QStringLiteral("suggestcontent")), QStringLiteral("每天四十分钟"));

    // Finish and redo instead of the word lookup; no answer or font tools.
    QVERIFY(child<QPushButton>(QStringLiteral("bbtnFinish"))->isVisible());
    QVERIFY(child<QPushButton>(QStringLiteral("bbtnRedo"))->isVisible());
    QVERIFY(!child<QLineEdit>(QStringLiteral("edtSearch"))->isVisible());
    QVERIFY(!child<QToolButton>(QStringLiteral("bbtnSearch"))->isVisible());
    QVERIFY(!child<QWidget>(QStringLiteral("panlShowToolBtns"))->isVisible());

    QLabel *days = child<QLabel>(QStringLiteral("lblLeaveDays"));
    QCOMPARE(days->text(), QStringLiteral("10"));
    QVERIFY2(days->accessibleName().contains(QStringLiteral("10")), qPrintable(days->accessibleName()));
    QCOMPARE(days->font().pixelSize(), 40);
    QVERIFY(days->font().bold());
    // The right panel keeps a fixed width of 193.
    QCOMPARE(child<QWidget>(QStringLiteral("panlRight"))->width(), 193);
    QVERIFY(child<QPushButton>(QStringLiteral("bbtnSetExamTime"))->isVisible());
    // No prompt may appear during startup. On failure, the prompts are listed joined by |.
    QVERIFY2(m_module->prompter().messages.isEmpty(), qPrintable(m_module->prompter().texts().join(QLatin1Char('|'))));
}

void StudyPlanTest::daysLeft_followsTheStoredDate_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("days");
    // The clock reads 16 Oct 08:30. 17 Oct gives 1; today, a past date, an unparsable text and a
    // missing row all give 0; 20 Oct written with dashes gives 4.
    QTest::newRow("tomorrow") << QVariant(QStringLiteral("2026/10/17")) << QStringLiteral("1");
    QTest::newRow("today") << QVariant(QStringLiteral("2026/10/16")) << QStringLiteral("0");
    QTest::newRow("yesterday") << QVariant(QStringLiteral("2026/10/15")) << QStringLiteral("0");
    QTest::newRow("another bank's dashes") << QVariant(QStringLiteral("2026-10-20")) << QStringLiteral("4");
    QTest::newRow("not a date") << QVariant(QStringLiteral("考试前一周")) << QStringLiteral("0");
    QTest::newRow("no row") << QVariant() << QStringLiteral("0");
}

void StudyPlanTest::daysLeft_followsTheStoredDate()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, days);
    m_clock = std::make_unique<Clock::FixedTime>(QDateTime(QDate(2026, 10, 16), QTime(8, 30)));
    start(stored);
    QCOMPARE(child<QLabel>(QStringLiteral("lblLeaveDays"))->text(), days);
    // The accessible name repeats the count inside a full sentence.
    QCOMPARE(child<QLabel>(QStringLiteral("lblLeaveDays"))->accessibleName(), QStringLiteral("距离考试还有 %1 天").arg(days));
}

void StudyPlanTest::examDialog_cancelStoresTheUnchangedDate_okStoresTheChosenOne()
{
    m_clock = std::make_unique<Clock::FixedTime>(QDateTime(QDate(2026, 10, 15), QTime(10, 0)));
    // The date is stored with dashes; 15 Oct to 17 Oct gives 2.
    start(QStringLiteral("2026-10-17"));
    QLabel *days = child<QLabel>(QStringLiteral("lblLeaveDays"));
    QCOMPARE(days->text(), QStringLiteral("2"));

    // A day passes; Cancel stores the date in the bank's own form and counts again.
    m_clock->set(QDateTime(QDate(2026, 10, 16), QTime(10, 0)));
    QString title, format;
    QDate shown;
    answerExamDialog(QStringLiteral("bbtnCancel"), [&](TfrmSetExamTime *dialog) {
        title = dialog->windowTitle();
        auto *edit = dialog->findChild<QDateEdit *>(QStringLiteral("dateExamTime"));
        format = edit->displayFormat();
        shown = edit->date();
        // The edit is changed and then cancelled, so the stored date must stay 17 Oct.
        edit->setDate(QDate(2027, 1, 1)); // changed, then cancelled
    });
    child<QPushButton>(QStringLiteral("bbtnSetExamTime"))->click();
    QCOMPARE(title, QStringLiteral("设置考试时间"));
    QCOMPARE(format, QStringLiteral("yyyy年MM月dd日"));
    QCOMPARE(shown, QDate(2026, 10, 17));
    // Cancel still writes the date, in ExamDate::Format's form. The regex only pins the digits and
    // allows one or two non-digit characters between them.
    const QString stored = ExamDate::Format(QDate(2026, 10, 17));
    QCOMPARE(*Bank::ExamDateText(*dmMain), stored);
    QVERIFY2(QRegularExpression(QStringLiteral("^2026\\D{1,2}10\\D{1,2}17$")).match(stored).hasMatch(), qPrintable(stored));
    QCOMPARE(days->text(), QStringLiteral("1"));

    answerExamDialog(QStringLiteral("bbtnOK"), [](TfrmSetExamTime *dialog) {
        dialog->findChild<QDateEdit *>(QStringLiteral("dateExamTime"))->setDate(QDate(2026, 11, 1));
    });
    child<QPushButton>(QStringLiteral("bbtnSetExamTime"))->click();
    QCOMPARE(*Bank::ExamDateText(*dmMain), ExamDate::Format(QDate(2026, 11, 1)));
    // From 16 Oct to 1 Nov is 16 days.
    QCOMPARE(days->text(), QStringLiteral("16"));
    QVERIFY2(days->accessibleName().contains(QStringLiteral("16")), qPrintable(days->accessibleName()));
}

void StudyPlanTest::examDialog_restoredWhileOpen_keepsTheDateBeingEdited()
{
    // No fixed clock is needed, because only dates are compared here.
    start(QStringLiteral("2026-10-17"));
    QDate kept, reopened;
    answerExamDialog(QStringLiteral("bbtnOK"), [&](TfrmSetExamTime *dialog) {
        auto *edit = dialog->findChild<QDateEdit *>(QStringLiteral("dateExamTime"));
        edit->setDate(QDate(2027, 1, 1));
        // Minimised and restored: the window system hides the open dialog and shows it again.
        QHideEvent hidden;
        QCoreApplication::sendEvent(dialog, &hidden);
        QShowEvent shown;
        QCoreApplication::sendEvent(dialog, &shown);
        kept = edit->date();
    });
    child<QPushButton>(QStringLiteral("bbtnSetExamTime"))->click();
    QCOMPARE(kept, QDate(2027, 1, 1));
    QCOMPARE(*Bank::ExamDateText(*dmMain), ExamDate::Format(QDate(2027, 1, 1)));

    // Opened anew, it shows the stored date again.
    answerExamDialog(QStringLiteral("bbtnCancel"), [&](TfrmSetExamTime *dialog) {
        reopened = dialog->findChild<QDateEdit *>(QStringLiteral("dateExamTime"))->date();
    });
    child<QPushButton>(QStringLiteral("bbtnSetExamTime"))->click();
    QCOMPARE(reopened, QDate(2027, 1, 1));
}

void StudyPlanTest::examDialog_onABankWithoutTheDate_storesItForTheNextRun()
{
    m_clock = std::make_unique<Clock::FixedTime>(QDateTime(QDate(2026, 10, 15), QTime(10, 0)));
    // With no date row, the count falls back to 0.
    start(QVariant()); // no key-10 row
    QCOMPARE(child<QLabel>(QStringLiteral("lblLeaveDays"))->text(), QStringLiteral("0"));
    answerExamDialog(QStringLiteral("bbtnOK"), [](TfrmSetExamTime *dialog) {
        dialog->findChild<QDateEdit *>(QStringLiteral("dateExamTime"))->setDate(QDate(2026, 11, 1));
    });
    child<QPushButton>(QStringLiteral("bbtnSetExamTime"))->click();
    // From 15 Oct to 1 Nov is 17 days.
    QCOMPARE(child<QLabel>(QStringLiteral("lblLeaveDays"))->text(), QStringLiteral("17"));

    m_module->restart();
    QVERIFY(frame());
    QCOMPARE(child<QLabel>(QStringLiteral("lblLeaveDays"))->text(), QStringLiteral("17"));
    // Exactly one key-10 row exists after the restart, so saving inserted the row once and did not
    // duplicate it.
    QCOMPARE(scalar(QStringLiteral("select count(*) as n from ParamConfig where ParamKey=10")), 1);
    QVERIFY(m_module->prompter().messages.isEmpty());
}

void StudyPlanTest::finishAndRedo_oneUpdateEach_markSurvivesARestart()
{
    start(QStringLiteral("2026/10/17"));
    waitForDetails(QStringLiteral("了解题型。\n第二行"));
    auto *finish = child<QPushButton>(QStringLiteral("bbtnFinish"));

    // Clicking twice must cause only one update, because the second click finds the entry already
    // done.
    finish->click();
    finish->click();
    QCOMPARE(scalar(QStringLiteral("select count(*) as n from plan_updates")), 1);
    QCOMPARE(scalar(QStringLiteral("select IsEnd as n from studyplan where StudyPlanID=1")), 1);
    QCOMPARE(entry(0)->Caption(), QStringLiteral("第1周 熟悉考试") + Done);

    // The mark lives in the bank: a new run lists the entry done.
    m_module->restart();
    QVERIFY(frame());
    waitForDetails(QStringLiteral("了解题型。\n第二行"));
    QCOMPARE(entry(0)->Caption(), QStringLiteral("第1周 熟悉考试") + Done);
    QCOMPARE(entry(0)->Hint, QStringLiteral("1"));

    // Redo on the restarted module is the second write in plan_updates, which brings the count to
    // 2.
    child<QPushButton>(QStringLiteral("bbtnRedo"))->click();
    QCOMPARE(entry(0)->Caption(), QStringLiteral("第1周 熟悉考试"));
    QCOMPARE(scalar(QStringLiteral("select IsEnd as n from studyplan where StudyPlanID=1")), 0);
    QCOMPARE(scalar(QStringLiteral("select count(*) as n from plan_updates")), 2);

    // A title that holds the mark itself loses only the mark the program added.
    entry(2)->OnClick(entry(2));
    waitForDetails(QStringLiteral("p3"));
    child<QPushButton>(QStringLiteral("bbtnRedo"))->click();
    QCOMPARE(entry(2)->Caption(), QStringLiteral("第3周 复习(完成)"));
    QCOMPARE(scalar(QStringLiteral("select IsEnd as n from studyplan where StudyPlanID=3")), 0);
}

void StudyPlanTest::selectingBeforeThePageLoaded_writesOnlyThatEntryOnceLoaded()
{
    // Records every InnerText write through the bridge as target=value, in order.
    QStringList written;
    WBSetObserver([&](const QString &kind, const QString &target, const QVariant &value) {
        if (kind == QLatin1String("InnerText"))
            written << target + QLatin1Char('=') + value.toString();
    });
    start(QStringLiteral("2026/10/17"));
    // The test depends on selecting before the page finishes loading. If the page is already
    // loaded, the test fails here instead of passing without testing the delay.
    QVERIFY2(view()->readyState() != HtmlView::Complete, "the page loaded before the test could select");
    entry(1)->OnClick(entry(1));
    QCOMPARE(frame()->CurrentItem, entry(1));
    QCOMPARE(child<QLabel>(QStringLiteral("panlTopTitle"))->text(), QStringLiteral("第2周 词汇"));
    // Nothing is written before the load, although the title and CurrentItem already follow the
    // selection.
    QVERIFY(written.isEmpty());

    waitForDetails(QStringLiteral("掌握词根"));
    // After loading, only entry 2's five fields are written, in page order, and nothing is written
    // for the initially selected entry 1.
    QCOMPARE(written, (QStringList{QStringLiteral("purposecontent=掌握词根"), QStringLiteral("hardcontent=词缀易混"),
                                   QStringLiteral("contentcontent=课程讲解第一课"), QStringLiteral("focuscontent=拆分方法"),
                                   QStringLiteral("suggestcontent=每学一个词根写三个词")}));

    // Later selections write at once.
    written.clear();
    entry(0)->OnClick(entry(0));
    QCOMPARE(text(QStringLiteral("purposecontent")), QStringLiteral("了解题型。\n第二行"));
    // One selection on a loaded page writes each of the five fields once.
    QCOMPARE(written.size(), 5);
}

// QTEST_MAIN supplies main(). The moc file is included because the test class is declared in this
// .cpp.
QTEST_MAIN(StudyPlanTest)
#include "tst_studyplan.moc"

// Four four-option questions in the chapter module: unseen, each counts at a
// guess (25 %); once two were answered right twice the forecast rises, the
// share seen follows and today's plan leaves the questions answered today out.
void StudyPlanTest::examDayForecast_followsTheAnswersOnRecord()
{
    m_clock = std::make_unique<Clock::FixedTime>(QDateTime(QDate(2026, 10, 16), QTime(9, 0)));
    // Adds a chapter category, its detail row mapping to SubCategory 1001, and four questions with
    // AnswerCount 4 to the standard plan bank.
    m_module = std::make_unique<ModuleSession>([](TestProgram &program) {
        fillPlanBank(program, QStringLiteral("2026/11/20"));
        program.exec(QStringLiteral("insert into CategoryInfo values (3,0,'3','章节练习',''),(31,3,'1','基础医学',''),"
                                    "(311,31,'1','第一章','')"));
        program.exec(QStringLiteral("insert into CategoryDetail values (311,1,1001,'','1')"));
        program.exec(QStringLiteral("insert into MedicalInfo (MedicalID, SubCategory, OrderIndex, QuestionText, AnswerCount) "
                                    "values (1,1001,1,'q1',4),(2,1001,2,'q2',4),(3,1001,3,'q3',4),(4,1001,4,'q4',4)"));
    });
    QVERIFY(frame());
    auto *forecast = child<QLabel>(QStringLiteral("lblExamForecast"));
    auto *detail = child<QLabel>(QStringLiteral("lblForecastDetail"));
    QVERIFY(forecast && detail);
    // The forecast is computed asynchronously, so the test allows up to 20 s for it to first read
    // 25%.
    QTRY_COMPARE_WITH_TIMEOUT(forecast->text(), QStringLiteral("考试日预计得分 25%"), 20000);
    // The detail text is read only once the day plan has stopped working.
    QTRY_VERIFY(!frame()->dayPlan()->busy());
    // At the start, 0% of the bank has been practised and all 4 questions are due today.
    QVERIFY2(detail->text().startsWith(QStringLiteral("已练习题库的 0%\n完成今日复习 4 题：+")), qPrintable(detail->text()));
    QCOMPARE(forecast->accessibleName(), forecast->text());

    // Two markings: questions 1 and 2 right three days ago and again today.
    for (const int daysAgo : {3, 0}) {
        Learner::MarkingRecord marking = Learner::NewMarking(QStringLiteral("章节练习"), QStringLiteral("第一章"),
                                                             {{1, 1001, Learner::Outcome::Right, QStringLiteral("A")},
                                                              {2, 1001, Learner::Outcome::Right, QStringLiteral("B")},
                                                              {3, 1001, Learner::Outcome::Unanswered, QString()}});
        // The marking time is moved back daysAgo days on the fixed clock and converted to UTC.
        marking.markedAt = Clock::now().addDays(-daysAgo).toUTC();
        // RunInTransaction reports whether the recording was committed.
        QVERIFY(dmMain->RunInTransaction([&marking](TSQLiteDatabase &db) { Learner::RecordMarking(db, marking); }));
    }
    // Recording does not refresh the frame, so the test asks for a refresh and waits until the
    // text changes and the planner is idle again.
    frame()->RefreshForecast();
    QTRY_VERIFY_WITH_TIMEOUT(forecast->text() != QStringLiteral("考试日预计得分 25%") && !frame()->dayPlan()->busy(), 20000);
    const Srs::DayPlan &plan = frame()->dayPlan()->last();
    QVERIFY(plan.ok);
    QVERIFY(plan.now.score > 0.25 + 0.25); // two remembered questions lift half the bank well above a guess
    // The label shows the score rounded to a whole percent.
    QCOMPARE(forecast->text(), QStringLiteral("考试日预计得分 %1%").arg(qRound(plan.now.score * 100)));
    // Two of four questions have been answered, which gives 50% practised. The two answered today
    // leave 2 to review.
    QVERIFY2(detail->text().startsWith(QStringLiteral("已练习题库的 50%\n完成今日复习 2 题：+")), qPrintable(detail->text()));
    // Questions 1 and 2 were answered today, so today's plan holds only 3 and 4, in that order.
    QCOMPARE(plan.questions, (QList<qint64>{3, 4}));
}
