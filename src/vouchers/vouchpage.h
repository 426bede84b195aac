#pragma once
// The voucher page "记账凭证" of the main window, headless half: the working date (the picker
// dtpa04) and the month's voucher list in vta04, the entries of the current voucher in vta05,
// browse and edit mode, the page commands (addvouch, modvouch, addrow, delrow, undelrow, savev,
// refreshvouch) and the lookups that turn typed text into accounts, items and summaries.

#include "masterdata/catanew.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class Db;
class Prompter;
class VouchnoteController;
class WorkTable;
class WorkTableModel;

class VouchController : public QObject {
    Q_OBJECT
public:
    // The account window as picker: the chosen account after OK, nullopt when closed otherwise.
    using AccountWindowPicker = std::function<std::optional<CatanewController::Account>()>;
    // The item window as picker, its tree on the class: the chosen item id after OK, else nullopt.
    // slot is "a0512" or "a0513".
    using ItemWindowPicker = std::function<std::optional<QString>(const QString &rootid, const QString &slot)>;

    // The tables belong to the data module; notes is the summary picker "凭证常用摘要".
    VouchController(Db &db, Prompter &prompter, WorkTable &vta04, WorkTable &vta05, WorkTable &vtlookcata,
                    WorkTable &vtlookitem, VouchnoteController &notes, QObject *parent = nullptr);
    ~VouchController() override;

    // The logged-in user's name: the preparer of new vouchers, the only one who may modify them.
    QString username() const { return m_username; }
    void setUsername(const QString &name) { m_username = name; }

    // The working date (dtpa04): the date of new vouchers; its month is the month listed. A change
    // of month reloads the list in browse mode.
    QDate workingDate() const { return m_date; }
    void setWorkingDate(const QDate &date);

    WorkTable &vta04() const { return m_vta04; }
    WorkTable &vta05() const { return m_vta05; }
    int currentVoucher() const;
    int currentEntry() const;
    // The grids: the list dbgrda04 and the two entry grids dbgrda05a and dbgrda05b on vta05.
    WorkTableModel *listModel() const { return m_list; }
    WorkTableModel *entryModelA() const { return m_entriesA; }
    WorkTableModel *entryModelB() const { return m_entriesB; }
    static QString listLockedColumns();   // edit mode: everything but "附件数" and "备注"
    static QString entryBLockedColumns(); // edit mode: "序号", "规格型号", "计量", "价格"

    bool isEditing() const { return m_editing; }

    // Loads the headers the statement selects into vta04 and moves back to the voucher that was
    // current, else to the first row; entries are not loaded. Throws DbError.
    void rea04(const QString &sql);
    // Loads the entries the statement selects into vta05 with their display texts, item classes,
    // units and models (规格型号), and moves back to the line number that was current. Throws DbError.
    void rea05(const QString &sql);
    // Loads the entries of the current voucher (none without a voucher). Throws DbError.
    void loadEntries();
    // The list of the working month, keeping the current voucher, and its entries. Browse mode
    // only; a database error is shown.
    void reloadMonth();
    // Replaces the list by the headers the statement selects (the filter's vouchers of any month),
    // the last one current with its entries. Throws DbError.
    void showVouchers(const QString &headersSql);
    // Moving in the list: that voucher becomes current and its entries are loaded (in browse mode).
    void setCurrentVoucher(int row);
    void setCurrentEntry(int row);

    // The page commands.
    void addvouch();
    void modvouch();
    void addrow();
    void delrow();
    void undelrow();
    void savev();
    void refreshvouch();
    // The Down key on the last entry row in edit mode: a new row with the summary of the current
    // row. Returns the new row, or -1.
    int appendEntryDown();

    // Debit and credit totals of the header from the entries not marked for deletion; the current
    // entry stays on the row with the same flag.
    void posttotals();

    // A committed edit of an entry cell: "科目编码及名称" resolves the typed account, "辅助项目1"
    // and "辅助项目2" the typed item; amounts and marks update the totals.
    void entryEdited(int row, const QString &field);
    // Enter in "科目编码及名称": resolves the cell's text when it differs from the account shown
    // last. Returns whether the row changed.
    bool enterAccount(int row);
    // The ellipsis of "科目编码及名称" (edit mode): the account window as picker.
    void pickAccount(int row);
    // Enter in "辅助项目1" (slot 1) or "辅助项目2" (slot 2).
    bool enterItem(int row, int slot);
    // The ellipsis of an item cell (edit mode).
    void pickItem(int row, int slot);
    // Enter in "摘要": the summary picker filtered by the typed summary.
    void enterSummary(int row);
    // The ellipsis of "摘要" (edit mode): the summary picker as last loaded.
    void pickSummary(int row);
    // Enter in the voucher list (edit mode): the remark goes into every entry without a summary,
    // and the first entry becomes current.
    void listEnter();

    void setAccountWindowPicker(AccountWindowPicker picker) { m_accountPicker = std::move(picker); }
    void setItemWindowPicker(ItemWindowPicker picker) { m_itemPicker = std::move(picker); }
    // Posts the cell being typed in (the window sets it); the commands run it first.
    void setPendingEditsHook(std::function<void()> hook) { m_postEdits = std::move(hook); }

    // The double click on the entry grid dbgrda05a: asks for the current entry's ledger.
    void requestLedger() { Q_EMIT ledgerRequested(); }

    // Messages.
    static QString notEditingAddRowMessage();   // "凭证不在编辑状态不能增加分录！"
    static QString notEditingDelRowMessage();   // "凭证不在编辑状态不能删除分录！"
    static QString notEditingUndelRowMessage(); // "凭证不在编辑状态不能取消删除分录！"
    static QString refreshQuestion();           // "凭证没有保存,确定刷新吗?"

Q_SIGNALS:
    // Browse or edit mode changed.
    void editingChanged(bool editing);
    // Rows or the current rows changed beyond single cells (the grids follow).
    void changed();
    // The user asked for the ledger of the current entry ("查看账簿").
    void ledgerRequested();

private:
    void setEditing(bool on);
    void postEdits();
    bool guard(const std::function<void()> &work);
    void takeAccount(int row, const DbRow &account);
    int appendEntry(const QString &summary);
    void markEntry(int value, const QString &browseMessage);
    void monthList();
    bool pickSummaryWith(int row, const QString *sql);

    Db &m_db;
    Prompter &m_prompter;
    WorkTable &m_vta04;
    WorkTable &m_vta05;
    WorkTable &m_vtlookcata;
    WorkTable &m_vtlookitem;
    VouchnoteController &m_notes;
    WorkTableModel *m_list;
    WorkTableModel *m_entriesA;
    WorkTableModel *m_entriesB;
    QString m_username;
    QDate m_date;
    bool m_editing = false;
    int m_loading = 0;
    AccountWindowPicker m_accountPicker;
    ItemWindowPicker m_itemPicker;
    std::function<void()> m_postEdits;
};
