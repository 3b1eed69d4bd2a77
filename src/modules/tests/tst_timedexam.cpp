/*
 * GUI tests of timed simulation exam attempts: strict and practice countdowns, warnings, automatic
 * marking at zero, pausing, the summary before submitting, and resuming or abandoning after a
 * restart. Each test runs on a fixed clock that only moves when the test advances it. The test
 * drives the exam frame's Qt controls and the page's script through the view, then reads the
 * results back from the learner tables. init must run in this order: fixed time first, then the
 * session with the seeded bank, then the first paper on screen, then the minutes-per-question
 * setting that every attempt's length derives from.
 */
#include "app/ModuleFrames.h"
#include "core/Clock.h"
#include "core/GlobaUnit.h"
#include "GuiTestSupport.h"
#include "core/exam/TimedAttempt.h"
#include "core/gui/HtmlView.h"
#include "core/MainDm.h"
#include "modules/SimulationExamFrm.h"
#include "shell/MainFrm.h"
#include "shell/page/QuestionPage.h"
#include "shell/widgets/GroupBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using GuiTest::clickElement;
using GuiTest::js;
using GuiTest::MessageWindowWatcher;
using GuiTest::ModuleSession;
using GuiTest::pageHas;
using GuiTest::practiceHistory;
using GuiTest::TestProgram;
using GuiTest::waitFor;

namespace {

// One minute in milliseconds, the unit that Clock::FixedTime::advance and remainingMs use.
constexpr qint64 Minute = 60000;
// Every test starts from this instant; time moves only through m_time->advance, so countdown
// values are exact.
const QDateTime Start(QDate(2026, 12, 16), QTime(1, 0), Qt::UTC);

// Paper 411: a reading section (7) of one passage with two questions, a text
// section (9) of two questions; paper 412 one question. 5 minutes a question.
void fillExamBank(TestProgram &program)
{
    // The opening paragraph's 5 minutes a question is not set here: init writes it to
    // learner.Setting after the program has started.
    program.exec(QStringLiteral("insert into ParamConfig values (1,5,'模拟测试','ITEM'),(2,12,'','images/LeftMenu/Item_')"));
    program.exec(QStringLiteral("insert into CategoryInfo values (4,0,'4','模拟考试',''),(41,4,'1','模拟试卷',''),"
                                "(411,41,'1','试卷一',''),(412,41,'2','试卷二','')"));
    program.exec(QStringLiteral("insert into CategoryType values (5,'词汇',3),(7,'阅读理解',1),(9,'填空',2)"));
    // Paper 411 gets a passage for section 7 and an empty passage for section 9; paper 412 gets
    // one section of type 5.
    program.exec(QStringLiteral("insert into CategoryDetail values (411,7,4101,'Passage A: the heart.','1'),"
                                "(411,9,4104,'','3'),(412,5,4201,'Only passage.','1')"));
    // The placeholders are bound by position from each row of rows below, in the column order
    // listed here.
    const QString question = QStringLiteral(
        "insert into MedicalInfo (MedicalID, SubCategory, OrderIndex, QuestionText, AnswerCount, A, B, Answer, Prompt) "
        "values (?,?,?,?,?,?,?,?,?)");
    // Text questions have AnswerCount 0 and null options, and their Answer is the expected word.
    // For the choice questions, Answer names the correct option letter.
    const QVariantList rows[] = {
        {410101, 4101, 1, QStringLiteral("What pumps blood?"), 2, QStringLiteral("the heart"), QStringLiteral("the lungs"), QStringLiteral("A"), QString()},
        {410102, 4101, 2, QStringLiteral("Where is the heart?"), 2, QStringLiteral("in the chest"), QStringLiteral("in the head"), QStringLiteral("A"), QString()},
        {410401, 4104, 1, QStringLiteral("The ___ pumps blood."), 0, QVariant(), QVariant(), QStringLiteral("heart"), QString()},
        {410402, 4104, 2, QStringLiteral("The ___ filter blood."), 0, QVariant(), QVariant(), QStringLiteral("kidneys"), QString()},
        {420101, 4201, 1, QStringLiteral("Renal means of the ___."), 2, QStringLiteral("lung"), QStringLiteral("kidney"), QStringLiteral("B"), QString()},
    };
    // Each row is executed as its own insert through the same prepared statement text.
    for (const QVariantList &row : rows)
        program.exec(question, row);
}

// Chapter practice before the exam module in the toolbar, so that the start opens it first.
void fillChapterAndExamBank(TestProgram &program)
{
    // The exam bank comes first, then chapter practice is added under category 3, which sorts
    // before the exam module's category 4.
    fillExamBank(program);
    program.exec(QStringLiteral("insert into CategoryInfo values (3,0,'3','章节练习',''),(31,3,'1','基础医学',''),(311,31,'1','第一章','')"));
    program.exec(QStringLiteral("insert into CategoryDetail values (311,5,3101,'','0')"));
    program.exec(QStringLiteral("insert into MedicalInfo (MedicalID, SubCategory, OrderIndex, QuestionText, AnswerCount, A, B, Answer) "
                                "values (310101, 3101, 1, 'Hepar means ___.', 2, 'liver', 'heart', 'A')"));
}

// Returns the first column of the first row, or "none" when the query yields no row object or no
// rows, so that waitFor conditions can compare plain strings.
QString scalar(const QString &sql)
{
    const auto rows = dmMain->OpenSQL(sql);
    return rows && !rows->eof() ? rows->value(0).toString() : QStringLiteral("none");
}

// "id outcome [answer]" per answer on record of the module, by marking and question.
QStringList answersOnRecord()
{
    // The order is insertion order, so later answer events follow earlier ones. practicePause
    // relies on this when it compares the first four events with the next four.
    const auto rows = dmMain->OpenSQL(QStringLiteral(
        "select QuestionID, Outcome, Answer, Module from learner.AnswerEvent order by EventID"));
    QStringList out;
    for (; rows && !rows->eof(); rows->next())
        out << QStringLiteral("%1 %2 [%3] %4").arg(rows->value(0).toString(), rows->value(1).toString(),
                                                   rows->value(2).toString(), rows->value(3).toString());
    return out;
}

} // namespace

