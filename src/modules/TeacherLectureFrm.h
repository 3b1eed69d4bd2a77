#pragma once

#include "shell/BaseTabFrm.h"

// The lecture module: a lesson's passage, vocabulary, notes and translation, then its exercises.
class TfrmTeacher_Lecture : public TfrmBaseTab
{
    Q_OBJECT

public:
    explicit TfrmTeacher_Lecture(QWidget *parent = nullptr);

    bool CanChangeItem(BarItem *item) override;
    void ShowCurrentItem() override;
};
