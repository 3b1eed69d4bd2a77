#pragma once

#include "net/MedicalSrv.h"

#include <QByteArray>

// The messages of SendErrorMedical on the wire. Every value is written as XML
// text, so a question or a description holding markup characters stays text.
namespace SoapEnvelope {

QByteArray sendErrorMedicalRequest(const ErrorInfo &errorInfo, const QString &mark);

// What an answer body holds: a result, a fault with its text, or neither.
struct Answer
{
    enum Kind : quint8 { Result, Fault, Unreadable };
    Kind kind = Unreadable;
    RegResult result;
    QString faultString;
};

Answer readSendErrorMedicalResponse(const QByteArray &body);

} // namespace SoapEnvelope
