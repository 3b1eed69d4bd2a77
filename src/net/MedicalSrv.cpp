/*
 * Binds and calls the publisher's error-report SOAP service. BindMedicalSrv picks the endpoint:
 * the given address, the settings' URL, or the SOAP address read from a fetched service
 * description. It then builds a MedicalSrvSoap around a transport it may create and hand over.
 * SendErrorMedical builds the request envelope, posts it through that transport, and turns the
 * parsed answer into a RegResult or a SoapError.
 */
#include "net/MedicalSrv.h"

#include "net/ServiceDescription.h"
#include "net/SoapEnvelope.h"
#include "net/SoapHttpTransport.h"

#include <QDir>
#include <QUrl>

namespace {

// A description is named by an http(s) or file URL, or by a path that is read
// relative to the program folder.
QUrl descriptionUrl(const QString &location, const QString &baseDir)
{
    const QUrl url(location);
    // A location with any other scheme, or none, such as a relative path, is resolved against
    // baseDir as a local file.
    if (url.scheme() == u"http" || url.scheme() == u"https" || url.isLocalFile())
        return url;
    return QUrl::fromLocalFile(QDir(baseDir).absoluteFilePath(location));
}

} // namespace

// Calls always go through transport. owned is non-null only when the proxy is given ownership of
// that same transport, and it is then destroyed with the proxy.
MedicalSrvSoap::MedicalSrvSoap(SoapHttpTransport *transport, std::unique_ptr<SoapHttpTransport> owned, QString endpoint)
    : m_owned(std::move(owned)), m_transport(transport), m_endpoint(std::move(endpoint))
{
}

MedicalSrvSoap::~MedicalSrvSoap() = default;

RegResult MedicalSrvSoap::SendErrorMedical(const ErrorInfo &errorInfo, const QString &mark)
{
    const SoapHttpTransport::Response response = m_transport->post(
        QUrl(m_endpoint), MedicalSrv::SendErrorMedicalAction, SoapEnvelope::sendErrorMedicalRequest(errorInfo, mark));
    const SoapEnvelope::Answer answer = SoapEnvelope::readSendErrorMedicalResponse(response.body);
    // A fault comes with status 500; its text says more than the status does.
    if (answer.kind == SoapEnvelope::Answer::Fault)
        throw SoapError(answer.faultString.isEmpty() ? QStringLiteral("反馈服务器报告了一个错误，但没有说明原因。")
                                                     : QStringLiteral("反馈服务器报告错误：%1").arg(answer.faultString));
    // Reached only when the body held no fault. Any status other than 200 then fails, even if the
    // body parsed as a result.
    if (response.status != 200)
        throw SoapError(QStringLiteral("反馈服务器出错（HTTP %1），请稍后再试。").arg(response.status));
    // A 200 answer that is neither a result nor a fault, for example a cut-off or foreign
    // document, is refused.
    if (answer.kind != SoapEnvelope::Answer::Result)
        throw SoapError(QStringLiteral("反馈服务器的应答无法识别，请稍后再试。"));
    return answer.result;
}

std::unique_ptr<MedicalSrvSoap> BindMedicalSrv(const MedicalSrvSettings &settings, bool UseWSDL, QString Address,
                                               SoapHttpTransport *Transport)
{
    if (Address.isEmpty())
        Address = UseWSDL ? settings.WSDL : settings.URL;
    std::unique_ptr<SoapHttpTransport> owned;
    if (!Transport) {
        owned = std::make_unique<SoapHttpTransport>();
        owned->setTimeoutMs(settings.TimeoutMs);
        Transport = owned.get();
    }
    // This is applied to a transport the caller passed in as well, so posts through either kind of
    // transport declare charset=utf-8 in their Content-Type.
    Transport->setUseUtf8InHeader(true);
    // When binding fails, a transport made here goes with the unique_ptr.
    QString endpoint = Address;
    // With UseWSDL, Address names the description rather than the endpoint. Transport->get fetches
    // it and raises SoapError on failure, and soapAddress then picks out the named port's
    // location.
    if (UseWSDL)
        endpoint = ServiceDescription::soapAddress(Transport->get(descriptionUrl(Address, settings.BaseDir)),
                                                   settings.Service, settings.Port);
    return std::make_unique<MedicalSrvSoap>(Transport, std::move(owned), endpoint);
}
