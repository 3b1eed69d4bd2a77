/*
 * Tests the exam guide and contact modules, which show stored HTML pages, one per group.
 * fillInfoBank writes a key-13 list that pairs group ids with page ids in testinfo. Each test
 * starts a fresh ModuleSession over that bank in init, where the guide is the first frame, and
 * drops it in cleanup. The tests read the shown page back through JavaScript in the view: its
 * heading, the src of its pictures and whether they loaded. They also compare the frame's title
 * label and the height of its group bar.
 */
#include "app/ModuleFrames.h"
#include "core/GlobaUnit.h"
#include "core/gui/HtmlView.h"
#include "GuiTestSupport.h"
#include "modules/ContactUsFrm.h"
#include "modules/ExamGuideFrm.h"
#include "shell/MainFrm.h"
#include "shell/widgets/GroupBar.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using GuiTest::js;
using GuiTest::ModuleSession;
using GuiTest::TestProgram;
using GuiTest::waitFor;

namespace {

// The two-argument arg fills %1 and %2 in one pass, so a heading that holds "%2" is not filled
// again by the body; the heading also becomes the document title.
QString page(const QString &heading, const QString &body = QString())
{
    return QStringLiteral("<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>%1</title></head>"
                          "<body><h1 id=\"heading\">%1</h1>%2</body></html>")
        .arg(heading, body);
}

// The exam guide (first module, four groups) and the contact module (three
// groups). The key-13 list names a longer id with the same beginning first, and
// one group whose id has no page.
void fillInfoBank(TestProgram &program)
{
    // Key 13 pairs each group id with a testinfo id: 61 shows page 1, 62 page 2, 71 page 4, 72
    // page 5. 63 names "none", 73 has no pair, and 611 points at page 9.
    program.exec(QStringLiteral("insert into ParamConfig values (1,5,'信息测试','ITEM'),(2,12,'','images/LeftMenu/Item_'),"
                                "(4,14,'','http://127.0.0.1:9/s?WSDL'),(5,15,'','http://127.0.0.1:9/s'),(6,16,'','S'),(7,17,'','P'),"
                                "(8,13,'','611:9;61:1;62:2;63:none;71:4;72:5;')"));
    // 611 is a child of 6 with order '4', so it is the fourth group of the guide even though the
    // key-13 list names it first.
    program.exec(QStringLiteral(
        "insert into CategoryInfo values (6,0,'6','考试指南',''),(7,0,'7','联系我们',''),"
        "(61,6,'1','考试简介',''),(62,6,'2','考试大纲',''),(63,6,'3','报名须知',''),(611,6,'4','旧页',''),"
        "(71,7,'1','联系方式',''),(72,7,'2','版权信息',''),(73,7,'3','购买方式','')"));
    const QString info = QStringLiteral("insert into testinfo values (?,?)");
    program.exec(info, {QStringLiteral("1"), page(QStringLiteral("考试简介"), QStringLiteral("<img id=\"rel\" src=\"images/Template/zhengce.gif\">"))});
    program.exec(info, {QStringLiteral("2"), page(QStringLiteral("考试大纲"))});
    // Page 9 belongs only to 611, so its heading on screen means the lookup for 61 matched the
    // longer id.
    program.exec(info, {QStringLiteral("9"), page(QStringLiteral("不该显示"))});
    // The contact page's pictures mix letter case, name the ShellFrame folder and use backslashes,
    // to test how paths are rewritten.
    program.exec(info, {QStringLiteral("4"), page(QStringLiteral("联系方式"), QStringLiteral(
        "<img id=\"upper\" src=\"IMAGES/TEMPLATE/ZHENGCE.GIF\"><img id=\"again\" src=\"images/Template/zhengce.gif\">"
        "<img id=\"cert\" src=\"Images/ShellFrame/Lumora软件出版社证明.jpg\"><img id=\"copy\" src=\"images/ShellFrame/Lumora软件版权证.jpg\">"
        "<img id=\"back\" src=\"images\\Template\\zhengce.gif\">"))});
    program.exec(info, {QStringLiteral("5"), page(QStringLiteral("版权信息"))});
}

} // namespace

class InfoPagesTest : public QObject
{
    Q_OBJECT

public:
    // The attribute is set before the application object exists, which is when Qt requires it.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void init();
    void cleanup();

    void examGuide_opensOnTheFirstGroupsPageAsStored();
    void groupWithoutPage_keepsThePreviousPage();
    void contactPage_rewritesItsPicturePathsInAnyCase();

private:
    TfrmExamGuide *guide() const { return ExamGuideFrame(*m_module->mainWindow()); }
    TfrmContactUs *contact() const { return ContactUsFrame(*m_module->mainWindow()); }
    // The fallbacks give an empty string when there is no heading element, so a comparison fails
    // instead of raising a script error.
    static QString heading(HtmlView *view) { return js(view, QStringLiteral("(document.getElementById('heading')||{}).textContent||''")).toString(); }
    static QString src(HtmlView *view, const QString &id)
    {
        return js(view, QStringLiteral("document.getElementById('%1').getAttribute('src')").arg(id)).toString();
    }
    // Polls until the page has finished loading and its heading equals the text; false on timeout.
    static bool showsHeading(HtmlView *view, const QString &text)
    {
        return waitFor([&] { return view->readyState() == HtmlView::Complete && heading(view) == text; });
    }
    static QString title(TfrmBaseTab *frame) { return frame->findChild<QLabel *>(QStringLiteral("panlTopTitle"))->text(); }