// Each slot gets a fresh fixed clock and module session from init, and cleanup discards both, so
// no attempt or answer survives from one test to the next.
class TimedExamTest : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls this before the application object is created, which is when Qt requires
    // this attribute to be set.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void init();
    void cleanup();

    void strictAttempt_countsDownWarnsAndMarksOnceAtZero();
    void resumeAfterRestart_restoresEveryAnswerAndFlag();
    void strictDeadlinePassedWhileClosed_marksTheSavedAnswers();
    void abandon_endsTheAttemptUnsubmitted();
    void practicePause_summaryAndResult_sameAnswerEventsAsUntimed();
    void untimed_startsNoAttempt();
    void programStart_opensTheExamModuleForAnOpenAttempt();

private:
    // The frame is looked up from the session's main window on every call, so after
    // m_module->restart() these helpers reach the new frame, not a destroyed one.
    HtmlView *view() const { return frame()->view(); }
    TfrmSimulationExam *frame() const { return SimulationExamFrame(*m_module->mainWindow()); }
    BarGroup *papers() const { return frame()->groupBar()->groups().at(0); }
    template <typename T> T *control(const QString &name) const { return frame()->findChild<T *>(name); }
    // A failed QVERIFY2 inside a helper returns only from the helper; the test then continues with
    // the failure already recorded.
    void click(const QString &id) const { QVERIFY2(clickElement(view(), id), qPrintable(id)); }
    // Waits until the page has finished loading and then until it contains the given question's
    // div, so later script calls see the paper's markup.
    void waitForPaper(const QString &questionDiv);
    // Turns the switch on with the kind, then opens the paper of row (paper 412
    // first, untimed, when it is 411: a click on the paper shown does nothing).
    void startTimed(int kindIndex, int row);
    void typeText(const QString &id, const QString &text);
    // Reads the remaining time straight from the attempt's clock, which follows the fixed time
    // even when no tick has run.
    qint64 attemptRemaining() const { return frame()->RunningAttempt()->clock().remainingMs(); }

    // Declared before m_module; cleanup resets the session first, so the program never outlives
    // the clock it reads.
    std::unique_ptr<Clock::FixedTime> m_time;
    std::unique_ptr<ModuleSession> m_module;
};

