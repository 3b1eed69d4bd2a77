/*
 * Writes the SendErrorMedical request envelope and reads its answer with Qt's streaming XML
 * classes. The writer emits each ErrorInfo field and the mark as a text element in the service
 * namespace, after writableText has replaced characters XML cannot carry. The reader walks
 * Envelope and Body to either a Fault or a SendErrorMedicalResponse, and fills an Answer whose
 * kind stays Unreadable unless a result or fault was read in full.
 */
#include "net/SoapEnvelope.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace SoapEnvelope {

namespace {

const QString EnvelopeNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

// The service's description qualifies its elements; a service that leaves the
// inner ones unqualified is still read the same way.
bool isServiceElement(const QXmlStreamReader &xml, QStringView name)
{
    // The name must match exactly; only the namespace may be either the service's or empty.
    return xml.name() == name && (xml.namespaceUri() == MedicalSrv::Namespace || xml.namespaceUri().isEmpty());
}

// Moves to the next child start element of the current one; false at its end.
bool nextChild(QXmlStreamReader &xml)
{
    return xml.readNextStartElement();
}

// After trimming, only "true", "false", "1" and "0" are accepted. Anything else, including "True",
// leaves value untouched and returns false.
bool readBoolean(const QString &text, bool &value)
{
    const QString t = text.trimmed();
    if (t == QLatin1String("true") || t == QLatin1String("1"))
        value = true;
    else if (t == QLatin1String("false") || t == QLatin1String("0"))
        value = false;
    else
        return false;
    return true;
}

// The children may come in any order, and unknown ones are skipped. IsSuccess is required, while
// ErrMsg and ClientRegCode may be absent and then stay empty. A repeated element overwrites the
// earlier one, and an unreadable boolean stops the read with false.
bool readResult(QXmlStreamReader &xml, RegResult &result)
{
    bool sawSuccess = false;
    while (nextChild(xml)) {
        if (isServiceElement(xml, u"IsSuccess")) {
            if (!readBoolean(xml.readElementText(), result.IsSuccess))
                return false;
            sawSuccess = true;
        } else if (isServiceElement(xml, u"ErrMsg")) {
            result.ErrMsg = xml.readElementText();
        } else if (isServiceElement(xml, u"ClientRegCode")) {
            result.ClientRegCode = xml.readElementText();
        } else {
            xml.skipCurrentElement();
        }
    }
    return sawSuccess && !xml.hasError();
}

// faultstring is matched by local name in any namespace. IncludeChildElements gathers the text of
// any markup nested in it, the last faultstring wins, and the result is empty when there is none.
QString readFaultString(QXmlStreamReader &xml)
{
    QString text;
    while (nextChild(xml)) {
        if (xml.name() == u"faultstring")
            text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else
            xml.skipCurrentElement();
    }
    return text.trimmed();
}

// A reader normalises a raw CR LF to LF; written as a character reference the
// CR of a description's line ends arrives as it was typed.
void writeTextElement(QXmlStreamWriter &xml, const QString &name, const QString &text)
{
    xml.writeStartElement(MedicalSrv::Namespace, name);
    // Example: "a\r\nb" splits into "a" and "\nb" and is written as a&#13; followed by a raw line
    // feed and b. The reader keeps the referenced CR, so it receives CR LF again.
    const QStringList pieces = writableText(text).split(QLatin1Char('\r'));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            xml.writeEntityReference(QStringLiteral("#13"));
        xml.writeCharacters(pieces[i]);
    }
    xml.writeEndElement();
}

} // namespace

QString writableText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A proper surrogate pair is copied as a unit. A lone half falls inside 0xD800 to 0xDFFF,
        // which the range test below excludes, so it becomes U+FFFD, as does a vertical tab
        // (0x0B).
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.append(c);
            out.append(text.at(++i));
            continue;
        }
        const char16_t u = c.unicode();
        const bool isXmlChar = u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF) || (u >= 0xE000 && u <= 0xFFFD);
        out.append(isXmlChar ? c : QChar(QChar::ReplacementCharacter));
    }
    return out;
}

