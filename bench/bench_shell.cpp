// Figures of the shell on the demo bank (not a test), and the screenshots of the
// main window in docs/screenshots:
//
//   QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 build/bench/bench_shell [screenshot-folder]
//
// Prints the time from the start of the program to the first module page shown,
// and the time from a chapter click to its page shown, for the largest demo
// chapter and for a generated chapter of 200 questions.
#include "app/ModuleFrames.h"
#include "core/AppSettings.h"
#include "core/GlobaUnit.h"
#include "BenchSupport.h"
#include "GuiTestSupport.h"
#include "core/gui/HtmlView.h"
#include "core/MainDm.h"
#include "shell/MainFrm.h"
#include "shell/ProgramSession.h"
#include "core/SQLiteDatabase.h"
#include "modules/SpecialPracticeFrm.h"
#include "modules/StudyPlanFrm.h"
#include "shell/widgets/GroupBar.h"

#include "core/gui/WidgetPrompter.h"
#include "core/Prompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPainter>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

namespace {

// From the click to the page it brings painted (the click alone returns before
// the engine has drawn anything).
double timeClick(HtmlView *view, BarItem *item)
{
    return Bench::timeToPainted(view, [item] { item->OnClick(item); });
}

void shoot(QWidget *window, const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return;
    GuiTest::waitFor([] { return false; }, 400); // let the pages paint
    window->grab().save(folder + QLatin1Char('/') + name);
}

// The window with the modal box open over it, drawn where it stands on screen.
void shootWithModal(QWidget *window, QWidget *modal, const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return;
    QPixmap picture = window->grab();
    QPainter painter(&picture);
    painter.drawPixmap(window->mapFromGlobal(modal->mapToGlobal(QPoint(0, 0))), modal->grab());
    painter.end();
    picture.save(folder + QLatin1Char('/') + name);
}

// Runs `inside` once a modal window is open, from the event loop of that window.
void whenModalOpens(const std::function<void(QWidget *)> &inside)
{
    auto *poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, inside] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            GuiTest::waitFor([] { return false; }, 400);
            inside(modal);
        }
    });
    poll->start();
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
    const int generated = Bench::Generate::chapter(200);

    QElapsedTimer start;
    start.start();
    ProgramSession session(ModuleFrames());
    TfrmMain *main = session.mainWindow();
    main->resize(1280, 800);
    main->show();
    TfrmBaseTab *first = StudyPlanFrame(*main);
    GuiTest::waitFor([first] { return first && first->view()->readyState() == HtmlView::Complete; });
    std::printf("start to first module page shown: %.0f ms\n", start.nsecsElapsed() / 1e6);
    shoot(main, shots, QStringLiteral("main-first-screen.png"));
    WidgetPrompter prompter;
    SetPrompter(&prompter);

    GuiTest::openModule(main, QStringLiteral("3"));
    TfrmSpecialPractice *chapters = SpecialPracticeFrame(*main);
    GuiTest::waitFor([chapters] { return chapters->view()->readyState() == HtmlView::Complete; });
    GuiTest::waitFor([] { return false; }, 300);
    shoot(main, shots, QStringLiteral("main-chapter.png"));

    // The largest demo chapter: the item with the most questions.
    BarItem *largest = nullptr;
    int most = -1;
    for (BarGroup *group : chapters->groupBar()->groups()) {
        if (group->Caption() == TfrmSpecialPractice::ReviewGroupCaption)
            continue;
        if (group->itemCount() == 0)
            chapters->OpenGroup(group);
        for (int i = 0; i < group->itemCount(); ++i) {
            BarItem *item = group->item(i);
            const auto rows = dmMain->OpenSQL(QStringLiteral(
                "select count(*) as n from MedicalInfo where SubCategory in (select SubCategory from CategoryDetail where CategoryID=%1)").arg(item->Tag));
            const int n = rows ? static_cast<int>(GetFieldInt(*rows, QStringLiteral("n"))) : 0;
            if (item->Tag != generated && n > most) {
                most = n;
                largest = item;
            }
        }
    }
    BarItem *big = nullptr;
    for (BarGroup *group : chapters->groupBar()->groups())
        for (int i = 0; i < group->itemCount(); ++i)
            if (group->item(i)->Tag == generated)
                big = group->item(i);
    for (int round = 0; round < 3; ++round) {
        std::printf("chapter click to page shown, largest demo chapter (%d questions): %.1f ms\n", most, timeClick(chapters->view(), largest));
        if (big)
            std::printf("chapter click to page shown, generated chapter (200 questions): %.1f ms\n", timeClick(chapters->view(), big));
    }
    largest->OnClick(largest);
    shoot(main, shots, QStringLiteral("main-chapter-largest.png"));

    // A marked chapter: answers shown, the score window, the focus mark on the
    // mark button, and the question box before the answers would be lost.
    if (!shots.isEmpty()) {
        GuiTest::js(chapters->view(), QStringLiteral("(function(){var r=document.querySelector('input.radioAnswer');"
                                                     " if(r) r.click();})()"));
        auto *mark = chapters->findChild<QPushButton *>(QStringLiteral("bbtnShowMark"));
        whenModalOpens([&](QWidget *score) {
            shootWithModal(main, score, shots, QStringLiteral("main-chapter-score.png"));
            score->close();
        });
        mark->click();
        mark->setFocus(Qt::TabFocusReason);
        shoot(main, shots, QStringLiteral("main-chapter-marked.png"));
        BarItem *other = largest == big || !big ? nullptr : big;
        for (BarGroup *group : chapters->groupBar()->groups())
            for (int i = 0; i < group->itemCount() && !other; ++i)
                if (group->item(i) != largest && group->Caption() != TfrmSpecialPractice::ReviewGroupCaption)
                    other = group->item(i);
        if (other) {
            whenModalOpens([&](QWidget *box) {
                shootWithModal(main, box, shots, QStringLiteral("main-question-box.png"));
                if (auto *question = qobject_cast<QMessageBox *>(box))
                    question->button(QMessageBox::No)->click();
                else
                    box->close();
            });
            other->OnClick(other);
        }
    }
    SetPrompter(nullptr);
    return 0;
}
