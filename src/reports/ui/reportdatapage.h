#pragma once
// The tab "报表数据" of the reports page: the computed values of the current report in a read-only
// grid dbgrdrepd2 ("行", "1" … "30"), the texts as stored.

#include <QObject>

class QTableView;
class QWidget;
class ReportDataController;

class ReportDataPage : public QObject {
    Q_OBJECT
public:
    // dataParent receives the grid (added to its layout).
    ReportDataPage(ReportDataController &controller, QWidget *dataParent, QObject *parent = nullptr);

    QTableView *valuesGrid() const { return m_values; }

private:
    QTableView *m_values = nullptr;
};
