// Screenshots of 今日复习 in chapter practice and of a question's history (not a test):
//
//   QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 build/bench/shots_today docs/screenshots
//
// On the demo bank a month before its exam date: the side bar's plan by type,
// a plan page, the same page marked (the counts moved on), and the message
// window with one question's answers and predicted recall.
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

namespace {

void settle(int ms = 500)
{
    GuiTest::waitFor([] { return false; }, ms);
}

void save(QWidget *widget, const QString &folder, const QString &name)
{
    const QString file = folder + QLatin1Char('/') + name;
    std::printf("%s: %s\n", qPrintable(file), widget->grab().save(file) ? "written" : "FAILED");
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
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--process-per-site");
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
    const QString shots = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");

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