void TimedExamTest::init()
{
    // Created before the session, so the program starts under the fixed time.
    m_time = std::make_unique<Clock::FixedTime>(Start);
    m_module = std::make_unique<ModuleSession>(fillExamBank);
    waitForPaper(QStringLiteral("Div_Question_7_410101"));
    // Written after the first paper has loaded, and read only when an attempt starts, so the
    // starting untimed paper is unaffected.
    QCOMPARE(dmMain->ExecSQL(QStringLiteral("insert into learner.Setting (Key, Value) values ('ExamMinutesPerQuestion', '5')")), 0);
}

void TimedExamTest::cleanup()
{
    m_module.reset();
    m_time.reset();
}

void TimedExamTest::waitForPaper(const QString &questionDiv)
{
    QVERIFY(frame());
    QVERIFY(waitFor([this] { return view()->readyState() == HtmlView::Complete; }));
    QVERIFY(waitFor([this, questionDiv] { return pageHas(view(), questionDiv); }));
}

void TimedExamTest::startTimed(int kindIndex, int row)
{
    if (row == 0) {
        // The first paper is on screen: another one first, untimed.
        papers()->item(1)->OnClick(papers()->item(1));
        waitForPaper(QStringLiteral("Div_Question_5_420101"));
    }
    // The kind combo box is only checked for visibility once the switch is on. Index 0 gives the
    // strict kind and index 1 the practice kind, going by the tests' own comments.
    control<QCheckBox>(QStringLiteral("chkbTimedMode"))->setChecked(true);
    QVERIFY(control<QComboBox>(QStringLiteral("cbbxTimedKind"))->isVisibleTo(frame()));
    control<QComboBox>(QStringLiteral("cbbxTimedKind"))->setCurrentIndex(kindIndex);
    // Opening a paper is what starts the attempt, because the switch is already on when this click
    // happens.
    papers()->item(row)->OnClick(papers()->item(row));
    waitForPaper(row == 0 ? QStringLiteral("Div_Question_7_410101") : QStringLiteral("Div_Question_5_420101"));
    QVERIFY(frame()->RunningAttempt());
    // The attempt must belong to the paper that was clicked, identified by the bar item's Tag.
    QCOMPARE(frame()->RunningAttempt()->paperId(), papers()->item(row)->Tag);
}

void TimedExamTest::typeText(const QString &id, const QString &text)
{
    // Sets the value, then calls the page's own change handler and fires an input event as well,
    // so both paths that save a typed answer run. Single quotes are escaped for the script string
    // literal: kid'neys "x" is sent as kid\'neys "x", and the double quotes pass through
    // unchanged.
    js(view(), QStringLiteral("(function(){var e=document.getElementById('%1'); e.value='%2';"
                              "OnTextChange(e); e.dispatchEvent(new Event('input',{bubbles:true}));})()")
                   .arg(id, QString(text).replace(QLatin1Char('\''), QStringLiteral("\\'"))));
}

