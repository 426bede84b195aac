/*
 * Binds the cata, item and bal commands of the workbench to window controllers that are created on
 * first use and then kept. Other code can also pick an account or an item through the same account
 * and item windows. The account and item windows are made through kept, which wires today's date
 * and import progress once and refreshes the user id on every call. Each entry point sets the
 * window's fldname before executing and clears it afterwards, so a later plain command does not
 * run in a picking mode.
 */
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

// Creates the window only while the pointer is empty; later calls reuse it with its state but set
// the user id again, so a changed session user reaches the kept window.
template <class Window>
Window &MasterdataCommands::kept(std::unique_ptr<Window> &window, WorkTable &table)
{
    if (!window) {
        window = std::make_unique<Window>(m_workbench.dmdata().mycon(), m_workbench.prompter(),
                                          m_workbench.session().userid, table);
        // Its dates follow the session, its imports the progress strip.
        window->setToday([this] { return m_workbench.session().today(); });
        connect(window.get(), &TreeGridEditor::importProgress, &m_workbench, &Workbench::reportProgress);
        connect(window.get(), &TreeGridEditor::importFinished, &m_workbench, &Workbench::hideProgress);
    }
    window->setUserId(m_workbench.session().userid);
    return *window;
}

CatanewController &MasterdataCommands::makeCataWindow()
{
    return kept(m_cataWindow, m_workbench.dmdata().vta12());
}

ItemnewController &MasterdataCommands::makeItemWindow()
{
    return kept(m_itemWindow, m_workbench.dmdata().vta14());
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
    // Created once like the others but not through kept: it takes vta15 and vtbal, and a picker
    // for items instead of a user id.
    if (!m_balWindow) {
        m_balWindow = std::make_unique<BalController>(m_workbench.dmdata().mycon(), m_workbench.prompter(),
                                                      m_workbench.dmdata().vta15(), m_workbench.dmdata().vtbal());
        m_balWindow->setToday([this] { return m_workbench.session().today(); });
        // The ellipsis of "辅助1"/"辅助2" picks in the item window, on the class's node.
        m_balWindow->setItemWindowPicker([this](const QString &classId) { return pickItem(classId, QStringLiteral("a0512")); });
        // The trial balance's progress feeds the workbench strip; once done reaches total, for
        // example 40 of 40, the strip is hidden.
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
    // When cataExecute refuses, the picking mode is cleared at once so the next command does not
    // inherit it.
    if (!window.cataExecute()) {
        window.setFldname(QString());
        return std::nullopt;
    }
    m_workbench.prompter().showWindow(window, WindowMode::Modal);
    window.setFldname(QString());
    // A false result means the window was closed without accepting; then no account is returned.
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
    // A class id that is not in the tree gives a negative index; the window then opens without
    // moving to a node.
    const int node = window.tree().indexOfPid(rootid);
    if (node >= 0)
        window.treea13Click(node);
    m_workbench.prompter().showWindow(window, WindowMode::Modal);
    window.setFldname(QString());
    // The current row of vta14 after the window closes is the picked item; its a1402 id is
    // returned.
    const int row = window.vta14().currentRow();
    if (!window.result() || row < 0)
        return std::nullopt;
    return window.vta14().text(row, QStringLiteral("a1402"));
}
