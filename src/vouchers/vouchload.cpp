/*
 * Defines the grid columns of the voucher list and the two entry grids, and refills working tables
 * from a query. The header and entry loaders work alike: they note the key of the current row,
 * query first so that a DbError leaves the table as it was, rebuild every row inside an
 * UpdateBlock, and return to the row with the same key or else to row 0. Entries also resolve
 * display texts (account and item full names, units, models, item class roots) with extra queries
 * made before the table changes.
 */
#include "vouchers/vouchload.h"

#include "app/worktable.h"
#include "masterdata/accounts.h"
#include "masterdata/items.h"
#include "storage/db.h"
#include "storage/sqltext.h"
#include "vouchers/entryslots.h"

#include <vector>

namespace {

// Cells that feed statements drop the quote; entry cells drop the path separator as well.
const QString kHeaderRejected = QStringLiteral("'");
const QString kEntryRejected = QStringLiteral("'") + QChar(0x2534);

// Every column gets the characters its cells refuse to take.
WorkColumn column(const char *field, const char *caption, int width, const QString &rejected)
{
    WorkColumn c(QString::fromLatin1(field), QString::fromUtf8(caption), width);
    c.rejectedChars = rejected;
    return c;
}

// Builds stored column names: ("a04", 3) gives "a0403" and ("a05", 12) gives "a0512".
QString numbered(const char *table, int n)
{
    return QString::fromLatin1(table) + QString::number(n).rightJustified(2, QLatin1Char('0'));
}

// Copies a stored column into the working field of the same name, by the field's type.
void copyColumn(WorkTable &t, int row, const DbRow &r, const QString &name)
{
    // The field type of the working table picks the DbRow getter, so each stored column must have
    // a working field of the same name.
    switch (t.field(name).type) {
    case WorkFieldType::Integer:
        t.setInteger(row, name, r.integer(name));
        break;
    case WorkFieldType::Money:
        t.setMoney(row, name, r.money(name));
        break;
    case WorkFieldType::Date:
        t.setDate(row, name, r.date(name));
        break;
    case WorkFieldType::Text:
        t.setText(row, name, r.text(name));
        break;
    }
}

} // namespace

QList<WorkColumn> voucherListColumns()
{
    const QString q = kHeaderRejected;
    WorkColumn voided = column("a0408", "作废", 4, q);
    voided.alignment = Qt::AlignCenter;
    voided.displayText = [](const WorkTable &t, int row) {
        // Only the value 1 shows "√"; every other value leaves the cell empty.
        return t.integer(row, QStringLiteral("a0408")) == 1 ? QStringLiteral("√") : QString();
    };
    return {voided,
            column("a0401", "凭证编号", 14, q),
            column("a0402", "日期", 10, q),
            column("a0403", "制单", 8, q),
            column("a0404", "审核", 8, q),
            column("a0405", "主管", 8, q),
            column("a0406", "附件数", 6, q),
            column("a0407", "备注", 30, q),
            column("jfsum", "借方合计", 14, q),
            column("dfsum", "贷方合计", 14, q)};
}

QList<WorkColumn> voucherEntryColumnsA()
{
    const QString r = kEntryRejected;
    return {column("a0501", "序号", 4, r),           column("a0504", "摘要", 24, r),
            column("a0505name", "科目编码及名称", 30, r), column("a0507", "借方金额", 14, r),
            column("a0508", "贷方金额", 14, r),       column("a0509", "结算方式", 8, r),
            column("a0510", "票据号", 10, r),         column("a0511", "对应单位或个人", 16, r)};
}

QList<WorkColumn> voucherEntryColumnsB()
{
    const QString r = kEntryRejected;
    WorkColumn received = column("a0514", "收入数量", 10, r);
    received.quantity = true;
    WorkColumn issued = column("a0515", "发出数量", 10, r);
    issued.quantity = true;
    WorkColumn price = column("price", "价格", 10, r);
    price.quantity = true;
    return {column("a0501", "序号", 4, r),
            column("a0512name", "辅助项目1", 26, r),
            column("a0513name", "辅助项目2", 26, r),
            column("stype", "规格型号", 12, r),
            column("a0516", "批号", 10, r),
            received,
            issued,
            column("unit", "计量", 6, r),
            price};
}