void TimedExamTest::strictAttempt_countsDownWarnsAndMarksOnceAtZero()
{
    // Paper 412 has one question: 5 minutes; make it 12 to pass every warning.
    QCOMPARE(dmMain->ExecSQL(QStringLiteral("update learner.Setting set Value='12' where Key='ExamMinutesPerQuestion'")), 0);
    // Strict attempt on paper 412; with the setting at 12, one question gives 12 minutes.
    startTimed(0, 1);
    auto *countdown = control<QLabel>(QStringLiteral("lablCountdown"));
    auto *warning = control<QLabel>(QStringLiteral("lablTimeWarning"));
    QVERIFY(control<QWidget>(QStringLiteral("pnelExamTimer"))->isVisibleTo(frame()));
    QCOMPARE(countdown->text(), QStringLiteral("剩余时间 12:00"));
    QVERIFY(!control<QPushButton>(QStringLiteral("bbtnPauseAttempt"))->isVisibleTo(frame())); // strict: no pause
    // While an attempt runs, the timed switch cannot be turned off.
    QVERIFY(!control<QCheckBox>(QStringLiteral("chkbTimedMode"))->isEnabled());

    // Every answer is saved as it is given.
    click(QStringLiteral("Question_Radio_5_420101_B"));
    // The answer reaches ExamAttemptAnswer before any marking, which is what lets a restart
    // restore it.
    QVERIFY(waitFor([] { return scalar(QStringLiteral("select Answer from learner.ExamAttemptAnswer where QuestionID=420101")) == QLatin1String("B"); }));

    // 2 min 1 s pass, so 12:00 becomes 09:59 and the time left is within the 10-minute warning.
    m_time->advance(2 * Minute + 1000);
    frame()->TickAttempt();
    QCOMPARE(countdown->text(), QStringLiteral("剩余时间 09:59"));
    QCOMPARE(warning->text(), QStringLiteral("注意：离考试结束还有 10 分钟"));

    // Hidden, the countdown still warns.
    control<QPushButton>(QStringLiteral("bbtnHideCountdown"))->click();
    // Hiding removes only the countdown label; the warning label below stays visible.
    QVERIFY(!countdown->isVisibleTo(frame()));
    // 5 more minutes leave 4:59, so the warning changes to 5 minutes.
    m_time->advance(5 * Minute);
    frame()->TickAttempt();
    QCOMPARE(warning->text(), QStringLiteral("注意：离考试结束还有 5 分钟"));
    QVERIFY(warning->isVisibleTo(frame()));
    // 4 more minutes leave 0:59, so the 1-minute warning shows.
    m_time->advance(4 * Minute);
    frame()->TickAttempt();
    QCOMPARE(warning->text(), QStringLiteral("注意：离考试结束还有 1 分钟"));

    // Zero: marked with the answers given, once, and the learner told.
    MessageWindowWatcher watcher;
    // One more minute passes zero (about one second over). This tick marks the paper, shows the
    // notice and opens the result window.
    m_time->advance(Minute);
    frame()->TickAttempt();
    QVERIFY(m_module->prompter().texts().contains(QStringLiteral("时间到，试卷已自动提交")));
    QVERIFY(!watcher.seen.isEmpty());
    QVERIFY(watcher.seen.last().html.contains(QStringLiteral("<td>合计</td>")));
    QVERIFY(!frame()->RunningAttempt());
    // Further ticks, plus time for the frame's own timer to fire, must not mark the paper a second
    // time.
    for (int i = 0; i < 3; ++i) {
        m_time->advance(Minute);
        frame()->TickAttempt();
        QTest::qWait(300); // the frame's own timer too
    }
    // Exactly one answer event, right (outcome 1) with answer B, shows the paper was marked once.
    QCOMPARE(answersOnRecord(), QStringList{QStringLiteral("420101 1 [B] SimulationExam")});
    QCOMPARE(scalar(QStringLiteral("select count(*) from learner.Marking")), QStringLiteral("1"));
    QCOMPARE(practiceHistory(420101), QStringLiteral("1 0 1"));
    // State 3 is the automatic submission, with 1 right of 1. UsedMs is 720000, the full 12
    // minutes, even though 12 min 1 s passed on the clock.
    QCOMPARE(scalar(QStringLiteral("select State || ' ' || RightCount || '/' || QuestionCount || ' ' || UsedMs "
                                   "from learner.ExamAttempt")),
             QStringLiteral("3 1/1 720000"));
    // The attempt stores the Uid of the one marking written at zero.
    QCOMPARE(scalar(QStringLiteral("select MarkingUid = (select Uid from learner.Marking) from learner.ExamAttempt")),
             QStringLiteral("1"));
}

