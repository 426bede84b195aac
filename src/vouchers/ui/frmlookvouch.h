#pragma once
// The window "查看凭证": the header grid and the two entry grids of a LookvouchWindow, read-only,
// separated by movable splitters. Shown modally; it has no commands of its own.

#include <QDialog>

class LookvouchWindow;
class QTableView;

class Tfrmlookvouch : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmlookvouch(LookvouchWindow &controller, QWidget *parent = nullptr);

    QTableView *headerGrid() const { return m_header; }
    QTableView *entryGridA() const { return m_entriesA; }
    QTableView *entryGridB() const { return m_entriesB; }

private:
    QTableView *m_header;
    QTableView *m_entriesA;
    QTableView *m_entriesB;
};
