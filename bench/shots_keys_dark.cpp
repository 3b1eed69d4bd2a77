// Screenshots of keyboard answering and the dark theme on the demo bank (not a
// test): a chapter page answered with the keys and marked, in the dark theme, and
// the key hint above the questions in the light one.
//
//   QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 build/bench/shots_keys_dark docs/screenshots
#include "Shots.h"
#include "app/ModuleFrames.h"
#include "core/GlobaUnit.h"
#include "core/gui/HtmlView.h"
#include "GuiTestSupport.h"
#include "shell/BaseTabFrm.h"
#include "shell/MainFrm.h"
#include "shell/Preferences.h"
#include "shell/ProgramSession.h"

#include <QApplication>
#include <QCursor>
#include <QPushButton>
#include <QtTest>
#include <cstdio>

using Shots::save;
using Shots::settle;

namespace {

void press(HtmlView *view, char key)
{
    QTest::keyClick(view->focusProxy() ? view->focusProxy() : view, key);
    settle(150);
}

} // namespace

int main(int argc, char *argv[])
{
    Shots::prepareEngine();
    QApplication app(argc, argv);
    Shots::useDesktopFont();
    const QString shots = Shots::folderArgument(argc, argv);

    TestSupport::ProgramFolder folder;
    TestSupport::copyDemoProgram(folder);
    SetProgramDir(folder.path());

    ProgramSession session(ModuleFrames());
    TfrmMain *main = session.mainWindow();
    main->resize(1280, 800);
    main->show();
    // The pointer on the status bar: a button under it would show its hover picture,
    // and outside the window (no window manager) it would take the keyboard away.
    QCursor::setPos(main->mapToGlobal(QPoint(main->width() / 2, main->height() - 5)));
    TfrmBaseTab *chapter = GuiTest::openModule(main, QStringLiteral("3"));
    if (!chapter) {
        std::printf("the demo bank has no chapter module\n");
        return 1;
    }
    HtmlView *view = chapter->view();
    GuiTest::waitFor([view] { return view->readyState() == HtmlView::Complete; });
    settle();
    view->setFocus();
    // Light: the attention on the second question, the hint under it.
    press(view, 'b');
    press(view, 'n');
    settle();
    save(main->grab(), shots, QStringLiteral("keys-hint.png"));

    // Dark: answered with the keys and marked with Ctrl+Enter.
    Preferences::instance()->setTheme(QStringLiteral("dark"));
    press(view, 'a');
    press(view, 'p');
    press(view, 'c');
    GuiTest::MessageWindowWatcher watcher;
    QTest::keyClick(view->focusProxy() ? view->focusProxy() : view, Qt::Key_Return, Qt::ControlModifier);
    GuiTest::waitFor([&watcher] { return !watcher.seen.isEmpty(); }, 30000);
    settle(1000);
    save(main->grab(), shots, QStringLiteral("dark-chapter-marked.png"));
    Preferences::instance()->setTheme(QStringLiteral("system"));
    return 0;
}
