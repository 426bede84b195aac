#pragma once
// The widgets of the "辅助账" sub-page: the item tree tvbkitem and the book grid dbgrdbkitem, kept in
// step with the ItemBookPageController; the caption label lbbkitem shows the controller's caption.
// Rows are painted by their kind like the account books' grid.

#include "masterdata/ui/masterdatawidgets.h"

#include <QObject>

class CommandRegistry;
class GridColumnFitter;
class ItemBookPageController;
class QLabel;
class QTableView;
class QTreeWidget;
class QWidget;

class ItemBookPage : public QObject {
    Q_OBJECT
public:
    // A double click on a node runs "lookitembk" through commands.
    ItemBookPage(ItemBookPageController &controller, CommandRegistry &commands, QWidget *treeParent, QWidget *gridParent,
                 QLabel *caption, QObject *parent = nullptr);

    QTreeWidget *tree() const { return m_tree; }
    QTableView *grid() const { return m_grid; }

private:
    void rebuildGrid();

    ItemBookPageController &m_controller;
    QTreeWidget *m_tree = nullptr;
    QTableView *m_grid = nullptr;
    GridColumnFitter *m_fitter = nullptr;
    QLabel *m_caption = nullptr;
    DataTreeMirror m_mirror;
};
