/*
 * Drives the voucher page: voucher headers live in vta04 and the entries of the current header in
 * vta05, shown through one list model and two entry models with different columns over the same
 * table. The m_loading counter mutes both table signal handlers while the code fills or writes
 * tables itself. m_editing gates every change and stops list moves from reloading entries. Headers
 * load by month from the working date, entries follow the current header, and editing runs from
 * addvouch or modvouch to savev. Account, item and summary cells are resolved through lookups and
 * pickers, and a lookup that takes nothing restores the previous name.
 */
#include "vouchers/vouchpage.h"

#include "app/prompter.h"
#include "app/worktable.h"
#include "app/worktablemodel.h"
#include "common/guid.h"
#include "common/pinyin.h"
#include "masterdata/accounts.h"
#include "masterdata/items.h"
#include "masterdata/lookcata.h"
#include "masterdata/lookitem_dialog.h"
#include "storage/db.h"
#include "storage/sqltext.h"
#include "vouchers/entryslots.h"
#include "vouchers/vouchload.h"
#include "vouchers/vouchnote.h"
#include "vouchers/vouchsave.h"

VouchController::VouchController(Db &db, Prompter &prompter, WorkTable &vta04, WorkTable &vta05, WorkTable &vtlookcata,
                                 WorkTable &vtlookitem, VouchnoteController &notes, QObject *parent)
    : QObject(parent), m_db(db), m_prompter(prompter), m_vta04(vta04), m_vta05(vta05), m_vtlookcata(vtlookcata),
      m_vtlookitem(vtlookitem), m_notes(notes), m_list(new WorkTableModel(&vta04, this)),
      m_entriesA(new WorkTableModel(&vta05, this)), m_entriesB(new WorkTableModel(&vta05, this))
{
    m_list->setColumns(voucherListColumns());
    m_list->setLockedColumns(listLockedColumns());
    m_entriesA->setColumns(voucherEntryColumnsA());
    // An empty string leaves every column of the first entry grid open.
    m_entriesA->setLockedColumns(QString());
    m_entriesB->setColumns(voucherEntryColumnsB());
    m_entriesB->setLockedColumns(entryBLockedColumns());

    // Moving in the list shows that voucher's entries.
    connect(&m_vta04, &WorkTable::currentRowChanged, this, [this](int) {
        // While loading, the code sets rows itself and loads entries explicitly; while editing, a
        // reload would replace the entries being edited with the stored ones.
        if (m_loading || m_editing)
            return;
        guard([this] { loadEntries(); });
    });
    // A changed amount or mark updates the totals at once.
    connect(&m_vta05, &WorkTable::cellChanged, this, [this](int, int field) {
        if (m_loading)
            return;
        // The signal carries a field index, turned into its name here; only the debit, credit and
        // deletion-mark columns affect the totals.
        const QString name = m_vta05.fields().at(field).name;
        if (name == QLatin1String("a0507") || name == QLatin1String("a0508") || name == QLatin1String("isdel"))
            posttotals();
    });
}

VouchController::~VouchController() = default;

QString VouchController::listLockedColumns()
{
    // Slash-delimited column names, the same form the summary window uses for its locked number
    // column.
    return QStringLiteral("/a0408/a0401/a0402/a0403/a0404/a0405/jfsum/dfsum/");
}

QString VouchController::entryBLockedColumns()
{
    return QStringLiteral("/a0501/stype/unit/price/");
}

QString VouchController::notEditingAddRowMessage()
{
    return QStringLiteral("凭证不在编辑状态不能增加分录！");
}

QString VouchController::notEditingDelRowMessage()
{
    return QStringLiteral("凭证不在编辑状态不能删除分录！");
}

QString VouchController::notEditingUndelRowMessage()
{
    return QStringLiteral("凭证不在编辑状态不能取消删除分录！");
}

QString VouchController::refreshQuestion()
{
    return QStringLiteral("凭证没有保存,确定刷新吗?");
}

int VouchController::currentVoucher() const
{
    return m_vta04.currentRow();
}

int VouchController::currentEntry() const
{
    return m_vta05.currentRow();
}

