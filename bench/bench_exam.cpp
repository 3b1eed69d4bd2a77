// Figures of the simulated exam and the lecture module on the demo bank (not a
// test), and their screenshots in docs/screenshots:
//
//   xvfb-run -a -s "-screen 0 1280x900x24" env QTWEBENGINE_DISABLE_SANDBOX=1 build/bench/bench_exam [screenshot-folder]
//
// Prints the time from a paper click to its page shown, for the largest demo
// paper and for a generated paper of 100 questions in 5 sections (the last
// section of four passages). Screenshots are taken from the screen, so that the
// open passage chooser and the score window are in the picture: main-exam-chooser,
// main-exam-marked (with the score window), main-exam-marked-page,
// main-exam-large-font and main-lecture, at a window of 1024x700.
#include "app/ModuleFrames.h"
#include "core/AppSettings.h"
#include "core/GlobaUnit.h"
#include "BenchSupport.h"
#include "GuiTestSupport.h"
#include "core/gui/HtmlView.h"
#include "core/MainDm.h"
#include "core/SQLiteDatabase.h"
#include "modules/SimulationExamFrm.h"
#include "modules/StudyPlanFrm.h"
#include "modules/TeacherLectureFrm.h"
#include "services/ShowMessageFrm.h"
#include "shell/MainFrm.h"
#include "shell/ProgramSession.h"
#include "shell/widgets/GroupBar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace {

// From the click to the page it brings painted (the click alone returns before
// the engine has drawn anything).
double timeClick(HtmlView *view, BarItem *item)
{
    return Bench::timeToPainted(view, [item] { item->OnClick(item); });
}

void settle(int ms = 400)
{
    GuiTest::waitFor([] { return false; }, ms);
}

// The screen area of the main window, popups and dialogs above it included.
void shoot(QWidget *window, const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return;
    settle();
    const QRect r = window->frameGeometry();
    QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(folder + QLatin1Char('/') + name);
}

