/*
 * Binds the voucher page's named commands on the workbench and owns the controllers and dialogs
 * they use. Page commands call a VouchController member on m_vouchWindow. Review commands build a
 * ReviewContext and act on the page's vta04 list. The remaining commands open the filter, viewer,
 * ledger and print dialogs, which are made on first use. The page controller is made when a book
 * opens; on bookClosing, vouchWindowChanged(nullptr) is emitted first, then the page, viewer,
 * ledger and summaries windows are dropped.
 */
#include "vouchers/vouchcommands.h"

#include "app/prompter.h"
#include "app/workbench.h"
#include "app/worktable.h"
#include "books/bookpage.h"
#include "books/bookview.h"
#include "books/itembookpage.h"
#include "masterdata/masterdatacommands.h"
#include "storage/db.h"
#include "storage/sqltext.h"
#include "vouchers/vouchfilter.h"
#include "vouchers/vouchlook.h"
#include "vouchers/vouchprint.h"
#include "vouchers/vouchnote.h"
#include "vouchers/vouchpage.h"
#include "vouchers/vouchreview.h"

VouchCommands::VouchCommands(Workbench &workbench, MasterdataCommands &masterdata)
    : m_workbench(workbench), m_masterdata(masterdata)
{
    // The commands of the page itself.
    const QList<std::pair<const char *, void (VouchController::*)()>> pageCommands = {
        {"addvouch", &VouchController::addvouch}, {"modvouch", &VouchController::modvouch},
        {"addrow", &VouchController::addrow},     {"delrow", &VouchController::delrow},
        {"undelrow", &VouchController::undelrow}, {"savev", &VouchController::savev},
        {"refreshvouch", &VouchController::refreshvouch},
    };
    for (const auto &[name, command] : pageCommands) {
        // The member pointer is captured by value through an init-capture, because a structured
        // binding cannot be captured directly before C++20. m_vouchWindow is checked at call time,
        // since the command is bound once but the page exists only while a book is open.
        workbench.bind(QString::fromLatin1(name), [this, command = command] {
            if (m_vouchWindow)
                (m_vouchWindow.get()->*command)();
        });
    }
    // The review commands on the page's list.
    using Review = std::function<void(ReviewContext &, WorkTable &)>;
    // The lambda wrappers give every review function the same stored type. Each one receives the
    // context and the page's vta04 list.
    const QList<std::pair<const char *, Review>> reviewCommands = {
        {"checkv", [](ReviewContext &c, WorkTable &t) { checkonevouch(c, t); }},
        {"uncheckv", [](ReviewContext &c, WorkTable &t) { uncheckonevouch(c, t); }},
        {"checkvouchall", [](ReviewContext &c, WorkTable &t) { checkvouchall(c, t); }},
        {"uncheckvouchall", [](ReviewContext &c, WorkTable &t) { uncheckvouchall(c, t); }},
        {"checkvallzg", [](ReviewContext &c, WorkTable &t) { checkvallzg(c, t); }},
        {"uncheckvallzg", [](ReviewContext &c, WorkTable &t) { uncheckvallzg(c, t); }},
        {"delv", [](ReviewContext &c, WorkTable &t) { delvouch(c, t); }},
        {"undelv", [](ReviewContext &c, WorkTable &t) { undelvouch(c, t); }},
    };
    for (const auto &[name, command] : reviewCommands)
        workbench.bind(QString::fromLatin1(name), [this, command = command] { review(command); });
    // clearv is bound on its own because it needs the page's working date and a reload callback
    // rather than the list. review() has already returned when there is no page, so the
    // dereference below only runs while a page exists.
    workbench.bind(QStringLiteral("clearv"), [this] {
        review([this](ReviewContext &context, WorkTable &) {
            VouchController &page = *m_vouchWindow;
            clearvouch(context, page.workingDate(), [&page] { page.reloadMonth(); });
        });
    });
    workbench.bind(QStringLiteral("vouchnote"), [this] { vouchnoteExecute(); });
    workbench.bind(QStringLiteral("filtervouch"), [this] { filtervouchExecute(); });
    workbench.bind(QStringLiteral("lookvouch"), [this] { lookvouchExecute(); });
    workbench.bind(QStringLiteral("lookvouchbk"), [this] { lookvouchbkExecute(); });
    workbench.bind(QStringLiteral("prtvouch"), [this] { prtvouchExecute(); });
    workbench.bind(QStringLiteral("prtvouchlist"), [this] { prtvouchlistExecute(); });

    // A fresh page controller is made each time a book opens. A false value is ignored here,
    // because closing is handled through bookClosing.
    connect(&workbench, &Workbench::bookChanged, this, [this](bool open) {
        if (open)
            makeVouchWindow();
    });
    connect(&workbench, &Workbench::bookClosing, this, &VouchCommands::dropWindows);
}

