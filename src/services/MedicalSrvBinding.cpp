/*
 * Builds the binding to the error-report service. It takes the endpoint and description from the
 * global web-service parameters, the program folder as base directory and a per-call time-out from
 * the INI settings, then passes them to the settings-based overload.
 */
#include "services/MedicalSrvBinding.h"

#include "core/AppSettings.h"
#include "core/GlobaUnit.h"

#include <QSettings>

int WebServiceTimeoutMs()
{
    const QSettings settings(AppSettings::settingsFile(), QSettings::IniFormat);
    bool ok = false;
    const int seconds = settings.value(QStringLiteral("WebService/TimeoutSeconds")).toInt(&ok);
    // A learner waits this long at most; nonsense falls back to the default.
    if (!ok || seconds < 1 || seconds > 600)
        return MedicalSrv::DefaultTimeoutMs;
    // A setting of 30 gives 30000 ms, while 0, 601 or a non-number give the default.
    return seconds * 1000;
}

std::unique_ptr<MedicalSrvSoap> BindMedicalSrv(bool UseWSDL, const QString &Address, SoapHttpTransport *Transport)
{
    MedicalSrvSettings settings;
    settings.WSDL = WebServiceParam.WSDL;
    settings.URL = WebServiceParam.URL;
    settings.Service = WebServiceParam.Service;
    settings.Port = WebServiceParam.Port;
    settings.BaseDir = ProgramDir();
    settings.TimeoutMs = WebServiceTimeoutMs();
    // The global qualifier and the settings argument pick the lower-level overload, not this
    // function again.
    return ::BindMedicalSrv(settings, UseWSDL, Address, Transport);
}
