#pragma once

#include "net/MedicalSrv.h"

#include <QByteArray>

// The messages of SendErrorMedical on the wire. Every value is written as XML
// text, so a question or a description holding markup characters stays text.
namespace SoapEnvelope {

// Every value is written through writableText.
QByteArray sendErrorMedicalRequest(const ErrorInfo &errorInfo, const QString &mark);

// The text with each character XML cannot hold (controls other than tab, line
// feed and carriage return; U+FFFE, U+FFFF; half a surrogate pair) replaced by
// U+FFFD. The XML writer would leave such a character out without a word, and a
// report pasted from elsewhere often holds one (a vertical tab for a line
// break): the reader of the report sees where it stood.
QString writableText(const QString &text);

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