void TimedExamTest::resumeAfterRestart_restoresEveryAnswerAndFlag()
{
    startTimed(1, 0); // practice: 4 questions, 20 minutes
    // Four questions at 5 minutes each give 20 minutes.
    QCOMPARE(attemptRemaining(), 20 * Minute);
    click(QStringLiteral("Question_Radio_7_410102_B"));
    // 410101 is flagged but not answered; only 410102 and the text answer below are saved.
    js(view(), QStringLiteral("ToggleFlag('410101')"));
    // The text question sits in section 9, so that section is shown before typing.
    js(view(), QStringLiteral("ChangeCatagoryDiv('9')"));
    m_time->advance(3 * Minute);
    typeText(QStringLiteral("Question_Text_9_410402"), QStringLiteral("kid'neys \"x\""));
    // Two answer rows (410102 and 410402) and one flag row, each saved without marking.
    QVERIFY(waitFor([] { return scalar(QStringLiteral("select count(*) from learner.ExamAttemptAnswer")) == QLatin1String("2")
                             && scalar(QStringLiteral("select count(*) from learner.FlaggedQuestion")) == QLatin1String("1"); }));
    // The 3 minutes advanced so far are saved as used time before the program closes.
    QVERIFY(waitFor([] { return scalar(QStringLiteral("select UsedMs from learner.ExamAttempt")) == QLatin1String("180000"); }));

    // The program closes; the time of a practice attempt stands still meanwhile.
    m_time->advance(60 * Minute);
    // The queued true is the reply to the resume question asked during the restart.
    m_module->prompter().answers = {true};
    m_module->restart();
    waitForPaper(QStringLiteral("Div_Question_7_410101"));
    QVERIFY(waitFor([this] { return frame()->RunningAttempt() != nullptr; }));
    // 17:00 is 20 minutes less the 3 used; the 60 minutes closed are not counted for a practice
    // attempt.
    QCOMPARE(m_module->prompter().questions.last(), QStringLiteral("上次的模拟考试还没有交卷（剩余 17:00），是否继续？"));
    QCOMPARE(attemptRemaining(), 17 * Minute);
    QVERIFY(js(view(), QStringLiteral("document.getElementById('Question_Radio_7_410102_B').checked")).toBool());
    QVERIFY(!js(view(), QStringLiteral("document.getElementById('Question_Radio_7_410102_A').checked")).toBool());
    // The quotes typed earlier come back unchanged from the saved answer.
    QCOMPARE(js(view(), QStringLiteral("document.getElementById('Question_Text_9_410402').value")).toString(), QStringLiteral("kid'neys \"x\""));
    QCOMPARE(js(view(), QStringLiteral("document.getElementById('Question_Your_Ans_7_410102').value")).toString(), QStringLiteral("B"));
    // The page's answered state is restored too, not just the inputs.
    QCOMPARE(js(view(), QStringLiteral("IsAnswered")).toInt(), 1);
    // The flag button is restored asynchronously, so its class is waited for.
    QVERIFY(waitFor([this] {
        return js(view(), QStringLiteral("document.querySelector('button.flagButton[data-qid=\"410101\"]').classList.contains('is-flagged')")).toBool();
    }));

    // Answers given after the restart are saved to the same attempt.
    click(QStringLiteral("Question_Radio_7_410101_A"));
    // A third row is added to the same attempt, and the count of attempts stays 1.
    QVERIFY(waitFor([] { return scalar(QStringLiteral("select count(*) from learner.ExamAttemptAnswer")) == QLatin1String("3"); }));
    QCOMPARE(scalar(QStringLiteral("select count(*) from learner.ExamAttempt")), QStringLiteral("1"));
}

void TimedExamTest::strictDeadlinePassedWhileClosed_marksTheSavedAnswers()
{
    // Strict attempt on paper 412: one question, 5 minutes.
    startTimed(0, 1); // strict: 5 minutes
    click(QStringLiteral("Question_Radio_5_420101_A"));
    QVERIFY(waitFor([] { return scalar(QStringLiteral("select Answer from learner.ExamAttemptAnswer")) == QLatin1String("A"); }));
    // No reply is queued; together with the count below, this shows the restart asks nothing.
    m_module->prompter().answers.clear();
    const qsizetype asked = m_module->prompter().questions.size();

    // Closed for longer than the time left; at the next start the paper is marked.
    m_time->advance(6 * Minute);
    MessageWindowWatcher watcher;
    m_module->restart();
    // At start the attempt is marked without being resumed, ending in state 3 like a submission at
    // zero.
    QVERIFY(waitFor([] { return scalar(QStringLiteral("select State from learner.ExamAttempt")) == QLatin1String("3"); }));
    QCOMPARE(m_module->prompter().questions.size(), asked); // nothing asked
    QVERIFY(m_module->prompter().texts().contains(QStringLiteral("上次的模拟考试在程序关闭期间已到时间，已按保存的答案自动提交。")));
    // Outcome 2 for answer A, because the question's answer is B.
    QCOMPARE(answersOnRecord(), QStringList{QStringLiteral("420101 2 [A] SimulationExam")});
    QCOMPARE(practiceHistory(420101), QStringLiteral("0 1 2"));
    // The paper of the expired attempt stays the current item, with no attempt running.
    QCOMPARE(frame()->CurrentItem, papers()->item(1));
    QVERIFY(!frame()->RunningAttempt());
}

