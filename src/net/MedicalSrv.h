#pragma once

#include "core/VellumError.h"

#include <QString>
#include <memory>

class SoapHttpTransport;

// The publisher's error-report web service (interface MedicalSrvSoap): SOAP 1.1,
// document/literal wrapped, UTF-8, of which the program calls one operation.
namespace MedicalSrv {
// Fixed for the program, not a setting: the service's own description declares it.
inline const QString Namespace = QStringLiteral("http://tempuri.org/");
inline const QString SendErrorMedicalAction = Namespace + QStringLiteral("SendErrorMedical");
inline constexpr int DefaultTimeoutMs = 20000;
} // namespace MedicalSrv

// One error report, fields in their order on the wire.
struct ErrorInfo
{
    QString MType;
    QString ItemType;
    QString MedicalID;
    QString QuestionText;
    QString Tel;
    QString QQ;
    QString Message;
    QString Ext;
};

// The service's answer.
struct RegResult
{
    bool IsSuccess = false;
    QString ErrMsg;
    QString ClientRegCode;
};

// A failed call: no connection, no answer in time, an HTTP error, a SOAP fault or
// an answer that is not the service's. message() is written for the user.
class SoapError final : public VellumError
{
public:
    using VellumError::VellumError;
};

// Where the service is: the four web-service parameters of the question bank,
// the folder a relative description path is read from, and the time-out.
struct MedicalSrvSettings
{
    QString WSDL;
    QString URL;
    QString Service;
    QString Port;
    QString BaseDir;
    int TimeoutMs = MedicalSrv::DefaultTimeoutMs;
};

// A proxy bound to one endpoint address.
class MedicalSrvSoap final
{
public:
    MedicalSrvSoap(SoapHttpTransport *transport, std::unique_ptr<SoapHttpTransport> owned, QString endpoint);
    ~MedicalSrvSoap();
    MedicalSrvSoap(const MedicalSrvSoap &) = delete;
    MedicalSrvSoap &operator=(const MedicalSrvSoap &) = delete;

    // One request/response exchange; raises SoapError. No retry.
    RegResult SendErrorMedical(const ErrorInfo &errorInfo, const QString &mark);

    const QString &endpoint() const { return m_endpoint; }

private:
    std::unique_ptr<SoapHttpTransport> m_owned;
    SoapHttpTransport *m_transport;
    QString m_endpoint;
};

// Returns a proxy ready to call. Without an Address the endpoint is settings.URL,
// or, with UseWSDL, the address that the description at settings.WSDL gives for
// settings.Service and settings.Port. Without a Transport the proxy makes and
// owns its own. Raises SoapError when the description cannot be read or bound.
std::unique_ptr<MedicalSrvSoap> BindMedicalSrv(const MedicalSrvSettings &settings, bool UseWSDL = false,
                                               QString Address = QString(), SoapHttpTransport *Transport = nullptr);
