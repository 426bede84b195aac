#pragma once
// The commands of user management: "用户管理" (the user window, kept until the book is closed or the
// user logs out) and "修改登录口令".

#include <QObject>
#include <memory>

class UserWindow;
class Workbench;

class UsersCommands : public QObject {
    Q_OBJECT
public:
    explicit UsersCommands(Workbench &workbench);
    ~UsersCommands() override;

    void userExecute();
    void modselfpwExecute();

    // Made by the first `user` command, then kept until the book closes.
    UserWindow *userWindow() const { return m_userWindow.get(); }

private:
    Workbench &m_workbench;
    std::unique_ptr<UserWindow> m_userWindow;
};
