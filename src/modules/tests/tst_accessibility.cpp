#include "GuiTestSupport.h"
#include "app/ModuleFrames.h"
#include "core/GlobaUnit.h"
#include "core/gui/HtmlView.h"
#include "shell/BaseTabFrm.h"
#include "shell/MainFrm.h"
#include "services/ShowMessageFrm.h"
#include "shell/ProgramSession.h"
#include "shell/widgets/GroupBar.h"

#include <QPushButton>

#include <QtTest>

// The named controls below root that the keyboard reaches and that look the same
// with and without the focus; the focus goes to elsewhere in between.
QStringList controlsWithoutFocusMark(QWidget *root, QWidget *elsewhere)
{
    QStringList unmarked;
    for (QWidget *control : root->findChildren<QWidget *>()) {
        if (!control->isVisible() || !control->isEnabled() || !(control->focusPolicy() & Qt::TabFocus)
            || control->objectName().isEmpty() || qobject_cast<HtmlView *>(control) || control->inherits("QWebEngineView")
            || (control->parentWidget() && control->parentWidget()->inherits("QWebEngineView")))
            continue;
        elsewhere->setFocus(Qt::OtherFocusReason);
        QTest::qWait(20);
        const QImage without = control->grab().toImage();
        control->setFocus(Qt::TabFocusReason);
        QTest::qWait(20);
        const QImage with = control->grab().toImage();
        if (!control->hasFocus() || with == without)
            unmarked << control->objectName();
    }
    return unmarked;
}

// Every module of the shipped demo program, opened one after another: each
// control is read out by what it shows, and controls without text have a name.
class AccessibilityTest : public QObject
{
    Q_OBJECT

public:
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private:
    // The demo program, started in this process on a copy of its folder.
    struct DemoProgram
    {
        TestSupport::ProgramFolder folder;
        bool copied = TestSupport::copyDemoProgram(folder) && (SetProgramDir(folder.path()), true);
        RecordingPrompter prompter;
        ProgramSession session{ModuleFrames()};

        TfrmMain *shownMainWindow()
        {
            TfrmMain *main = session.mainWindow();
            main->resize(1280, 800);
            main->show();
            return main;
        }
    };

    // Clicks the module's toolbar button; the module frame shown then.
    static TfrmBaseTab *openModule(TfrmMain *main, int button)
    {
        main->menuButton(button)->click();
        TfrmBaseTab *frame = nullptr;
        for (TfrmBaseTab *shown : main->findChildren<TfrmBaseTab *>())
            if (shown->isVisible())
                frame = shown;
        return frame;
    }

private slots:
    void everyModule_readOutByWhatItShows_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("finishEntry"); // press 完成 on the current side-bar entry first
        for (int i = 0; i < 7; ++i)
            QTest::newRow(qPrintable(QStringLiteral("module %1").arg(i + 1))) << i << false;
        // The study plan: the entry's caption gains "(完成)", and is read out with it.
        QTest::newRow("module 1, entry finished") << 0 << true;
    }

    void everyModule_readOutByWhatItShows()
    {
        QFETCH(int, button);
        QFETCH(bool, finishEntry);
        DemoProgram program;
        QVERIFY(program.copied);
        TfrmMain *main = program.shownMainWindow();
        TfrmBaseTab *frame = openModule(main, button);
        QVERIFY(frame);
        QVERIFY(GuiTest::waitFor([frame] { return frame->view()->readyState() == HtmlView::Complete; }));
        if (finishEntry) {
            auto *finish = frame->findChild<QPushButton *>(QStringLiteral("bbtnFinish"));
            QVERIFY(finish && finish->isVisible() && frame->CurrentItem);
            const QString before = frame->CurrentItem->Caption();
            finish->click();
            QVERIFY2(frame->CurrentItem->Caption() != before, qPrintable(before));
        }
        QTest::qWait(200);
        QCOMPARE(GuiTest::misnamedControls(main), QStringList());
    }

    // Every control the keyboard reaches, in the module and in the message window,
    // looks different while it has the focus.
    void everyModule_focusShowsOnEachControl_data()
    {
        QTest::addColumn<int>("button");
        for (int i = 0; i < 7; ++i)
            QTest::newRow(qPrintable(QStringLiteral("module %1").arg(i + 1))) << i;
    }

    void everyModule_focusShowsOnEachControl()
    {
        QFETCH(int, button);
        DemoProgram program;
        QVERIFY(program.copied);
        TfrmMain *main = program.shownMainWindow();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        TfrmBaseTab *frame = openModule(main, button);
        QVERIFY(frame);
        QVERIFY(GuiTest::waitFor([frame] { return frame->view()->readyState() == HtmlView::Complete; }));

        QStringList unmarked = controlsWithoutFocusMark(frame, frame->view());
        // The message window, shown without its modal loop.
        frmShowMessage->show();
        frmShowMessage->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frmShowMessage));
        unmarked << controlsWithoutFocusMark(frmShowMessage, frmShowMessage->view());
        frmShowMessage->hide();
        QVERIFY2(unmarked.isEmpty(), qPrintable(unmarked.join(QLatin1Char(' '))));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
