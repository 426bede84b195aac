#pragma once
// The account picker "查找科目", bound to LookcataDialog: a read-only grid and two tool buttons.

#include <QDialog>

class LookcataDialog;
class QTableView;

class Tfrmlookcata : public QDialog {
    Q_OBJECT
public:
    Tfrmlookcata(LookcataDialog &controller, QWidget *parent = nullptr);

    QTableView *grid() const { return m_grid; }
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LookcataDialog &m_controller;
    QTableView *m_grid;
};
