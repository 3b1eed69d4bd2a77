#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

// SOAP over HTTP for a call that blocks its caller. While it waits it runs a local
// event loop, so the windows keep repainting; the caller disables its window for
// that time so that no click can start a second call. A time-out bounds the wait.
class SoapHttpTransport final
{
public:
    SoapHttpTransport();

    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    int timeoutMs() const { return m_timeoutMs; }
    // States "charset=utf-8" in the Content-Type header.
    void setUseUtf8InHeader(bool on) { m_utf8InHeader = on; }

    struct Response
    {
        int status = 0;
        QByteArray contentType;
        QByteArray body;
    };

    // Posts a SOAP 1.1 message. Raises SoapError when no HTTP answer came: no
    // connection, a time-out, an answer too large. Any HTTP status is returned.
    Response post(const QUrl &endpoint, const QString &soapAction, const QByteArray &envelope);
    // Reads a document (the service description) from an http(s) or file URL;
    // raises SoapError unless it arrives whole with status 200.
    QByteArray get(const QUrl &url);

private:
    Response exchange(const QUrl &url, const QByteArray *postBody, const QString &soapAction);

    QNetworkAccessManager m_manager;
    int m_timeoutMs;
    bool m_utf8InHeader = true;
};
