#pragma once
// The grid of the statistics page ("统计分析"): dbgrdstat over vtstat, rebuilt with each layout the
// StatController builds, read-only, the total row painted grey; and the caption lbstat above it.

#include <QPointer>
#include <QWidget>

class GridColumnFitter;
class QLabel;
class QTableView;
class StatController;
class WorkTableModel;

class StatPage : public QWidget {
    Q_OBJECT
public:
    // lbstat: the caption label above the grid (the main window's); may be null.
    StatPage(StatController &controller, QLabel *lbstat, QWidget *parent = nullptr);
    ~StatPage() override;

    QTableView *dbgrdstat() const { return m_grid; }
    WorkTableModel *model() const { return m_model; }

    // Background of the cells of the total row, and of every other cell.
    static QColor totalRowColor();

private:
    void releaseTable();
    void bindLayout();

    StatController &m_controller;
    QPointer<QLabel> m_lbstat;
    QTableView *m_grid = nullptr;
    GridColumnFitter *m_fitter = nullptr;
    WorkTableModel *m_model = nullptr;
};
