#pragma once

#include <QString>
#include <exception>

// Every failure in the program is an exception carrying the text the user (or the
// log) will see. Callers that report failures catch this and show message().
class VellumError : public std::exception
{
public:
    explicit VellumError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
