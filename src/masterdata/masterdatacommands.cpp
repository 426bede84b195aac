#include "masterdata/masterdatacommands.h"

#include "app/prompter.h"
#include "app/workbench.h"
#include "masterdata/bal.h"
#include "masterdata/bal1.h"
#include "masterdata/itemnew.h"

MasterdataCommands::MasterdataCommands(Workbench &workbench) : m_workbench(workbench)
{
    workbench.bind(QStringLiteral("cata"), [this] { cataExecute(); });
    workbench.bind(QStringLiteral("item"), [this] { itemExecute(); });
    workbench.bind(QStringLiteral("bal"), [this] { balExecute(); });
}

MasterdataCommands::~MasterdataCommands() = default;

CatanewController &MasterdataCommands::makeCataWindow()
{
    if (!m_cataWindow) {
        m_cataWindow = std::make_unique<CatanewController>(m_workbench.dmdata().mycon(), m_workbench.prompter(),
                                                           m_workbench.session().userid, m_workbench.dmdata().vta12());
        m_cataWindow->setToday([this] { return m_workbench.session().today(); });
        connect(m_cataWindow.get(), &CatanewController::importProgress, &m_workbench, &Workbench::reportProgress);
        connect(m_cataWindow.get(), &CatanewController::importFinished, &m_workbench, &Workbench::hideProgress);
    }
    m_cataWindow->setUserId(m_workbench.session().userid);
    return *m_cataWindow;
}

ItemnewController &MasterdataCommands::makeItemWindow()
{
    if (!m_itemWindow) {
        m_itemWindow = std::make_unique<ItemnewController>(m_workbench.dmdata().mycon(), m_workbench.prompter(),
                                                           m_workbench.session().userid, m_workbench.dmdata().vta14());
        m_itemWindow->setToday([this] { return m_workbench.session().today(); });
        connect(m_itemWindow.get(), &ItemnewController::importProgress, &m_workbench, &Workbench::reportProgress);
        connect(m_itemWindow.get(), &ItemnewController::importFinished, &m_workbench, &Workbench::hideProgress);
    }
    m_itemWindow->setUserId(m_workbench.session().userid);
    return *m_itemWindow;
}

void MasterdataCommands::cataExecute()
{
    CatanewController &window = makeCataWindow();
    window.setFldname(QString());
    if (window.cataExecute())
        m_workbench.prompter().showWindow(window, WindowMode::Modal);
}

void MasterdataCommands::itemExecute()
{
    ItemnewController &window = makeItemWindow();
    window.setFldname(QString());
    if (window.itemExecute())
        m_workbench.prompter().showWindow(window, WindowMode::Modal);
}

void MasterdataCommands::balExecute()
{
    if (!m_balWindow) {
        m_balWindow = std::make_unique<BalController>(m_workbench.dmdata().mycon(), m_workbench.prompter(),
                                                      m_workbench.dmdata().vta15(), m_workbench.dmdata().vtbal());
        m_balWindow->setToday([this] { return m_workbench.session().today(); });
        connect(&m_balWindow->trial(), &Bal1Controller::progress, &m_workbench, [this](int done, int total) {
            m_workbench.reportProgress(done, total);
            if (done >= total)
                m_workbench.hideProgress();
        });
    }
    if (m_balWindow->balExecute())
        m_workbench.prompter().showWindow(*m_balWindow, WindowMode::Modal);
}

std::optional<CatanewController::Account> MasterdataCommands::pickAccount()
{
    CatanewController &window = makeCataWindow();
    window.setFldname(QStringLiteral("a0505name"));
    if (!window.cataExecute()) {
        window.setFldname(QString());
        return std::nullopt;
    }
    m_workbench.prompter().showWindow(window, WindowMode::Modal);
    window.setFldname(QString());
    if (!window.result())
        return std::nullopt;
    return window.currentAccount();
}

std::optional<QString> MasterdataCommands::pickItem(const QString &rootid, const QString &slot)
{
    ItemnewController &window = makeItemWindow();
    window.setFldname(slot + QStringLiteral("name"));
    if (!window.itemExecute()) {
        window.setFldname(QString());
        return std::nullopt;
    }
    const int node = window.tree().indexOfPid(rootid);
    if (node >= 0)
        window.treea13Click(node);
    m_workbench.prompter().showWindow(window, WindowMode::Modal);
    window.setFldname(QString());
    const int row = window.vta14().currentRow();
    if (!window.result() || row < 0)
        return std::nullopt;
    return window.vta14().text(row, QStringLiteral("a1402"));
}
