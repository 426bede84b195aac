#pragma once
// The trial-balance window "试算平衡": a read-only grid on vtbal with total rows on the button-face
// colour and error rows on light red, and the tool buttons "导出到EXCEL" and "退出". Stays on top
// and does not block the balance window.

#include <QDialog>

class Bal1Controller;
class QTableView;

class Tfrmbal1 : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmbal1(Bal1Controller &controller, QWidget *parent = nullptr);

    // Shows the window without blocking and brings it to the front.
    void showWindow();
    QTableView *grid() const { return m_grid; }

private:
    Bal1Controller &m_controller;
    QTableView *m_grid;
};
