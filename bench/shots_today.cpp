// Screenshots of 今日复习 in chapter practice and of a question's history (not a test):
//
//   QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 build/bench/shots_today docs/screenshots
//
// On the demo bank a month before its exam date: the side bar's plan by type,
// a plan page, the same page marked (the counts moved on), and the message
// window with one question's answers and predicted recall.
#include "Shots.h"
#include "BenchSupport.h"
#include "app/ModuleFrames.h"
#include "core/Clock.h"
#include "core/GlobaUnit.h"
#include "core/gui/HtmlView.h"
#include "GuiTestSupport.h"
#include "modules/SpecialPracticeFrm.h"
#include "services/ShowMessageFrm.h"
#include "shell/MainFrm.h"
#include "shell/ProgramSession.h"
#include "shell/widgets/GroupBar.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

using Shots::settle;

namespace {

void save(QWidget *widget, const QString &folder, const QString &name)
{
    Shots::save(widget->grab(), folder, name);
}

// Runs `input`, which shows the message window in its modal loop; the window is
// saved once its page is painted (unless `name` is empty), then closed.
void saveMessage(const QString &folder, const QString &name, const std::function<void()> &input)
{
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (seen || !frmShowMessage || !frmShowMessage->isVisible())
            return;
        seen = true;
        frmShowMessage->view()->whenPainted([&folder, &name] {
            settle(300);
            if (!name.isEmpty())
                save(frmShowMessage, folder, name);
            if (auto *finish = frmShowMessage->findChild<QPushButton *>(QStringLiteral("bbtnFinish")))
                finish->click();
            else
                frmShowMessage->close();
        });
    });
    poll.start(50);
    input();
    GuiTest::waitFor([&seen] { return seen; }, 10000);
    poll.stop();
}

} // namespace

int main(int argc, char *argv[])
{
    Shots::prepareEngine();
    QApplication app(argc, argv);
    Shots::useDesktopFont();
    const QString shots = Shots::folderArgument(argc, argv);

    Clock::FixedTime clock(QDateTime(QDate(2026, 9, 15), QTime(9, 0)));
    Bench::BenchFolder folder;
    ProgramSession session(ModuleFrames());
    TfrmMain *main = session.mainWindow();
    main->resize(1280, 860);
    main->show();
    GuiTest::openModule(main, QStringLiteral("3"));
    TfrmSpecialPractice *frame = SpecialPracticeFrame(*main);
    BarGroup *today = frame ? frame->todayGroup() : nullptr;
    if (!today) {
        std::printf("no 今日复习 group (%s)\n", frame ? "frame shown" : "no chapter frame");
        for (BarGroup *group : frame ? frame->groupBar()->groups() : QList<BarGroup *>())
            std::printf("  group %s\n", qPrintable(group->Caption()));
        return 1;
    }
    today->captionButton()->click();
    GuiTest::waitFor([today] { return today->itemCount() > 0 && today->item(0)->Tag != 0; }, 30000);
    BarItem *first = today->item(0);
    first->OnClick(first);
    GuiTest::waitPainted(frame->view());
    settle();
    save(main, shots, QStringLiteral("today-review.png"));

    Bench::answerAlternately(frame->view());
    saveMessage(shots, QString(), // the score table, as on every page
                [frame] { frame->findChild<QPushButton *>(QStringLiteral("bbtnShowMark"))->click(); });
    settle();
    save(main, shots, QStringLiteral("today-review-marked.png"));

    saveMessage(shots, QStringLiteral("question-history.png"), [frame] {
        GuiTest::js(frame->view(), QStringLiteral("document.querySelector('button.historyButton').click()"));
    });
    return 0;
}
