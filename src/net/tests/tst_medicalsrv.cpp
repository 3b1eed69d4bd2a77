/*
 * Tests the feedback client end to end against a local SOAP peer. BindMedicalSrv turns
 * MedicalSrvSettings into a proxy, and SendErrorMedical posts one ErrorInfo. The peer echoes the
 * fields it read, both in ClientRegCode and in its received() log, so one JSON comparison checks
 * every field on the way out and back. Failures come back either as IsSuccess false with ErrMsg,
 * or as a SoapError whose message must contain a fixed text for the user. Later cases bind through
 * a service description, from a file or from the server, and feed
 * SoapEnvelope::readSendErrorMedicalResponse answers it must refuse. All cases share m_peer, which
 * initTestCase starts.
 */
#include "net/MedicalSrv.h"
#include "net/SoapEnvelope.h"
#include "net/SoapHttpTransport.h"
#include "SoapPeer.h"
#include "TestSupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

using TestSupport::SoapPeer;

namespace {

// Nearly every field holds markup: tags, quotes, an ampersand, a CDATA terminator, entity text,
// CJK characters, CR LF, and a closing tag followed by an element that would become a real element
// if the text were not escaped. Each must arrive as plain text, character for character.
ErrorInfo hostileReport()
{
    ErrorInfo info;
    info.MType = QStringLiteral("H");
    info.ItemType = QStringLiteral("VLM-MEDEN-2026");
    info.MedicalID = QStringLiteral("100101");
    info.QuestionText = QStringLiteral("<b>心脏</b> pumps & \"blood\" ]]> 'x' &amp; <![CDATA[y]]>");
    info.Tel = QStringLiteral("13800138000");
    info.QQ = QStringLiteral("12345<6>");
    info.Message = QStringLiteral("答案应为 B &lt;\r\n第二行 </Message><Ext>injected</Ext>");
    return info;
}

// Maps all eight fields, Ext included, to keys of the same names, which is the shape the peer
// echoes. A single QCOMPARE then covers every field at once.
QJsonObject asJson(const ErrorInfo &info)
{
    return QJsonObject{{QStringLiteral("MType"), info.MType},       {QStringLiteral("ItemType"), info.ItemType},
                       {QStringLiteral("MedicalID"), info.MedicalID}, {QStringLiteral("QuestionText"), info.QuestionText},
                       {QStringLiteral("Tel"), info.Tel},           {QStringLiteral("QQ"), info.QQ},
                       {QStringLiteral("Message"), info.Message},   {QStringLiteral("Ext"), info.Ext}};
}

// Sets only the address and the time-out; every other setting keeps its default.
MedicalSrvSettings settingsFor(const QString &url, int timeoutMs = MedicalSrv::DefaultTimeoutMs)
{
    MedicalSrvSettings settings;
    settings.URL = url;
    settings.TimeoutMs = timeoutMs;
    return settings;
}

} // namespace

