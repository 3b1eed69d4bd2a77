#include "shell/ProgramSession.h"

#include "core/MainDm.h"
#include "shell/MainFrm.h"
#include "services/ShowMessageFrm.h"

ProgramSession::ProgramSession()
{
    m_dm = std::make_unique<TdmMain>();
    dmMain = m_dm.get();
    m_main = std::make_unique<TfrmMain>();
    m_message = std::make_unique<TfrmShowMessage>();
    frmShowMessage = m_message.get();
    m_main->InitMainForm();
}

ProgramSession::~ProgramSession()
{
    m_main.reset();
    frmShowMessage = nullptr;
    m_message.reset();
    dmMain = nullptr;
    m_dm.reset();
}
