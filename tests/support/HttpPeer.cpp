/*
 * Runs the Python HTTP peer script as a child process and parses its stdout line by line. A "port
 * N" line sets the port, and each "GET path" line is queued as a request. The constructor blocks
 * for up to 20 seconds waiting for the port. Stdin is the control channel: it carries "release",
 * and closing it ends the peer.
 */
#include "HttpPeer.h"

#include <QDeadlineTimer>

namespace TestSupport {

HttpPeer::HttpPeer(const QString &root)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(VELLUM_PYTHON3),
                    {QStringLiteral(VELLUM_HTTP_PEER), QStringLiteral("--root"), root, QStringLiteral("--limit"), QStringLiteral("600")});
    if (!m_process.waitForStarted())
        return;
    const QDeadlineTimer deadline(20000);
    // The loop ends on the first port line, at the deadline, or when the child exits. In the last
    // two cases m_port stays 0.
    while (m_port == 0 && !deadline.hasExpired() && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
        readLines();
    }
}

HttpPeer::~HttpPeer()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Closing stdin ends the peer; kill only this child if it does not go.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

QUrl HttpPeer::url(const QString &path) const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(m_port);
    url.setPath(path);
    return url;
}

void HttpPeer::release()
{
    m_process.write("release\n");
    m_process.waitForBytesWritten();
}

QStringList HttpPeer::requests()
{
    // A zero timeout never blocks. It returns false as soon as nothing more is waiting, so this
    // only drains what has already arrived.
    while (m_process.waitForReadyRead(0))
        ;
    readLines();
    return m_requests;
}

void HttpPeer::readLines()
{
    m_pending += m_process.readAllStandardOutput();
    qsizetype end;
    // Only complete lines are consumed. A trailing partial line stays in m_pending until a later
    // read brings its newline.
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_pending.left(end));
        m_pending.remove(0, end + 1);
        if (line.startsWith(QLatin1String("port ")))
            m_port = static_cast<quint16>(line.mid(5).toUInt());
        else if (line.startsWith(QLatin1String("GET ")))
            m_requests << line.mid(4);
    }
}

} // namespace TestSupport
