#include "modules/ContactUsFrm.h"

TfrmContactUs::TfrmContactUs(QWidget *parent) : TfrmBaseTab(parent)
{
    setObjectName(QStringLiteral("frmContactUs"));
}
