/*
 * Performs one blocking HTTP exchange at a time for the SOAP proxy. post sends an envelope with a
 * quoted SOAPAction, and get fetches a description from the web or a local file. Both run
 * exchange, which spins a local event loop until the reply finishes, a whole-exchange timer fires,
 * or the answer grows past a size limit. Each failure becomes a SoapError with a message for the
 * user, and redirects are never followed.
 */
#include "net/SoapHttpTransport.h"

#include "net/MedicalSrv.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {
// The service answers with a few hundred bytes; anything this large is not it.
constexpr qint64 MaxAnswerBytes = 4 * 1024 * 1024;

QString hostOf(const QUrl &url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.host() + (url.port() > 0 ? QStringLiteral(":%1").arg(url.port()) : QString());
}
} // namespace

SoapHttpTransport::SoapHttpTransport() : m_timeoutMs(MedicalSrv::DefaultTimeoutMs)
{
    // A report is sent once: a redirected POST could reach a server the bank never named.
    m_manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

SoapHttpTransport::Response SoapHttpTransport::post(const QUrl &endpoint, const QString &soapAction,
                                                    const QByteArray &envelope)
{
    return exchange(endpoint, &envelope, soapAction);
}

QByteArray SoapHttpTransport::get(const QUrl &url)
{
    Response r = exchange(url, nullptr, QString());
    // A local file has no HTTP status, and its read errors are raised inside exchange. For a web
    // address any status but 200 fails, including a 3xx that the manual redirect policy leaves
    // unfollowed.
    if (!url.isLocalFile() && r.status != 200)
        throw SoapError(QStringLiteral("无法读取服务描述 %1（HTTP %2）。").arg(url.toDisplayString()).arg(r.status));
    return r.body;
}

SoapHttpTransport::Response SoapHttpTransport::exchange(const QUrl &url, const QByteArray *postBody,
                                                        const QString &soapAction)
{
    // A report goes only to a web server; the description may also be a local file.
    const bool webAddress = url.scheme() == u"http" || url.scheme() == u"https";
    // A web address is accepted for either call, and a local file only for get. Anything else
    // throws before any request is made.
    if (!url.isValid() || (!webAddress && (postBody || !url.isLocalFile())))
        throw SoapError(QStringLiteral("反馈服务地址“%1”无效。").arg(url.toDisplayString()));

    QNetworkRequest request(url);
    request.setTransferTimeout(0); // the timer below bounds the whole exchange
    QNetworkReply *reply = nullptr;
    if (postBody) {
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          m_utf8InHeader ? QByteArrayLiteral("text/xml; charset=utf-8") : QByteArrayLiteral("text/xml"));
        request.setRawHeader(QByteArrayLiteral("SOAPAction"), '"' + soapAction.toUtf8() + '"');
        reply = m_manager.post(request, *postBody);
    } else {
        reply = m_manager.get(request);
    }

    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    bool timedOut = false;
    bool tooLarge = false;
    // These lambdas capture locals by reference and use loop as their context, so their
    // connections end when loop is destroyed at the end of this function.
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64) {
        if (received > MaxAnswerBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    limit.start(m_timeoutMs);
    // The loop is not run for a reply that has already finished, whose finished signal may have
    // come before the connection existed.
    if (!reply->isFinished())
        loop.exec();
    limit.stop();

    Response response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    // After an abort for time or size, whatever arrived is discarded.
    if (!timedOut && !tooLarge)
        response.body = reply->readAll();
    reply->deleteLater();

    // Time-out and size are tested first because an abort also leaves a network error behind. The
    // seconds are rounded up: 20000 ms shows as 20 and 1500 ms as 2.
    if (timedOut)
        throw SoapError(QStringLiteral("反馈服务器在 %1 秒内没有应答，请稍后再试。").arg((m_timeoutMs + 999) / 1000));
    if (tooLarge)
        throw SoapError(QStringLiteral("反馈服务器的应答过大，无法识别。"));
    if (url.isLocalFile() && error != QNetworkReply::NoError)
        throw SoapError(QStringLiteral("无法读取服务描述 %1：%2").arg(url.toLocalFile(), errorText));
    // Status 0 means no HTTP response arrived at all. A web reply that has a status, even 500, is
    // returned, so the caller can still read a fault from its body.
    if (!url.isLocalFile() && response.status == 0) {
        if (error == QNetworkReply::ConnectionRefusedError)
            throw SoapError(QStringLiteral("无法连接反馈服务器 %1（连接被拒绝），请检查网络后再试。").arg(hostOf(url)));
        throw SoapError(QStringLiteral("无法连接反馈服务器 %1，请检查网络后再试。\r\n%2").arg(hostOf(url), errorText));
    }
    return response;
}
