#pragma once
// The account and the two item slots of an entry row, as the voucher page (vta05) and the transfer
// templates (vta03) hold them: the account in a0505 with a0505name and a0505nameold; each item slot
// (a0512, a0513) with the item's id and beside it <slot>name, <slot>nameold, <slot>rootid (the class
// the account asks for), <slot>unit and <slot>stype.

#include <QString>
#include <optional>

class Db;
class DbRow;
class Prompter;
class WorkTable;

// The slot of item 1 or 2: a0512 or a0513.
QString itemSlot(int slotNumber);
// A field beside the slot: itemSlotField("a0512", "name") is a0512name.
QString itemSlotField(const QString &slot, const char *suffix);

// The class the account asks for in the slot. Another class than the row's empties the slot and
// shows the class's name as the prompt for an item of it.
void applySlotClass(Db &db, WorkTable &entries, int row, const QString &slot, const QString &rootid);

// The account goes into the row with its full name; each slot takes the account's class
// (root1 for a0512, root2 for a0513).
void setEntryAccount(Db &db, WorkTable &entries, int row, const QString &accountId, const QString &root1,
                     const QString &root2);

// The item goes into the slot with its full name, unit and model (规格型号).
void setSlotItem(Db &db, WorkTable &entries, int row, const QString &slot, const DbRow &item);

// "不要求进行辅助1核算，或会计科目录入不正！" for slot 1, the same for slot 2.
QString noSlotClassMessage(int slotNumber);

// The item chosen in a picker for a slot of class rootid: its row when it is a detail item of the
// class; otherwise the refusal is told ("项目选择与会计科目要求不符！", "请选择明细项目！") and nullopt.
std::optional<DbRow> pickedSlotItem(Db &db, Prompter &prompter, const QString &chosen, const QString &rootid);
