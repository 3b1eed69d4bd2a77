#include "modules/TeacherLectureFrm.h"

TfrmTeacher_Lecture::TfrmTeacher_Lecture(QWidget *parent) : TfrmBaseTab(parent)
{
    setObjectName(QStringLiteral("frmTeacher_Lecture"));
}