void loadVoucherHeaders(Db &db, WorkTable &headers, const QString &sql)
{
    const int current = headers.currentRow();
    // The voucher number, not the row index, is kept, because the new rows may come in another
    // order.
    const QString keep = current >= 0 ? headers.text(current, QStringLiteral("a0401")) : QString();
    const DbRows rows = db.query(sql);
    WorkTable::UpdateBlock block(headers);
    headers.clear();
    for (const DbRow &r : rows) {
        const int row = headers.append();
        // Copies a0401 through a0408; the totals a0409 and a0410 go to jfsum and dfsum below.
        for (int n = 1; n <= 8; ++n)
            copyColumn(headers, row, r, numbered("a04", n));
        // a0401o keeps the number as it was loaded, beside the a0401 that editing may change.
        headers.setText(row, QStringLiteral("a0401o"), r.text(QStringLiteral("a0401")));
        headers.setMoney(row, QStringLiteral("jfsum"), r.money(QStringLiteral("a0409")));
        headers.setMoney(row, QStringLiteral("dfsum"), r.money(QStringLiteral("a0410")));
    }
    const int again = keep.isEmpty() ? -1 : headers.locate(QStringLiteral("a0401"), keep);
    headers.setCurrentRow(again >= 0 ? again : 0);
}

void loadVoucherEntries(Db &db, WorkTable &entries, const QString &sql)
{
    const int current = entries.currentRow();
    // The entry's line number a0501 is kept, with -1 meaning there was no current row.
    const qint64 keep = current >= 0 ? entries.integer(current, QStringLiteral("a0501")) : -1;
    const DbRows rows = db.query(sql);
    // Display texts are resolved before the table changes, so a failure leaves it as it was.
    struct Resolved {
        QString accountName, root1, root2;
        QString name[2], unit[2], stype[2];
    };
    std::vector<Resolved> resolved;
    resolved.reserve(rows.size());
    for (const DbRow &r : rows) {
        Resolved x;
        const QString account = r.text(QStringLiteral("a0505"));
        x.accountName = getfullcataname(db, account);
        // The account's a12 row supplies a1208 and a1209, the item classes it asks for; without a
        // row both stay empty.
        if (const std::optional<DbRow> a = db.queryOne(QStringLiteral("select * from a12 where a1202=") + sqlText(account))) {
            x.root1 = a->text(QStringLiteral("a1208"));
            x.root2 = a->text(QStringLiteral("a1209"));
        }
        for (int s = 0; s < 2; ++s) {
            const QString id = r.text(itemSlot(s + 1));
            if (id.isEmpty())
                continue;
            // Without an a14 row for the id, the slot's name, unit and model stay empty even
            // though the id is copied.
            if (const std::optional<DbRow> item = db.queryOne(QStringLiteral("select * from a14 where a1402=") + sqlText(id))) {
                x.unit[s] = item->text(QStringLiteral("a1418"));
                x.stype[s] = item->text(QStringLiteral("a1419"));
                x.name[s] = getfullitemname(db, id);
            }
        }
        resolved.push_back(x);
    }
    WorkTable::UpdateBlock block(entries);
    entries.clear();
    for (size_t i = 0; i < rows.size(); ++i) {
        const DbRow &r = rows[i];
        const Resolved &x = resolved[i];
        const int row = entries.append();
        // Copies a0501 through a0516 from the stored entry.
        for (int n = 1; n <= 16; ++n)
            copyColumn(entries, row, r, numbered("a05", n));
        entries.setText(row, QStringLiteral("a0505name"), x.accountName);
        // Each name is stored twice, as name and nameold, so the display text can later be
        // compared with what was loaded.
        entries.setText(row, QStringLiteral("a0505nameold"), x.accountName);
        entries.setText(row, QStringLiteral("a0512rootid"), x.root1);
        entries.setText(row, QStringLiteral("a0513rootid"), x.root2);
        for (int s = 0; s < 2; ++s) {
            const QString slot = itemSlot(s + 1);
            entries.setText(row, itemSlotField(slot, "name"), x.name[s]);
            entries.setText(row, itemSlotField(slot, "nameold"), x.name[s]);
            entries.setText(row, itemSlotField(slot, "unit"), x.unit[s]);
            entries.setText(row, itemSlotField(slot, "stype"), x.stype[s]);
        }
    }
    const int again = keep >= 0 ? entries.locate(QStringLiteral("a0501"), keep) : -1;
    entries.setCurrentRow(again >= 0 ? again : 0);
}
