#pragma once
// The widgets of the "科目账" sub-page: the books account tree tvbk and the book grid dbgrdbk, kept in
// step with the BookPageController; the caption label lbbk shows the controller's caption. The rows
// of the grid are painted by their kind (opening, month and total rows).

#include "masterdata/ui/masterdatawidgets.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QStyledItemDelegate>
#include <functional>

class BookPageController;
struct BookLayout;
class CommandRegistry;
class GridColumnFitter;
class QLabel;
class QTableView;
class QTreeWidget;
class QWidget;
class WorkTableModel;

// Paints whole rows of a book grid by their kind (rowMark: a BookRowMark by row).
class BookRowDelegate : public QStyledItemDelegate {
public:
    BookRowDelegate(std::function<int(int)> rowMark, QObject *parent);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    std::function<int(int)> m_rowMark;
};

// A read-only book grid named `name`, added to gridParent's layout: whole rows selected, painted by
// rowMark, no row header.
QTableView *makeBookGrid(QWidget *gridParent, const QString &name, std::function<int(int)> rowMark);
// Shows model (nullptr: nothing) in the grid with the page's widths: a width that differs from the
// layout's was saved by the user and is kept as it is; the others fit the font and the rows.
void showBookGrid(QTableView *grid, GridColumnFitter *fitter, WorkTableModel *model, const BookLayout *layout,
                  const QList<int> &widths);

class BookCataPage : public QObject {
    Q_OBJECT
public:
    // treeParent and gridParent receive the tree and the grid (added to their layouts); caption is
    // the page's lbbk. A double click on a tree node runs the command "lookbk" through commands; one
    // on a grid row asks for its voucher.
    BookCataPage(BookPageController &controller, CommandRegistry &commands, QWidget *treeParent, QWidget *gridParent,
                 QLabel *caption, QObject *parent = nullptr);

    QTreeWidget *tree() const { return m_tree; }
    QTableView *grid() const { return m_grid; }

    // Background of a row by its kind; invalid for rows that keep the column colour.
    static QColor rowColor(int mark);

private:
    void rebuildGrid();

    BookPageController &m_controller;
    QTreeWidget *m_tree = nullptr;
    QTableView *m_grid = nullptr;
    GridColumnFitter *m_fitter = nullptr;
    QLabel *m_caption = nullptr;
    DataTreeMirror m_mirror;
};
