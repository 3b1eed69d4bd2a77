// The program's own run with message boxes that print their text to standard
// output and close at once, so that a test can follow a start that fails.

#include "app/ProgramMain.h"
#include "core/Prompter.h"

#include <cstdio>

namespace {

class PrintingPrompter final : public Prompter
{
public:
    void message(const QString &caption, const QString &text) override
    {
        std::printf("MESSAGE [%s] %s\n", caption.toUtf8().constData(), text.toUtf8().constData());
        std::fflush(stdout);
    }
    bool question(const QString &caption, const QString &text) override
    {
        message(caption, text);
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    PrintingPrompter prompter;
    SetPrompter(&prompter);
    return RunProgram(argc, argv);
}