bool VouchController::guard(const std::function<void()> &work)
{
    // Commands wrap their database work here so that runShowingDbError handles it under the check
    // title; callers read the result through the flags their lambdas capture.
    return runShowingDbError(m_prompter, Prompter::checkTitle(), work);
}

void VouchController::postEdits()
{
    // The hook is optional; each command calls postEdits first, so the hook runs before the tables
    // are read.
    if (m_postEdits)
        m_postEdits();
}

void VouchController::setEditing(bool on)
{
    if (m_editing == on)
        return;
    // The list and both entry grids take the new mode together before the signals go out.
    m_editing = on;
    m_list->setEditMode(on);
    m_entriesA->setEditMode(on);
    m_entriesB->setEditMode(on);
    Q_EMIT editingChanged(on);
    Q_EMIT changed();
}

void VouchController::setWorkingDate(const QDate &date)
{
    // An invalid stored date counts as a new month, so the first valid date loads the list;
    // another day in the same month keeps the list as loaded.
    const bool newMonth = !m_date.isValid() || date.year() != m_date.year() || date.month() != m_date.month();
    m_date = date;
    // The date is stored in every case, but there is no reload while editing or for an invalid
    // date.
    if (newMonth && !m_editing && date.isValid())
        reloadMonth();
}

// ---- loading

void VouchController::rea04(const QString &sql)
{
    // The counter is lowered again on any exception before rethrowing, so a failed load does not
    // leave the handlers muted; changed is emitted only after success.
    ++m_loading;
    try {
        loadVoucherHeaders(m_db, m_vta04, sql);
    } catch (...) {
        --m_loading;
        throw;
    }
    --m_loading;
    Q_EMIT changed();
}

void VouchController::rea05(const QString &sql)
{
    ++m_loading;
    try {
        loadVoucherEntries(m_db, m_vta05, sql);
    } catch (...) {
        --m_loading;
        throw;
    }
    --m_loading;
    Q_EMIT changed();
}

void VouchController::loadEntries()
{
    const int row = m_vta04.currentRow();
    // With no current header, the entry table is emptied instead of queried.
    if (row < 0) {
        m_vta05.clear();
        Q_EMIT changed();
        return;
    }
    rea05(QStringLiteral("select * from a05 where a0503=") + sqlText(m_vta04.text(row, QStringLiteral("a0401")))
          + QStringLiteral(" order by a0501"));
}

void VouchController::monthList()
{
    // year*100+month keeps a leading zero on one-digit months, so month 7 gives the year followed
    // by 07, and the prefix matches a0401 values starting with those digits.
    const QString ym = QString::number(m_date.year() * 100 + m_date.month());
    rea04(QStringLiteral("select * from a04 where a0401") + sqlLikePrefix(ym) + QStringLiteral(" order by a0401"));
    // Entries are loaded explicitly because the row-change handler is muted during rea04.
    loadEntries();
}

void VouchController::reloadMonth()
{
    if (m_editing || !m_date.isValid())
        return;
    guard([this] { monthList(); });
}

void VouchController::showVouchers(const QString &headersSql)
{
    rea04(headersSql);
    ++m_loading;
    // The last header is made current while muted, so entries are loaded once, by the call below,
    // and not also from the handler.
    m_vta04.setCurrentRow(m_vta04.rowCount() - 1);
    --m_loading;
    loadEntries();
}

void VouchController::setCurrentVoucher(int row)
{
    // Rows out of range are ignored; a valid move lets the current-row handler load that voucher's
    // entries unless loading or editing.
    if (row < 0 || row >= m_vta04.rowCount())
        return;
    m_vta04.setCurrentRow(row);
}

void VouchController::setCurrentEntry(int row)
{
    if (row >= 0 && row < m_vta05.rowCount())
        m_vta05.setCurrentRow(row);
}

// ---- starting and changing a voucher

int VouchController::appendEntry(const QString &summary)
{
    const int row = m_vta05.append();
    ++m_loading;
    // After append, the row count equals the new row's 1-based position: with three entries, the
    // new one gets 4. The GUID in flag lets posttotals find the row again. Writing under m_loading
    // keeps the cell handler from totalling after each field.
    m_vta05.setInteger(row, QStringLiteral("a0501"), m_vta05.rowCount());
    m_vta05.setText(row, QStringLiteral("flag"), GetGUID());
    m_vta05.setText(row, QStringLiteral("a0504"), summary);
    m_vta05.setInteger(row, QStringLiteral("isdel"), 0);
    --m_loading;
    return row;
}

