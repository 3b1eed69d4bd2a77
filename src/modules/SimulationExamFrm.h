#pragma once

#include "shell/BaseTabFrm.h"

// The simulated-exam module: whole papers, section by section.
class TfrmSimulationExam : public TfrmBaseTab
{
    Q_OBJECT

public:
    explicit TfrmSimulationExam(QWidget *parent = nullptr);

    bool CanChangeItem(BarItem *item) override;
    void ShowCurrentItem() override;
};
