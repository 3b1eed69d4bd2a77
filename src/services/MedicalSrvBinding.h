#pragma once

#include "net/MedicalSrv.h"

#include <memory>

class SoapHttpTransport;

// The error-report service as the question bank and the program's settings
// name it: the endpoint and description of ParamConfig keys 14 to 17, a
// description path read relative to the program folder, and the time-out of
// setting "WebService/TimeoutSeconds" in vellum.ini (20 s when missing).
std::unique_ptr<MedicalSrvSoap> BindMedicalSrv(bool UseWSDL = false, const QString &Address = QString(),
                                               SoapHttpTransport *Transport = nullptr);

// The time-out of one call, from the settings.
int WebServiceTimeoutMs();
