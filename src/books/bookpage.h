#pragma once
// The sub-page "科目账" of the books page, headless: the books account tree tvbk with its refresh,
// filter and find commands, the period from the pickers dtpbk1/dtpbk2, the caption lbbk, the book
// grid over vtbk with its layout and column widths, and the book commands (ledger, multi-column
// ledgers, general ledger, day book, cash and bank journals, export, saving the column widths).

#include "books/accountbooks.h"
#include "books/bookgrid.h"
#include "books/booklayout.h"
#include "masterdata/accounts.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class CataitembookoptDialog;
class CatafilterDialog;
class DlbookoptDialog;
class Db;
class FindcataDialog;
class Prompter;
class PrtrepoptDialog;
class Session;
class Tdmdata;
class WorkTable;
class WorkTableModel;

class BookPageController : public QObject {
    Q_OBJECT
public:
    // The book is dmdata's mycon; the period is read from the session's pickers dtpbk1 and dtpbk2,
    // and every layout build sets the session's booktype.
    BookPageController(Tdmdata &dmdata, Session &session, Prompter &prompter, QObject *parent = nullptr);
    ~BookPageController() override;

    // The tree tvbk: node texts "code_name" followed by "(code_name)" of each item class the
    // account asks for.
    const DataTree &tree() const { return m_tree; }
    int selectedNode() const { return m_tree.selected; }
    const DataTreeNode *currentNode() const;
    // The user picks a node (-1: none).
    void selectNode(int index);

    QDate startDate() const; // dtpbk1
    QDate endDate() const;   // dtpbk2

    // The caption label lbbk.
    QString caption() const { return m_caption; }

    // The grid: the layout built last on this page (nullptr before the first), the model over vtbk
    // that the grid shows, and the column widths in pixels.
    const BookLayout *layout() const { return m_grid.isShown() ? &m_grid.layout() : nullptr; }
    WorkTableModel *model() const { return m_grid.model(); }
    WorkTable &vtbk() const;
    const QList<int> &columnWidths() const { return m_grid.widths(); }
    // The user resized a column.
    void setColumnWidth(int column, int width);
    // How the grid paints a row.
    BookRowMark rowMark(int row) const;
    // The grid's rows as they are shown, the captions first, cells separated by tabs.
    QStringList gridLines() const;

    // Layout functions: rebuild vtbk and the grid for the layout key, set booktype, apply the
    // widths saved in a13. Throws DbError.
    void buildLayout(const QString &key);
    // The same for a layout made for the book at hand (the multi-column ledgers); the page keeps it.
    void buildLayout(const BookLayout &layout);

    // Commands.
    void lookbkExecute();      // 明细账 of the selected account
    void dlbookExecute();      // 下级科目多栏账 of the selected category account
    void dlmxbookExecute();    // 下级明细科目多栏账 of the selected category account
    void zzbookExecute();      // 会计总账 of the selected first-level account
    void btxsbookExecute();    // 序时账 of every account
    void cashxsbookExecute();  // 现金日记账 of the selected detail account
    void bankxsbookExecute();  // 银行日记账 of the selected detail account
    void bkrecatatreeExecute(); // 刷新科目
    void bkcatafilterExecute(); // 科目筛选
    void bkfindcataExecute();   // 查找科目
    void bktoexcelExecute();    // 导出到EXCEL
    void savebkwidthExecute();  // 保存账簿列宽
    void bkprintExecute(PrtrepoptDialog &options); // 打印账簿, in the paper chosen in options
    void cataitembookExecute(); // 科目辅助账 of the selected detail account, by its items

    // The voucher number (b2) of the grid's current row: empty for the general ledger (no voucher
    // numbers), an empty grid and rows without a voucher (opening and total rows).
    QString currentVoucherId() const;
    // The double click on the grid: asks for the current row's voucher (voucherRequested), if any.
    void openCurrentVoucher();

    // Rebuilds the tree from a12 and selects the first node whose text begins with seletedtxt.
    void rebkcatatree(const QString &seletedtxt);

    // Back to the empty page (logout, another book).
    void reset();

    CatafilterDialog &filterDialog() const { return *m_filter; }
    FindcataDialog &findDialog() const { return *m_find; }
    // "科目辅助账选项"; made on first use and kept with its trees and choices.
    CataitembookoptDialog &cataItemDialog();
    // "多栏账选项"; made on first use and kept with its choice.
    DlbookoptDialog &dlbookDialog();
    // The path of the last export; empty when none was saved.
    QString lastExport() const { return m_lastExport; }

Q_SIGNALS:
    void treeChanged();
    void selectionChanged();
    void captionChanged();
    // The grid's model is about to be replaced (the view lets go of it), and was replaced.
    void layoutAboutToChange();
    void layoutChanged();
    // The user asked to see the voucher with this number.
    void voucherRequested(const QString &voucherId);

private:
    void setCaption(const QString &caption);
    QString periodText() const;
    void setTree(DataTree tree);
    void labelItemClasses(DataTree &tree);
    // Runs a command body; a database error ends it with the backend's message.
    template <class F>
    void guard(F &&body);
    // The selected node, or a message; nullptr when the command stops.
    const DataTreeNode *requireNode(const QString &message);
    void multicolBook(bool ismx);
    // The cash or bank journal of the selected detail account: kind is the caption's mark.
    using JournalFill = void (*)(Db &, const QString &, const QDate &, const QDate &, WorkTable &);
    void journalBook(const QString &kind, const QString &layoutKey, JournalFill fill);
    void setLayout(const BookLayout &layout, const QList<int> &widths);

    Tdmdata &m_dmdata;
    Session &m_session;
    Prompter &m_prompter;
    DataTree m_tree;
    QString m_caption;
    BookGrid m_grid{BookPrintSource::AccountBooks};
    std::unique_ptr<CatafilterDialog> m_filter;
    std::unique_ptr<FindcataDialog> m_find;
    std::unique_ptr<CataitembookoptDialog> m_cataItem;
    std::unique_ptr<DlbookoptDialog> m_dlbook;
    QString m_lastExport;
};