QVariant js(TfrmBaseTab *frame, const QString &script)
{
    return GuiTest::js(frame->view(), script);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--process-per-site");
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
    const QString shots = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    TestSupport::ProgramFolder folder;
    TestSupport::copyDemoProgram(folder);
    SetProgramDir(folder.path());
    // A paper of 100 questions in 5 sections, the last of four passages.
    const int generatedPaper = Bench::Generate::paper();
    RecordingPrompter prompter; // switching away from answers: always yes
    prompter.answers = QList<bool>(100, true);

    ProgramSession session(ModuleFrames());
    TfrmMain *main = session.mainWindow();
    main->resize(1024, 700);
    main->move(0, 0);
    main->show();
    GuiTest::waitFor([main] { return StudyPlanFrame(*main) && StudyPlanFrame(*main)->view()->readyState() == HtmlView::Complete; });

    GuiTest::openModule(main, QStringLiteral("4"));
    TfrmSimulationExam *exam = SimulationExamFrame(*main);
    GuiTest::waitFor([exam] { return exam && exam->view()->readyState() == HtmlView::Complete; });
    settle(300);

    // The largest demo paper: the item with the most questions.
    BarItem *largest = nullptr;
    int most = -1;
    for (BarGroup *group : exam->groupBar()->groups()) {
        if (group->itemCount() == 0)
            exam->OpenGroup(group);
        for (int i = 0; i < group->itemCount(); ++i) {
            BarItem *item = group->item(i);
            const auto rows = dmMain->OpenSQL(QStringLiteral(
                "select count(*) as n from MedicalInfo where SubCategory in (select SubCategory from CategoryDetail where CategoryID=%1)").arg(item->Tag));
            const int n = rows ? static_cast<int>(GetFieldInt(*rows, QStringLiteral("n"))) : 0;
            if (item->Tag != generatedPaper && n > most) {
                most = n;
                largest = item;
            }
        }
    }
    BarItem *generated = Bench::findItem(exam, generatedPaper);
    if (!largest || !generated) {
        std::fprintf(stderr, "no paper found\n");
        return 1;
    }
    // Alternate, so that every click changes the paper (a click on the current
    // paper shows nothing new).
    for (int round = 0; round < 5; ++round) {
        std::printf("paper click to page shown, generated paper (100 questions, 5 sections): %.1f ms\n", timeClick(exam->view(), generated));
        std::printf("paper click to page shown, largest demo paper (%d questions): %.1f ms\n", most, timeClick(exam->view(), largest));
    }

    // The largest paper (current after the last round) with the passage chooser
    // of its first several-passage section open.
    const QString chooserSection = js(exam, QStringLiteral(
        "(function(){var s=document.querySelector('select.combox'); return s ? s.id.substring('ComBox_Select_'.length) : '';})()")).toString();
    if (!chooserSection.isEmpty()) {
        js(exam, QStringLiteral("ChangeCatagoryDiv('%1')").arg(chooserSection));
        js(exam, QStringLiteral("document.getElementById('ComBox_Select_%1').focus()").arg(chooserSection));
        exam->view()->setFocus();
        settle(200);
        QWidget *target = exam->view()->focusProxy() ? exam->view()->focusProxy() : exam->view();
        QTest::keyClick(target, Qt::Key_Down, Qt::AltModifier);
        shoot(main, shots, QStringLiteral("main-exam-chooser.png"));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : target, Qt::Key_Escape);
        settle(200);
    } else {
        std::fprintf(stderr, "the largest demo paper has no passage chooser\n");
    }

    // Answer every choice question of the first section with A, mark, and take the
    // score window over the page.
    js(exam, QStringLiteral("ChangeCatagoryDiv(document.getElementById('div_CatagoryIDs').value.split(',')[0])"));
    js(exam, QStringLiteral("Array.from(document.querySelectorAll('input.radioAnswer[id$=\"_A\"]')).slice(0,8).forEach(function(r){r.click();})"));
    bool shotScore = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (shotScore || !frmShowMessage || !frmShowMessage->isVisible())
            return;
        shotScore = true;
        settle(600);
        if (!shots.isEmpty()) {
            const QRect r = main->frameGeometry().united(frmShowMessage->frameGeometry());
            QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(shots + QStringLiteral("/main-exam-marked.png"));
        }
        if (auto *close = frmShowMessage->findChild<QPushButton *>(QStringLiteral("bbtnFinish")))
            close->click();
    });
    poll.start(50);
    exam->findChild<QPushButton *>(QStringLiteral("bbtnShowMark"))->click();
    poll.stop();
    settle(300);
    shoot(main, shots, QStringLiteral("main-exam-marked-page.png"));

    // The passage section again at the largest font size: nothing may be cut off.
    if (!chooserSection.isEmpty()) {
        exam->findChild<QPushButton *>(QStringLiteral("bbtnShowMark"))->click(); // clear the marking
        js(exam, QStringLiteral("ChangeCatagoryDiv('%1')").arg(chooserSection));
        for (int i = 0; i < 6; ++i)
            exam->findChild<QPushButton *>(QStringLiteral("bbtnFontsizeBig"))->click();
        shoot(main, shots, QStringLiteral("main-exam-large-font.png"));
        for (int i = 0; i < 6; ++i)
            exam->findChild<QPushButton *>(QStringLiteral("bbtnFontSizeSmall"))->click();
    }

    // The lecture module on its first lesson.
    GuiTest::openModule(main, QStringLiteral("2"));
    TfrmTeacher_Lecture *lecture = LectureFrame(*main);
    GuiTest::waitFor([lecture] { return lecture && lecture->view()->readyState() == HtmlView::Complete; });
    GuiTest::waitFor([lecture] { return GuiTest::js(lecture->view(), QStringLiteral("document.getElementById('div_Essay').textContent.length")).toInt() > 0; });
    if (lecture->CurrentItem) {
        QElapsedTimer timer;
        timer.start();
        lecture->ShowCurrentItem();
        std::printf("lesson page built again: %.1f ms\n", timer.nsecsElapsed() / 1e6);
    }
    js(lecture, QStringLiteral("document.getElementById('Essay').click()"));
    shoot(main, shots, QStringLiteral("main-lecture.png"));
    return 0;
}
