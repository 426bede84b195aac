#pragma once
// The commands of the book lifecycle that run on the open book or make a new one: "新建账簿",
// "公司信息", "结账" (the closing window, kept for the run) and "反结账". Opening and closing a book
// is the shell's own login and logout.

#include <QObject>
#include <memory>

class ClesebkController;
class Workbench;

class LifecycleCommands : public QObject {
    Q_OBJECT
public:
    explicit LifecycleCommands(Workbench &workbench);
    ~LifecycleCommands() override;

    void newbkExecute();
    void cominfoExecute();
    void closebkExecute();
    void unclosebkExecute();

    // Made by the first `closebk` command, then kept.
    ClesebkController *closeWindow() const { return m_closeWindow.get(); }

private:
    Workbench &m_workbench;
    std::unique_ptr<ClesebkController> m_closeWindow;
};