    std::unique_ptr<ModuleSession> m_module;
};

void InfoPagesTest::init()
{
    m_module = std::make_unique<ModuleSession>(fillInfoBank);
    QVERIFY(guide());
}

void InfoPagesTest::cleanup()
{
    m_module.reset();
}

void InfoPagesTest::examGuide_opensOnTheFirstGroupsPageAsStored()
{
    // 611 comes first in the list but is not 61: the first group shows page 1.
    QVERIFY2(showsHeading(guide()->view(), QStringLiteral("考试简介")), qPrintable(heading(guide()->view())));
    QCOMPARE(title(guide()), QStringLiteral("考试简介"));
    QCOMPARE(src(guide()->view(), QStringLiteral("rel")), QStringLiteral("images/Template/zhengce.gif"));
    // Four groups, room for their captions only.
    QCOMPARE(guide()->groupBar()->height(), 4 * 30);
    // No template page, no answer tools; the word lookup stays.
    QVERIFY(!guide()->findChild<QWidget *>(QStringLiteral("panlShowToolBtns"))->isVisible());
    QVERIFY(guide()->findChild<QLineEdit *>(QStringLiteral("edtSearch"))->isVisible());
    // The failure text joins all the prompter's texts with '|', so any message that was shown can
    // be read.
    QVERIFY2(m_module->prompter().messages.isEmpty(), qPrintable(m_module->prompter().texts().join(QLatin1Char('|'))));

    GroupBar *bar = guide()->groupBar();
    bar->open(bar->groups().at(1));
    QVERIFY(showsHeading(guide()->view(), QStringLiteral("考试大纲")));
    QCOMPARE(title(guide()), QStringLiteral("考试大纲"));
    QCOMPARE(guide()->CurrentGroup, bar->groups().at(1));
}

void InfoPagesTest::groupWithoutPage_keepsThePreviousPage()
{
    QVERIFY(showsHeading(guide()->view(), QStringLiteral("考试简介")));
    GroupBar *bar = guide()->groupBar();
    // The URL is taken before opening a group without a page, to prove that the view does not
    // navigate.
    const QUrl before = guide()->view()->url();
    bar->open(bar->groups().at(2)); // 63: an id without a page
    QCOMPARE(title(guide()), QStringLiteral("报名须知"));
    // Complete here means no load was started by the click.
    QCOMPARE(guide()->view()->readyState(), int(HtmlView::Complete));
    QCOMPARE(guide()->view()->url(), before);
    QCOMPARE(heading(guide()->view()), QStringLiteral("考试简介"));

    bar->open(bar->groups().at(3)); // 611: no pair of its own (its pair is not read for 61 either)
    QCOMPARE(title(guide()), QStringLiteral("旧页"));
    QVERIFY(showsHeading(guide()->view(), QStringLiteral("不该显示")));
}

void InfoPagesTest::contactPage_rewritesItsPicturePathsInAnyCase()
{
    // Menu button 1 opens the contact module, the second top-level category.
    m_module->mainWindow()->menuButton(1)->click();
    QVERIFY(contact());
    QVERIFY(showsHeading(contact()->view(), QStringLiteral("联系方式")));
    QCOMPARE(contact()->groupBar()->height(), 90); // three groups
    // Relative to the program folder the page is shown from, whatever its name holds.
    QCOMPARE(src(contact()->view(), QStringLiteral("upper")), QStringLiteral("images/Template/zhengce.gif"));
    QCOMPARE(src(contact()->view(), QStringLiteral("again")), QStringLiteral("images/Template/zhengce.gif"));
    QCOMPARE(src(contact()->view(), QStringLiteral("cert")), QStringLiteral("images/Template/Lumora软件出版社证明.jpg"));
    QCOMPARE(src(contact()->view(), QStringLiteral("copy")), QStringLiteral("images/Template/Lumora软件版权证.jpg"));
    // The backslash path is not matched by the rewrite and stays as stored.
    QCOMPARE(src(contact()->view(), QStringLiteral("back")), QStringLiteral("images\\Template\\zhengce.gif"));
    // The rewritten pictures are files of the program folder and load.
    QVERIFY(waitFor([this] {
        return js(contact()->view(), QStringLiteral("['cert','copy'].every(function(i){var e=document.getElementById(i); return e.complete && e.naturalWidth>0;})")).toBool();
    }));
    QCOMPARE(title(contact()), QStringLiteral("联系方式"));
}

QTEST_MAIN(InfoPagesTest)
#include "tst_infopages.moc"
