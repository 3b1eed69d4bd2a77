// Screenshots of a timed mock exam on the demo bank (not a test), in docs/screenshots:
//
//   xvfb-run -a -s "-screen 0 1280x900x24" env QTWEBENGINE_DISABLE_SANDBOX=1 build/bench/shots_timed_exam docs/screenshots
//
// main-exam-timed (a strict attempt with answers, a flag and the 10-minute
// warning), main-exam-summary (the summary before marking) and
// main-exam-resume (the question at the next start), at a window of 1024x700.
#include "Shots.h"
#include "app/ModuleFrames.h"
#include "core/Clock.h"
#include "core/GlobaUnit.h"
#include "core/exam/TimedAttempt.h"
#include "core/gui/HtmlView.h"
#include "core/gui/WidgetPrompter.h"
#include "GuiTestSupport.h"
#include "modules/SimulationExamFrm.h"
#include "modules/StudyPlanFrm.h"
#include "shell/MainFrm.h"
#include "shell/ProgramSession.h"
#include "shell/widgets/GroupBar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cstdio>

using Shots::settle;

namespace {

// Grabs a rectangle of the whole screen rather than one widget, so the window frame and any window
// standing over it, such as a message box, are in the picture too.
void shoot(const QRect &r, const QString &folder, const QString &name)
{
    QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(folder + QLatin1Char('/') + name);
}

// Waits first for the study plan frame's page to finish loading, then opens module key 4. A frame
// that does not exist yet keeps the wait polling rather than failing.
TfrmSimulationExam *openExam(TfrmMain *main)
{
    GuiTest::waitFor([main] { return StudyPlanFrame(*main) && StudyPlanFrame(*main)->view()->readyState() == HtmlView::Complete; });
    GuiTest::openModule(main, QStringLiteral("4"));
    TfrmSimulationExam *exam = SimulationExamFrame(*main);
    GuiTest::waitFor([exam] { return exam && exam->view()->readyState() == HtmlView::Complete; });
    settle();
    return exam;
}

} // namespace

int main(int argc, char *argv[])
{
    Shots::prepareEngine();
    QApplication app(argc, argv);
    Shots::useDesktopFont();
    // Unlike the other screenshot programs, this one has no default folder: with no folder
    // argument it exits with 2 before anything is opened.
    if (argc < 2) {
        std::fprintf(stderr, "usage: shots_timed_exam <screenshot-folder>\n");
        return 2;
    }
    const QString shots = QString::fromLocal8Bit(argv[1]);

    TestSupport::ProgramFolder folder;
    TestSupport::copyDemoProgram(folder);
    SetProgramDir(folder.path());
    // The clock stands still at the start time, so the exam countdown moves only through the
    // advance calls below.
    Clock::FixedTime time(QDateTime::currentDateTime());
    // Prompts go through widgets, so the question asked at the second start is a modal message box
    // that the poll below can find and answer.
    WidgetPrompter prompter;
    SetPrompter(&prompter);

    QRect window;
    {
        ProgramSession session(ModuleFrames());
        TfrmMain *main = session.mainWindow();
        main->resize(1024, 700);
        main->move(0, 0);
        main->show();
        TfrmSimulationExam *exam = openExam(main);
        // The frame geometry, taken with the window at 0,0, is kept after the session closes and
        // is reused as the area of every shot.
        window = main->frameGeometry();

        // A strict attempt at the second paper, answered in part, one question flagged.
        exam->findChild<QCheckBox *>(QStringLiteral("chkbTimedMode"))->setChecked(true);
        // item(1) is the second paper, so the group must hold at least two items. An empty group
        // is filled first.
        BarGroup *papers = exam->groupBar()->groups().at(0);
        if (papers->itemCount() == 0)
            exam->OpenGroup(papers);
        papers->item(1)->OnClick(papers->item(1));
        // With chkbTimedMode checked, clicking a paper starts an attempt. The shots need that
        // attempt to exist.
        GuiTest::waitFor([exam] { return exam->RunningAttempt() != nullptr; });
        settle(800);
        // Clicks every second answer radio among the first eight (indices 0, 2, 4 and 6, so four
        // answers), then clicks the second flag button when there is more than one.
        GuiTest::js(exam->view(), QStringLiteral(
            "(function(){var r=document.querySelectorAll('input.radioAnswer'); for (var i=0;i<r.length && i<8;i+=2) r[i].click();"
            "var b=document.querySelectorAll('button.flagButton'); if (b.length>1) b[1].click();})()"));
        // Worked example: with 3 600 000 ms left, the clock advances 3 020 000 ms and leaves 580
        // 000 ms (9:40). A tick is run there, and another 25 s later at 9:15, both past the
        // 10-minute mark.
        const qint64 left = exam->RunningAttempt()->clock().remainingMs();
        time.advance(left - 10 * 60000 + 20000);
        exam->TickAttempt();
        time.advance(25000);
        exam->TickAttempt();
        settle(800);
        shoot(window, shots, QStringLiteral("main-exam-timed.png"));

        // bbtnShowMark shows the summary before marking. bbtnBackToPaper returns to the paper, so
        // the session closes with the attempt still open.
        exam->findChild<QPushButton *>(QStringLiteral("bbtnShowMark"))->click();
        settle(800);
        shoot(window, shots, QStringLiteral("main-exam-summary.png"));
        exam->findChild<QPushButton *>(QStringLiteral("bbtnBackToPaper"))->click();
    }

    // The next start: the question, with 继续 / 放弃.
    QTimer::singleShot(0, [&] {
        // The timer is shared with its own slot, which keeps it alive after this single-shot
        // lambda returns. The poll runs inside the second session's waits.
        const auto poll = std::make_shared<QTimer>();
        QObject::connect(poll.get(), &QTimer::timeout, [&, poll] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            poll->stop();
            settle(600);
            shoot(window, shots, QStringLiteral("main-exam-resume.png"));
            // Yes answers the question at the next start, and the attempt returned by that answer
            // is what the wait below looks for.
            box->button(QMessageBox::Yes)->click();
        });
        poll->start(100);
    });
    {
        ProgramSession session(ModuleFrames());
        TfrmMain *main = session.mainWindow();
        main->resize(1024, 700);
        main->move(0, 0);
        main->show();
        TfrmSimulationExam *exam = openExam(main);
        // The attempt comes back only after the message box is answered, so this wait allows up to
        // 20 s.
        GuiTest::waitFor([exam] { return exam->RunningAttempt() != nullptr; }, 20000);
        settle();
    }
    std::printf("screenshots written to %s\n", qPrintable(shots));
    return 0;
}
