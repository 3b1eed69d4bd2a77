#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace TestSupport {

// The HTTP peer of the download tests (peers/http_peer.py): the standard
// library's file server on 127.0.0.1 for the files in a folder, plus scripted
// faults under /fault/. The peer ends when this object closes its stdin, and by
// itself after a time limit should the test die first.
class HttpPeer
{
public:
    explicit HttpPeer(const QString &root);
    ~HttpPeer();
    HttpPeer(const HttpPeer &) = delete;
    HttpPeer &operator=(const HttpPeer &) = delete;

    // False when the peer did not come up; url() is then of no use.
    bool isListening() const { return m_port != 0; }
    QUrl url(const QString &path) const;
    // Lets the bodies held back under /fault/slow/ run to their end.
    void release();
    // The paths requested so far, in arrival order.
    QStringList requests();

private:
    void readLines();

    QProcess m_process;
    quint16 m_port = 0;
    QByteArray m_pending;
    QStringList m_requests;
};

} // namespace TestSupport
