#pragma once
// The sub-page "辅助账" of the books page, headless: the item tree tvbkitem with its refresh, filter
// and find commands, the period from the pickers dtpbkitem1/dtpbkitem2, the caption lbbkitem, and
// the item books in the page's own grid over its own book table and layout (the "科目账" page keeps
// its own), with export and saved column widths.

#include "books/accountbooks.h"
#include "books/bookgrid.h"
#include "books/booklayout.h"
#include "books/itembooks.h"
#include "masterdata/accounts.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class Db;
class FindcataDialog;
class ItemcatabookoptDialog;
class ItemfilterDialog;
class Prompter;
class PrtrepoptDialog;
class Session;
class Tdmdata;
class WorkTable;
class WorkTableModel;

// An item tree and the item behind each node (same positions). Detail items have itemtype 1, so
// they get the detail icon.
struct ItemBookTree {
    DataTree tree;
    QList<BookItem> items;
};

// How a node of an item tree is captioned: with the attribute (and for stock items the unit and
// model), or code and name alone.
enum class ItemNodeText { WithAttribute, CodeAndName };

// The items of `select … from a14 where ‹condition›` (every item for an empty condition) as a tree
// by their parent links, or with flat = true each as a top node. Throws DbError.
ItemBookTree buildItemBookTree(Db &db, const QString &condition, bool flat, ItemNodeText text);

class ItemBookPageController : public QObject {
    Q_OBJECT
public:
    ItemBookPageController(Tdmdata &dmdata, Session &session, Prompter &prompter, QObject *parent = nullptr);
    ~ItemBookPageController() override;

    const DataTree &tree() const { return m_tree.tree; }
    int selectedNode() const { return m_tree.tree.selected; }
    // The item of the selected node; nullptr when none.
    const BookItem *currentItem() const;
    void selectNode(int index);

    QDate startDate() const; // dtpbkitem1
    QDate endDate() const;   // dtpbkitem2

    // lbbkitem
    QString caption() const { return m_caption; }

    // The grid: the layout of the last book (nullptr before the first), the model over the page's
    // book table, the column widths.
    const BookLayout *layout() const { return m_grid.isShown() ? &m_grid.layout() : nullptr; }
    WorkTableModel *model() const { return m_grid.model(); }
    WorkTable &vtbk() const { return *m_vtbk; }
    const QList<int> &columnWidths() const { return m_grid.widths(); }
    void setColumnWidth(int column, int width);
    BookRowMark rowMark(int row) const;
    QStringList gridLines() const;
    // The grid's current line (-1: none), and the voucher number it shows (b2); empty for the
    // opening, month and total rows. The read-only voucher viewer opens it.
    void setCurrentLine(int row);
    QString currentVoucherNumber() const;
    // The double click on the grid: asks for the current line's voucher (voucherRequested), if any.
    void openCurrentVoucher();

    // Commands.
    void lookitembkExecute();   // 辅助明细账 (also a double click on a node)
    void itemcatabkExecute();   // 辅助科目账
    void bkreitemtreeExecute(); // 刷新项目
    void bkitemfilterExecute(); // 项目筛选
    void bkfinditemExecute();   // 查找项目
    void itembktoexcelExecute(); // 输出到EXCEL
    void savebkwidthExecute();   // 保存账簿列宽
    void itembkprtExecute(PrtrepoptDialog &options); // 打印账簿, in the paper chosen in options

    void rebkitemtree(const QString &seletedtxt);
    void reset();

    ItemfilterDialog &filterDialog() const { return *m_filter; }
    FindcataDialog &findDialog() const { return *m_find; }
    ItemcatabookoptDialog &accountDialog() const { return *m_accounts; }
    QString lastExport() const { return m_lastExport; }

Q_SIGNALS:
    void treeChanged();
    void selectionChanged();
    void captionChanged();
    void layoutAboutToChange();
    void layoutChanged();
    // The user asked to see the voucher with this number.
    void voucherRequested(const QString &voucherId);

private:
    void setCaption(const QString &caption);
    QString periodText() const;
    void setTree(ItemBookTree tree);
    void buildLayout(const QString &key);
    template <class F>
    void guard(F &&body);

    Tdmdata &m_dmdata;
    Session &m_session;
    Prompter &m_prompter;
    ItemBookTree m_tree;
    QString m_caption;
    std::unique_ptr<WorkTable> m_vtbk;
    BookGrid m_grid{BookPrintSource::ItemBooks};
    int m_currentLine = -1;
    std::unique_ptr<ItemfilterDialog> m_filter;
    std::unique_ptr<FindcataDialog> m_find;
    std::unique_ptr<ItemcatabookoptDialog> m_accounts;
    QString m_lastExport;
};