QByteArray sendErrorMedicalRequest(const ErrorInfo &errorInfo, const QString &mark)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    // The soap prefix is used for the envelope elements and the service namespace is made the
    // default, so the operation and field elements are written without a prefix.
    xml.writeNamespace(EnvelopeNs, QStringLiteral("soap"));
    xml.writeStartElement(EnvelopeNs, QStringLiteral("Envelope"));
    xml.writeStartElement(EnvelopeNs, QStringLiteral("Body"));
    xml.writeDefaultNamespace(MedicalSrv::Namespace);
    xml.writeStartElement(MedicalSrv::Namespace, QStringLiteral("SendErrorMedical"));
    xml.writeStartElement(MedicalSrv::Namespace, QStringLiteral("errorInfo"));
    // The order here is the wire order of ErrorInfo's fields. mark follows the errorInfo element
    // inside SendErrorMedical.
    const std::pair<const char16_t *, const QString *> fields[] = {
        {u"MType", &errorInfo.MType},         {u"ItemType", &errorInfo.ItemType}, {u"MedicalID", &errorInfo.MedicalID},
        {u"QuestionText", &errorInfo.QuestionText}, {u"Tel", &errorInfo.Tel},     {u"QQ", &errorInfo.QQ},
        {u"Message", &errorInfo.Message},     {u"Ext", &errorInfo.Ext},
    };
    for (const auto &[name, value] : fields)
        writeTextElement(xml, QString::fromUtf16(name), *value);
    xml.writeEndElement(); // errorInfo
    writeTextElement(xml, QStringLiteral("mark"), mark);
    xml.writeEndElement(); // SendErrorMedical
    xml.writeEndElement(); // Body
    xml.writeEndElement(); // Envelope
    xml.writeEndDocument();
    return out;
}

Answer readSendErrorMedicalResponse(const QByteArray &body)
{
    Answer answer;
    QXmlStreamReader xml(body);
    // A document type could declare entities; the service never sends one.
    while (!xml.atEnd() && !xml.isStartElement()) {
        xml.readNext();
        if (xml.isDTD())
            return answer;
    }
    if (!xml.isStartElement() || xml.namespaceUri() != EnvelopeNs || xml.name() != u"Envelope")
        return answer;
    // Elements before Body, such as a Header, are skipped. Only the first child of Body decides
    // what the answer is.
    while (nextChild(xml)) {
        if (xml.namespaceUri() != EnvelopeNs || xml.name() != u"Body") {
            xml.skipCurrentElement();
            continue;
        }
        if (!nextChild(xml))
            return answer;
        if (xml.namespaceUri() == EnvelopeNs && xml.name() == u"Fault") {
            answer.faultString = readFaultString(xml);
            // A fault counts only if its content parsed without error; otherwise the answer stays
            // Unreadable.
            answer.kind = xml.hasError() ? Answer::Unreadable : Answer::Fault;
            return answer;
        }
        // Any other first child of Body leaves the answer Unreadable.
        if (xml.namespaceUri() != MedicalSrv::Namespace || xml.name() != u"SendErrorMedicalResponse")
            return answer;
        // Other children before SendErrorMedicalResult are skipped. Without that element, the
        // answer stays Unreadable.
        while (nextChild(xml)) {
            if (isServiceElement(xml, u"SendErrorMedicalResult")) {
                if (!readResult(xml, answer.result))
                    return answer;
                // The rest of the document must be well-formed too: a cut-off
                // answer is not an answer.
                while (!xml.atEnd())
                    xml.readNext();
                if (!xml.hasError())
                    answer.kind = Answer::Result;
                return answer;
            }
            xml.skipCurrentElement();
        }
        return answer;
    }
    return answer;
}

} // namespace SoapEnvelope