void VouchController::addvouch()
{
    postEdits();
    // In edit mode this command adds an entry that copies the current entry's summary instead of
    // starting a new voucher.
    if (m_editing) {
        const int current = m_vta05.currentRow();
        appendEntry(current >= 0 ? m_vta05.text(current, QStringLiteral("a0504")) : QString());
        Q_EMIT changed();
        return;
    }
    // Muted so that clearing and appending the header does not make the row-change handler query
    // entries, since m_editing is still false here.
    ++m_loading;
    {
        WorkTable::UpdateBlock headers(m_vta04);
        WorkTable::UpdateBlock entries(m_vta05);
        m_vta04.clear();
        m_vta05.clear();
        const int h = m_vta04.append();
        // The new header takes the working date and user; a0408 is set to 0, which modvouch's
        // refusal check does not treat as voided.
        m_vta04.setDate(h, QStringLiteral("a0402"), m_date);
        m_vta04.setText(h, QStringLiteral("a0403"), m_username);
        m_vta04.setInteger(h, QStringLiteral("a0408"), 0);
    }
    --m_loading;
    // A new voucher starts with two blank entries, with the first one current.
    appendEntry(QString());
    appendEntry(QString());
    m_vta05.setCurrentRow(0);
    setEditing(true);
    Q_EMIT changed();
}

void VouchController::modvouch()
{
    postEdits();
    const int row = m_vta04.currentRow();
    if (row < 0)
        return;
    const QString title = Prompter::questionTitle();
    if (m_editing) {
        m_prompter.info(QStringLiteral("凭证已处于编缉状态！"), title);
        return;
    }
    // The refusal for the voucher in the header row, or the empty text.
    const auto refusal = [this](int header) {
        // The checks run in a fixed order, so a voided voucher is reported as voided even if it is
        // also checked or belongs to another user.
        if (m_vta04.integer(header, QStringLiteral("a0408")) == 1)
            return QStringLiteral("凭证已作废不能修改！");
        if (!m_vta04.text(header, QStringLiteral("a0404")).isEmpty())
            return QStringLiteral("凭证已审核不能修改！");
        if (m_vta04.text(header, QStringLiteral("a0403")) != m_username)
            return QStringLiteral("只能修改自已的凭证！");
        return QString();
    };
    if (const QString refused = refusal(row); !refused.isEmpty()) {
        m_prompter.info(refused, title);
        return;
    }
    const QString id = m_vta04.text(row, QStringLiteral("a0401"));
    guard([&] {
        // The voucher is read again from the database, narrowing the list to it, and its entries
        // are reloaded before any edit begins.
        rea04(QStringLiteral("select * from a04 where a0401=") + sqlText(id) + QStringLiteral(" order by a0401"));
        loadEntries();
        // A voucher removed meanwhile cannot be modified; one another user has checked or voided
        // since the list was read is refused as stored now.
        if (m_vta04.isEmpty())
            return;
        // The same rules are applied again to the header just read, so the stored state decides.
        if (const QString refused = refusal(m_vta04.currentRow()); !refused.isEmpty()) {
            m_prompter.info(refused, title);
            return;
        }
        setEditing(true);
    });
}

void VouchController::addrow()
{
    postEdits();
    if (m_vta04.isEmpty())
        return;
    // Without a header the command does nothing; in browse mode it shows the message instead.
    if (!m_editing) {
        m_prompter.info(notEditingAddRowMessage(), Prompter::questionTitle());
        return;
    }
    appendEntry(QString());
    Q_EMIT changed();
}

int VouchController::appendEntryDown()
{
    // -1 tells the caller no row was added; otherwise the new row copies the current entry's
    // summary.
    if (!m_editing || m_vta04.isEmpty())
        return -1;
    const int current = m_vta05.currentRow();
    const int row = appendEntry(current >= 0 ? m_vta05.text(current, QStringLiteral("a0504")) : QString());
    Q_EMIT changed();
    return row;
}

