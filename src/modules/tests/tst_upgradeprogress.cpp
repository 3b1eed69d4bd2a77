// A downloaded bank installed over a practised one, then used as a learner does:
// a question the new bank added to a practised set is recorded when marked and
// reaches the review of wrong answers.

#include "app/ModuleFrames.h"
#include "core/MainDm.h"
#include "core/gui/HtmlView.h"
#include "GuiTestSupport.h"
#include "modules/SpecialPracticeFrm.h"
#include "shell/MainFrm.h"
#include "shell/widgets/GroupBar.h"

#include <QFile>
#include <QtTest>

using GuiTest::clickElement;
using GuiTest::markAndReadScore;
using GuiTest::ModuleSession;
using GuiTest::pageHas;
using GuiTest::practiceHistory;
using GuiTest::TestProgram;
using GuiTest::waitFor;

namespace {

// Both banks: the chapter module with one chapter of one single-choice set and
// the review group. The new bank holds question 100103 in that set; the bank in
// use lacks it and has the set practised.
void fillBanks(TestProgram &program)
{
    program.exec(QStringLiteral("insert into ParamConfig values (1,5,'升级测试','ITEM'),(2,12,'','images/LeftMenu/Item_')"));
    program.exec(QStringLiteral("insert into CategoryInfo values (3,0,'3','章节练习',''),(31,3,'1','基础医学',''),"
                                "(33,3,'2','答错复习',''),(311,31,'1','第一章','')"));
    program.exec(QStringLiteral("insert into CategoryType values (1,'单项选择',1)"));
    program.exec(QStringLiteral("insert into CategoryDetail values (311,1,1001,'','0')"));
    const QString question = QStringLiteral(
        "insert into MedicalInfo (MedicalID, SubCategory, OrderIndex, QuestionText, AnswerCount, A, B, Answer) "
        "values (?,?,?,?,2,?,?,'A')");
    program.exec(question, {100101, 1001, 1, QStringLiteral("The heart pumps ___."), QStringLiteral("blood"), QStringLiteral("bile")});
    program.exec(question, {100102, 1001, 2, QStringLiteral("The lungs take in ___."), QStringLiteral("air"), QStringLiteral("food")});
    program.exec(question, {100103, 1001, 3, QStringLiteral("The kidney makes ___."), QStringLiteral("urine"), QStringLiteral("bile")});
    QVERIFY(QFile::copy(program.path(BankFiles::Bank), program.path(BankFiles::Download)));

    program.exec(QStringLiteral("delete from MedicalInfo where MedicalID=100103"));
    program.exec(QStringLiteral("insert into MedicalOPHistory values (100101,1001,2,0,0,0,1),(100102,1001,0,0,1,0,2)"));
    QFile state(program.path(BankFiles::UserInfo));
    QVERIFY(state.open(QIODevice::WriteOnly));
    state.write("[Info]\r\nNeedUpdate=1\r\n");
}

} // namespace

class UpgradeProgressTest : public QObject
{
    Q_OBJECT

public:
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void questionAddedToAPractisedSet_isRecordedAndReviewed();
};

void UpgradeProgressTest::questionAddedToAPractisedSet_isRecordedAndReviewed()
{
    ModuleSession module(fillBanks);
    QVERIFY(!QFile::exists(module.program().path(BankFiles::UserInfo))); // installed
    TfrmSpecialPractice *frame = SpecialPracticeFrame(*module.mainWindow());
    QVERIFY(frame);
    HtmlView *view = frame->view();
    QVERIFY(waitFor([view] { return pageHas(view, QStringLiteral("Div_Question_1_100103")); }));
    QCOMPARE(practiceHistory(100101), QStringLiteral("2 0 1")); // carried
    QCOMPARE(practiceHistory(100103), QStringLiteral("0 0 0")); // given a row of its own

    QVERIFY(clickElement(view, QStringLiteral("Question_Radio_1_100101_A"))); // right
    QVERIFY(clickElement(view, QStringLiteral("Question_Radio_1_100103_B"))); // wrong
    QVERIFY(!markAndReadScore(frame).isEmpty());
    QCOMPARE(practiceHistory(100101), QStringLiteral("3 0 1"));
    QCOMPARE(practiceHistory(100103), QStringLiteral("0 1 2"));

    // Below 今日复习, the program's own group of the day's plan.
    BarGroup *review = frame->groupBar()->groups().at(2);
    QCOMPARE(review->Caption(), QStringLiteral("答错复习"));
    review->captionButton()->click();
    QCOMPARE(review->itemCount(), 1);
    BarItem *singleChoice = review->item(0);
    QCOMPARE(singleChoice->Caption(), QStringLiteral("单项选择"));
    module.prompter().answers = {true};
    singleChoice->OnClick(singleChoice);
    QVERIFY(waitFor([view] { return pageHas(view, QStringLiteral("Div_Question_1_100102")); }));
    QVERIFY(pageHas(view, QStringLiteral("Div_Question_1_100103")));
    QVERIFY(!pageHas(view, QStringLiteral("Div_Question_1_100101")));
}

QTEST_MAIN(UpgradeProgressTest)
#include "tst_upgradeprogress.moc"
