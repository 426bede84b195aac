/*
 * Keeps an entry row's account and its two item slots consistent in a working table. Setting an
 * account sets the class each slot asks for, and a changed class empties that slot and shows the
 * class name as its prompt. pickedSlotItem vets a picked id, and setSlotItem writes a vetted
 * item's id, full name, unit and model into the slot.
 */
#include "vouchers/entryslots.h"

#include "app/prompter.h"
#include "app/worktable.h"
#include "masterdata/accounts.h"
#include "masterdata/items.h"
#include "storage/db.h"
#include "storage/sqltext.h"

QString itemSlot(int slotNumber)
{
    // Any number other than 2 maps to a0512.
    return slotNumber == 2 ? QStringLiteral("a0513") : QStringLiteral("a0512");
}

QString itemSlotField(const QString &slot, const char *suffix)
{
    return slot + QString::fromLatin1(suffix);
}

void applySlotClass(Db &db, WorkTable &entries, int row, const QString &slot, const QString &rootid)
{
    // An unchanged class keeps the item already chosen, so setting an account again with the same
    // classes leaves the row's items alone.
    if (entries.text(row, itemSlotField(slot, "rootid")) == rootid)
        return;
    // An empty class gives an empty prompt; name and nameold both get the prompt so they start out
    // equal.
    const QString prompt = rootid.isEmpty() ? QString() : getfullitemname(db, rootid);
    entries.setText(row, slot, QString());
    entries.setText(row, itemSlotField(slot, "unit"), QString());
    entries.setText(row, itemSlotField(slot, "stype"), QString());
    entries.setText(row, itemSlotField(slot, "rootid"), rootid);
    entries.setText(row, itemSlotField(slot, "name"), prompt);
    entries.setText(row, itemSlotField(slot, "nameold"), prompt);
}

void setEntryAccount(Db &db, WorkTable &entries, int row, const QString &accountId, const QString &root1,
                     const QString &root2)
{
    // The full name goes into both a0505name and a0505nameold, as it does for items.
    const QString name = getfullcataname(db, accountId);
    entries.setText(row, QStringLiteral("a0505"), accountId);
    entries.setText(row, QStringLiteral("a0505name"), name);
    entries.setText(row, QStringLiteral("a0505nameold"), name);
    applySlotClass(db, entries, row, itemSlot(1), root1);
    applySlotClass(db, entries, row, itemSlot(2), root2);
}

void setSlotItem(Db &db, WorkTable &entries, int row, const QString &slot, const DbRow &item)
{
    const QString id = item.text(QStringLiteral("a1402"));
    const QString name = getfullitemname(db, id);
    entries.setText(row, slot, id);
    entries.setText(row, itemSlotField(slot, "name"), name);
    entries.setText(row, itemSlotField(slot, "nameold"), name);
    entries.setText(row, itemSlotField(slot, "unit"), item.text(QStringLiteral("a1418")));
    entries.setText(row, itemSlotField(slot, "stype"), item.text(QStringLiteral("a1419")));
}

QString noSlotClassMessage(int slotNumber)
{
    return slotNumber == 2 ? QStringLiteral("不要求进行辅助2核算，或会计科目录入不正！")
                           : QStringLiteral("不要求进行辅助1核算，或会计科目录入不正！");
}

std::optional<DbRow> pickedSlotItem(Db &db, Prompter &prompter, const QString &chosen, const QString &rootid)
{
    // The class itself or a node of its own subtree: 02 never takes the items of 021.
    if (chosen != rootid && !chosen.startsWith(rootid + pathSeparator())) {
        prompter.info(QStringLiteral("项目选择与会计科目要求不符！"), Prompter::checkTitle());
        return std::nullopt;
    }
    // The item must exist and have a1424 equal to 1; a missing row and a non-detail item get the
    // same prompt.
    std::optional<DbRow> item = db.queryOne(QStringLiteral("select * from a14 where a1402=") + sqlText(chosen));
    if (!item || item->integer(QStringLiteral("a1424")) != 1) {
        prompter.info(QStringLiteral("请选择明细项目！"), Prompter::checkTitle());
        return std::nullopt;
    }
    return item;
}
