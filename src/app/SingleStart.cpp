#include "app/SingleStart.h"

#include "core/GlobaUnit.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>
#include <QWidget>

#include <unistd.h>

namespace {

constexpr char FrontRequest[] = "front\n";

// Socket names live in one folder for the whole machine: the program folder's
// real path, hashed, tells the runs of different folders apart; the user id
// keeps two users' runs apart.
QString serverNameFor(const QString &programDir)
{
    const QString canonical = QFileInfo(programDir).canonicalFilePath();
    const QByteArray hash = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    return QStringLiteral("vellum-%1-%2").arg(getuid()).arg(QString::fromLatin1(hash));
}

} // namespace

SingleStart::SingleStart(const QString &programDir)
    : m_serverName(serverNameFor(programDir)), m_lock(QDir::temp().filePath(m_serverName + QStringLiteral(".lock")))
{
    // Only a lock whose process is gone is stale, however old it is: a run may
    // last all day.
    m_lock.setStaleLockTime(0);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleStart::onRequest);
}

SingleStart::~SingleStart()
{
    m_server.close();
    // QLockFile removes the file when it goes.
}

bool SingleStart::claim()
{
    const QDeadlineTimer deadline(ReachTimeoutMs);
    for (;;) {
        if (m_lock.tryLock(0)) {
            listen();
            return true;
        }
        if (m_lock.error() != QLockFile::LockFailedError) {
            TryWriteLog(QStringLiteral("The lock file of this program folder cannot be made in %1 (error %2); this start "
                                       "is not guarded against a second one.")
                            .arg(QDir::tempPath())
                            .arg(static_cast<int>(m_lock.error())));
            return true;
        }
        // Held: the run that holds it listens from the moment it has the lock.
        if (askRunningToComeForward())
            return false;
        if (deadline.hasExpired()) {
            TryWriteLog(QStringLiteral("Another run holds the program folder but could not be reached; this start ends."));
            return false;
        }
        QThread::msleep(100);
    }
}

void SingleStart::listen()
{
    // A socket file left by a run that crashed would keep listen() from working;
    // holding the lock, this run owns the name.
    QLocalServer::removeServer(m_serverName);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(m_serverName))
        TryWriteLog(QStringLiteral("A later start cannot reach this run: ") + m_server.errorString());
}

bool SingleStart::askRunningToComeForward()
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(2000))
        return false;
    socket.write(FrontRequest);
    const bool sent = socket.waitForBytesWritten(2000);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
    return sent;
}

void SingleStart::onRequest()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->readAll().contains('\n'))
                bringToFront();
        });
        if (socket->bytesAvailable() > 0 && socket->readAll().contains('\n'))
            bringToFront();
    }
}

void SingleStart::setWindow(QWidget *window)
{
    m_window = window;
    if (m_frontWanted)
        bringToFront();
}

void SingleStart::bringToFront()
{
    if (!m_window) {
        m_frontWanted = true;
        return;
    }
    m_frontWanted = false;
    if (m_window->isMinimized())
        m_window->setWindowState((m_window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    m_window->raise();
    m_window->activateWindow();
    TryWriteLog(QStringLiteral("Another start on this program folder brought the running window to the front."));
}
