// The program on a generated bank: it starts, and every module of the toolbar
// opens and shows its first page in the real web engine, without a message.
#include "BankGenerator.h"
#include "GuiTestSupport.h"

#include "app/ModuleFrames.h"
#include "core/MainDm.h"
#include "core/gui/HtmlView.h"
#include "shell/BaseTabFrm.h"
#include "shell/MainFrm.h"
#include "shell/ProgramSession.h"

#include <QSettings>
#include <QtTest>

class TestGeneratedProgram : public QObject
{
    Q_OBJECT

public:
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void everyModuleShowsItsFirstPage();
};

void TestGeneratedProgram::everyModuleShowsItsFirstPage()
{
    TestSupport::ProgramFolder folder;
    QVERIFY(TestSupport::copyDemoProgram(folder));
    const QSettings settings(folder.path(QStringLiteral("vellum.ini")), QSettings::IniFormat);
    const QByteArray key = settings.value(QStringLiteral("Database/DatabaseKey")).toString().toLatin1();
    VellumBank::GeneratorOptions options;
    options.seed = 5;
    options.questions = 2000;
    options.words = 1000;
    options.history = 3000;
    VellumBank::generateBank(folder.path(BankFiles::Bank), key, options);

    RecordingPrompter prompter;
    ProgramSession session(ModuleFrames());
    QVERIFY(!session.dataModule()->NeedTerminate);
    TfrmMain *main = session.mainWindow();
    main->resize(1280, 800);
    main->show();

    static const QStringList names{QStringLiteral("学习计划"), QStringLiteral("课程讲解"), QStringLiteral("章节练习"),
                                   QStringLiteral("模拟考试"), QStringLiteral("词汇练习"), QStringLiteral("考试指南"),
                                   QStringLiteral("联系我们")};
    for (int i = 0; i < names.size(); ++i) {
        main->menuButton(i)->click();
        TfrmBaseTab *shown = nullptr;
        for (TfrmBaseTab *frame : main->findChildren<TfrmBaseTab *>()) {
            if (frame->isVisible())
                shown = frame;
        }
        QVERIFY2(shown, qPrintable(names.at(i)));
        auto *view = shown->findChild<HtmlView *>(QStringLiteral("wbHTMLContainer"));
        QVERIFY(view);
        // The page holds the first item's content: more than the empty template.
        // The page holds the first item's content, not just the empty template.
        QVERIFY2(GuiTest::waitFor([&] {
                     return view->readyState() == HtmlView::Complete
                            && GuiTest::js(view, QStringLiteral("document.body ? document.body.innerText.length : 0")).toInt() > 100;
                 }, 60000),
                 qPrintable(names.at(i)));
    }
    QVERIFY2(prompter.messages.isEmpty(), qPrintable(prompter.texts().join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestGeneratedProgram)
#include "tst_generatedprogram.moc"
