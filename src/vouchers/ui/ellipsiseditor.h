#pragma once
// Cell editing shared by the voucher page's and the auto-transfer window's entry grids: the field a
// grid cell shows, and a cell editor with an ellipsis button on its right that opens a picker.

#include <QLineEdit>
#include <QModelIndex>
#include <QString>
#include <QWidget>
#include <functional>

class QTableView;

// The working-table field of the cell's column; empty for an invalid index or a grid without a
// working-table model.
QString gridFieldAt(const QTableView *grid, const QModelIndex &index);

class EllipsisEditor : public QWidget {
public:
    EllipsisEditor(QWidget *parent, std::function<void()> pressed);
    QLineEdit *edit;
};
