#pragma once

#include "core/Prompter.h"

// Shows the program's message boxes as real dialogs.
class WidgetPrompter final : public Prompter
{
public:
    void message(const QString &caption, const QString &text) override;
    bool question(const QString &caption, const QString &text) override;
    bool choose(const QString &caption, const QString &text, const QString &first, const QString &second) override;
};
