#include "lifecycle/lifecyclecommands.h"

#include "app/prompter.h"
#include "app/workbench.h"
#include "lifecycle/bookcreation.h"
#include "lifecycle/compinfo.h"
#include "lifecycle/yearclose.h"

LifecycleCommands::LifecycleCommands(Workbench &workbench) : m_workbench(workbench)
{
    workbench.bind(QStringLiteral("newbk"), [this] { newbkExecute(); }, Workbench::Needs::Nothing);
    workbench.bind(QStringLiteral("cominfo"), [this] { cominfoExecute(); });
    workbench.bind(QStringLiteral("closebk"), [this] { closebkExecute(); });
    workbench.bind(QStringLiteral("unclosebk"), [this] { unclosebkExecute(); });
}

LifecycleCommands::~LifecycleCommands() = default;

void LifecycleCommands::newbkExecute()
{
    newbk(m_workbench.prompter(), m_workbench.dmdata().connections());
}

void LifecycleCommands::cominfoExecute()
{
    cominfo(m_workbench.prompter(), m_workbench.dmdata().mycon());
}

void LifecycleCommands::closebkExecute()
{
    if (!m_closeWindow) {
        m_closeWindow = std::make_unique<ClesebkController>(m_workbench.dmdata().mycon(), m_workbench.prompter());
        m_closeWindow->setToday([this] { return m_workbench.session().today(); });
        connect(&m_workbench, &Workbench::bookChanged, m_closeWindow.get(), [this] { m_closeWindow->clear(); });
    }
    if (m_closeWindow->closebkExecute(m_workbench.session().buildbookdate))
        m_workbench.prompter().showWindow(*m_closeWindow);
}

void LifecycleCommands::unclosebkExecute()
{
    // A closing window left open shows the reopened year from now on.
    if (unclosebk(m_workbench.dmdata().mycon(), m_workbench.prompter()) != 0 && m_closeWindow
        && !m_closeWindow->vtjz().isEmpty())
        m_closeWindow->closebkExecute(m_workbench.session().buildbookdate);
}
