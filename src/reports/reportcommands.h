#pragma once
// The commands of the reports page "财务报表": the report catalogue, the definitions tab, the data
// tab (computation, layout, export, printing and archiving) and the archive tab, with
// the page kept for the run, and the period dialog "设置报表日期" shared by the report computation and
// the auto-transfer vouchers.

#include <QObject>
#include <memory>

class RepdateDialog;
class ReportArchiveController;
class ReportDataController;
class ReportPageController;
class Workbench;

class ReportCommands : public QObject {
    Q_OBJECT
public:
    explicit ReportCommands(Workbench &workbench);
    ~ReportCommands() override;

    ReportPageController &reportPage() const { return *m_reportPage; }
    // The data tab "报表数据" over the same report list.
    ReportDataController &reportData() const { return *m_reportData; }
    // The tab "存档报表".
    ReportArchiveController &reportArchive() const { return *m_reportArchive; }
    // Made on first use from the open book's start date, then kept for the run with its values;
    // each call sets the date its choices count from to today.
    RepdateDialog &periodDialog();

private:
    Workbench &m_workbench;
    std::unique_ptr<ReportPageController> m_reportPage;
    std::unique_ptr<ReportDataController> m_reportData;
    std::unique_ptr<ReportArchiveController> m_reportArchive;
    std::unique_ptr<RepdateDialog> m_periodDialog;
};
