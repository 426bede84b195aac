#pragma once
// Shared item routines of the data module: loading items into a working table (reitem), full item
// names, resolving typed item text (lookitem), the checks and the writing of the item window's rows,
// the refusal to delete an item, and the grid columns each item attribute shows.

#include "storage/db.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Prompter;
class WorkTable;
struct WorkField;

// The fields of vta14 and vtlookitem: a1401 .. a1422, sn, isdel, a1302, a1423, a1424, a1406name.
QList<WorkField> vta14Fields();

// Fills vt (vta14 or vtlookitem) with the item rows in their order: sn 1, 2, 3 …, the stored columns
// a1401 .. a1424 (a1405 the plain name, or getfullitemname when isfullname) and a1406name (the
// attribute's name). The row whose a1402 was current before stays current; otherwise the first row.
// Throws DbError (the table is left as it was).
void reitem(WorkTable &vt, Db &db, const DbRows &rows, bool isfullname);
void reitem(WorkTable &vt, Db &db, const QString &sql, bool isfullname);

// Code + "_" + the names from the item class down to the item, joined by "/": the item 0201 named
// 客户甲 under the class 02 named 往来单位 gives 0201_往来单位/客户甲; a class gives code + "_" + its
// name. Ancestors are read through the parent links (a1401). An unknown id gives the empty text.
// Throws DbError.
QString getfullitemname(Db &db, const QString &id);

// getfullitemname for the many items of a few classes or branches (a book's rows by item): each
// branch and its ancestors are read once. An id the branches do not hold byte for byte is asked of the book as getfullitemname
// asks (a server's collation may still find it). Throws DbError.
class ItemFullNames {
public:
    ItemFullNames(Db &db, const QStringList &classes);
    QString operator()(const QString &id) const;
    // The item's row (select * from a14), found the same way; nullopt when the book has none.
    std::optional<DbRow> row(const QString &id) const;

private:
    Db &m_db;
    QHash<QString, DbRow> m_items; // by a1402
};

// ---- resolving typed item text

// Which table the resolved item goes to: opening balances (a1504, a1505 of vta15) or voucher
// entries (a0512, a0513 of vta05).
enum class LookItemTarget { OpeningBalance, VoucherEntry };
// nullopt for a field name that is none of the four.
std::optional<LookItemTarget> lookItemTarget(const QString &fldname);

struct LookedItem {
    QString id;       // a1402
    QString code;     // a1403
    QString name;     // a1405
    QString fullName; // getfullitemname
    QString unit;     // a1418
    QString stype;    // a1419
};

struct LookItemResult {
    enum class Outcome {
        Cleared,   // the name was empty: the fields are to be emptied
        Taken,     // `item` holds the item
        NotFound,  // nothing matched; nothing changes
        Cancelled, // the user closed the picker; nothing changes
        Refused,   // unusable field name; `message` says why
    };
    Outcome outcome = Outcome::NotFound;
    LookedItem item;
    QString message;
};

// Shows the item picker "查找辅助项目" on the filled vtlookitem; returns the chosen row or -1.
using ItemPicker = std::function<int(WorkTable &vtlookitem)>;

// Resolves text typed into an item cell into a detail item of the class `rootid` (the account's
// a1208 or a1209; empty: any class, voucher entries only). `id` is the typed code or pinyin text,
// `name` the typed name. A non-empty `id` is looked up first among codes and pinyin initials
// (containing the text), then `name` among names. One match is taken; several fill vtlookitem
// (plain names for opening balances, full names for voucher entries) and go to `pick`.
// Only detail items of the class's own subtree are offered: a class "02" never offers the items of
// a class "021" or of another class whose id merely contains "02". Throws DbError.
LookItemResult lookitem(Db &db, WorkTable &vtlookitem, const ItemPicker &pick, const QString &rootid,
                        const QString &id, const QString &name, const QString &fldname);

// Writes the result into row `row` of vt: ‹fldname› the item id, ‹fldname›name and
// ‹fldname›nameold the full name, ‹fldname›unit and ‹fldname›stype; Cleared empties the five fields.
// Other outcomes change nothing. Returns true when the row changed.
bool applyLookedItem(WorkTable &vt, int row, const QString &fldname, const LookItemResult &result);

// ---- grid columns

// The grid columns of the item window in their order: sn, a1403, a1405, a1424, a1406name,
// a1407 .. a1417, a1418, a1419, a1421, a1422.
QStringList itemGridColumns();
// The caption of a grid column ("序号", "编码", … "日期"); empty for another field.
QString itemColumnCaption(const QString &field);
// The columns shown for an attribute, as a column list "/sn/a1403/…/", in grid order: "序号",
// "编码", "名称", "类别", "属性", "备注", "日期" always, plus the attribute's own columns
// (往来: address to web site; 存货: unit and 规格型号; 部门: address to fax; 员工: address to
// postcode). Attributes outside 0..5 show the columns of attribute 0.
QString itemVisibleColumns(int attribute);
// The other grid columns, as a column list.
QString itemHiddenColumns(int attribute);
// The kind shown in the grid: "根类" (kind 0 at level 0), "子类" (kind 0 below), "明细" (kind 1).
QString itemKindName(qint64 level, qint64 kind);

// ---- checking and writing

// Checks one row of vta14 (fields trimmed where the rules say so): the attribute name, the code
// (present, no Chinese character, unique among the stored items and the codes in `codesBefore`;
// a new row's id must be free), the name, the unit of an inventory detail item, and for a stored
// row its children, opening balances and voucher entries. Sets the row's a1406 (from a1406name) and
// a1404 (pinyin of the name). Returns "序号:" + sn followed by "/" + message per failed rule, or the
// empty text when the row passes. Throws DbError.
QString checkItemRow(Db &db, WorkTable &vt, int row, const QStringList &codesBefore = {});
// Renumbers sn 1 … N and checks every row; the texts of the failed rows, in order.
QStringList checkItemRows(Db &db, WorkTable &vt);

// The id a new row gets: a1401 + "┴" + the trimmed code, or the trimmed code alone for a class.
QString newItemId(const QString &parentId, const QString &code);

// Writes the checked rows and deletes the stored items `deletedIds`, all in one transaction: a
// stored row (a1402 set) is updated by its id, which never changes; a new row is inserted with
// newItemId. Code, name and texts are trimmed, a1404 is the pinyin of the name and a1422 `today`.
// Only after the commit are the rows brought up to date (new ids, trimmed texts, pinyin, date).
// A deleted id that itemDeleteRefusal refuses aborts the save with its message. Throws DbError
// with everything rolled back.
void saveItemRows(Db &db, WorkTable &vt, const QDate &today, const QStringList &deletedIds = {});

// The reason a stored item cannot be deleted, or the empty text: "有子类或明细项不能删除！",
// "已在余额表中使用不能删除！", "已在凭证中使用不能删除！", or for an item class that an account
// names in a1208 or a1209 "已在会计科目中使用不能删除！". Throws DbError.
QString itemDeleteRefusal(Db &db, const QString &id);
// Deletes one stored item after itemDeleteRefusal; a refusal is shown (title "信息提示") and false
// returned. A storage error is shown the same way. True when the item was deleted.
bool deleteItem(Db &db, Prompter &prompter, const QString &id);

// Messages.
QString itemUsedByAccountMessage(); // "已在会计科目中使用不能删除！"
QString itemSavedMessage();         // "保存完毕！"
