#pragma once
// The tabs "报表数据" and "存档报表" of the reports page: the computed values of the current report in
// the grid dbgrdrepd2, and the archive list dbgrdrepo1 above the rows of the current archived report
// dbgrdrepo2. The value grids show the report's column titles, alignments and widths; a column
// resized by the user, the current row and the selected column go to the controllers.

#include <QObject>
#include <functional>

class QTableView;
class QWidget;
class ReportArchiveController;
class ReportDataController;
class ReportDisplayModel;

// A read-only grid over a shown report, kept in step with its model (widths, current row); the
// selected column is handed to selectColumn (0 for "行").
QTableView *makeReportDisplayGrid(QWidget *parent, const QString &name, ReportDisplayModel &model,
                                  std::function<void(int column)> selectColumn = {});

class ReportDataPage : public QObject {
    Q_OBJECT
public:
    // dataParent receives the grid (added to its layout).
    ReportDataPage(ReportDataController &controller, QWidget *dataParent, QObject *parent = nullptr);

    QTableView *valuesGrid() const { return m_values; }

private:
    QTableView *m_values = nullptr;
};

class ReportArchivePage : public QObject {
    Q_OBJECT
public:
    // archiveParent receives the two grids (added to its layout).
    ReportArchivePage(ReportArchiveController &controller, QWidget *archiveParent, QObject *parent = nullptr);

    QTableView *listGrid() const { return m_list; }
    QTableView *rowsGrid() const { return m_rows; }

private:
    QTableView *m_list = nullptr;
    QTableView *m_rows = nullptr;
};
