#include "core/Prompter.h"

#include "core/GlobaUnit.h"

namespace {
Prompter *g_prompter = nullptr;
}

Prompter *SetPrompter(Prompter *prompter)
{
    Prompter *previous = g_prompter;
    g_prompter = prompter;
    return previous;
}

Prompter *CurrentPrompter()
{
    return g_prompter;
}

void MsgBox(const QString &text)
{
    // AppTitle is read at the moment of the call: before the parameters are loaded
    // the caption is empty.
    if (g_prompter)
        g_prompter->message(GlobaParam.AppTitle, text);
}

bool AskYesNo(const QString &text)
{
    return g_prompter && g_prompter->question(QString(), text);
}
