#pragma once
// The window "查看账簿" over a BookViewWindow: the word-wrapped caption at the top, a tool bar (export, two
// buttons that close the window), the menu "导出" with "导出到EXCEL", and the read-only ledger grid.
// Shown modally.

#include <QDialog>

class BookViewWindow;
class QLabel;
class QTableView;

class Tfrmbookview : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmbookview(BookViewWindow &controller, QWidget *parent = nullptr);

    QLabel *caption() const { return m_label; }
    QTableView *grid() const { return m_grid; }

private:
    BookViewWindow &m_controller;
    QLabel *m_label;
    QTableView *m_grid;
};
