#include "users/userscommands.h"

#include "app/prompter.h"
#include "app/workbench.h"
#include "users/modpw.h"
#include "users/userwindow.h"

UsersCommands::UsersCommands(Workbench &workbench) : m_workbench(workbench)
{
    workbench.bind(QStringLiteral("user"), [this] { userExecute(); });
    workbench.bind(QStringLiteral("modselfpw"), [this] { modselfpwExecute(); });
    // The window belongs to the login that opened it: the next user, whatever his rights, never
    // finds it open on the book with the former user's powers.
    connect(&workbench, &Workbench::bookClosing, this, [this] { m_userWindow.reset(); });
}

UsersCommands::~UsersCommands() = default;

void UsersCommands::userExecute()
{
    if (!m_userWindow) {
        m_userWindow = std::make_unique<UserWindow>(m_workbench.dmdata().mycon(), m_workbench.prompter(),
                                                    m_workbench.dmdata().vtr01());
        QObject::connect(m_userWindow.get(), &UserWindow::loginUserSaved, m_userWindow.get(),
                         [this](const QString &code, const QString &name) { m_workbench.session().userChanged(code, name); });
    }
    m_userWindow->setLoginUser(m_workbench.session().userid);
    // The window shows the users of the open book from its first showing on.
    if (m_userWindow->users().isEmpty())
        m_userWindow->refreshuser();
    m_workbench.prompter().showWindow(*m_userWindow);
}

void UsersCommands::modselfpwExecute()
{
    modselfpw(m_workbench.dmdata().mycon(), m_workbench.prompter(), m_workbench.session().userid);
}