void VouchController::markEntry(int value, const QString &browseMessage)
{
    postEdits();
    if (m_vta04.isEmpty())
        return;
    if (!m_editing) {
        m_prompter.info(browseMessage, Prompter::questionTitle());
        return;
    }
    const int row = m_vta05.currentRow();
    if (row < 0)
        return;
    // Not under m_loading, so the cell handler sees the isdel change and recomputes the totals;
    // the entry stays in the table, only marked.
    m_vta05.setInteger(row, QStringLiteral("isdel"), value);
}

void VouchController::delrow()
{
    markEntry(1, notEditingDelRowMessage());
}

void VouchController::undelrow()
{
    markEntry(0, notEditingUndelRowMessage());
}

void VouchController::posttotals()
{
    const int header = m_vta04.currentRow();
    if (header < 0)
        return;
    const int current = m_vta05.currentRow();
    // The current entry's flag is kept so the same entry can be made current again after the
    // header writes.
    const QString flag = current >= 0 ? m_vta05.text(current, QStringLiteral("flag")) : QString();
    MoneyTotal debit;
    MoneyTotal credit;
    for (int row = 0; row < m_vta05.rowCount(); ++row) {
        // Marked entries are left out: debits of 100 and 50, with the 50 marked, give a jfsum of
        // 100.
        if (m_vta05.integer(row, QStringLiteral("isdel")) == 1)
            continue;
        debit.add(m_vta05.money(row, QStringLiteral("a0507")));
        credit.add(m_vta05.money(row, QStringLiteral("a0508")));
    }
    // A total out of range shows blank; the save names it.
    ++m_loading;
    // Written under m_loading; an overflowed sum writes an empty Money.
    m_vta04.setMoney(header, QStringLiteral("jfsum"), debit.overflowed() ? Money() : debit.value());
    m_vta04.setMoney(header, QStringLiteral("dfsum"), credit.overflowed() ? Money() : credit.value());
    --m_loading;
    // With no current entry or an empty flag, no entry is searched for.
    if (!flag.isEmpty()) {
        const int again = m_vta05.locate(QStringLiteral("flag"), flag);
        if (again >= 0)
            m_vta05.setCurrentRow(again);
    }
}

void VouchController::savev()
{
    postEdits();
    if (!m_editing || m_vta04.currentRow() < 0)
        return;
    bool saved = false;
    // saved stays false when the guard stops on a database error or savevoucher returns false, and
    // edit mode then continues with the rows as they are.
    guard([&] { saved = savevoucher(m_db, m_prompter, m_username, m_vta04, m_vta05); });
    if (!saved)
        return;
    const int header = m_vta04.currentRow();
    ++m_loading;
    // The voucher number is copied into a0401o without firing the table handlers, and then edit
    // mode ends.
    m_vta04.setText(header, QStringLiteral("a0401o"), m_vta04.text(header, QStringLiteral("a0401")));
    --m_loading;
    setEditing(false);
}

void VouchController::refreshvouch()
{
    postEdits();
    if (m_editing) {
        // Unsaved edits are dropped only after the user confirms; the month reload then replaces
        // them.
        if (!m_prompter.confirm(refreshQuestion(), Prompter::questionTitle()))
            return;
        setEditing(false);
    }
    guard([this] { monthList(); });
}

// ---- accounts

void VouchController::entryEdited(int row, const QString &field)
{
    if (!m_editing || row < 0 || row >= m_vta05.rowCount())
        return;
    // Field names are compared in lower case; the account name cell and the two item name cells
    // each have their own lookup, for slot 1 and slot 2.
    const QString name = field.toLower();
    if (name == QLatin1String("a0505name"))
        enterAccount(row);
    else if (name == QLatin1String("a0512name"))
        enterItem(row, 1);
    else if (name == QLatin1String("a0513name"))
        enterItem(row, 2);
}

void VouchController::takeAccount(int row, const DbRow &account)
{
    setEntryAccount(m_db, m_vta05, row, account.text(QStringLiteral("a1202")), account.text(QStringLiteral("a1208")),
                    account.text(QStringLiteral("a1209")));
    m_vta05.setCurrentRow(row);
    Q_EMIT changed();
}

