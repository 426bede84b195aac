#pragma once
// The commands of the book lifecycle that run on the open book or make a new one: "新建账簿",
// "公司信息", "结账" (the closing window, kept for the run), "反结账", "导入旧版账簿",
// "导入用友U8账簿", "备份账簿" and "恢复账簿". Opening and closing a book
// is the shell's own login and logout.

#include <QObject>
#include <functional>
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
    void backbkExecute();
    // After a restore the session shows the restored company and start date, and the name and
    // rights the restored users give the logged-in user's code; the windows reload.
    void restorebkExecute();

    // Made by the first `closebk` command, then kept.
    ClesebkController *closeWindow() const { return m_closeWindow.get(); }

private:
    // The main window's progress strip, shown for the duration of an import.
    ImportProgress importProgress();
    // After an import: the session's start date and company name from the book's company row.
    void companyChanged();
    // Shows each table of a backup or restore in the progress strip.
    std::function<void(const QString &)> copyProgress();

    Workbench &m_workbench;
    std::unique_ptr<ClesebkController> m_closeWindow;
};
