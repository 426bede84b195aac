#pragma once
// Pieces the master-data windows share: the tree on the left that mirrors a controller's DataTree,
// the tool buttons made from a controller's CommandRegistry, the editable grid on a WorkTableModel,
// the pick-list cells, the picker windows and the rows of the filter dialogs.

#include "app/commandregistry.h"

#include <QHash>
#include <QHeaderView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>
#include <initializer_list>
#include <optional>

class DialogController;
class QAction;
class QCheckBox;
class QDialog;
class QEvent;
class QGridLayout;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class WorkTable;
class WorkTableModel;
struct DataTree;

// Keeps a QTreeWidget in step with a controller's DataTree. While the widget is being filled or a
// node selected from the controller's side, the user's pick is not reported back.
class DataTreeMirror {
public:
    enum Icons {
        DetailIcons, // accounts: detail accounts the file icon, the others the folder icon
        ClassIcons,  // items: the top nodes (item classes) the drive icon, the others the folder icon
    };

    DataTreeMirror() = default;
    DataTreeMirror(const DataTreeMirror &) = delete;
    DataTreeMirror &operator=(const DataTreeMirror &) = delete;

    // Names the tree, hides its header and allows one selection; keepHighlight paints the
    // selection in the active colours while the tree has no focus. onPick gets the position of the
    // node the user makes current.
    void attach(QTreeWidget *tree, const QString &name, bool keepHighlight, QObject *context,
                std::function<void(int)> onPick);
    // Rebuilds the items from scratch and selects tree.selected.
    void rebuild(const DataTree &tree, Icons icons);
    // Makes the node at that position current, its ancestors and itself expanded; clears the
    // selection for a position outside the tree.
    void select(int index);

private:
    QTreeWidget *m_tree = nullptr;
    QList<QTreeWidgetItem *> m_items; // by position in the controller's tree
    bool m_mirroring = false;
};

// One QAction per window command: named after the command, with its hint as text and tip; a
// trigger first runs beforeTrigger (to commit the cell being typed in) and then the command.
class CommandActions {
public:
    CommandActions(QWidget *owner, CommandRegistry &commands, std::function<void()> beforeTrigger);
    CommandActions(const CommandActions &) = delete;
    CommandActions &operator=(const CommandActions &) = delete;

    void make(const QStringList &commands);
    QAction *value(const QString &command) const { return m_actions.value(command); }
    // Enables each action as its command is enabled.
    void refresh() const;
    // Adds the actions to the tool bar in that order: "|" puts a separator, "main>sub" a button
    // with a drop-down menu that holds sub.
    void fill(QToolBar *toolbar, std::initializer_list<const char *> layout) const;

private:
    QWidget *m_owner;
    CommandRegistry &m_commands;
    std::function<void()> m_beforeTrigger;
    QHash<QString, QAction *> m_actions;
};

// The tool bar "toolbar" with text-only buttons.
QToolBar *makeCommandToolBar(QWidget *parent);

// An editable grid on the controller's model: single selection (whole rows when wholeRows), edits
// on a double click or a key, clickable headers, keys seen first by keyFilter.
void setUpEditGrid(QTableView *grid, const QString &name, WorkTableModel *model, QAbstractItemDelegate *delegate,
                   bool wholeRows, QObject *keyFilter);
// Commits and closes the editor of the current cell, if one is open.
void commitGridEdit(QTableView *grid);
// Insert, or Down on the last row: the key that appends a row in edit mode.
bool isAppendRowKey(const QEvent *event, const QTableView *grid, int rowCount);
bool isEnterKey(const QKeyEvent *event);

// In edit mode, the append-row key on the grid commits the cell being typed in and appends a row;
// returns whether it did.
template <class Controller>
bool appendRowOnKey(QObject *watched, QEvent *event, QTableView *grid, Controller &controller, int rowCount)
{
    if (watched != grid || !controller.isEditMode() || !isAppendRowKey(event, grid, rowCount))
        return false;
    commitGridEdit(grid);
    controller.appendRow();
    return true;
}

// Grid cells with an editable pick list where pickList gives one, and rows painted on the
// button-face colour where shaded says so.
class PickListDelegate : public QStyledItemDelegate {
public:
    PickListDelegate(std::function<std::optional<QStringList>(const QModelIndex &)> pickList,
                     std::function<bool(int row)> shaded, QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    std::function<std::optional<QStringList>(const QModelIndex &)> m_pickList;
    std::function<bool(int)> m_shaded;
};

// Closes the dialog when its controller finishes, with the controller's verdict.
void closeOnFinish(QDialog *dialog, DialogController &controller);

// Filter dialog rows.
// An edit that refuses "'".
QLineEdit *makeQuoteFreeEdit(QWidget *parent, const QString &name);
// An edit that takes digits only.
QLineEdit *makeDigitsEdit(QWidget *parent, const QString &name);
// from "—" to.
QHBoxLayout *makeRangeRow(QWidget *parent, QLineEdit *from, QLineEdit *to);
// "确定" (btnok, the default) and "取消" (btncancel) on the right.
QHBoxLayout *makeOkCancelRow(QWidget *parent, std::function<void()> ok, std::function<void()> cancel);
// Sets the text only when it differs, so the cursor stays where the user left it.
void syncText(QLineEdit *edit, const QString &text);
