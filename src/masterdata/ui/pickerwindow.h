#pragma once
// The widget half the picker dialogs share, bound to a PickerDialog: the tool buttons "选定"
// (actok) and "退出" (actcancel) over the read-only grid; Enter or a double click chooses a row.

#include <QDialog>

class PickerDialog;
class QTableView;

class PickerWindow : public QDialog {
    Q_OBJECT
public:
    QTableView *grid() const { return m_grid; }
    void reject() override;

protected:
    PickerWindow(PickerDialog &controller, const QString &name, const QString &gridName, QWidget *parent);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PickerDialog &m_controller;
    QTableView *m_grid;
};
