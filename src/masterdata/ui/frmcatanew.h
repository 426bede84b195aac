#pragma once
// The account window "会计科目": the check box ck1 and the account tree treea12 on the left, the tool
// bar and the grid grda12 on vta12 on the right. Modal; made on first use and kept.

#include "masterdata/ui/masterdatawidgets.h"

#include <QDialog>

class CatanewController;
class QAction;
class QCheckBox;
class QTableView;
class QTreeWidget;

class Tfrmcatanew : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmcatanew(CatanewController &controller, QWidget *parent = nullptr);

    // Shows the window modally, as the `cata` command does (the controller's cataExecute() has
    // applied the rights and filled it); returns true when it was closed with OK.
    bool showWindow();

    CatanewController &controller() const { return m_controller; }
    QTreeWidget *tree() const { return m_tree; }
    QTableView *grid() const { return m_grid; }
    QCheckBox *ck1() const { return m_ck1; }
    // Tool buttons by command name ("addroot" … "catacecal"; "inputsycata" is in the drop-down
    // menu of "inputcata").
    QAction *action(const QString &command) const { return m_actions.value(command); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CatanewController &m_controller;
    QCheckBox *m_ck1;
    QTreeWidget *m_tree;
    QTableView *m_grid;
    DataTreeMirror m_treeMirror;
    CommandActions m_actions;
};
