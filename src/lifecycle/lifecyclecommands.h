#pragma once
// The commands of the book lifecycle that run on the open book or make a new one: "新建账簿",
// "公司信息", "结账" (the closing window, kept for the run), "反结账", "导入旧版账簿" and
// "导入用友U8账簿". Opening and closing a book
// is the shell's own login and logout.

#include <QObject>
#include <memory>

class ClesebkController;
class Workbench;
struct ImportProgress;

class LifecycleCommands : public QObject {
    Q_OBJECT
public:
    explicit LifecycleCommands(Workbench &workbench);
    ~LifecycleCommands() override;

    void newbkExecute();
    void cominfoExecute();
    void closebkExecute();
    void unclosebkExecute();
    void inputoldbkExecute();
    void inputU8Execute();

    // Made by the first `closebk` command, then kept.
    ClesebkController *closeWindow() const { return m_closeWindow.get(); }

private:
    // The main window's progress strip, shown for the duration of an import.
    ImportProgress importProgress();
    // After an import: the session's start date and company name from the book's company row.
    void companyChanged();

    Workbench &m_workbench;
    std::unique_ptr<ClesebkController> m_closeWindow;
};
