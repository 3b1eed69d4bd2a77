#pragma once

#include "shell/BaseTabFrm.h"

// The contact module: the publisher's stored information pages.
class TfrmContactUs : public TfrmBaseTab
{
    Q_OBJECT

public:
    explicit TfrmContactUs(QWidget *parent = nullptr);
};
