#pragma once
// The widget half every tree-plus-grid master-data window shares: the check box ck1 and the tree
// on the left, the tool bar, an optional note panel and the editable grid on the right, all bound
// to a TreeGridEditor. Modal; made on first use and kept.

#include "masterdata/ui/masterdatawidgets.h"

#include <QDialog>
#include <QSize>

#include <functional>
#include <initializer_list>

class TreeGridEditor;
class QAction;
class QCheckBox;
class QLabel;
class QTableView;
class QTreeWidget;

class TreeGridWindow : public QDialog {
    Q_OBJECT
public:
    // Shows the window modally (the controller has applied the rights and filled it); returns true
    // when it was closed with OK.
    bool showWindow();

    QTreeWidget *tree() const { return m_tree; }
    QTableView *grid() const { return m_grid; }
    QCheckBox *ck1() const { return m_ck1; }
    // Tool buttons by command name.
    QAction *action(const QString &command) const { return m_actions.value(command); }

protected:
    // How one window looks.
    struct Look {
        QString name = {};  // the window's object name
        QString title = {};
        QSize size = {};
        QStringList commands = {};
        QString treeName = {};
        bool keepHighlight = true; // the tree's selection keeps the active colours without focus
        DataTreeMirror::Icons icons = DataTreeMirror::DetailIcons;
        QString gridName = {};
        bool wholeRows = true; // the grid selects whole rows
        std::function<QString(bool)> ck1Caption = {};
        QLabel *note = nullptr; // shown between the tool bar and the grid
        int rightWidth = 740;
    };

    TreeGridWindow(TreeGridEditor &editor, QWidget *parent);
    // Builds the window: toolbar lays the tool buttons out (CommandActions::fill), delegate draws and
    // edits the grid's cells.
    void setUp(const Look &look, std::initializer_list<const char *> toolbar, QAbstractItemDelegate *delegate);

    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TreeGridEditor &m_editor;
    QCheckBox *m_ck1;
    QTreeWidget *m_tree;
    QTableView *m_grid;
    DataTreeMirror m_treeMirror;
    CommandActions m_actions;
    DataTreeMirror::Icons m_icons = DataTreeMirror::DetailIcons;
};
