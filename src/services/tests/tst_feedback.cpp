// The question error report: the chooser, the report window and the flow between
// them, on a real encrypted bank, sending to a real SOAP peer on 127.0.0.1.

#include "FeedbackFixture.h"
#include "core/VellumError.h"
#include "services/FeedBackFrm.h"
#include "services/SelectQuestionNoFrm.h"
#include "SoapPeer.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

using FeedbackFixture::Bank;
using FeedbackFixture::DialogScript;
using FeedbackFixture::ScriptedPage;
using TestSupport::SoapPeer;

namespace {

// Message boxes answered from a script, with the captions of the questions kept.
class ScriptedPrompter final : public Prompter
{
public:
    ScriptedPrompter() : m_previous(SetPrompter(this)) {}
    ~ScriptedPrompter() override { SetPrompter(m_previous); }

    void message(const QString &, const QString &text) override { messages << text; }
    bool question(const QString &caption, const QString &text) override
    {
        questions << caption + QStringLiteral(" | ") + text;
        return answers.isEmpty() ? false : answers.takeFirst();
    }

    QStringList messages;
    QStringList questions;
    QList<bool> answers;

private:
    Prompter *m_previous;
};

const QString CloseQuestion = FeedbackFixture::AppTitle + QStringLiteral(" | 反馈信息尚未提交，是否退出？");

template <class T> T *child(QWidget *window, const char *name)
{
    return window->findChild<T *>(QString::fromLatin1(name));
}

void fill(QWidget *report, const QString &mobile, const QString &qq, const QString &description)
{
    child<QLineEdit>(report, "edtMobile")->setText(mobile);
    child<QLineEdit>(report, "edtQQ")->setText(qq);
    child<QPlainTextEdit>(report, "edtErrorDesc")->setPlainText(description);
}

void clickOK(QWidget *window)
{
    QTest::mouseClick(child<QPushButton>(window, "bbtnOK"), Qt::LeftButton);
}

void clickCancel(QWidget *window)
{
    QTest::mouseClick(child<QPushButton>(window, "bbtnCancel"), Qt::LeftButton);
}

QString preview(QWidget *report)
{
    return child<QTextEdit>(report, "edtQuestionDesc")->toPlainText();
}

// Everything the log folder holds.
QString logText(const Bank &bank)
{
    QString all;
    QDirIterator it(bank.path(QStringLiteral("log")), QDir::Files);
    while (it.hasNext())
        all += TestSupport::readText(it.next());
    return all;
}

const QString Mobile = QStringLiteral("13912345678");
const QString QQ = QStringLiteral("88<&>\"66");
const QString Description = QStringLiteral("答案应为 B，不是 A。\n原因：<i>胰岛素</i> & \"胰腺\"");

} // namespace

class TestFeedback : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SoapPeer> m_peer;

