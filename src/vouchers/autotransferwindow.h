#pragma once
// The window "自动结转凭证" (Tfrmautv), headless half: the template list in vta02 (grid dbgrda04), the
// entries of the current template in vta03 (grids dbgrda05a and dbgrda05b), browse and edit mode, the
// remembered formula field (fldname) and one method per tool button. The templates themselves, their
// validation, evaluation and the voucher they turn into are in vouchers/autotransfer.h.

#include "masterdata/catanew.h"
#include "vouchers/autotransfer.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

class Db;
class Prompter;
class WorkTable;
class WorkTableModel;

class AutoTransferController : public QObject {
    Q_OBJECT
public:
    // The account window as picker: the chosen account after OK, nullopt otherwise.
    using AccountWindowPicker = std::function<std::optional<CatanewController::Account>()>;
    // The item window as picker on the class rootid: the chosen item id after OK, else nullopt.
    using ItemWindowPicker = std::function<std::optional<QString>(const QString &rootid, const QString &slot)>;
    // The period dialog: the period chosen after OK, nullopt otherwise.
    using PeriodAsker = std::function<std::optional<std::pair<QDate, QDate>>()>;
    // Shows the book of a template entry ("查看账簿"); row is the current entry of vta03.
    using BookViewer = std::function<void(const WorkTable &vta03, int row)>;

    // The tables belong to the data module.
    AutoTransferController(Db &db, Prompter &prompter, WorkTable &vta02, WorkTable &vta03, QObject *parent = nullptr);
    ~AutoTransferController() override;

    QString username() const { return m_username; }
    void setUsername(const QString &name) { m_username = name; }
    void setAccountWindowPicker(AccountWindowPicker picker) { m_accountPicker = std::move(picker); }
    void setItemWindowPicker(ItemWindowPicker picker) { m_itemPicker = std::move(picker); }
    void setPeriodAsker(PeriodAsker asker) { m_periodAsker = std::move(asker); }
    void setBookViewer(BookViewer viewer) { m_bookViewer = std::move(viewer); }
    // Posts the cell being typed in (the window sets it); the commands run it first.
    void setPendingEditsHook(std::function<void()> hook) { m_postEdits = std::move(hook); }

    WorkTable &vta02() const { return m_vta02; }
    WorkTable &vta03() const { return m_vta03; }
    WorkTableModel *headerModel() const { return m_headers; }
    WorkTableModel *entryModelA() const { return m_entriesA; }
    WorkTableModel *entryModelB() const { return m_entriesB; }
    static QString headerLockedColumns(); // edit mode: everything but "附件数" and "备注"
    static QString entryBLockedColumns(); // edit mode: "序号", "规格型号", "计量", "价格"

    bool isEditing() const { return m_editing; }
    int currentTemplate() const;
    int currentEntry() const;
    void setCurrentTemplate(int row);
    void setCurrentEntry(int row);
    // A click in an entry grid remembers the column's field ("编辑取值公式" works on it).
    QString fldname() const { return m_fldname; }
    void setFldname(const QString &field) { m_fldname = field; }

    // The tool buttons, in toolbar order.
    void addtemplate();   // "增加凭证模板"
    void modtemplate();   // "修改凭证模板"
    void addrow();        // "增加分录"
    void delrow();        // "删除分录"
    void undelrow();      // "取消删除分录" (popup menu of the entry grids)
    void editformula();   // "编辑取值公式"
    void savetemplate();  // "保存凭证模板"
    void deltemplate();   // "删除结转凭证模板"
    void getdata();       // "取数据"
    void makevoucher();   // "生成转账凭证"
    void lookbook();      // "查看账簿"
    void refreshtemplate(); // "刷新凭证模板"

    // A committed cell of an entry grid: accounts and items are chosen with their pickers only, so a
    // name typed over shows the chosen one again.
    void entryEdited(int row, const QString &field);
    // The ellipsis of "科目编码及名称" and of the item cells (slot 1 or 2), edit mode.
    void pickAccount(int row);
    void pickItem(int row, int slot);

    // Loads all templates, keeping the current one when it is still there, and its entries.
    // A storage error is shown.
    void reload();

    // Messages.
    static QString refreshQuestion();   // "凭证没有保存,确定刷新吗?"
    static QString deleteQuestion();    // "凭证模板删除后不能恢复，确定删除吗？"

Q_SIGNALS:
    void editingChanged(bool editing);
    // Rows or current rows changed beyond single cells (the grids follow).
    void changed();

private:
    void setEditing(bool on);
    void postEdits();
    bool guard(const std::function<void()> &work);
    bool hasTemplate() const;
    bool isDataState() const;
    void loadEntries();
    void appendEntry();
    void markEntry(int value, const QString &browseMessage);

    Db &m_db;
    Prompter &m_prompter;
    WorkTable &m_vta02;
    WorkTable &m_vta03;
    WorkTableModel *m_headers;
    WorkTableModel *m_entriesA;
    WorkTableModel *m_entriesB;
    QString m_username;
    QString m_fldname;
    bool m_editing = false;
    int m_loading = 0;
    AccountWindowPicker m_accountPicker;
    ItemWindowPicker m_itemPicker;
    PeriodAsker m_periodAsker;
    BookViewer m_bookViewer;
    std::function<void()> m_postEdits;
};
