#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>

namespace TestSupport {

// The SOAP peer of the error-report tests (tests/soap-server, the npm soap
// package serving config/MedicalSrv.wsdl) on a free 127.0.0.1 port. It checks
// every request it gets and stops when this object goes (its input closes).
class SoapPeer final
{
public:
    SoapPeer();
    ~SoapPeer();
    SoapPeer(const SoapPeer &) = delete;
    SoapPeer &operator=(const SoapPeer &) = delete;

    // Empty when the peer is running, else why it is not.
    const QString &failure() const { return m_failure; }
    // Node is not installed at all: the tests that need the peer cannot run here.
    static bool nodeMissing();

    // The endpoint with a path and query, e.g. "/MedicalSrv.asmx?case=fault".
    QString url(const QString &pathAndQuery = QStringLiteral("/MedicalSrv.asmx")) const;
    // The fields of every report the peer accepted for checking, in order.
    QList<QJsonObject> received();

    // A 127.0.0.1 port on which nothing listens.
    static quint16 closedPort();

private:
    void readLines();

    QProcess m_process;
    quint16 m_port = 0;
    QString m_failure;
    QByteArray m_pending;
    QList<QJsonObject> m_received;
};

} // namespace TestSupport
