#pragma once
// The commands of the voucher page ("增加凭证" … "凭证整理") and of the common summaries ("凭证摘要").
// The page's controller is made at login, its list loaded for dtpa04's month, and dropped at logout;
// the summaries window is made on first use and kept until the book closes.

#include <QObject>
#include <functional>
#include <memory>

class BookPageController;
class BookViewWindow;
class ItemBookPageController;
class LookvouchWindow;
class MasterdataCommands;
class PrtvoptDialog;
class PrtvoucherfaceDialog;
class VfilterDialog;
class VouchlookbkoptDialog;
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

    // "凭证筛选": the page's list replaced by the vouchers matching the dialog "会计科目筛选".
    void filtervouchExecute();
    // "查看凭证" of a book page: the current row's voucher, if it has one.
    void lookvouchExecute();
    // The viewer "查看凭证" on the voucher numbered voucherId (a0401), modal; nothing for an empty or
    // unknown number. Any page that shows voucher numbers opens it through here.
    void lookvouch(const QString &voucherId);
    // "查看账簿" on the page's current entry: lookEntryBook on vta05.
    void lookvouchbkExecute();
    // The ledger of entry `row` of a voucher or template entry table (vta05, vta03): "科目编码不能为空！"
    // without an account; the options dialog "查看账簿选项" when the entry has items; then vouchlookbk.
    void lookEntryBook(const WorkTable &entries, int row);
    // The ledger window "查看账簿" of the account and items from 1 January of this year to today.
    void vouchlookbk(const QString &cataid, const QString &itemid1, const QString &itemid2, const QString &cataname,
                     const QString &itemname1, const QString &itemname2, const QString &itemtype,
                     const QString &itemunit);
    // "凭证打印" and "打印凭证封面及科目汇总表" for the page's month.
    void prtvouchExecute();
    void prtvouchlistExecute();

    // The book pages whose current row "查看凭证" shows: the item-book sub-page while itemPageShown()
    // says it is the one shown, else the account-book sub-page. A double click on either grid opens
    // the viewer as well.
    void attachBookPages(BookPageController &bookPage, ItemBookPageController &itemPage,
                         std::function<bool()> itemPageShown);

    VfilterDialog &filterDialog();
    LookvouchWindow *lookWindow() const { return m_lookWindow.get(); }
    BookViewWindow *bookViewWindow() const { return m_bookView.get(); }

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
    // Made on first use and kept for the run.
    std::unique_ptr<VfilterDialog> m_filterDialog;
    std::unique_ptr<VouchlookbkoptDialog> m_lookbkOptions;
    std::unique_ptr<PrtvoptDialog> m_printDialog;
    std::unique_ptr<PrtvoucherfaceDialog> m_coverDialog;
    // Kept while the book is open.
    std::unique_ptr<LookvouchWindow> m_lookWindow;
    std::unique_ptr<BookViewWindow> m_bookView;
    BookPageController *m_bookPage = nullptr;
    ItemBookPageController *m_itemPage = nullptr;
    std::function<bool()> m_itemPageShown;
};
