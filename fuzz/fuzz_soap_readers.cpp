// The answers of the error-report web service and its service description:
// both arrive from outside the program (the network, or a file the bank names).
#include "FuzzSupport.h"

#include "net/ServiceDescription.h"
#include "net/SoapEnvelope.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    Fuzz::refusalAllowed([&] { static_cast<void>(SoapEnvelope::readSendErrorMedicalResponse(bytes)); });
    Fuzz::refusalAllowed([&] {
        static_cast<void>(ServiceDescription::soapAddress(bytes, QStringLiteral("MedicalSrv"), QStringLiteral("MedicalSrvSoap")));
    });
    return 0;
}
