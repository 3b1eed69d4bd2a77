#include "shell/ProgramSession.h"

#include "core/MainDm.h"
#include "core/gui/Theme.h"
#include "shell/MainFrm.h"
#include "services/ShowMessageFrm.h"
#include "services/UpgradeFrm.h"

#include <QCoreApplication>

ProgramSession::ProgramSession(ModuleRegistry modules)
{
    // Before the first window, so that no widget is styled twice.
    Theme::Apply();
    m_dm = std::make_unique<TdmMain>();
    dmMain = m_dm.get();
    m_main = std::make_unique<TfrmMain>(std::move(modules));
    m_upgrade = std::make_unique<TfrmUpgrade>();
    m_main->frmUpgrade = m_upgrade.get();
    // A completed download is installed by the next start: this run ends after
    // the current event.
    QObject::connect(m_upgrade.get(), &TfrmUpgrade::programEndRequested, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    m_message = std::make_unique<TfrmShowMessage>();
    frmShowMessage = m_message.get();
    m_main->InitMainForm();
}

ProgramSession::~ProgramSession()
{
    m_main.reset();
    m_upgrade.reset();
    frmShowMessage = nullptr;
    m_message.reset();
    dmMain = nullptr;
    m_dm.reset();
}