void TimedExamTest::abandon_endsTheAttemptUnsubmitted()
{
    startTimed(0, 1);
    click(QStringLiteral("Question_Radio_5_420101_B"));
    QVERIFY(waitFor([] { return scalar(QStringLiteral("select count(*) from learner.ExamAttemptAnswer")) == QLatin1String("1"); }));
    // The queued false declines the resume question, which abandons the attempt.
    m_module->prompter().answers = {false};
    m_module->restart();
    // The start shows the paper last shown, now without its attempt.
    waitForPaper(QStringLiteral("Div_Question_5_420101"));
    // No time passed, so the full 05:00 of the strict attempt is offered.
    QVERIFY(m_module->prompter().questions.last().startsWith(QStringLiteral("上次的模拟考试还没有交卷（剩余 05:00）")));
    // State 2 marks the attempt as given up without marking it.
    QCOMPARE(scalar(QStringLiteral("select State from learner.ExamAttempt")), QStringLiteral("2"));
    QVERIFY(!frame()->RunningAttempt());
    QCOMPARE(frame()->CurrentItem, papers()->item(1));
    // Abandoning writes no answer events, although one answer was saved.
    QVERIFY(answersOnRecord().isEmpty());
    // Chosen again, the paper offers nothing: the attempt was given up.
    const qsizetype asked = m_module->prompter().questions.size();
    // Going to the other paper and back asks nothing, so the abandoned attempt is not offered
    // again.
    papers()->item(0)->OnClick(papers()->item(0));
    waitForPaper(QStringLiteral("Div_Question_7_410101"));
    papers()->item(1)->OnClick(papers()->item(1));
    waitForPaper(QStringLiteral("Div_Question_5_420101"));
    QCOMPARE(m_module->prompter().questions.size(), asked);
}