bool VouchController::enterAccount(int row)
{
    if (!m_editing || row < 0 || row >= m_vta05.rowCount())
        return false;
    const QString text = m_vta05.text(row, QStringLiteral("a0505name"));
    // Text equal to the stored old name means nothing was retyped, so no lookup runs and false is
    // returned.
    if (text == m_vta05.text(row, QStringLiteral("a0505nameold")))
        return false;
    bool taken = false;
    guard([&] {
        // Blank text clears the account and both item slots, and counts as taken.
        if (text.trimmed().isEmpty()) {
            for (const char *field : {"a0505", "a0505name", "a0505nameold"})
                m_vta05.setText(row, QString::fromLatin1(field), QString());
            for (const QString &slot : {QStringLiteral("a0512"), QStringLiteral("a0513")})
                for (const char *suffix : {"rootid", "name", "nameold", "unit", "stype"})
                    m_vta05.setText(row, itemSlotField(slot, suffix), QString());
            taken = true;
            Q_EMIT changed();
            return;
        }
        // One match is taken, several go to the picker "查找科目"; false when nothing matched.
        const auto resolve = [&](const DbRows &rows) {
            if (rows.empty())
                return false;
            if (rows.size() == 1) {
                takeAccount(row, rows.front());
                taken = true;
                return true;
            }
            // Several matches open the picker; cancelling returns true with taken still false, so
            // the name is restored below.
            const int chosen = lookcataPick(m_db, m_prompter, m_vtlookcata, rows);
            if (chosen < 0)
                return true;
            const QString id = m_vtlookcata.text(chosen, QStringLiteral("a1202"));
            for (const DbRow &r : rows) {
                if (r.text(QStringLiteral("a1202")) == id) {
                    takeAccount(row, r);
                    taken = true;
                    break;
                }
            }
            return true;
        };
        // With no matching rows, resolve returns false and taken stays false.
        resolve(findTypedAccounts(m_db, text));
    });
    // This is also reached when the guard stopped on a database error.
    if (!taken) {
        // Nothing found or the picker closed: the cell shows the account it holds again.
        m_vta05.setText(row, QStringLiteral("a0505name"), m_vta05.text(row, QStringLiteral("a0505nameold")));
    }
    return taken;
}

void VouchController::pickAccount(int row)
{
    if (!m_editing || row < 0 || row >= m_vta05.rowCount())
        return;
    guard([&] {
        std::optional<QString> chosenId;
        if (m_accountPicker) {
            const std::optional<CatanewController::Account> account = m_accountPicker();
            if (!account)
                return;
            // An account the picker does not mark as detail is refused before any lookup.
            if (!account->detail) {
                m_prompter.info(QStringLiteral("请选择末级科目！"), Prompter::checkTitle());
                return;
            }
            chosenId = account->id;
        } else {
            // Without the account window: every detail account in the picker "查找科目".
            const DbRows rows = m_db.query(QStringLiteral("select * from a12 where a1207=1 order by a1202"));
            const int chosen = lookcataPick(m_db, m_prompter, m_vtlookcata, rows);
            if (chosen < 0)
                return;
            chosenId = m_vtlookcata.text(chosen, QStringLiteral("a1202"));
        }
        // However it was chosen, the account is read again and must still have a1207 equal to 1
        // before it is taken.
        const std::optional<DbRow> a = m_db.queryOne(QStringLiteral("select * from a12 where a1202=") + sqlText(*chosenId));
        if (!a || a->integer(QStringLiteral("a1207")) != 1) {
            m_prompter.info(QStringLiteral("请选择末级科目！"), Prompter::checkTitle());
            return;
        }
        takeAccount(row, *a);
    });
}

// ---- items

bool VouchController::enterItem(int row, int slotNumber)
{
    if (!m_editing || row < 0 || row >= m_vta05.rowCount())
        return false;
    const QString slot = itemSlot(slotNumber);
    const QString text = m_vta05.text(row, itemSlotField(slot, "name"));
    // As with accounts, unchanged text skips the lookup.
    if (text == m_vta05.text(row, itemSlotField(slot, "nameold")))
        return false;
    bool changedRow = false;
    guard([&] {
        const ItemPicker pick = [this](WorkTable &vt) {
            LookitemDialog dialog(vt);
            return m_prompter.execDialog(dialog) ? dialog.chosenRow() : -1;
        };
        const LookItemResult result =
            lookitem(m_db, m_vtlookitem, pick, m_vta05.text(row, itemSlotField(slot, "rootid")), getnumpystr(text), text, slot);
        if (result.outcome == LookItemResult::Outcome::Refused) {
            m_prompter.info(result.message, Prompter::checkTitle());
            return;
        }
        // applyLookedItem reports whether the row changed; a refusal, an error or no change
        // restores the old name below.
        changedRow = applyLookedItem(m_vta05, row, slot, result);
    });
    if (!changedRow)
        m_vta05.setText(row, itemSlotField(slot, "name"), m_vta05.text(row, itemSlotField(slot, "nameold")));
    else
        Q_EMIT changed();
    return changedRow;
}

