#pragma once

#include <QByteArray>
#include <QString>

// The parts of a WSDL 1.1 service description that binding needs.
namespace ServiceDescription {

// The SOAP address of the named port of the named service. Raises SoapError when
// the document is not a description of the service's namespace or lacks the port.
QString soapAddress(const QByteArray &wsdl, const QString &service, const QString &port);

} // namespace ServiceDescription
