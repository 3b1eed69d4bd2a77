/*
 * Reads just enough of a WSDL 1.1 document to find one endpoint. The root must be wsdl:definitions
 * carrying the service's target namespace. Inside it, a wsdl:service with the given name, then its
 * wsdl:port with the given name, then a soap:address with a non-empty location are searched for in
 * turn. Every other element is skipped, and any failure ends in a SoapError.
 */
#include "net/ServiceDescription.h"

#include "net/MedicalSrv.h"

#include <QXmlStreamReader>

namespace ServiceDescription {

namespace {
const QString WsdlNs = QStringLiteral("http://schemas.xmlsoap.org/wsdl/");
const QString WsdlSoapNs = QStringLiteral("http://schemas.xmlsoap.org/wsdl/soap/");
} // namespace

QString soapAddress(const QByteArray &wsdl, const QString &service, const QString &port)
{
    QXmlStreamReader xml(wsdl);
    // Stopping at a DTD means a document that carries one never reaches a start element here, so
    // it is refused as unrecognised.
    while (!xml.atEnd() && !xml.isStartElement()) {
        xml.readNext();
        if (xml.isDTD())
            break;
    }
    if (!xml.isStartElement() || xml.namespaceUri() != WsdlNs || xml.name() != u"definitions")
        throw SoapError(QStringLiteral("服务描述无法识别。"));
    if (xml.attributes().value(QStringLiteral("targetNamespace")) != MedicalSrv::Namespace)
        throw SoapError(QStringLiteral("服务描述不属于反馈服务（命名空间 %1）。")
                            .arg(xml.attributes().value(QStringLiteral("targetNamespace"))));
    // Each level looks only at direct children. When a matching service or port yields no usable
    // address, the search goes on with its later siblings, so a second element of the same name
    // can still supply it.
    while (xml.readNextStartElement()) {
        if (xml.namespaceUri() != WsdlNs || xml.name() != u"service"
            || xml.attributes().value(QStringLiteral("name")) != service) {
            xml.skipCurrentElement();
            continue;
        }
        while (xml.readNextStartElement()) {
            if (xml.namespaceUri() != WsdlNs || xml.name() != u"port"
                || xml.attributes().value(QStringLiteral("name")) != port) {
                xml.skipCurrentElement();
                continue;
            }
            while (xml.readNextStartElement()) {
                if (xml.namespaceUri() == WsdlSoapNs && xml.name() == u"address") {
                    const QString location = xml.attributes().value(QStringLiteral("location")).toString();
                    if (!location.isEmpty())
                        return location;
                }
                xml.skipCurrentElement();
            }
        }
    }
    // A parse error is reported before "not found", so a malformed document is named as such
    // rather than as lacking the port.
    if (xml.hasError())
        throw SoapError(QStringLiteral("服务描述无法识别：%1").arg(xml.errorString()));
    throw SoapError(QStringLiteral("服务描述中没有服务 %1 的端口 %2。").arg(service, port));
}

} // namespace ServiceDescription
