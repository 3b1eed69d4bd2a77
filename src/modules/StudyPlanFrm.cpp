#include "modules/StudyPlanFrm.h"

TfrmStudyPlan::TfrmStudyPlan(QWidget *parent) : TfrmBaseTab(parent)
{
    setObjectName(QStringLiteral("frmStudyPlan"));
}