private slots:
    void initTestCase()
    {
        VELLUM_REQUIRE_SOAP_PEER();
        m_peer = std::make_unique<SoapPeer>();
        QVERIFY2(m_peer->failure().isEmpty(), qPrintable(m_peer->failure()));
    }

    void pageWithOneQuestion_sendsItsReportWithoutTheChooser()
    {
        Bank bank(m_peer->url());
        QVERIFY(bank.opened());
        ScriptedPrompter prompter;
        ScriptedPage page;
        DialogScript script;
        bool stillOpenAfterSuccess = true;
        script.then(QStringLiteral("frmFeedBack"), [&](QWidget *report) {
            fill(report, Mobile, QQ, Description);
            clickOK(report);
            stillOpenAfterSuccess = report->isVisible();
        });
        const int before = m_peer->received().size();
        ReportQuestionError(nullptr, page);

        QVERIFY(script.finished());
        QCOMPARE(page.asked, QList<int>{-1});
        QVERIFY(!script.seen.contains(QStringLiteral("frmSelectQustionNo")));
        QCOMPARE(prompter.messages, QStringList{QStringLiteral("反馈成功！")});
        QVERIFY(prompter.questions.isEmpty()); // closes without asking once sent
        QVERIFY(!stillOpenAfterSuccess);
        const QList<QJsonObject> received = m_peer->received();
        QCOMPARE(received.size(), before + 1);
        const QJsonObject sent{{QStringLiteral("MType"), QStringLiteral("H")},
                               {QStringLiteral("ItemType"), FeedbackFixture::ItemType},
                               {QStringLiteral("MedicalID"), QStringLiteral("201")},
                               {QStringLiteral("QuestionText"),
                                QStringLiteral("The organ that <b>pumps</b> blood & \"lymph\" is the ___.")},
                               {QStringLiteral("Tel"), Mobile},
                               {QStringLiteral("QQ"), QQ},
                               {QStringLiteral("Message"), QString(Description).replace(QStringLiteral("\n"), QStringLiteral("\r\n"))},
                               {QStringLiteral("Ext"), QString()}};
        QCOMPARE(received.last(), sent);
    }

    void pageWithTwelveQuestions_listsTwelveNumbers_andTheTenthPasses10()
    {
        Bank bank(m_peer->url());
        ScriptedPrompter prompter;
        prompter.answers = {true};
        ScriptedPage page;
        page.several = true;
        page.count = 12;
        page.idFor = [](int n) { return n == 10 ? QStringLiteral("202") : QStringLiteral("201"); };
        DialogScript script;
        QStringList entries;
        QString caption;
        QString shownPreview;
        script.then(QStringLiteral("frmSelectQustionNo"), [&](QWidget *chooser) {
            caption = chooser->windowTitle();
            auto *list = child<QComboBox>(chooser, "cbbQuestionNums");
            for (int i = 0; i < list->count(); ++i)
                entries << list->itemText(i);
            list->setCurrentIndex(9);
            clickOK(chooser);
        });
        script.then(QStringLiteral("frmFeedBack"), [&](QWidget *report) {
            shownPreview = preview(report);
            clickCancel(report);
        });
        ReportQuestionError(nullptr, page);

        QVERIFY(script.finished());
        QCOMPARE(caption, QStringLiteral("选择需要反馈的题目编号"));
        QCOMPARE(entries, (QStringList{QStringLiteral("-----01-----"), QStringLiteral("-----02-----"),
                                      QStringLiteral("-----03-----"), QStringLiteral("-----04-----"),
                                      QStringLiteral("-----05-----"), QStringLiteral("-----06-----"),
                                      QStringLiteral("-----07-----"), QStringLiteral("-----08-----"),
                                      QStringLiteral("-----09-----"), QStringLiteral("-----10-----"),
                                      QStringLiteral("-----11-----"), QStringLiteral("-----12-----")}));
        QCOMPARE(page.asked, QList<int>{10});
        QVERIFY(shownPreview.startsWith(QStringLiteral("Insulin is made in the ___.")));
    }

    void cancelInTheChooser_stillReportsThePagesCurrentQuestion()
    {
        Bank bank(m_peer->url());
        ScriptedPrompter prompter;
        prompter.answers = {true};
        ScriptedPage page;
        page.several = true;
        page.count = 3;
        page.idFor = [](int n) { return n == -1 ? QStringLiteral("203") : QStringLiteral("201"); };
        DialogScript script;
        QString shownPreview;
        script.then(QStringLiteral("frmSelectQustionNo"), [&](QWidget *chooser) { clickCancel(chooser); });
        script.then(QStringLiteral("frmFeedBack"), [&](QWidget *report) {
            shownPreview = preview(report);
            clickCancel(report);
        });
        ReportQuestionError(nullptr, page);

        QVERIFY(script.finished());
        QCOMPARE(page.asked, QList<int>{-1});
        QVERIFY(shownPreview.startsWith(QStringLiteral("Which are organs of digestion?")));
    }

    void preview_showsOptionsOnlyForChoiceQuestions_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected");
        QTest::newRow("TypeID 0") << QStringLiteral("201")
                                  << QStringLiteral("The organ that <b>pumps</b> blood & \"lymph\" is the ___.\n"
                                                    "A: heart\nB: liver\nC: kidney\n\n参考答案: A 心脏");
        QTest::newRow("TypeID 1") << QStringLiteral("202")
                                  << QStringLiteral("Insulin is made in the ___.\nA: liver\nB: pancreas\n\n参考答案: B 胰腺");
        QTest::newRow("TypeID 2") << QStringLiteral("203")
                                  << QStringLiteral("Which are organs of digestion?\nA: stomach\nB: lung\nC: colon\nD: skin\n\n"
                                                    "参考答案: AC ");
        QTest::newRow("TypeID 3") << QStringLiteral("204") << QStringLiteral("The ___ pumps blood.\n参考答案: heart 心脏");
        QTest::newRow("AnswerCount 0") << QStringLiteral("205") << QStringLiteral("Name the organ.\n\n参考答案: lung 肺");
        QTest::newRow("other TypeID") << QStringLiteral("206") << QStringLiteral("Read the passage.\n参考答案:  ");
    }

    void preview_showsOptionsOnlyForChoiceQuestions()
    {
        QFETCH(QString, id);
        QFETCH(QString, expected);
        Bank bank(m_peer->url());
        ScriptedPrompter prompter;
        prompter.answers = {true};
        ScriptedPage page;
        page.idFor = [&](int) { return id; };
        DialogScript script;
        QString shownPreview;
        bool readOnly = false;
        script.then(QStringLiteral("frmFeedBack"), [&](QWidget *report) {
            shownPreview = preview(report);
            readOnly = child<QTextEdit>(report, "edtQuestionDesc")->isReadOnly();
            clickCancel(report);
        });
        ReportQuestionError(nullptr, page);
        QVERIFY(script.finished());
        QCOMPARE(shownPreview, expected);
        QVERIFY(readOnly);
    }

    void emptyInputs_areNamedOneByOne_andFocused()
    {
        Bank bank(m_peer->url());
        ScriptedPrompter prompter;
        ScriptedPage page;
        DialogScript script;
        QStringList focused;
        const int before = m_peer->received().size();
        int receivedBeforeComplete = -1;
        script.then(QStringLiteral("frmFeedBack"), [&](QWidget *report) {
            clickOK(report);
            focused << report->focusWidget()->objectName();
            child<QLineEdit>(report, "edtMobile")->setText(Mobile);
            clickOK(report);
            focused << report->focusWidget()->objectName();
            child<QLineEdit>(report, "edtQQ")->setText(QQ);
            clickOK(report);
            focused << report->focusWidget()->objectName();
            receivedBeforeComplete = m_peer->received().size();
            child<QPlainTextEdit>(report, "edtErrorDesc")->setPlainText(QStringLiteral(" ")); // blanks are input
            clickOK(report);
        });
        ReportQuestionError(nullptr, page);

        QVERIFY(script.finished());
        QCOMPARE(prompter.messages,
                 (QStringList{QStringLiteral("手机不能为空，请输入！"), QStringLiteral("QQ不能为空，请输入！"),
                              QStringLiteral("错题描述不能为空，请把您认为正确的答案和错误原因输入到这里"),
                              QStringLiteral("反馈成功！")}));
        QCOMPARE(focused, (QStringList{QStringLiteral("edtMobile"), QStringLiteral("edtQQ"), QStringLiteral("edtErrorDesc")}));
        QCOMPARE(receivedBeforeComplete, before);
        QCOMPARE(m_peer->received().size(), before + 1);
    }

    void closingAnUnsentReport_asks_andNoKeepsTheInput()
    {
        Bank bank(m_peer->url());
        ScriptedPrompter prompter;
        prompter.answers = {false, true};
        ScriptedPage page;
        DialogScript script;
        bool openAfterNo = false;
        QString mobileAfterNo;
        script.then(QStringLiteral("frmFeedBack"), [&](QWidget *report) {
            fill(report, Mobile, QQ, Description);
            clickCancel(report);
            openAfterNo = report->isVisible();
            mobileAfterNo = child<QLineEdit>(report, "edtMobile")->text();
            QTest::keyClick(report, Qt::Key_Escape);
        });
        ReportQuestionError(nullptr, page);

        QVERIFY(script.finished());
        QVERIFY(openAfterNo);
        QCOMPARE(mobileAfterNo, Mobile);
        QCOMPARE(prompter.questions, (QStringList{CloseQuestion, CloseQuestion}));
        QVERIFY(prompter.messages.isEmpty());
    }

    void mobileBox_takesElevenCharacters_andEnterMovesOn()
    {
        Bank bank(m_peer->url());
        ScriptedPrompter prompter;
        prompter.answers = {true};
        ScriptedPage page;
        DialogScript script;
        QString typed;
        QStringList focusAfterEnter;
        script.then(QStringLiteral("frmFeedBack"), [&](QWidget *report) {
            auto *mobile = child<QLineEdit>(report, "edtMobile");
            QTest::keyClicks(mobile, QStringLiteral("139123456789"));
            typed = mobile->text();
            // Enter moves on rather than pressing the default button.
            QTest::keyClick(mobile, Qt::Key_Return);
            focusAfterEnter << report->focusWidget()->objectName();
            QTest::keyClick(child<QLineEdit>(report, "edtQQ"), Qt::Key_Enter);
            focusAfterEnter << report->focusWidget()->objectName();
            clickCancel(report);
        });
        ReportQuestionError(nullptr, page);
        QVERIFY(script.finished());
        QCOMPARE(typed, QStringLiteral("13912345678"));
        QCOMPARE(focusAfterEnter, (QStringList{QStringLiteral("edtQQ"), QStringLiteral("edtErrorDesc")}));
        QVERIFY(prompter.messages.isEmpty()); // nothing was sent or checked
    }

    // Each failure is shown with its reason; the window stays open with the input
    // so the user can try again, and the log never holds the contact details.
    void failedSend_isShown_andTheWindowKeepsItsInput_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<int>("timeoutSeconds");
        QTest::addColumn<QString>("expected");
        QTest::newRow("IsSuccess false") << m_peer->url(QStringLiteral("/MedicalSrv.asmx?case=reject")) << 0
                                         << QStringLiteral("反馈失败！\r\n该题目已有人反馈");
        QTest::newRow("SOAP fault") << m_peer->url(QStringLiteral("/MedicalSrv.asmx?case=fault")) << 0
                                    << QStringLiteral("反馈服务器报告错误：服务器忙，请稍后再试");
        QTest::newRow("HTTP 500") << m_peer->url(QStringLiteral("/error500")) << 0
                                  << QStringLiteral("反馈服务器出错（HTTP 500），请稍后再试。");
        QTest::newRow("connection refused")
            << QStringLiteral("http://127.0.0.1:%1/MedicalSrv.asmx").arg(SoapPeer::closedPort()) << 0
            << QStringLiteral("无法连接反馈服务器 127.0.0.1:%1（连接被拒绝），请检查网络后再试。");
        QTest::newRow("time-out") << m_peer->url(QStringLiteral("/MedicalSrv.asmx?case=slow")) << 1
                                  << QStringLiteral("反馈服务器在 1 秒内没有应答，请稍后再试。");
    }

    void failedSend_isShown_andTheWindowKeepsItsInput()
    {
        QFETCH(QString, endpoint);
        QFETCH(int, timeoutSeconds);
        QFETCH(QString, expected);
        if (expected.contains(QStringLiteral("%1")))
            expected = expected.arg(QUrl(endpoint).port());
        Bank bank(endpoint, timeoutSeconds);
        ScriptedPrompter prompter;
        prompter.answers = {true};
        ScriptedPage page;
        DialogScript script;
        bool openAfterFailure = false;
        QStringList inputAfterFailure;
        script.then(QStringLiteral("frmFeedBack"), [&](QWidget *report) {
            fill(report, Mobile, QQ, Description);
            clickOK(report);
            openAfterFailure = report->isVisible() && report->isEnabled();
            inputAfterFailure << child<QLineEdit>(report, "edtMobile")->text() << child<QLineEdit>(report, "edtQQ")->text()
                              << child<QPlainTextEdit>(report, "edtErrorDesc")->toPlainText();
            clickCancel(report);
        });
        ReportQuestionError(nullptr, page);

        QVERIFY(script.finished());
        QCOMPARE(prompter.messages, QStringList{expected});
        QVERIFY(openAfterFailure);
        QCOMPARE(inputAfterFailure, (QStringList{Mobile, QQ, Description}));
        QCOMPARE(prompter.questions, QStringList{CloseQuestion}); // not submitted
        const QString log = logText(bank);
        QVERIFY(!log.contains(Mobile));
        QVERIFY(!log.contains(QQ));
        QVERIFY(!log.contains(QStringLiteral("胰岛素")));
    }

    // While the call waits the window repaints, but takes no clicks: a second
    // press of OK cannot start a second report.
    void waitingForTheService_repaintsButTakesNoSecondClick()
    {
        // The peer answers after 30 s; the report gives up after 3 s, long enough
        // for the checks below to run while it waits.
        Bank bank(m_peer->url(QStringLiteral("/MedicalSrv.asmx?case=slow")), 3);
        ScriptedPrompter prompter;
        prompter.answers = {true};
        ScriptedPage page;
        DialogScript script;
        struct PaintCounter : QObject
        {
            int paints = 0;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Paint)
                    ++paints;
                return false;
            }
        } counter;
        bool enabledWhileWaiting = true;
        int paintsWhileWaiting = 0;
        const int before = m_peer->received().size();
        script.then(QStringLiteral("frmFeedBack"), [&](QWidget *report) {
            fill(report, Mobile, QQ, Description);
            auto *edit = child<QPlainTextEdit>(report, "edtErrorDesc");
            QTimer::singleShot(200, report, [&, report, edit] {
                enabledWhileWaiting = report->isEnabled();
                edit->viewport()->installEventFilter(&counter);
                edit->viewport()->update();
                QTimer::singleShot(100, report, [&, report, edit] {
                    paintsWhileWaiting = counter.paints;
                    edit->viewport()->removeEventFilter(&counter);
                    clickOK(report); // disabled: no effect
                });
            });
            clickOK(report);
            clickCancel(report);
        });
        ReportQuestionError(nullptr, page);

        QVERIFY(script.finished());
        QVERIFY(!enabledWhileWaiting);
        QVERIFY(paintsWhileWaiting > 0);
        QCOMPARE(m_peer->received().size(), before + 1);
        QCOMPARE(prompter.messages, QStringList{QStringLiteral("反馈服务器在 3 秒内没有应答，请稍后再试。")});
    }

    void unusableQuestionId_endsWithAMessage_andNoReportWindow_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected");
        QTest::newRow("not a number") << QStringLiteral("abc")
                                      << QStringLiteral("无法确定要反馈的题目（页面给出的题目编号“abc”无效）。");
        QTest::newRow("empty") << QString() << QStringLiteral("无法确定要反馈的题目（页面给出的题目编号“”无效）。");
        QTest::newRow("no such question") << QStringLiteral("999") << QStringLiteral("找不到要反馈的题目（编号 999）。");
    }

    void unusableQuestionId_endsWithAMessage_andNoReportWindow()
    {
        QFETCH(QString, id);
        QFETCH(QString, expected);
        Bank bank(m_peer->url());
        ScriptedPrompter prompter;
        ScriptedPage page;
        prompter.answers = {true};
        page.idFor = [&](int) { return id; };
        DialogScript script;
        bool opened = false;
        script.then(QStringLiteral("frmFeedBack"), [&](QWidget *report) {
            opened = true;
            clickCancel(report);
        });
        ReportQuestionError(nullptr, page);
        QCOMPARE(prompter.messages, QStringList{expected});
        QVERIFY(!opened);
    }

    void pageThatFails_endsTheReportWithItsMessage()
    {
        Bank bank(m_peer->url());
        ScriptedPrompter prompter;
        ScriptedPage page;
        page.idFor = [](int) -> QString { throw VellumError(QStringLiteral("CurrMedicalID is not defined")); };
        DialogScript script;
        bool opened = false;
        script.then(QStringLiteral("frmFeedBack"), [&](QWidget *report) {
            opened = true;
            static_cast<QDialog *>(report)->done(0);
        });
        ReportQuestionError(nullptr, page);
        QCOMPARE(prompter.messages, QStringList{QStringLiteral("CurrMedicalID is not defined")});
        QVERIFY(!opened);
    }
};

QTEST_MAIN(TestFeedback)
#include "tst_feedback.moc"