void VouchController::pickItem(int row, int slotNumber)
{
    if (!m_editing || row < 0 || row >= m_vta05.rowCount())
        return;
    const QString slot = itemSlot(slotNumber);
    const QString rootid = m_vta05.text(row, itemSlotField(slot, "rootid"));
    // Without a class in rootid there is nothing to pick from, so the slot's message is shown.
    if (rootid.isEmpty()) {
        m_prompter.info(noSlotClassMessage(slotNumber), Prompter::checkTitle());
        return;
    }
    guard([&] {
        std::optional<QString> chosen;
        if (m_itemPicker) {
            chosen = m_itemPicker(rootid, slot);
        } else {
            // Without the item window: the class's detail items in the picker "查找辅助项目".
            const DbRows rows = m_db.query(QStringLiteral("select * from a14 where a1424=1 and a1402")
                                           + sqlLikePrefix(QString(rootid + pathSeparator()))
                                           + QStringLiteral(" order by a1402"));
            const int picked = lookitemPick(m_db, m_prompter, m_vtlookitem, rows, true);
            if (picked >= 0)
                chosen = m_vtlookitem.text(picked, QStringLiteral("a1402"));
        }
        if (!chosen)
            return;
        // The slot is set only when pickedSlotItem yields a row for the chosen id within the
        // class.
        if (const std::optional<DbRow> item = pickedSlotItem(m_db, m_prompter, *chosen, rootid)) {
            setSlotItem(m_db, m_vta05, row, slot, *item);
            Q_EMIT changed();
        }
    });
}

// ---- summaries

bool VouchController::pickSummaryWith(int row, const QString *sql)
{
    // A given statement always reloads the list; without one, the full list is loaded only the
    // first time, and later calls keep what the window last held.
    if (sql) {
        if (!m_notes.revta16(*sql))
            return false;
    } else if (!m_notes.isLoaded()) {
        if (!m_notes.revta16(VouchnoteController::allStatement()))
            return false;
    }
    // A summary is taken only when the window closes with OK and holds rows.
    if (!m_prompter.execDialog(m_notes) || m_notes.vta16().isEmpty())
        return false;
    // The entry row is checked again after the modal window has closed.
    if (row >= m_vta05.rowCount())
        return false;
    m_vta05.setText(row, QStringLiteral("a0504"), m_notes.currentSummary());
    return true;
}

void VouchController::enterSummary(int row)
{
    if (!m_editing || row < 0 || row >= m_vta05.rowCount())
        return;
    // The typed summary becomes the search, so the window opens on the summaries containing it.
    const QString sql = VouchnoteController::searchStatement(m_vta05.text(row, QStringLiteral("a0504")));
    pickSummaryWith(row, &sql);
}

void VouchController::pickSummary(int row)
{
    if (!m_editing || row < 0 || row >= m_vta05.rowCount())
        return;
    pickSummaryWith(row, nullptr);
}

void VouchController::listEnter()
{
    const int header = m_vta04.currentRow();
    if (!m_editing || header < 0)
        return;
    const QString remark = m_vta04.text(header, QStringLiteral("a0407"));
    // Only blank summaries take the header's a0407 text; typed ones are kept.
    for (int row = 0; row < m_vta05.rowCount(); ++row) {
        if (m_vta05.text(row, QStringLiteral("a0504")).isEmpty())
            m_vta05.setText(row, QStringLiteral("a0504"), remark);
    }
    // The first entry becomes current when there is one.
    if (!m_vta05.isEmpty())
        m_vta05.setCurrentRow(0);
}