void TimedExamTest::practicePause_summaryAndResult_sameAnswerEventsAsUntimed()
{
    // Practice attempt on paper 411: 20 minutes, with a pause button.
    startTimed(1, 0);
    auto *pause = control<QPushButton>(QStringLiteral("bbtnPauseAttempt"));
    QVERIFY(pause->isVisibleTo(frame()));
    click(QStringLiteral("Question_Radio_7_410101_A"));
    click(QStringLiteral("Question_Radio_7_410102_B"));
    js(view(), QStringLiteral("ToggleFlag('410102')"));
    // 2 minutes pass before pausing; these count as used time.
    m_time->advance(2 * Minute);

    // Paused: the questions are covered and the time stands.
    pause->click();
    QCOMPARE(pause->text(), QStringLiteral("继续"));
    QVERIFY(js(view(), QStringLiteral("document.body.classList.contains('is-paused')")).toBool());
    QCOMPARE(js(view(), QStringLiteral("getComputedStyle(document.getElementById('workspace')).visibility")).toString(), QStringLiteral("hidden"));
    m_time->advance(10 * Minute);
    frame()->TickAttempt();
    // 20 less the 2 used gives 18; the 10 paused minutes and the tick during the pause leave it
    // unchanged.
    QCOMPARE(attemptRemaining(), 18 * Minute);
    pause->click();
    QVERIFY(!js(view(), QStringLiteral("document.body.classList.contains('is-paused')")).toBool());
    m_time->advance(Minute);
    // After resuming, the minute counts at once, with no tick needed.
    QCOMPARE(attemptRemaining(), 17 * Minute);

    // The summary before marking: unanswered and flagged by section, with links.
    control<QPushButton>(QStringLiteral("bbtnShowMark"))->click();
    auto *summary = control<QLabel>(QStringLiteral("lablSubmitSummary"));
    QVERIFY(control<QWidget>(QStringLiteral("pnelSubmitSummary"))->isVisibleTo(frame()));
    QVERIFY(!frame()->Marked);
    const QString text = summary->text();
    // 410102 is flagged; the link text is the question's number within its section.
    QVERIFY2(text.contains(QStringLiteral("阅读理解：已标记 1 题（<a href=\"q:410102\">2</a>）")), qPrintable(text));
    // Both text questions are unanswered, and each gets its own link.
    QVERIFY2(text.contains(QStringLiteral("填空：未作答 2 题（<a href=\"q:410401\">1</a>、<a href=\"q:410402\">2</a>）")), qPrintable(text));
    // A link brings its question into view.
    emit summary->linkActivated(QStringLiteral("q:410402"));
    QVERIFY(waitFor([this] { return js(view(), QStringLiteral("CurCataID")).toString() == QLatin1String("9"); }));

    MessageWindowWatcher watcher;
    // Confirming in the summary is what marks the paper.
    control<QPushButton>(QStringLiteral("bbtnConfirmSubmit"))->click();
    QVERIFY(frame()->Marked);
    QVERIFY(!watcher.seen.isEmpty());
    const QString result = watcher.seen.last().html;
    // The total row shows 4 questions and 1 right: 410101 with A. 410102 with B is wrong, and the
    // text questions are empty.
    QVERIFY2(result.contains(QStringLiteral("<td>合计</td>    <td>4</td>    <td>1</td>")), qPrintable(result));
    QVERIFY2(result.contains(QStringLiteral("暂停记录")) && result.contains(QStringLiteral("暂停 10分00秒")), qPrintable(result));
    // 3 minutes used (2 plus 1); the 10 paused minutes appear only in the pause record.
    QVERIFY2(result.contains(QStringLiteral("<td>本次</td><td>1/4</td><td>3分00秒</td>")), qPrintable(result));
    QVERIFY2(result.contains(QStringLiteral("<td>阅读理解</td>")), qPrintable(result));
    // State 1 is a submission by the learner, with 1 right of 4 and a non-empty pause record.
    QCOMPARE(scalar(QStringLiteral("select State || ' ' || RightCount || '/' || QuestionCount || ' ' || (Pauses <> '') from learner.ExamAttempt where PaperID=411")),
             QStringLiteral("1 1/4 1"));

    // Review filters: only the wrong ones, then all again.
    QVERIFY(control<QWidget>(QStringLiteral("pnelReviewFilter"))->isVisibleTo(frame()));
    // Wrong only: the right 410101 is hidden and the wrong 410102 stays shown.
    control<QPushButton>(QStringLiteral("bbtnFilter_wrong"))->click();
    QVERIFY(js(view(), QStringLiteral("document.getElementById('Div_Question_7_410101').classList.contains('filtered-out')")).toBool());
    QVERIFY(!js(view(), QStringLiteral("document.getElementById('Div_Question_7_410102').classList.contains('filtered-out')")).toBool());
    // Flagged only: 410102 is shown and the unflagged 410401 is hidden.
    control<QPushButton>(QStringLiteral("bbtnFilter_flagged"))->click();
    QVERIFY(!js(view(), QStringLiteral("document.getElementById('Div_Question_7_410102').classList.contains('filtered-out')")).toBool());
    QVERIFY(js(view(), QStringLiteral("document.getElementById('Div_Question_9_410401').classList.contains('filtered-out')")).toBool());
    control<QPushButton>(QStringLiteral("bbtnFilter_all"))->click();
    // No element keeps the class, so querySelector returns null, which reads as false.
    QVERIFY(!js(view(), QStringLiteral("document.querySelector('.filtered-out')")).toBool());

    // The same answers untimed write the same answer events.
    const QStringList timed = answersOnRecord();
    // Four events: the two text questions are recorded as well, even though they were not
    // answered.
    QCOMPARE(timed.size(), 4);
    control<QCheckBox>(QStringLiteral("chkbTimedMode"))->setChecked(false);
    // On a marked paper the same button starts the paper over instead of opening a summary, and
    // with the switch off no attempt starts.
    control<QPushButton>(QStringLiteral("bbtnShowMark"))->click(); // 重新答题
    QVERIFY(!frame()->Marked);
    QVERIFY(!frame()->RunningAttempt());
    click(QStringLiteral("Question_Radio_7_410101_A"));
    click(QStringLiteral("Question_Radio_7_410102_B"));
    control<QPushButton>(QStringLiteral("bbtnShowMark"))->click();
    QVERIFY(frame()->Marked);
    // The four events of the untimed marking, which follow the timed ones, must equal them.
    QCOMPARE(answersOnRecord().mid(4), timed);
    // The untimed run adds no attempt row.
    QCOMPARE(scalar(QStringLiteral("select count(*) from learner.ExamAttempt")), QStringLiteral("1"));
}

