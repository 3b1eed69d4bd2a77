// The error-report web service on the wire, both ways. Its answers and its
// service description arrive from outside the program (the network, or a file
// the bank names); the request carries what the learner typed or pasted.
#include "FuzzSupport.h"

#include "net/ServiceDescription.h"
#include "net/SoapEnvelope.h"

#include <QXmlStreamReader>

namespace {

// The text's characters, a surrogate pair counted as one and half a pair as one.
QList<char32_t> codePoints(const QString &text)
{
    QList<char32_t> points;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            points << QChar::surrogateToUcs4(c, text.at(i + 1));
            ++i;
        } else {
            points << c.unicode();
        }
    }
    return points;
}

// The request is well-formed XML whatever the learner wrote, and its Message reads
// back with every character in place: as written, or as U+FFFD where XML cannot
// hold it. Nothing is left out.
void checkRequest(const QString &text)
{
    ErrorInfo info;
    info.Message = text;
    QXmlStreamReader xml(SoapEnvelope::sendErrorMedicalRequest(info, QStringLiteral("ErrorBack")));
    QString message;
    bool found = false;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"Message") {
            message = xml.readElementText();
            found = true;
        }
    }
    Fuzz::require(!xml.hasError(), "the request is not well-formed XML", xml.errorString());
    Fuzz::require(found, "the request has no Message");
    const QList<char32_t> written = codePoints(text);
    const QList<char32_t> arrived = codePoints(message);
    Fuzz::require(written.size() == arrived.size(), "the request lost or added characters", message);
    for (qsizetype i = 0; i < written.size(); ++i)
        Fuzz::require(arrived.at(i) == written.at(i) || arrived.at(i) == QChar::ReplacementCharacter,
                      "the request changed a character", message);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    Fuzz::refusalAllowed([&] { static_cast<void>(SoapEnvelope::readSendErrorMedicalResponse(bytes)); });
    Fuzz::refusalAllowed([&] {
        static_cast<void>(ServiceDescription::soapAddress(bytes, QStringLiteral("MedicalSrv"), QStringLiteral("MedicalSrvSoap")));
    });
    Fuzz::forEachText(data, size, checkRequest);
    return 0;
}
