#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QtTest>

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

// Whether a test whose peer cannot run must fail rather than skip: under CI=true,
// where a green run has to mean that the web-service tests ran.
bool peersRequired();

} // namespace TestSupport

// Opens a test case that needs the SOAP peer: without node the case is skipped on
// a developer's machine and fails under CI=true.
#define VELLUM_REQUIRE_SOAP_PEER()                                                                                    \
    do {                                                                                                              \
        if (TestSupport::SoapPeer::nodeMissing()) {                                                                   \
            if (TestSupport::peersRequired())                                                                         \
                QFAIL("node is not installed, so the SOAP peer cannot run; under CI=true this fails the run");        \
            QSKIP("node is not installed: the SOAP peer cannot run here");                                            \
        }                                                                                                             \
    } while (false)