void TimedExamTest::untimed_startsNoAttempt()
{
    // With the switch off, opening paper 412 starts no attempt and shows no timer.
    papers()->item(1)->OnClick(papers()->item(1));
    waitForPaper(QStringLiteral("Div_Question_5_420101"));
    QVERIFY(!frame()->RunningAttempt());
    QVERIFY(!control<QWidget>(QStringLiteral("pnelExamTimer"))->isVisibleTo(frame()));
    QCOMPARE(scalar(QStringLiteral("select count(*) from learner.ExamAttempt")), QStringLiteral("0"));
    click(QStringLiteral("Question_Radio_5_420101_B"));
    MessageWindowWatcher watcher;
    control<QPushButton>(QStringLiteral("bbtnShowMark"))->click();
    QVERIFY(frame()->Marked);
    // Untimed, the button marks at once, with no summary panel.
    QVERIFY(!control<QWidget>(QStringLiteral("pnelSubmitSummary"))->isVisibleTo(frame()));
    // The untimed result has no used-time line.
    QVERIFY(!watcher.seen.last().html.contains(QStringLiteral("用时")));
    QCOMPARE(answersOnRecord(), QStringList{QStringLiteral("420101 1 [B] SimulationExam")});
}

void TimedExamTest::programStart_opensTheExamModuleForAnOpenAttempt()
{
    // The old session is destroyed before the new one is built, so two programs never run
    // together.
    m_module.reset();
    m_module = std::make_unique<ModuleSession>(fillChapterAndExamBank);
    // The start opens chapter practice, the first module; no exam frame yet.
    QVERIFY(waitFor([this] { return m_module->mainWindow()->frame<TfrmBaseTab>(QStringLiteral("3")) != nullptr; }));
    QVERIFY(!frame());
    GuiTest::openModule(m_module->mainWindow(), QStringLiteral("4"));
    waitForPaper(QStringLiteral("Div_Question_7_410101"));
    // The same setting init writes, written again before the timed attempt starts.
    QCOMPARE(dmMain->ExecSQL(QStringLiteral("insert into learner.Setting (Key, Value) values ('ExamMinutesPerQuestion', '5')")), 0);
    startTimed(0, 1);
    click(QStringLiteral("Question_Radio_5_420101_B"));
    QVERIFY(waitFor([] { return scalar(QStringLiteral("select count(*) from learner.ExamAttemptAnswer")) == QLatin1String("1"); }));

    m_module->prompter().answers = {true};
    // After the restart no module is opened by the test; the open attempt alone has to bring the
    // exam module up.
    m_module->restart();
    // The exam module opens by itself and offers the attempt.
    QVERIFY(waitFor([this] { return frame() && frame()->RunningAttempt(); }));
    QVERIFY(m_module->prompter().questions.last().startsWith(QStringLiteral("上次的模拟考试还没有交卷（剩余 05:00）")));
    // The attempt's paper, 412, is the current item, and its saved answer B is checked once the
    // page loads.
    QCOMPARE(frame()->CurrentItem, papers()->item(1));
    QVERIFY(waitFor([this] { return js(view(), QStringLiteral("document.getElementById('Question_Radio_5_420101_B').checked")).toBool(); }));
}

// Creates the application after calling initMain, then runs every private slot between init and
// cleanup.
QTEST_MAIN(TimedExamTest)
#include "tst_timedexam.moc"
