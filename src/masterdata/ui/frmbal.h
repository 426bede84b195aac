#pragma once
// The opening-balance window "初始化余额": the check box ck1 and the account tree treea15 on the left,
// the tool bar, the note panel and the grid grda15 on vta15 on the right. Modal; made on first use
// and kept. "试算平衡" shows Tfrmbal1 beside it.

#include "masterdata/ui/masterdatawidgets.h"

#include <QDialog>
#include <QPointer>

class BalController;
class Tfrmbal1;
class QAction;
class QCheckBox;
class QLabel;
class QTableView;
class QTreeWidget;

class Tfrmbal : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmbal(BalController &controller, QWidget *parent = nullptr);

    // Shows the window modally, as the `bal` command does after balExecute() agreed.
    void showWindow();

    BalController &controller() const { return m_controller; }
    QTreeWidget *tree() const { return m_tree; }
    QTableView *grid() const { return m_grid; }
    QCheckBox *ck1() const { return m_ck1; }
    QLabel *note() const { return m_note; }
    // Tool buttons by command name; "balitemfilter" is in the drop-down menu of "balfilter".
    QAction *action(const QString &command) const { return m_actions.value(command); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showNote();
    void showTrial();

    BalController &m_controller;
    QCheckBox *m_ck1;
    QTreeWidget *m_tree;
    QTableView *m_grid;
    QLabel *m_note;
    DataTreeMirror m_treeMirror;
    CommandActions m_actions;
    QPointer<Tfrmbal1> m_frmbal1;
};
