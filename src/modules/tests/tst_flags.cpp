#include "app/ModuleFrames.h"
#include "core/GlobaUnit.h"
#include "GuiTestSupport.h"
#include "TwoChaptersBank.h"
#include "core/gui/HtmlView.h"
#include "core/MainDm.h"
#include "modules/SpecialPracticeFrm.h"
#include "shell/MainFrm.h"
#include "shell/page/QuestionPage.h"
#include "shell/widgets/GroupBar.h"

#include <QtTest>

using GuiTest::js;
using GuiTest::ModuleSession;
using GuiTest::pageHas;
using GuiTest::TestProgram;
using GuiTest::waitFor;

namespace {

// Chapter practice with two chapters and its review group.
void fillChapterBank(TestProgram &program)
{
    program.exec(QStringLiteral("insert into ParamConfig values (1,5,'章节测试','ITEM'),(2,12,'','images/LeftMenu/Item_')"));
    addTwoChapters(program);
}

// The flagged questions in the learner file, in id order.
QStringList flagsOnRecord()
{
    const auto rows = dmMain->OpenSQL(QStringLiteral("select QuestionID from learner.FlaggedQuestion order by QuestionID"));
    QStringList out;
    for (; rows && !rows->eof(); rows->next())
        out << rows->value(0).toString();
    return out;
}

} // namespace

class FlagsTest : public QObject
{
    Q_OBJECT

public:
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void init();
    void cleanup();

    void flags_keptAcrossARestart_shownInEveryPageOfTheQuestion();
    void flaggedGroup_saysWhenEmpty_andForeignReportsChangeNothing();

private:
    HtmlView *view() const { return frame()->view(); }
    TfrmSpecialPractice *frame() const { return SpecialPracticeFrame(*m_module->mainWindow()); }
    BarGroup *chapters() const { return frame()->groupBar()->groups().at(0); }
    BarGroup *flagged() const
    {
        for (BarGroup *g : frame()->groupBar()->groups())
            if (g->Caption() == TfrmSpecialPractice::FlaggedGroupCaption)
                return g;
        return nullptr;
    }
    // Whether the flag button of the question shows it flagged.
    bool shownFlagged(const QString &id) const
    {
        return js(view(), QStringLiteral("(function(){var b=document.querySelector('button.flagButton[data-qid=\"%1\"]');"
                                         "return !!b && b.classList.contains('is-flagged') && b.getAttribute('aria-pressed')==='true';})()")
                              .arg(id))
            .toBool();
    }
    void waitForPage();

    std::unique_ptr<ModuleSession> m_module;
};

void FlagsTest::init()
{
    m_module = std::make_unique<ModuleSession>(fillChapterBank);
    waitForPage();
}

void FlagsTest::waitForPage()
{
    QVERIFY(frame());
    QVERIFY(waitFor([this] { return view()->readyState() == HtmlView::Complete; }));
    QVERIFY(waitFor([this] { return pageHas(view(), QStringLiteral("Div_Question_1_100101")); }));
}

void FlagsTest::cleanup()
{
    m_module.reset();
}

void FlagsTest::flags_keptAcrossARestart_shownInEveryPageOfTheQuestion()
{
    // The page's global is a function declaration, as the page's keys call it.
    QCOMPARE(js(view(), QStringLiteral("typeof window.ToggleFlag")).toString(), QStringLiteral("function"));

    // The button in the page, the page call and the page's global all flag.
    js(view(), QStringLiteral("document.querySelector('button.flagButton[data-qid=\"100102\"]').click()"));
    QVERIFY(waitFor([] { return flagsOnRecord() == QStringList{QStringLiteral("100102")}; }));
    frame()->page().toggleFlag(100201);
    QVERIFY(waitFor([] { return flagsOnRecord().size() == 2; }));
    js(view(), QStringLiteral("ToggleFlag(100101)"));
    QVERIFY(waitFor([] { return flagsOnRecord().size() == 3; }));
    // ... and take a flag away again.
    js(view(), QStringLiteral("ToggleFlag('100101')"));
    QVERIFY(waitFor([] { return flagsOnRecord() == QStringList({QStringLiteral("100102"), QStringLiteral("100201")}); }));
    QVERIFY(shownFlagged(QStringLiteral("100102")));
    QVERIFY(!shownFlagged(QStringLiteral("100101")));

    m_module->restart();
    waitForPage();
    QCOMPARE(flagsOnRecord(), QStringList({QStringLiteral("100102"), QStringLiteral("100201")}));
    QVERIFY(waitFor([this] { return shownFlagged(QStringLiteral("100102")); }));
    QVERIFY(shownFlagged(QStringLiteral("100201")));
    QVERIFY(!shownFlagged(QStringLiteral("100101")));
    // The number button of a flagged question carries the mark too.
    QVERIFY(js(view(), QStringLiteral("document.getElementById('Question_Button_1_100102').classList.contains('is-flagged')")).toBool());

    // The group lists the types with flagged questions; a type opens its flagged questions only.
    BarGroup *group = flagged();
    QVERIFY(group);
    group->captionButton()->click();
    QVERIFY(waitFor([group] { return group->itemCount() == 2; }));
    QCOMPARE(group->item(0)->Caption(), QStringLiteral("单项选择"));
    QCOMPARE(group->item(1)->Caption(), QStringLiteral("填空"));
    group->item(0)->OnClick(group->item(0));
    QVERIFY(waitFor([this] { return pageHas(view(), QStringLiteral("Div_Question_1_100102")); }));
    QVERIFY(!pageHas(view(), QStringLiteral("Div_Question_1_100101")));
    QVERIFY(waitFor([this] { return shownFlagged(QStringLiteral("100102")); }));

    // Unflagged there, the question leaves the group when it is opened again.
    js(view(), QStringLiteral("ToggleFlag('100102')"));
    QVERIFY(waitFor([] { return flagsOnRecord() == QStringList{QStringLiteral("100201")}; }));
    chapters()->captionButton()->click();
    group->captionButton()->click();
    QVERIFY(waitFor([group] { return group->itemCount() == 1; }));
    QCOMPARE(group->item(0)->Caption(), QStringLiteral("填空"));
}

void FlagsTest::flaggedGroup_saysWhenEmpty_andForeignReportsChangeNothing()
{
    // Reports that no button of this page sends: not an id, not 1 or 0, SQL.
    for (const QString &line : {QStringLiteral("x:1"), QStringLiteral("100101:2"), QStringLiteral("100101 or 1=1:1"),
                                QStringLiteral("100101"), QStringLiteral(":1")})
        js(view(), QStringLiteral("console.info('vellum-report:flag:%1')").arg(line));
    // A real report after them arrives, so the ones before it were read.
    js(view(), QStringLiteral("ToggleFlag('100301')"));
    QVERIFY(waitFor([] { return !flagsOnRecord().isEmpty(); }));
    QCOMPARE(flagsOnRecord(), QStringList{QStringLiteral("100301")});
    js(view(), QStringLiteral("ToggleFlag('100301')"));
    QVERIFY(waitFor([] { return flagsOnRecord().isEmpty(); }));

    BarGroup *group = flagged();
    QVERIFY(group);
    group->captionButton()->click();
    QVERIFY(waitFor([group] { return group->itemCount() == 1; }));
    QCOMPARE(group->item(0)->Caption(), QStringLiteral("暂无标记的题目"));
    QVERIFY(!(group->item(0)->flags() & Qt::ItemIsSelectable));
}

QTEST_MAIN(FlagsTest)
#include "tst_flags.moc"
