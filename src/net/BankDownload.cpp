#include "net/BankDownload.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

BankDownload::BankDownload(QObject *parent) : QObject(parent), m_manager(new QNetworkAccessManager(this)) {}

BankDownload::~BankDownload()
{
    // Leaving mid-transfer: drop the reply and the temporary file, tell no one.
    dropTransfer();
}

std::optional<int> BankDownload::percentOf(qint64 received, qint64 total)
{
    if (total <= 0)
        return std::nullopt;
    // Whole percent, truncated; the product stays in 64 bits for any file size.
    return static_cast<int>(received * 100 / total);
}

QUrl BankDownload::webAddress(const QString &written)
{
    const QString text = written.trimmed();
    if (text.isEmpty())
        return QUrl();
    // fromUserInput takes what a person types into an address bar: it encodes
    // spaces and other characters a strict parse refuses, and reads a bare host
    // as http. A local path becomes a file URL, which the scheme test refuses.
    const QUrl url = QUrl::fromUserInput(text);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QUrl();
    return url;
}

bool BankDownload::start(const QUrl &url, const QString &targetPath)
{
    if (m_running)
        return false;
    m_running = true;
    m_error.clear();
    m_written = 0;
    const quint64 attempt = ++m_attempt;

    // Only web addresses: the address comes from the question bank, and a
    // file:// or other scheme must not turn the download into a local copy.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        failLater(attempt, QStringLiteral("not a web address: ") + url.toDisplayString());
        return true;
    }
    m_file = std::make_unique<QSaveFile>(targetPath);
    if (!m_file->open(QIODevice::WriteOnly)) {
        failLater(attempt, QStringLiteral("cannot write beside ") + targetPath + QStringLiteral(": ") + m_file->errorString());
        return true;
    }

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(MaximumRedirects);
    request.setTransferTimeout(StallTimeoutMs);
    // Asking for the body as stored keeps Content-Length a count of the bytes
    // that reach the file, so a short body can be told from a complete one.
    request.setRawHeader(QByteArrayLiteral("Accept-Encoding"), QByteArrayLiteral("identity"));

    m_reply = m_manager->get(request);
    connect(m_reply, &QIODevice::readyRead, this, &BankDownload::onReadyRead);
    connect(m_reply, &QNetworkReply::downloadProgress, this,
            [this](qint64 received, qint64 total) { emit progress(received, total < 0 ? 0 : total); });
    connect(m_reply, &QNetworkReply::finished, this, &BankDownload::onFinished);
    return true;
}

void BankDownload::cancel()
{
    if (!m_running)
        return;
    m_error = QStringLiteral("cancelled");
    dropTransfer();
    end(Outcome::Cancelled);
}

void BankDownload::onReadyRead()
{
    if (!writeAvailable())
        fail(QStringLiteral("cannot write the download: ") + m_file->errorString());
}

bool BankDownload::writeAvailable()
{
    if (!m_reply->isOpen()) // a reply ended by a time-out has nothing left to read
        return true;
    const QByteArray data = m_reply->readAll();
    if (data.isEmpty())
        return true;
    if (m_file->write(data) != data.size())
        return false;
    m_written += data.size();
    return true;
}

void BankDownload::onFinished()
{
    if (!m_running || !m_reply)
        return;
    if (!writeAvailable())
        return fail(QStringLiteral("cannot write the download: ") + m_file->errorString());
    if (m_reply->error() != QNetworkReply::NoError)
        return fail(m_reply->errorString());
    // Only 200 carries the whole file: 204 has no body, 206 a part of one, and a
    // 304 or a redirect that was not followed is no file at all.
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200)
        return fail(QStringLiteral("HTTP status %1").arg(status));
    // Qt already reports a connection closed before the announced length; the
    // count is checked here too, so that a short file is never taken as complete.
    const QVariant announced = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (announced.isValid() && announced.toLongLong() != m_written)
        return fail(QStringLiteral("body of %1 bytes where %2 were announced").arg(m_written).arg(announced.toLongLong()));

    m_reply->deleteLater();
    m_reply = nullptr;
    const bool committed = m_file->commit();
    const QString fileError = m_file->errorString();
    m_file.reset();
    if (!committed)
        return fail(QStringLiteral("cannot put the download in place: ") + fileError);
    end(Outcome::Completed);
}

void BankDownload::failLater(quint64 attempt, const QString &reason)
{
    // Every outcome reaches the caller after start() has returned, as it would
    // from the network.
    QMetaObject::invokeMethod(
        this,
        [this, attempt, reason] {
            if (m_running && m_attempt == attempt)
                fail(reason);
        },
        Qt::QueuedConnection);
}

void BankDownload::fail(const QString &reason)
{
    m_error = reason;
    dropTransfer();
    end(Outcome::Failed);
}

void BankDownload::dropTransfer()
{
    if (m_reply) {
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
    if (m_file) {
        // Without a commit the temporary file is removed and the target keeps
        // what it held before.
        m_file->cancelWriting();
        m_file.reset();
    }
}

void BankDownload::end(Outcome outcome)
{
    m_running = false;
    ++m_attempt;
    emit finished(outcome);
}
