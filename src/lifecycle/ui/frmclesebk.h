#pragma once
// The closing window "年末结账": the tool bar (carry with its drop-down "全部结转余额", do not carry,
// "年度结账", "退出") over the read-only grid of the first-level accounts. Does not block the main
// window; made on first use and reused.

#include "masterdata/ui/masterdatawidgets.h"

#include <QDialog>

class ClesebkController;
class QAction;
class QTableView;

class Tfrmclesebk : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmclesebk(ClesebkController &controller, QWidget *parent = nullptr);

    // Shows the window without blocking and brings it to the front.
    void showWindow();

    ClesebkController &controller() const { return m_controller; }
    QTableView *grid() const { return m_grid; }
    // Tool buttons by command name; "carryall" is in the drop-down menu of "carry".
    QAction *action(const QString &command) const { return m_actions.value(command); }

private:
    ClesebkController &m_controller;
    QTableView *m_grid;
    CommandActions m_actions;
};
