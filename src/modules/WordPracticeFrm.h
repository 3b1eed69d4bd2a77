#pragma once

#include "shell/BaseTabFrm.h"

// The vocabulary module: a group's words by initial letter, in pages of 24 with a meaning quiz.
class TfrmWordPractice : public TfrmBaseTab
{
    Q_OBJECT

public:
    explicit TfrmWordPractice(QWidget *parent = nullptr);
};
