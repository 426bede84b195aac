#pragma once
// The commands of the master data: "科目管理" (the account window), "辅助项目" (the item window) and
// "初始化余额" (the opening-balance window), each kept for the run; and the account and item windows
// as pickers for other subsystems (the voucher page).

#include "masterdata/catanew.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class BalController;
class ItemnewController;
class WorkTable;
class Workbench;

class MasterdataCommands : public QObject {
    Q_OBJECT
public:
    explicit MasterdataCommands(Workbench &workbench);
    ~MasterdataCommands() override;

    void cataExecute();
    void itemExecute();
    void balExecute();

    // The account window as picker: a double click or "选定并退出" chooses a detail account.
    std::optional<CatanewController::Account> pickAccount();
    // The item window as picker, its tree on the item class rootid; slot is the entry column the
    // item goes to ("a0512", "a0513"). The chosen item's a1402.
    std::optional<QString> pickItem(const QString &rootid, const QString &slot);

    // Each made on first use, then kept.
    CatanewController *cataWindow() const { return m_cataWindow.get(); }
    ItemnewController *itemWindow() const { return m_itemWindow.get(); }
    BalController *balWindow() const { return m_balWindow.get(); }

private:
    // The account or item window, made on first use, for the logged-in user.
    template <class Window>
    Window &kept(std::unique_ptr<Window> &window, WorkTable &table);
    CatanewController &makeCataWindow();
    ItemnewController &makeItemWindow();

    Workbench &m_workbench;
    std::unique_ptr<CatanewController> m_cataWindow;
    std::unique_ptr<ItemnewController> m_itemWindow;
    std::unique_ptr<BalController> m_balWindow;
};
