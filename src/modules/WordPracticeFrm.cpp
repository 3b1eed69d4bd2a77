#include "modules/WordPracticeFrm.h"

TfrmWordPractice::TfrmWordPractice(QWidget *parent) : TfrmBaseTab(parent)
{
    setObjectName(QStringLiteral("frmWordPractice"));
}
