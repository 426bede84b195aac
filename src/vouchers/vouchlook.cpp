/*
 * Serves the read-only voucher viewer and the ledger options. LookvouchWindow puts three models
 * over the viewer's two tables, using the voucher page's columns, and load fills those tables
 * through the shared loaders. ledgerRequestOf takes an entry row's account and items; the options
 * dialog then keeps only the ticked items in the request.
 */
#include "vouchers/vouchlook.h"

#include "app/worktable.h"
#include "app/worktablemodel.h"
#include "storage/sqltext.h"
#include "vouchers/vouchload.h"

// Both entry models sit over the same vta05look table and differ only in the columns they show.
LookvouchWindow::LookvouchWindow(Db &db, WorkTable &vta04look, WorkTable &vta05look, QObject *parent)
    : QObject(parent), m_db(db), m_vta04look(vta04look), m_vta05look(vta05look),
      m_header(new WorkTableModel(&vta04look, this)), m_entriesA(new WorkTableModel(&vta05look, this)),
      m_entriesB(new WorkTableModel(&vta05look, this))
{
    m_header->setColumns(voucherListColumns());
    m_entriesA->setColumns(voucherEntryColumnsA());
    m_entriesB->setColumns(voucherEntryColumnsB());
}

bool LookvouchWindow::load(const QString &voucherId)
{
    // The id is quoted once and used in both statements; the entries come in line order a0501.
    const QString id = sqlText(voucherId);
    loadVoucherHeaders(m_db, m_vta04look, QStringLiteral("select * from a04 where a0401=") + id);
    loadVoucherEntries(m_db, m_vta05look, QStringLiteral("select * from a05 where a0503=") + id + QStringLiteral(" order by a0501"));
    // The result depends only on the headers table, so a voucher with no entries still loads.
    return !m_vta04look.isEmpty();
}

LedgerRequest ledgerRequestOf(const WorkTable &entries, int row)
{
    const auto t = [&](const char *field) { return entries.text(row, QString::fromLatin1(field)); };
    return {t("a0505"), t("a0512"), t("a0513"), t("a0505name"), t("a0512name"), t("a0513name"), t("stype"), t("unit")};
}

void VouchlookbkoptDialog::prepare(const LedgerRequest &request, const QString &unit1, const QString &unit2)
{
    m_request = request;
    m_id[0] = request.itemid1;
    m_id[1] = request.itemid2;
    // A slot without an item gets no caption, which together with its empty id disables its box.
    m_caption[0] = request.itemid1.isEmpty() ? QString() : request.itemname1;
    m_caption[1] = request.itemid2.isEmpty() ? QString() : request.itemname2;
    m_unit[0] = unit1;
    m_unit[1] = unit2;
    m_ticked[0] = m_ticked[1] = false;
    Q_EMIT changed();
}

void VouchlookbkoptDialog::setTicked(int slot, bool ticked)
{
    // Ticks on a disabled box are ignored; slot is 1-based while the arrays are 0-based.
    if (!isBoxEnabled(slot))
        return;
    m_ticked[slot - 1] = ticked;
    Q_EMIT changed();
}

LedgerRequest VouchlookbkoptDialog::narrowed() const
{
    LedgerRequest r = m_request;
    QString *ids[2] = {&r.itemid1, &r.itemid2};
    QString *names[2] = {&r.itemname1, &r.itemname2};
    for (int s = 0; s < 2; ++s) {
        // A slot survives only when it holds an item and is ticked.
        if (!m_id[s].isEmpty() && m_ticked[s])
            continue;
        ids[s]->clear();
        names[s]->clear();
        // Example: item 1 has unit "kg" and is left unticked, so the whole request loses its model
        // and unit even when item 2 stays ticked.
        if (!m_unit[s].isEmpty()) {
            r.itemtype.clear();
            r.itemunit.clear();
        }
    }
    return r;
}
