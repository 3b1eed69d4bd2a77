#pragma once

#include "shell/BaseTabFrm.h"

// The exam-guide module: one stored information page per group.
class TfrmExamGuide : public TfrmBaseTab
{
    Q_OBJECT

public:
    explicit TfrmExamGuide(QWidget *parent = nullptr);
};
