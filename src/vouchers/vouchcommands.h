#pragma once
// The commands of the voucher page ("增加凭证" … "凭证整理") and of the common summaries ("凭证摘要").
// The page's controller is made at login, its list loaded for dtpa04's month, and dropped at logout;
// the summaries window is made on first use and kept until the book closes.

#include <QObject>
#include <functional>
#include <memory>

class MasterdataCommands;
class VouchController;
class VouchnoteController;
class WorkTable;
class Workbench;
struct ReviewContext;

class VouchCommands : public QObject {
    Q_OBJECT
public:
    // The voucher page picks accounts and items through the master-data windows.
    VouchCommands(Workbench &workbench, MasterdataCommands &masterdata);
    ~VouchCommands() override;

    VouchController *vouchWindow() const { return m_vouchWindow.get(); }
    VouchnoteController *vouchnoteWindow() const { return m_vouchnoteWindow.get(); }

    void vouchnoteExecute();

Q_SIGNALS:
    // The voucher page's controller was made (after login) or is about to go (nullptr, at logout).
    void vouchWindowChanged(VouchController *controller);

private:
    void makeVouchWindow();
    void dropWindows();
    VouchnoteController &vouchnote();
    // Runs a review command on the voucher page's list, as the logged-in user, in the page's mode.
    void review(const std::function<void(ReviewContext &, WorkTable &)> &command);

    Workbench &m_workbench;
    MasterdataCommands &m_masterdata;
    std::unique_ptr<VouchnoteController> m_vouchnoteWindow;
    std::unique_ptr<VouchController> m_vouchWindow;
};
