#include "core/Prompter.h"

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
