/*
 * Starts the node SOAP server in tests/soap-server, passing the WSDL and port 0, then learns the
 * port it got from a "listening N" line on stdout. Each "received {json}" line becomes one JSON
 * object in m_received. Both lines are parsed by the readLines shared by the constructor and
 * received(). A failed step leaves its reason in m_failure with the port still 0. The destructor
 * closes stdin to stop the server and kills it if it is still running after 10 seconds.
 */
#include "SoapPeer.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTcpServer>

namespace TestSupport {

namespace {
QString serverDir()
{
    return sourceDir() + QStringLiteral("/tests/soap-server");
}
} // namespace

bool peersRequired()
{
    // Only the value true, in any letter case, counts. An unset variable or any other value gives
    // false.
    return qEnvironmentVariable("CI").compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

bool SoapPeer::nodeMissing()
{
    return QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty();
}

SoapPeer::SoapPeer()
{
    // The check for the installed soap package comes before node is started, so a missing npm
    // install gives a clear reason instead of a failing child.
    if (!QFileInfo::exists(serverDir() + QStringLiteral("/node_modules/soap/package.json"))) {
        m_failure = QStringLiteral("the SOAP peer is not installed: run npm ci in tests/soap-server (scripts/setup.sh does)");
        return;
    }
    m_process.setWorkingDirectory(serverDir());
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStandardPaths::findExecutable(QStringLiteral("node")),
                    {QStringLiteral("server.js"), sourceDir() + QStringLiteral("/config/MedicalSrv.wsdl"), QStringLiteral("0")});
    if (!m_process.waitForStarted(30000)) {
        m_failure = QStringLiteral("node did not start: ") + m_process.errorString();
        return;
    }
    const QDeadlineTimer deadline(30000);
    while (m_port == 0 && !deadline.hasExpired() && m_process.state() == QProcess::Running) {
        // Polling in 100 ms slices re-checks the deadline and the child's state often, instead of
        // waiting out the whole 30 seconds.
        m_process.waitForReadyRead(100);
        readLines();
    }
    if (m_port == 0)
        m_failure = QStringLiteral("the SOAP peer did not report its port");
}

SoapPeer::~SoapPeer()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(10000))
        m_process.kill();
    // This last wait reaps the child whether it exited by itself or was killed.
    m_process.waitForFinished(5000);
}

QString SoapPeer::url(const QString &pathAndQuery) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(pathAndQuery);
}

QList<QJsonObject> SoapPeer::received()
{
    // The peer writes its line before it answers, so by the time a call has
    // returned the line is on its way; collect what has arrived.
    QCoreApplication::processEvents();
    // Waits at most 50 ms, so a call with nothing pending returns quickly with the records
    // gathered so far.
    m_process.waitForReadyRead(50);
    readLines();
    return m_received;
}

void SoapPeer::readLines()
{
    m_pending += m_process.readAllStandardOutput();
    qsizetype end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QByteArray line = m_pending.left(end);
        m_pending.remove(0, end + 1);
        if (line.startsWith("listening "))
            m_port = line.mid(10).toUShort();
        else if (line.startsWith("received "))
            m_received.append(QJsonDocument::fromJson(line.mid(9)).object());
    }
}

quint16 SoapPeer::closedPort()
{
    // Binding port 0 on the loopback address makes the system pick a free port. Closing the socket
    // right away leaves that port with no listener. If listen fails, serverPort gives 0.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace TestSupport
