#include "shell/ProgramSession.h"
#include "core/StartTrace.h"

#include "core/MainDm.h"
#include "core/gui/Theme.h"
#include "shell/BaseTabFrm.h"
#include "shell/MainFrm.h"
#include "shell/Preferences.h"
#include "shell/markup/MarkingHistory.h"
#include "services/ShowMessageFrm.h"
#include "services/UpgradeFrm.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

// After the reserve view of the main window has been made (see TfrmMain), so that
// the two do not run at once.
constexpr int MessageWarmUpAfterFirstPaintMs = 1200;

} // namespace

ProgramSession::ProgramSession(ModuleRegistry modules)
{
    // Before the first window, so that no widget is styled twice.
    Theme::Apply();
    StartTrace::mark("theme applied");
    m_dm = std::make_unique<TdmMain>();
    StartTrace::mark("data module made");
    dmMain = m_dm.get();
    // The learner's theme and text size, before the first window.
    m_preferences = std::make_unique<Preferences>(m_dm.get());
    m_main = std::make_unique<TfrmMain>(std::move(modules));
    StartTrace::mark("main window made");
    m_upgrade = std::make_unique<TfrmUpgrade>();
    StartTrace::mark("upgrade window made");
    m_main->frmUpgrade = m_upgrade.get();
    // A completed download is installed by the next start: this run ends after
    // the current event.
    QObject::connect(m_upgrade.get(), &TfrmUpgrade::programEndRequested, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    // Its page (a renderer process of its own) loads once the first page is painted.
    m_message = std::make_unique<TfrmShowMessage>(nullptr, TfrmShowMessage::PageLoad::WhenAsked);
    frmShowMessage = m_message.get();
    StartTrace::mark("message window made");
    m_main->InitMainForm();
    StartTrace::mark("first module made");
    // The first score table is laid out while the learner reads the first page.
    QObject::connect(m_main.get(), &TfrmMain::firstPagePainted, m_message.get(), [message = m_message.get()] {
        message->StartLoading();
        QTimer::singleShot(MessageWarmUpAfterFirstPaintMs, message,
                           [message] { message->WarmUp(History::BuildScoreTable(QString())); });
    });
    restoreLastShown();
}

ProgramSession::~ProgramSession()
{
    keepSettings();
    m_main.reset();
    m_upgrade.reset();
    frmShowMessage = nullptr;
    m_message.reset();
    m_preferences.reset();
    dmMain = nullptr;
    m_dm.reset();
}

void ProgramSession::showMainWindow()
{
    if (!Preferences::restoreWindowPlace(m_main.get()))
        m_main->showMaximized();
    else
        m_main->show();
    m_windowShown = true;
}

void ProgramSession::restoreLastShown()
{
    if (m_dm->NeedTerminate)
        return;
    const Learner::StudySettings &kept = m_preferences->settings();
    if (kept.lastModule.isEmpty() || !m_main->ShowModule(kept.lastModule))
        return;
    if (TfrmBaseTab *frame = m_main->frameForKey(kept.lastModule); frame && !kept.lastItem.isEmpty())
        frame->ShowItemByKey(kept.lastItem);
}

void ProgramSession::keepSettings()
{
    if (!m_main || !m_preferences || m_dm->NeedTerminate)
        return;
    if (const MenuButton *button = m_main->CurrMenuButton) {
        const TfrmBaseTab *frame = m_main->frameForKey(button->Hint);
        m_preferences->setLastShown(button->Hint, frame ? frame->ShownItemKey() : QString());
    }
    m_preferences->save();
    // A closed window still knows where it stood.
    if (m_windowShown)
        Preferences::saveWindowPlace(m_main.get());
}
