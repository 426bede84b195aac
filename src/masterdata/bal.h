#pragma once
// The opening-balance window "初始化余额" (Tfrmbal), headless half: the account tree, the grid on the
// working table vta15 in browse or edit mode, one method per tool-bar command, the row check and
// the writing of the rows. Opening balances are frozen once the first year has been closed.

#include "masterdata/items.h"
#include "masterdata/treegrideditor.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class Bal1Controller;
class CatafilterDialog;
class ItemfilterDialog;
class Db;
class Prompter;

// The key of a balance row: the date text + "┌" + account id + "┐" + "┌" + item 1 + "┐" + "┌" +
// item 2 + "┐".
QString balanceKey(const QDate &date, const QString &a1503, const QString &a1504, const QString &a1505);

// The book's start date (a1101 of the company row); invalid when there is none. Throws DbError.
QDate readStartDate(Db &db);
// True once a year has been closed: a balance row dated 1 January of a year after the start date's
// exists. Throws DbError.
bool isBalanceClosed(Db &db, const QDate &startDate);

// The detail accounts a typed text names: by code first, then by pinyin initials, then by name
// (exact matches). Throws DbError.
DbRows lookBalanceAccount(Db &db, const QString &text);

// One opening balance as typed outside the grid (the command line): the account and items by code,
// the direction "借", "贷" or "平" (or empty), the amounts and quantities and the batch.
struct BalanceInput {
    QString account;
    QString item1;
    QString item2;
    QString dorc;
    Money opening;
    Money debit;
    Money credit;
    Money quantity;
    Money received;
    Money issued;
    QString batch;
};

class BalController : public TreeGridEditor {
    Q_OBJECT
public:
    // The item window as a picker: opened on the class `classId`; the chosen item's id (a1402), or
    // nullopt when the user closed it without choosing.
    using ItemWindowPicker = std::function<std::optional<QString>(const QString &classId)>;

    // vta15 and vtbal belong to the data module; the second form makes and owns its own tables.
    BalController(Db &mycon, Prompter &prompter, WorkTable &vta15, WorkTable &vtbal, QObject *parent = nullptr);
    BalController(Db &mycon, Prompter &prompter, QObject *parent = nullptr);
    ~BalController() override;

    static QList<WorkField> vta15Fields();
    // The grid's captions of a1507 … a1512: "年初余额", "借方累计", "贷方累计", "年初数量", "收入累计", "发出累计".
    static QStringList amountCaptions();
    static QStringList commandNames();

    // "初始化建账余额，建账日期：" + the start date.
    QString caption() const;
    QDate startDate() const { return m_startdate; }

    WorkTable &vta15() const { return table(); }
    // The grid grda15 (model()): "序号", "会计科目", "辅助1", "辅助2", "借/贷", "年初余额", "借方累计",
    // "贷方累计", "借/贷", "期末余额", "年初数量", "收入累计", "发出累计", "期末结存", "结存价",
    // "计量", "规格型号", "批号". "年初余额" and "期末余额" show absolute values.
    // The commands (commands()) by name: addbal, delbal, modbal, balfilter, balitemfilter,
    // baltoexcel, refreshbal, savebal, trialbal, exitbal, with their hints.

    // The trial balance shown by "试算平衡".
    Bal1Controller &trial() const { return *m_trial; }

    // The `bal` command: refuses after the first closing ("已结账不能修改初始化余额！"), otherwise
    // fills the window the first time (and after another book was opened). False when the window
    // is not to be shown.
    bool balExecute();

    // ck1 ticked: a tree click lists the node's whole subtree; not ticked, the node's own rows.
    static QString ck1Caption(bool ticked);

    // A click on a node of the account tree treea15 (clickNode); the current row stays by its key.
    void treea15Click(int index) { clickNode(index); }

    // The tool-bar commands.
    void addbal();        // "增加"
    void delbal();        // "删除"
    void modbal();        // "修改"
    void balfilter();     // "筛选"
    void balitemfilter(); // "按辅助项目筛选"
    void baltoexcel();    // "导出到EXCEL"
    void refreshbal();    // "刷新"
    void savebal();       // "保存"
    void trialbal();      // "试算平衡"
    void exitbal();       // "退出"

    // A row the user inserts in the grid (edit mode only): same account, direction and classes as
    // the current row. Returns the new row, or -1.
    int appendRow() override;

    // Enter in the "辅助1" (which 1) or "辅助2" (which 2) cell: resolves the typed text into an item
    // of the account's class. Returns true when the row changed.
    bool enterItem(int row, int which);
    // The ellipsis button of those cells.
    void pickItem(int row, int which);
    void setItemPicker(ItemPicker picker) { m_itemPicker = std::move(picker); }
    void setItemWindowPicker(ItemWindowPicker picker) { m_windowPicker = std::move(picker); }
    WorkTable &vtlookitem() const { return *m_vtlookitem; }

    // The text the note panel shows for a cell: the full text of "会计科目", "辅助1", "辅助2".
    QString noteText(int row, int column) const;

    // Loads the rows of the statement (rebal); appends to the table unless clearFirst.
    void rebal(const QString &sql, const QString &oldid = QString(), bool clearFirst = true);

    // The check of every row of the grid after renumbering sn: the failed rows' texts, in order.
    // Throws DbError.
    QStringList checkbal();
    // Writes every balance row in one transaction; the rows then carry their new keys. Throws
    // DbError and then writes nothing.
    void writebal();

    // Fills a row of vta15 from typed input (codes), as the grid would after its lookups. Returns
    // the messages of what could not be resolved ("会计科目不存在！", ...). Throws DbError.
    QStringList fillRow(int row, const BalanceInput &input);

    // A calculated column's title does not sort; the marked title's second click sorts by a1503.

    CatafilterDialog &filterDialog() const { return *m_catafilter; }
    ItemfilterDialog &itemFilterDialog() const { return *m_itemfilter; }

    // Messages.
    static QString closedMessage() { return QStringLiteral("已结账不能修改初始化余额！"); }
    static QString savedMessage() { return QStringLiteral("保存完毕！"); }

Q_SIGNALS:
    // "试算平衡" filled the trial balance: the window shows it.
    void trialRequested();

protected:
    void readRows(const DbRows &rows) override;
    QStringList checkRows() override { return checkbal(); }
    void writeRows() override { writebal(); }

private:
    void init();
    void fillRows(const DbRows &rows, const QString &oldid, bool clearFirst);
    // The rows of the detail ids that sql selects, each id's balances read with where + the id.
    void loadFiltered(const QString &sql, const QString &idField, const QString &emptyMessage,
                      const std::function<QString(const QString &id)> &balancesOf);
    QString classLabel(const QString &classId);
    QString checkonebal(int row, QHash<QString, int> &seen, const QSet<QString> &ownKeys);
    void renumber();
    void removeTotalRows();
    void applyItem(int row, const QString &fld, const DbRow &item);

    std::unique_ptr<WorkTable> m_ownVtbal;
    std::unique_ptr<WorkTable> m_vtlookitem;
    WorkTable *m_vtbal;
    std::unique_ptr<Bal1Controller> m_trial;
    std::unique_ptr<CatafilterDialog> m_catafilter;
    std::unique_ptr<ItemfilterDialog> m_itemfilter;
    ItemPicker m_itemPicker;
    ItemWindowPicker m_windowPicker;
    QDate m_startdate;
};
