#pragma once
// Read-only looks at stored vouchers: the viewer "查看凭证" (one voucher in vta04look/vta05look, shown
// with the voucher page's columns and display rules) and, from the voucher page's current entry,
// the ledger "查看账簿" with its options dialog "查看账簿选项".

#include "app/dialogcontroller.h"

#include <QObject>
#include <QString>

class Db;
class WorkTable;
class WorkTableModel;

// The window "查看凭证": a header grid and two entry grids, all read-only, over the viewer's tables.
class LookvouchWindow : public QObject {
    Q_OBJECT
public:
    LookvouchWindow(Db &db, WorkTable &vta04look, WorkTable &vta05look, QObject *parent = nullptr);

    static QString caption() { return QStringLiteral("查看凭证"); }
    // Loads the voucher with the number `voucherId` (a0401). False when there is no such voucher.
    // Throws DbError.
    bool load(const QString &voucherId);

    WorkTable &headers() const { return m_vta04look; }
    WorkTable &entries() const { return m_vta05look; }
    WorkTableModel *headerModel() const { return m_header; }
    WorkTableModel *entryModelA() const { return m_entriesA; }
    WorkTableModel *entryModelB() const { return m_entriesB; }

private:
    Db &m_db;
    WorkTable &m_vta04look;
    WorkTable &m_vta05look;
    WorkTableModel *m_header;
    WorkTableModel *m_entriesA;
    WorkTableModel *m_entriesB;
};

// What the ledger "查看账簿" is asked for: an account, up to two items, and the texts of its caption.
struct LedgerRequest {
    QString cataid;
    QString itemid1;
    QString itemid2;
    QString cataname;
    QString itemname1;
    QString itemname2;
    QString itemtype; // the joined models (规格型号) of the entry's items
    QString itemunit; // the joined units of measure; empty hides the quantity and price columns
};

// The request of an entry row of a table shaped like vta05 (a0505, a0512, a0513 and their display
// fields, stype, unit).
LedgerRequest ledgerRequestOf(const WorkTable &entries, int row);

// "查看账簿选项": which of the entry's items narrow the ledger. A box whose slot holds no item is
// disabled and has no caption; both start unticked.
class VouchlookbkoptDialog : public DialogController {
    Q_OBJECT
public:
    using DialogController::DialogController;
    QString dialogName() const override { return QStringLiteral("Tfrmvouchlookbkopt"); }
    QString caption() const override { return QStringLiteral("查看账簿选项"); }

    void prepare(const LedgerRequest &request, const QString &unit1, const QString &unit2);
    // slot is 1 or 2.
    QString boxCaption(int slot) const { return m_caption[slot - 1]; }
    bool isBoxEnabled(int slot) const { return !m_caption[slot - 1].isEmpty() || !m_id[slot - 1].isEmpty(); }
    bool isTicked(int slot) const { return m_ticked[slot - 1]; }
    void setTicked(int slot, bool ticked);
    // The request narrowed to the ticked items: an unticked or empty slot loses its id and name and,
    // when that slot's item has a unit, the request loses its model (规格型号) and unit.
    LedgerRequest narrowed() const;

    void pressOk() { accept(); }
    void pressCancel() { reject(); }

private:
    LedgerRequest m_request;
    QString m_id[2];
    QString m_caption[2];
    QString m_unit[2];
    bool m_ticked[2] = {};
};
