// Text contrast of every page in both themes: the computed colour of every text
// on screen against the ground it stands on, at least 4.5:1 (WCAG's level AA).
// The program's frame too: the toolbar's buttons, the side bar's group captions
// and the program's own toolbar entry, as drawn, with the bank's pictures.
#include "KeyboardBank.h"
#include "app/ModuleFrames.h"
#include "core/gui/HtmlView.h"
#include "core/gui/Theme.h"
#include "modules/StatisticsFrm.h"
#include "services/ShowMessageFrm.h"
#include "shell/BaseTabFrm.h"
#include "shell/MainFrm.h"
#include "shell/Preferences.h"
#include "shell/widgets/GroupBar.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include <algorithm>
#include <cmath>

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

// A picture set as a bank draws it for a light window: a pale ground with dark
// ink (1), a little darker under the mouse (2), dark with white ink when chosen (3).
void writePictureSet(TestProgram &program, const QString &prefix, const QSize &size, const QString &caption)
{
    const struct
    {
        QColor top, bottom, ink;
    } looks[] = {{QColor(0xfb, 0xfc, 0xfc), QColor(0xe3, 0xef, 0xf1), QColor(0x2b, 0x3a, 0x42)},
                 {QColor(0xe3, 0xef, 0xf1), QColor(0xcf, 0xe4, 0xe9), QColor(0x2b, 0x3a, 0x42)},
                 {QColor(0x2f, 0x6f, 0x7e), QColor(0x24, 0x59, 0x66), Qt::white}};
    for (int n = 1; n <= 3; ++n) {
        QImage picture(size, QImage::Format_RGB32);
        QPainter painter(&picture);
        QLinearGradient ground(0, 0, 0, size.height());
        ground.setColorAt(0, looks[n - 1].top);
        ground.setColorAt(1, looks[n - 1].bottom);
        painter.fillRect(picture.rect(), ground);
        painter.setPen(looks[n - 1].ink);
        QFont font = painter.font();
        font.setPixelSize(14);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(picture.rect(), Qt::AlignCenter, caption);
        painter.end();
        const QString file = program.path(prefix + QString::number(n) + QStringLiteral(".bmp"));
        QDir().mkpath(QFileInfo(file).absolutePath());
        QVERIFY(picture.save(file, "BMP"));
    }
}

// The contrast bank with pictures for the toolbar buttons of chapters and the
// exam, and for the chapter module's group; the study plan keeps a text caption.
// (Not under images/: the program folder takes the program's own from there.)
void fillPictureBank(TestProgram &program)
{
    fillContrastBank(program);
    const struct
    {
        int category;
        QString prefix;
        QSize size;
        QString caption;
    } sets[] = {{3, QStringLiteral("pictures/Tool/Chapters_"), {100, 60}, QStringLiteral("章节练习")},
                {4, QStringLiteral("pictures/Tool/Exam_"), {100, 60}, QStringLiteral("模拟考试")},
                {31, QStringLiteral("pictures/Group/Basic_"), {200, 30}, QStringLiteral("基础医学")}};
    for (const auto &set : sets) {
        writePictureSet(program, set.prefix, set.size, set.caption);
        program.exec(QStringLiteral("update CategoryInfo set Remark=? where CategoryID=?"), {set.prefix, set.category});
    }
}

double luminance(const QColor &colour)
{
    auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A control as drawn: its ground read near its right edge at the top and the
// bottom (a gradient's two ends), and the contrast of its ink, the drawn pixel
// that stands out most from both ends, against the end it stands out less from.
struct Drawn
{
    QColor top;
    QColor bottom;
    double inkContrast = 0;
};

Drawn drawnLook(QWidget *widget)
{
    // Through the window, so that the grounds of the controls' parents show too.
    QWidget *window = widget->window();
    const QImage image = window->grab(QRect(widget->mapTo(window, QPoint(0, 0)), widget->size())).toImage();
    Drawn drawn{image.pixelColor(image.width() - 5, 4), image.pixelColor(image.width() - 5, image.height() - 5), 0};
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            drawn.inkContrast = std::max(drawn.inkContrast, std::min(contrast(pixel, drawn.top), contrast(pixel, drawn.bottom)));
        }
    }
    return drawn;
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
    void frameControls_followTheThemeWithReadableInk_data();
    void frameControls_followTheThemeWithReadableInk();
    void statisticsCharts_takeTheNewThemeWhileShown();

private:
    // Shows the module's page as the case asks and returns its view.
    HtmlView *showPage(const QString &page);

    std::unique_ptr<ModuleSession> m_module;
};

