#pragma once

#include "shell/BaseTabFrm.h"

// The study-plan module: plan entries in the side bar, their details in the page.
class TfrmStudyPlan : public TfrmBaseTab
{
    Q_OBJECT

public:
    explicit TfrmStudyPlan(QWidget *parent = nullptr);
};
