#pragma once

#include <QString>

// The one seam through which the program asks or tells the user something in a
// message box. The desktop installs a prompter that shows real dialogs; tests
// install one that records the texts and answers questions from a script.
class Prompter
{
public:
    virtual ~Prompter() = default;
    // A message box with one OK button; returns when it is closed.
    virtual void message(const QString &caption, const QString &text) = 0;
    // A Yes/No question box with a question icon; true only for Yes.
    virtual bool question(const QString &caption, const QString &text) = 0;
    // A question whose two answers have their own words ("继续" / "放弃"); true
    // for the first. A prompter without such buttons asks a Yes/No question.
    virtual bool choose(const QString &caption, const QString &text, const QString &first, const QString &second)
    {
        (void)first;
        (void)second;
        return question(caption, text);
    }
};

// Installs the prompter used by MsgBox and AskYesNo; returns the previous one.
// The caller keeps ownership.
Prompter *SetPrompter(Prompter *prompter);
Prompter *CurrentPrompter();
