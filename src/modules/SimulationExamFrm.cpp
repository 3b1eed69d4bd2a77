#include "modules/SimulationExamFrm.h"

TfrmSimulationExam::TfrmSimulationExam(QWidget *parent) : TfrmBaseTab(parent)
{
    setObjectName(QStringLiteral("frmSimulationExam"));
}