VouchCommands::~VouchCommands() = default;

// The summaries controller is made on first use and reused after that. makeVouchWindow passes this
// same instance to the page it builds.
VouchnoteController &VouchCommands::vouchnote()
{
    if (!m_vouchnoteWindow)
        m_vouchnoteWindow = std::make_unique<VouchnoteController>(m_workbench.dmdata().mycon(), m_workbench.prompter(),
                                                                  m_workbench.dmdata().vta16());
    return *m_vouchnoteWindow;
}

void VouchCommands::makeVouchWindow()
{
    Tdmdata &dmdata = m_workbench.dmdata();
    Session &session = m_workbench.session();
    // The page draws its tables from the data module and shares the summaries controller returned
    // by vouchnote().
    m_vouchWindow = std::make_unique<VouchController>(dmdata.mycon(), m_workbench.prompter(), dmdata.vta04(),
                                                      dmdata.vta05(), dmdata.vtlookcata(), dmdata.vtlookitem(),
                                                      vouchnote());
    VouchController &page = *m_vouchWindow;
    page.setUsername(session.username);
    page.setAccountWindowPicker([this] { return m_masterdata.pickAccount(); });
    page.setItemWindowPicker(
        [this](const QString &rootid, const QString &slot) { return m_masterdata.pickItem(rootid, slot); });
    // Only the dtpa04 picker drives the working date. Because the page is the connection's context
    // object, the connection is removed when the page is destroyed.
    connect(&session, &Session::pickerChanged, &page, [this](const QString &name) {
        if (name == QLatin1String("dtpa04") && m_vouchWindow)
            m_vouchWindow->setWorkingDate(m_workbench.session().picker(name).value);
    });
    // The double click on the entries asks for the ledger whatever the user's rights.
    connect(&page, &VouchController::ledgerRequested, this, &VouchCommands::lookvouchbkExecute);
    // The working date is set after the connection is made, so the page starts on dtpa04's current
    // value and then follows later changes.
    page.setWorkingDate(session.picker(QStringLiteral("dtpa04")).value);
    // Listeners hear about the page only after it is fully set up.
    Q_EMIT vouchWindowChanged(&page);
}

void VouchCommands::dropWindows()
{
    if (m_vouchWindow) {
        // The signal goes out before reset(), so listeners can drop their pointer while the
        // controller still exists.
        Q_EMIT vouchWindowChanged(nullptr);
        m_vouchWindow.reset();
    }
    // The summaries of the next book are loaded afresh.
    m_vouchnoteWindow.reset();
    m_lookWindow.reset();
    m_bookView.reset();
}

void VouchCommands::review(const std::function<void(ReviewContext &, WorkTable &)> &command)
{
    if (!m_vouchWindow)
        return;
    // The context carries the connection, the prompter, the logged-in user, and whether the page
    // is currently editing.
    ReviewContext context{m_workbench.dmdata().mycon(), m_workbench.prompter(), m_workbench.session().username,
                          m_vouchWindow->isEditing()};
    command(context, m_vouchWindow->vta04());
}

void VouchCommands::vouchnoteExecute()
{
    VouchnoteController &window = vouchnote();
    // The dialog opens only when revta16 with allStatement() returns true.
    if (window.revta16(VouchnoteController::allStatement()))
        m_workbench.prompter().execDialog(window);
}

VfilterDialog &VouchCommands::filterDialog()
{
    // dropWindows never resets this dialog, so the filter choices carry over from one book to the
    // next during the run.
    if (!m_filterDialog)
        m_filterDialog = std::make_unique<VfilterDialog>();
    return *m_filterDialog;
}

void VouchCommands::filtervouchExecute()
{
    if (!m_vouchWindow)
        return;
    filtervouch(m_workbench.dmdata().mycon(), m_workbench.prompter(), filterDialog(), *m_vouchWindow,
                m_workbench.session().today());
}

void VouchCommands::attachBookPages(BookPageController &bookPage, ItemBookPageController &itemPage,
                                    std::function<bool()> itemPageShown)
{
    // These are stored as plain pointers that this object does not own; the pages must outlive
    // their use here.
    m_bookPage = &bookPage;
    m_itemPage = &itemPage;
    m_itemPageShown = std::move(itemPageShown);
    connect(&bookPage, &BookPageController::voucherRequested, this, &VouchCommands::lookvouch);
    connect(&itemPage, &ItemBookPageController::voucherRequested, this, &VouchCommands::lookvouch);
}

void VouchCommands::lookvouchExecute()
{
    // The item-book page is used only when a shown-test was supplied and it returns true.
    // Otherwise the account-book page is tried.
    if (m_itemPage && m_itemPageShown && m_itemPageShown()) {
        lookvouch(m_itemPage->currentVoucherNumber());
        return;
    }
    // Only the account-book layouts carry voucher numbers; the statistics layouts have none.
    if (m_bookPage && m_bookPage->layout() && m_workbench.session().booktype == m_bookPage->layout()->key)
        lookvouch(m_bookPage->currentVoucherId());
}