class TestMedicalSrv : public QObject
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

    // The peer checks SOAPAction, content type with charset, envelope, qualified
    // names in order and mark; it echoes the eight fields it read.
    void acceptedReport_arrivesAsTextWithEveryCharacter()
    {
        const ErrorInfo info = hostileReport();
        auto proxy = BindMedicalSrv(settingsFor(m_peer->url()));
        const RegResult result = proxy->SendErrorMedical(info, QStringLiteral("ErrorBack"));
        QVERIFY2(result.IsSuccess, qPrintable(result.ErrMsg));
        // The echo returns inside ClientRegCode, so this also proves the answer's text is read
        // back unaltered.
        QCOMPARE(QJsonDocument::fromJson(result.ClientRegCode.toUtf8()).object(), asJson(info));
        QCOMPARE(m_peer->received().last(), asJson(info));
    }

    // What XML cannot hold arrives as a visible mark in its place; nothing is
    // left out, and the characters around it arrive as written.
    void charactersXmlCannotHold_arriveAsReplacementMarks()
    {
        // U+FFFD, the mark that the client writes in place of each character XML 1.0 cannot carry.
        const QChar mark(QChar::ReplacementCharacter);
        const QString smile = QString::fromUcs4(U"\U0001F600");
        ErrorInfo info = hostileReport();
        // 0x0B, 0x01 and 0x0C are control characters that XML 1.0 forbids, while the tab is
        // allowed. 0xFFFE and 0xFFFF are noncharacters. The test therefore expects five marks in
        // Message and the tab kept.
        info.Message = QStringLiteral("第一行") + QChar(0x0B) + QStringLiteral("第二行") + QChar(0x01) + QChar(0x0C)
                       + QStringLiteral("\t末尾") + QChar(0xFFFE) + QChar(0xFFFF);
        // 0xD83D followed by a space is an unpaired high surrogate, so it becomes one mark. The
        // emoji is a valid pair and is kept. The lone low surrogate 0xDE00 and 0x1F each become a
        // mark.
        info.QuestionText = QStringLiteral("pump") + QChar(0xD83D) + QStringLiteral(" ") + smile + QChar(0xDE00) + QChar(0x1F);
        // NUL is forbidden in XML, so Ext should arrive as a mark followed by "x".
        info.Ext = QString(QChar(0x00)) + QStringLiteral("x");

        ErrorInfo expected = info;
        expected.Message = QStringLiteral("第一行") + mark + QStringLiteral("第二行") + mark + mark + QStringLiteral("\t末尾") + mark + mark;
        expected.QuestionText = QStringLiteral("pump") + mark + QStringLiteral(" ") + smile + mark + mark;
        expected.Ext = QString(mark) + QStringLiteral("x");

        auto proxy = BindMedicalSrv(settingsFor(m_peer->url()));
        const RegResult result = proxy->SendErrorMedical(info, QStringLiteral("ErrorBack"));
        QVERIFY2(result.IsSuccess, qPrintable(result.ErrMsg));
        QCOMPARE(m_peer->received().last(), asJson(expected));
    }

    // "Other" replaces the expected "ErrorBack" mark. The peer answers with an error whose text
    // contains "mark is", and the client must raise it as a SoapError rather than return a result.
    void wrongMark_isRefusedByThePeer()
    {
        auto proxy = BindMedicalSrv(settingsFor(m_peer->url()));
        try {
            proxy->SendErrorMedical(hostileReport(), QStringLiteral("Other"));
            QFAIL("the peer accepted a report with another mark");
        } catch (const SoapError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("mark is")), qPrintable(e.message()));
        }
    }

    // The reject case is an ordinary answer, not an error. IsSuccess is false and the peer's
    // reason passes through unchanged as ErrMsg, with no exception.
    void refusedReport_returnsIsSuccessFalseWithItsReason()
    {
        auto proxy = BindMedicalSrv(settingsFor(m_peer->url(QStringLiteral("/MedicalSrv.asmx?case=reject"))));
        const RegResult result = proxy->SendErrorMedical(hostileReport(), QStringLiteral("ErrorBack"));
        QVERIFY(!result.IsSuccess);
        QCOMPARE(result.ErrMsg, QStringLiteral("该题目已有人反馈"));
    }

    // Each kind of failure maps to its own message for the user. The test matches with contains,
    // so more detail may follow the fixed text.
    void failedCall_raisesAMessageForTheUser_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<QString>("expected");
        QTest::newRow("SOAP fault") << m_peer->url(QStringLiteral("/MedicalSrv.asmx?case=fault")) << 20000
                                    << QStringLiteral("反馈服务器报告错误：服务器忙，请稍后再试");
        QTest::newRow("HTTP 500, plain text") << m_peer->url(QStringLiteral("/error500")) << 20000
                                              << QStringLiteral("反馈服务器出错（HTTP 500），请稍后再试。");
        QTest::newRow("not SOAP") << m_peer->url(QStringLiteral("/notsoap")) << 20000
                                  << QStringLiteral("反馈服务器的应答无法识别，请稍后再试。");
        // closedPort gives a port where nothing listens, so the connection is refused at once.
        QTest::newRow("connection refused") << QStringLiteral("http://127.0.0.1:%1/MedicalSrv.asmx").arg(SoapPeer::closedPort())
                                            << 20000 << QStringLiteral("连接被拒绝");
        // The slow case outlasts a 700 ms time-out. The test expects the message to state that
        // wait as 1 second.
        QTest::newRow("time-out") << m_peer->url(QStringLiteral("/MedicalSrv.asmx?case=slow")) << 700
                                  << QStringLiteral("反馈服务器在 1 秒内没有应答，请稍后再试。");
        // With an empty address, the message quotes the address as empty inside its quotation
        // marks.
        QTest::newRow("no address") << QString() << 20000 << QStringLiteral("反馈服务地址“”无效。");
        // A report is posted to a web server only, wherever the address came from.
        QTest::newRow("a local file") << QStringLiteral("file:///tmp/MedicalSrv.asmx") << 20000
                                      << QStringLiteral("反馈服务地址“file:///tmp/MedicalSrv.asmx”无效。");
        QTest::newRow("another scheme") << QStringLiteral("ftp://127.0.0.1/MedicalSrv.asmx") << 20000
                                        << QStringLiteral("反馈服务地址“ftp://127.0.0.1/MedicalSrv.asmx”无效。");
    }

    // The call must throw. If it returns instead, QFAIL reports the IsSuccess value it got.
    void failedCall_raisesAMessageForTheUser()
    {
        QFETCH(QString, url);
        QFETCH(int, timeoutMs);
        QFETCH(QString, expected);
        auto proxy = BindMedicalSrv(settingsFor(url, timeoutMs));
        try {
            const RegResult result = proxy->SendErrorMedical(hostileReport(), QStringLiteral("ErrorBack"));
            QFAIL(qPrintable(QStringLiteral("no error; IsSuccess %1").arg(result.IsSuccess)));
        } catch (const SoapError &e) {
            QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
        }
    }

    // Copies the shipped service description into a temporary folder, with its port address
    // replaced by the peer's URL. settings.URL points at an unused address, so a passing call
    // shows the proxy posted to the address named by the description. The relative WSDL name is
    // resolved against BaseDir.
    void bindingWithTheDescription_postsToItsPortAddress()
    {
        QTemporaryDir dir;
        QString wsdl = TestSupport::readText(TestSupport::sourceDir() + QStringLiteral("/config/MedicalSrv.wsdl"));
        wsdl.replace(QStringLiteral("http://127.0.0.1:18080/MedicalSrv.asmx"), m_peer->url());
        QFile file(dir.filePath(QStringLiteral("MedicalSrv.wsdl")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(wsdl.toUtf8());
        file.close();

        MedicalSrvSettings settings = settingsFor(QStringLiteral("http://127.0.0.1:1/unused"));
        settings.WSDL = QStringLiteral("MedicalSrv.wsdl");
        settings.BaseDir = dir.path();
        settings.Service = QStringLiteral("MedicalSrv");
        settings.Port = QStringLiteral("MedicalSrvSoap");
        auto proxy = BindMedicalSrv(settings, true);
        QCOMPARE(proxy->endpoint(), m_peer->url());
        QVERIFY(proxy->SendErrorMedical(hostileReport(), QStringLiteral("ErrorBack")).IsSuccess);

        // Naming the other port in the same description makes binding itself throw SoapError,
        // before any call is made.
        settings.Port = QStringLiteral("MedicalSrvSoap12");
        QVERIFY_THROWS_EXCEPTION(SoapError, BindMedicalSrv(settings, true));
    }

    // The peer serves the shipped description at ?wsdl. The proxy's endpoint is the address
    // written in that description, not the URL the description was fetched from.
    void descriptionFromTheServer_namesTheShippedAddress()
    {
        MedicalSrvSettings settings;
        settings.WSDL = m_peer->url(QStringLiteral("/MedicalSrv.asmx?wsdl"));
        settings.Service = QStringLiteral("MedicalSrv");
        settings.Port = QStringLiteral("MedicalSrvSoap");
        QCOMPARE(BindMedicalSrv(settings, true)->endpoint(), QStringLiteral("http://127.0.0.1:18080/MedicalSrv.asmx"));
    }

    // The good answer is checked first as Result, so each row below is refused only for the one
    // change it makes.
    void answersThatAreNotTheService_areUnreadable_data()
    {
        QTest::addColumn<QByteArray>("body");
        const QByteArray good = "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
                                "<SendErrorMedicalResponse xmlns=\"http://tempuri.org/\"><SendErrorMedicalResult>"
                                "<IsSuccess>true</IsSuccess></SendErrorMedicalResult></SendErrorMedicalResponse></s:Body></s:Envelope>";
        QVERIFY(SoapEnvelope::readSendErrorMedicalResponse(good).kind == SoapEnvelope::Answer::Result);
        QTest::newRow("cut off") << good.left(good.size() - 20);
        // This body is well-formed XML, but it declares entities in a DOCTYPE, and such a body
        // must still be refused.
        QTest::newRow("entity declarations")
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE s:Envelope [<!ENTITY a \"true\">]>") + good;
        QByteArray noFlag = good;
        QTest::newRow("no IsSuccess") << noFlag.replace("<IsSuccess>true</IsSuccess>", "");
        QByteArray yes = good;
        // "yes" is not an XML Schema boolean, which allows only true, false, 1 and 0.
        QTest::newRow("IsSuccess not a boolean") << yes.replace(">true<", ">yes<");
        QByteArray other = good;
        QTest::newRow("other namespace") << other.replace("http://tempuri.org/", "http://example.org/");
        QTest::newRow("empty") << QByteArray();
    }

    void answersThatAreNotTheService_areUnreadable()
    {
        QFETCH(QByteArray, body);
        QVERIFY(SoapEnvelope::readSendErrorMedicalResponse(body).kind == SoapEnvelope::Answer::Unreadable);
    }
};

// Runs under a core application without widgets. The moc include is needed because the test class
// with Q_OBJECT is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestMedicalSrv)
#include "tst_medicalsrv.moc"
