#pragma once

#include "shell/ModuleRegistry.h"

#include <memory>

class Preferences;
class TdmMain;
class TfrmMain;
class TfrmShowMessage;
class TfrmUpgrade;

// One run of the program, set up in the order the start-up needs: the data
// module (upgrade, bank, parameters), the main window, the upgrade window, the
// message window (which starts loading its page at once), then the main window's
// own set-up, which opens the first of the modules registered. The destructor
// takes the windows down before the data module closes the bank.
class ProgramSession final
{
public:
    explicit ProgramSession(ModuleRegistry modules);
    ~ProgramSession();
    ProgramSession(const ProgramSession &) = delete;
    ProgramSession &operator=(const ProgramSession &) = delete;

    TdmMain *dataModule() const { return m_dm.get(); }
    TfrmMain *mainWindow() const { return m_main.get(); }
    TfrmShowMessage *messageWindow() const { return m_message.get(); }
    TfrmUpgrade *upgradeWindow() const { return m_upgrade.get(); }
    Preferences *preferences() const { return m_preferences.get(); }
    // Shows the main window where the learner left it, else maximized.
    void showMainWindow();

private:
    // The learner's module and item of the last run, shown again.
    void restoreLastShown();
    // Keeps the learner's settings, the module and item shown and the window's place.
    void keepSettings();

    std::unique_ptr<TdmMain> m_dm;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<TfrmMain> m_main;
    std::unique_ptr<TfrmUpgrade> m_upgrade;
    std::unique_ptr<TfrmShowMessage> m_message;
    bool m_windowShown = false; // by showMainWindow: its place is kept at the end
};
