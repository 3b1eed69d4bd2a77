// Text contrast of every page in both themes: the computed colour of every text
// on screen against the ground it stands on, at least 4.5:1 (WCAG's level AA).
#include "KeyboardBank.h"
#include "app/ModuleFrames.h"
#include "core/gui/HtmlView.h"
#include "core/gui/Theme.h"
#include "modules/StatisticsFrm.h"
#include "services/ShowMessageFrm.h"
#include "shell/BaseTabFrm.h"
#include "shell/MainFrm.h"
#include "shell/Preferences.h"

#include <QFile>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using GuiTest::js;
using GuiTest::ModuleSession;
using GuiTest::pageHas;
using GuiTest::pageText;
using GuiTest::TestProgram;
using GuiTest::waitFor;

namespace {

// The keyboard bank, a study plan (toolbar 1), a vocabulary group (5) and an
// exam guide page (6) that sets colours of its own.
void fillContrastBank(TestProgram &program)
{
    fillKeyboardBank(program);
    program.exec(QStringLiteral("insert into CategoryInfo values (1,0,'1','学习计划',''),(11,1,'1','学习计划',''),"
                                "(5,0,'5','词汇练习',''),(51,5,'1','核心词汇',''),(6,0,'6','考试指南',''),(61,6,'1','考试简介','')"));
    program.exec(QStringLiteral("insert into ParamConfig values (3,13,'','61:1;')"));
    program.exec(QStringLiteral("insert into studyplan values (?,?,?,?,?,?,?,?)"),
                 {1, QStringLiteral("第1周 熟悉考试"), 0, QStringLiteral("了解题型。"), QStringLiteral("词缀"), QStringLiteral("阅读考试指南"),
                  QStringLiteral("题型"), QStringLiteral("每天四十分钟")});
    program.exec(QStringLiteral("insert into testinfo values (?,?)"),
                 {QStringLiteral("1"),
                  QStringLiteral("<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>考试简介</title></head>"
                                 "<body style=\"color:#333333\"><h1 style=\"color:#1f3b5c\">考试简介</h1>"
                                 "<table style=\"background:#f0f0f0\"><tr><td>笔试</td><td><font color=\"#666666\">120 分钟</font></td></tr></table>"
                                 "<p>报名请看<a href=\"https://example.org/\">说明</a>。</p></body></html>")});
    for (int i = 1; i <= 6; ++i)
        program.exec(QStringLiteral("insert into Words (WordID, Word, Explain, Similar, ExampleEn, ExampleCn, categoryid) values (?,?,?,?,?,?,51)"),
                     {i, QStringLiteral("word%1").arg(i), QStringLiteral("释义%1").arg(i), QStringLiteral("same%1").arg(i),
                      QStringLiteral("Example %1.").arg(i), QStringLiteral("例句%1。").arg(i)});
}

// The page script that judges the texts (beside this test, read when it runs).
QString contrastScript()
{
    QFile file(QStringLiteral(VELLUM_SOURCE_DIR "/src/modules/tests/contrast.js"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class ContrastTest : public QObject
{
    Q_OBJECT

public:
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyPage_textContrastInBothThemes_data();
    void everyPage_textContrastInBothThemes();

private:
    // Shows the module's page as the case asks and returns its view.
    HtmlView *showPage(const QString &page);

    std::unique_ptr<ModuleSession> m_module;
};

void ContrastTest::initTestCase()
{
    m_module = std::make_unique<ModuleSession>(fillContrastBank);
    QVERIFY(m_module->mainWindow()->frameForKey(QStringLiteral("1"))); // the study plan starts
}

void ContrastTest::cleanupTestCase()
{
    m_module.reset();
    Theme::Choose(Theme::Choice::Light);
}

void ContrastTest::everyPage_textContrastInBothThemes_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("theme");
    for (const QString &theme : {QStringLiteral("light"), QStringLiteral("dark")}) {
        for (const QString &page : {QStringLiteral("chapter answered"), QStringLiteral("chapter marked"), QStringLiteral("exam"),
                                    QStringLiteral("score window"), QStringLiteral("study plan"), QStringLiteral("vocabulary"),
                                    QStringLiteral("information page"), QStringLiteral("statistics")})
            QTest::newRow(qPrintable(page + QLatin1Char(' ') + theme)) << page << theme;
    }
}

HtmlView *ContrastTest::showPage(const QString &page)
{
    TfrmMain *main = m_module->mainWindow();
    if (page.startsWith(QLatin1String("chapter")) || page == QLatin1String("score window")) {
        TfrmBaseTab *frame = GuiTest::openModule(main, QStringLiteral("3"));
        if (!frame || !waitFor([frame] { return pageHas(frame->view(), QStringLiteral("Div_Question_1_100101")); }))
            return nullptr;
        if (frame->Marked)
            frame->findChild<QPushButton *>(QStringLiteral("bbtnShowMark"))->click(); // start again
        js(frame->view(), QStringLiteral("document.getElementById('Question_Radio_1_100101_A').click();"
                                         "document.getElementById('Question_Radio_1_100102_A').click();"));
        if (page == QLatin1String("chapter answered"))
            return frame->view();
        // The watcher closes the window; its page keeps the score table.
        GuiTest::MessageWindowWatcher watcher;
        frame->findChild<QPushButton *>(QStringLiteral("bbtnShowMark"))->click();
        if (!waitFor([&watcher] { return !watcher.seen.isEmpty(); }))
            return nullptr;
        if (page == QLatin1String("chapter marked"))
            return frame->view();
        return frmShowMessage ? frmShowMessage->findChild<HtmlView *>() : nullptr;
    }
    if (page == QLatin1String("statistics")) {
        auto *button = main->findChild<QToolButton *>(QStringLiteral("btnStatistics"));
        if (!button)
            return nullptr;
        button->click();
        TfrmStatistics *stats = StatisticsFrame(*main);
        // Shown, the page is read anew; the charts and their tables are drawn by its script.
        if (!stats || !waitFor([stats] {
                return stats->view()->readyState() == HtmlView::Complete
                       && js(stats->view(), QStringLiteral("typeof vellumStats === 'object'")).toBool();
            }))
            return nullptr;
        return stats->view();
    }
    const QString key = page == QLatin1String("exam")         ? QStringLiteral("4")
                        : page == QLatin1String("study plan") ? QStringLiteral("1")
                        : page == QLatin1String("vocabulary") ? QStringLiteral("5")
                                                              : QStringLiteral("6");
    TfrmBaseTab *frame = GuiTest::openModule(main, key);
    return frame ? frame->view() : nullptr;
}

void ContrastTest::everyPage_textContrastInBothThemes()
{
    QFETCH(QString, page);
    QFETCH(QString, theme);
    Preferences::instance()->setTheme(theme);
    HtmlView *view = showPage(page);
    QVERIFY(view);
    QVERIFY(waitFor([&] { return pageText(view, QStringLiteral("document.documentElement.dataset.theme")) == theme; }, 5000));
    if (view->isVisible())
        QVERIFY(GuiTest::waitPainted(view));
    const QString found = pageText(view, contrastScript());
    const QStringList lines = found.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(!lines.isEmpty() && lines.first().toInt() >= 3, qPrintable(QStringLiteral("texts judged: ") + found.left(20)));
    QVERIFY2(lines.size() == 1, qPrintable(lines.mid(1).join(QLatin1Char('\n'))));
}

QTEST_MAIN(ContrastTest)
#include "tst_contrast.moc"