void VouchCommands::lookvouch(const QString &voucherId)
{
    // A blank or whitespace-only id does nothing; the trimmed id is what gets loaded.
    if (voucherId.trimmed().isEmpty())
        return;
    Tdmdata &dmdata = m_workbench.dmdata();
    if (!m_lookWindow)
        m_lookWindow = std::make_unique<LookvouchWindow>(dmdata.mycon(), dmdata.vta04look(), dmdata.vta05look());
    bool found = false;
    // When runShowingDbError returns false, or the load finds no voucher, the viewer is not shown.
    if (!runShowingDbError(m_workbench.prompter(), Prompter::checkTitle(),
                           [&] { found = m_lookWindow->load(voucherId.trimmed()); }))
        return;
    if (found)
        m_workbench.prompter().showWindow(*m_lookWindow, WindowMode::Modal);
}

void VouchCommands::lookvouchbkExecute()
{
    if (!m_vouchWindow)
        return;
    // This uses the entry table's current row; lookEntryBook ignores -1 and any row out of range.
    const WorkTable &entries = m_vouchWindow->vta05();
    lookEntryBook(entries, entries.currentRow());
}

void VouchCommands::lookEntryBook(const WorkTable &entries, int row)
{
    if (row < 0 || row >= entries.rowCount())
        return;
    Prompter &prompter = m_workbench.prompter();
    LedgerRequest request = ledgerRequestOf(entries, row);
    if (request.cataid.isEmpty()) {
        prompter.info(QStringLiteral("科目编码不能为空！"), Prompter::questionTitle());
        return;
    }
    // The options dialog appears only when the entry has an item in either slot. If execDialog
    // returns false the request is abandoned; otherwise narrowed() replaces the request.
    if (!request.itemid1.isEmpty() || !request.itemid2.isEmpty()) {
        if (!m_lookbkOptions)
            m_lookbkOptions = std::make_unique<VouchlookbkoptDialog>();
        // Along with the request, prepare() receives the same row's a0512unit and a0513unit texts.
        m_lookbkOptions->prepare(request, entries.text(row, QStringLiteral("a0512unit")),
                                 entries.text(row, QStringLiteral("a0513unit")));
        if (!prompter.execDialog(*m_lookbkOptions))
            return;
        request = m_lookbkOptions->narrowed();
    }
    vouchlookbk(request.cataid, request.itemid1, request.itemid2, request.cataname, request.itemname1,
                request.itemname2, request.itemtype, request.itemunit);
}

void VouchCommands::vouchlookbk(const QString &cataid, const QString &itemid1, const QString &itemid2,
                                const QString &cataname, const QString &itemname1, const QString &itemname2,
                                const QString &itemtype, const QString &itemunit)
{
    Tdmdata &dmdata = m_workbench.dmdata();
    Prompter &prompter = m_workbench.prompter();
    if (!m_bookView)
        m_bookView = std::make_unique<BookViewWindow>(dmdata.mycon(), prompter, dmdata.vtbook());
    // The range runs from 1 January of the session's current year up to the session's today, so a
    // day in May covers January through that day.
    const QDate today = m_workbench.session().today();
    if (!runShowingDbError(prompter, Prompter::checkTitle(), [&] {
            m_bookView->open(cataid, itemid1, itemid2, cataname, itemname1, itemname2, itemtype, itemunit,
                             QDate(today.year(), 1, 1), today);
        }))
        return;
    prompter.showWindow(*m_bookView, WindowMode::Modal);
}

void VouchCommands::prtvouchExecute()
{
    if (!m_vouchWindow)
        return;
    if (!m_printDialog)
        m_printDialog = std::make_unique<PrtvoptDialog>();
    const WorkTable &list = m_vouchWindow->vta04();
    const int row = list.currentRow();
    // This is the a0401 of the list's current row, or an empty string when no row is current.
    const QString current = row >= 0 && row < list.rowCount() ? list.text(row, QStringLiteral("a0401")) : QString();
    const Session &session = m_workbench.session();
    prtvouch(m_workbench.dmdata().mycon(), m_workbench.prompter(), m_workbench.settings(), *m_printDialog,
             m_vouchWindow->workingDate(), current, session.username, session.compname);
}

void VouchCommands::prtvouchlistExecute()
{
    if (!m_vouchWindow)
        return;
    if (!m_coverDialog)
        m_coverDialog = std::make_unique<PrtvoucherfaceDialog>(m_workbench.prompter());
    const Session &session = m_workbench.session();
    prtvouchlist(m_workbench.dmdata().mycon(), m_workbench.prompter(), *m_coverDialog, m_vouchWindow->workingDate(),
                 session.compname, session.today());
}
