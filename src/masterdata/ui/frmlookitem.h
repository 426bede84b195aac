#pragma once
// The item picker "查找辅助项目", bound to LookitemDialog: a read-only grid and two tool buttons.

#include <QDialog>

class LookitemDialog;
class QTableView;

class Tfrmlookitem : public QDialog {
    Q_OBJECT
public:
    Tfrmlookitem(LookitemDialog &controller, QWidget *parent = nullptr);

    QTableView *grid() const { return m_grid; }
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LookitemDialog &m_controller;
    QTableView *m_grid;
};