void ContrastTest::initTestCase()
{
    m_module = std::make_unique<ModuleSession>(fillPictureBank);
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

void ContrastTest::frameControls_followTheThemeWithReadableInk_data()
{
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << QStringLiteral("light");
    QTest::newRow("dark") << QStringLiteral("dark");
}

void ContrastTest::frameControls_followTheThemeWithReadableInk()
{
    QFETCH(QString, theme);
    TfrmMain *main = m_module->mainWindow();
    Preferences::instance()->setTheme(theme);
    TfrmBaseTab *chapters = GuiTest::openModule(main, QStringLiteral("3"));
    QVERIFY(chapters);
    main->setFocus();
    QCursor::setPos(main->mapToGlobal(QPoint(main->width() / 2, main->height() - 5))); // over nothing it judges
    QCoreApplication::processEvents();

    // Controls in their plain look, and the chosen ones: the chapter module's
    // toolbar button and its first group's caption show their third picture.
    struct Control
    {
        QString name;
        QWidget *widget;
        bool chosen;
    };
    QList<Control> controls;
    for (int i = 0; i < 10; ++i) {
        MenuButton *button = main->menuButton(i);
        if (main->isMenuButtonShown(i))
            controls << Control{button->accessibleName(), button, button == main->CurrMenuButton};
    }
    auto *statistics = main->findChild<QToolButton *>(QStringLiteral("btnStatistics"));
    QVERIFY(statistics);
    QVERIFY(!statistics->icon().isNull());
    QCOMPARE(statistics->accessibleName(), statistics->text());
    controls << Control{statistics->text(), statistics, false};
    const QList<BarGroup *> groups = chapters->findChild<GroupBar *>()->groups();
    for (BarGroup *group : groups)
        controls << Control{group->Caption(), group->captionButton(), group == chapters->CurrentGroup};
    QVERIFY(controls.size() >= 6);
    QVERIFY2(std::count_if(controls.cbegin(), controls.cend(), [](const Control &c) { return c.chosen; }) == 2,
             "the chapter module's button and group are chosen");
    QVERIFY(main->menuButton(1)->ImageIndex() >= 0); // the pictures were read

    QStringList faults;
    for (const Control &control : std::as_const(controls)) {
        QVERIFY(control.widget);
        const Drawn drawn = drawnLook(control.widget);
        const QString where = QStringLiteral("%1 (ground %2..%3)").arg(control.name, drawn.top.name(), drawn.bottom.name());
        if (drawn.inkContrast < 4.5)
            faults << QStringLiteral("%1: ink %2:1").arg(where).arg(drawn.inkContrast, 0, 'f', 2);
        // The plain look follows the theme; a chosen one stands out either way.
        const double ground = std::max(luminance(drawn.top), luminance(drawn.bottom));
        if (!control.chosen && theme == QLatin1String("dark") && ground > 0.1)
            faults << where + QStringLiteral(": a light ground in the dark theme");
        if (!control.chosen && theme == QLatin1String("light") && ground < 0.5)
            faults << where + QStringLiteral(": a dark ground in the light theme");
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void ContrastTest::statisticsCharts_takeTheNewThemeWhileShown()
{
    Preferences::instance()->setTheme(QStringLiteral("light"));
    QVERIFY(showPage(QStringLiteral("chapter marked"))); // answers on record: charts to draw
    HtmlView *view = showPage(QStringLiteral("statistics"));
    QVERIFY(view);
    // The colours every chart was made with, against the page's colours now.
    const QString charts = QStringLiteral(
        "(function () { var ink = getComputedStyle(document.documentElement).getPropertyValue('--stats-ink').trim();"
        "  var ids = Object.keys(vellumStats.charts);"
        "  return ids.length + ' ' + ids.filter(function (id) { return vellumStats.charts[id].options.color !== ink; }).join(','); })()");
    const QString light = pageText(view, charts);
    QVERIFY2(light.section(QLatin1Char(' '), 0, 0).toInt() >= 1 && light.section(QLatin1Char(' '), 1).isEmpty(), qPrintable(light));
    // The settings window changes the theme with the page in view: no new page.
    js(view, QStringLiteral("window.vellumSamePage = true;"));
    Preferences::instance()->setTheme(QStringLiteral("dark"));
    QVERIFY(waitFor([view] { return pageText(view, QStringLiteral("document.documentElement.dataset.theme")) == QLatin1String("dark"); }));
    QVERIFY(js(view, QStringLiteral("window.vellumSamePage === true")).toBool());
    QTRY_COMPARE(pageText(view, charts), light.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' '));
}

QTEST_MAIN(ContrastTest)
#include "tst_contrast.moc"
