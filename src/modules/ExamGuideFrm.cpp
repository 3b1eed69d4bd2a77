#include "modules/ExamGuideFrm.h"

TfrmExamGuide::TfrmExamGuide(QWidget *parent) : TfrmBaseTab(parent)
{
    setObjectName(QStringLiteral("frmExamGuide"));
}
