#pragma once
// The commands of the auto-transfer vouchers: "自动结转凭证" (autv, the window Tfrmautv, made on first
// use and kept until the book closes) and "导入常用结转模板" (autvstandard).

#include <QObject>
#include <memory>

class AutoTransferController;
class MasterdataCommands;
class ReportCommands;
class VouchCommands;
class Workbench;

class AutoTransferCommands : public QObject {
    Q_OBJECT
public:
    // Accounts and items are picked in the master-data windows; the period comes from the reports'
    // period dialog; "查看账簿" shows an entry's ledger as the voucher page does.
    AutoTransferCommands(Workbench &workbench, MasterdataCommands &masterdata, ReportCommands &reports,
                         VouchCommands &vouchers);
    ~AutoTransferCommands() override;

    AutoTransferController *window() const { return m_window.get(); }

    void autvExecute();
    void importStandardExecute();

private:
    AutoTransferController &window();

    Workbench &m_workbench;
    MasterdataCommands &m_masterdata;
    ReportCommands &m_reports;
    VouchCommands &m_vouchers;
    std::unique_ptr<AutoTransferController> m_window;
};
