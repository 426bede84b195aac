#pragma once
// The item window "项目管理": the check box ck1 and the class tree treea13 on the left, the tool bar
// and the grid grda14 on vta14 on the right. Modal; made on first use and kept.

#include "masterdata/ui/masterdatawidgets.h"

#include <QDialog>

class ItemnewController;
class QAction;
class QCheckBox;
class QTableView;
class QTreeWidget;

class Tfrmitemnew : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmitemnew(ItemnewController &controller, QWidget *parent = nullptr);

    // Shows the window modally, as the `item` command does (the controller's itemExecute() has
    // applied the rights and filled it); returns true when it was closed with OK.
    bool showWindow();

    ItemnewController &controller() const { return m_controller; }
    QTreeWidget *tree() const { return m_tree; }
    QTableView *grid() const { return m_grid; }
    QCheckBox *ck1() const { return m_ck1; }
    // Tool buttons by command name ("addroot" … "cacel").
    QAction *action(const QString &command) const { return m_actions.value(command); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ItemnewController &m_controller;
    QCheckBox *m_ck1;
    QTreeWidget *m_tree;
    QTableView *m_grid;
    DataTreeMirror m_treeMirror;
    CommandActions m_actions;
};
