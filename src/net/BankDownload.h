#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;

// Downloads one file over HTTP(S) into a target path without ever leaving a
// partial file there: the body goes to a temporary file beside the target, which
// takes the target's name only once the whole body has arrived. An error status,
// a redirect loop, a body shorter than its announced length, a dropped
// connection or a failed write all count as failure; the temporary file is then
// removed and the target keeps what it held before.
//
// Runs on the calling thread's event loop and never blocks it; one transfer at a
// time.
class BankDownload final : public QObject
{
    Q_OBJECT

public:
    enum class Outcome : quint8 { Completed, Failed, Cancelled };
    Q_ENUM(Outcome)

    explicit BankDownload(QObject *parent = nullptr);
    ~BankDownload() override;

    // Starts fetching url into targetPath. False, and nothing happens, while a
    // transfer runs. Otherwise the transfer ends with exactly one finished().
    bool start(const QUrl &url, const QString &targetPath);
    // Stops a running transfer: finished(Cancelled) follows at once and no file is left.
    void cancel();
    bool isRunning() const { return m_running; }

    // Why the last transfer failed, for the log.
    QString errorString() const { return m_error; }

    // The web address a person wrote in the bank's parameters, read tolerantly:
    // surrounding blanks go, a space (as in the bank's own file name) is encoded,
    // a missing scheme means http. Empty when the text names no http(s) address
    // (blank, another scheme, no host): such an address is never fetched.
    static QUrl webAddress(const QString &written);

    // The whole percentage of received out of total; none while the total is unknown.
    static std::optional<int> percentOf(qint64 received, qint64 total);

    // Longest pause without any data before a transfer is given up.
    static constexpr int StallTimeoutMs = 60000;
    static constexpr int MaximumRedirects = 10;

signals:
    // total is 0 while the server has not announced a length.
    void progress(qint64 received, qint64 total);
    void finished(BankDownload::Outcome outcome);

private:
    void onReadyRead();
    void onFinished();
    bool writeAvailable();
    void fail(const QString &reason);
    void failLater(quint64 attempt, const QString &reason);
    void dropTransfer();
    void end(Outcome outcome);

    QNetworkAccessManager *m_manager;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QSaveFile> m_file;
    qint64 m_written = 0;
    bool m_running = false;
    quint64 m_attempt = 0; // tells a queued failure from a later transfer's
    QString m_error;
};
