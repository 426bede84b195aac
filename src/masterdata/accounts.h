#pragma once
// Shared account routines of the data module: reading fields of a path identifier, full and
// first-level account names, loading accounts into a working table (recata), and the plain node
// trees of accounts, items and the report catalogue (retree) that the windows mirror.

#include "storage/db.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class WorkTable;

// The separator of path identifiers: "┴" (U+2534). 1┴1001┴100101 is the account 100101 under 1001
// under the root 1.
QString pathSeparator();

// The SQL condition that selects the row with path identifier `id` and every row below it in
// `column`, never a sibling whose code merely begins alike (1001 never takes in 10011).
QString subtreeCondition(const QString &column, const QString &id);

// The item attribute names, by a1406: "通用", "现金", "往来", "存货", "部门", "员工", "".
const QStringList &itypeNames();
// The name for one attribute; the empty text outside 0..6.
QString itypeName(qint64 index);

// Field g of s2 separated by s1, counting from 0.
// g = 0: the text before the first separator, empty when there is none.
// g >= 1: the text after separator g up to separator g + 1; the last field is trimmed and cut to
// 255 characters. With fewer than g separators the fields run out and the last one is returned
// ("1" gives "1" for g = 1).
QString getoutcode(const QString &s1, const QString &s2, int g);

// The parent's code out of a parent identifier: its last segment ("1┴1001" gives "1001"); empty
// for the empty text.
QString parentCodeOf(const QString &parentId);

// Code + "_" + the names from the level-1 ancestor down to the account, joined by "/":
// 2┴2221┴222101┴22210101 gives 22210101_应交税费/应交增值税/进项税额. Roots and level-1 accounts give
// code + "_" + their own name. The ancestors are read through the parent links (a1201). An
// unknown id gives the empty text. Throws DbError.
QString getfullcataname(Db &db, const QString &id);

// getfullcataname of every account, the chart read at once: for a book that names many accounts
// while it reads on and cannot run statements meanwhile (the day book). Throws DbError.
class AccountFullNames {
public:
    explicit AccountFullNames(Db &db);
    // The name as getfullcataname gives it on the embedded store, which compares ids byte for byte.
    // *missed, when given, tells whether an id read on the way is not in the chart byte for byte: a
    // server's collation (case, trailing blanks) may still find it, so only the server can name it.
    QString operator()(const QString &id, bool *missed = nullptr) const;

private:
    QHash<QString, DbRow> m_accounts; // by a1202; the first row of an id read twice
};

// The columns of a tree table that fullNodeName reads.
struct TreeColumns {
    QString table, id, parent, code, name, level;
};
// The node's code, "_", then the names from the top of its branch down to it joined by "/",
// climbing the parent links while the level is above topLevel; a broken link ends the name there.
// The empty text when the node does not exist. Throws DbError.
QString fullNodeName(Db &db, const TreeColumns &columns, const QString &id, int topLevel);
// The same over rows found by byId(key) (nullopt: no such node), for names made from rows read before.
QString fullNodeName(const std::function<std::optional<DbRow>(const QString &)> &byId, const TreeColumns &columns,
                     const QString &id, int topLevel);

// The name of the account's level-1 ancestor (the root's own name for a root id); empty when that
// account does not exist. Throws DbError.
QString getfirstcataname(Db &db, const QString &cataid);

// The detail accounts an accountant's typed text finds, in a1202 order: by the text's leading code
// (a1203 beginning with it, or the quick-search code a1204 or any reading of the name's characters
// holding it: "yhck" finds 银行存款), and when that finds nothing, by names containing the text.
DbRows findTypedAccounts(Db &db, const QString &text);

// The display text of an item class setting (a1208, a1209): code + "_" + name + "[" + attribute
// name + "]", e.g. 02_往来[往来]; empty when the id is empty or no such item exists. Throws DbError.
QString itemClassLabel(Db &db, const QString &itemId);

// Fills vt (vta12 or vtlookcata) with the account rows, in their order: sn 1, 2, 3 …, the stored
// columns a1201 .. a1211 (a1205 the plain name, or the full name when isfullname), a1201fid (the
// parent's code), item1 and item2 (itemClassLabel of a1208 and a1209). The row whose a1202 was
// current before stays current; otherwise the first row. Throws DbError.
void recata(WorkTable &vt, Db &db, const DbRows &rows, bool isfullname);
// After a reload: makes the first row whose field holds key current, the first row when none does
// (or key is empty); nothing for an empty table.
void setCurrentRowByKey(WorkTable &vt, const QString &field, const QString &key);
void recata(WorkTable &vt, Db &db, const QString &sql, bool isfullname);

// One node of an account, item or report-catalogue tree.
struct DataTreeNode {
    QString pid;      // the row's path identifier (a1202, a1402, a0801)
    QString id;       // its code
    QString name;
    int grade = 0;    // stored level
    int itemtype = 0; // a12: detail flag a1207; a14: attribute a1406; a08: a0806
    QString a1208;    // a12 only
    QString a1209;
    QString text;     // id + "_" + name; item classes and root report categories add "[" + attribute name + "]"
    int parent = -1;  // position of the parent node; -1 for a top node
    int depth = 0;    // 0 for a top node

    bool isDetail() const { return itemtype == 1; } // a12: detail accounts get the detail icon
};

// The nodes in tree order: every parent before its children, siblings in the order read.
struct DataTree {
    QList<DataTreeNode> nodes;
    int selected = -1; // the node to select and expand; -1 for none

    bool isEmpty() const { return nodes.isEmpty(); }
    int size() const { return int(nodes.size()); }
    const DataTreeNode &at(int index) const { return nodes[index]; }
    // Position of the node with that path identifier; -1 when absent.
    int indexOfPid(const QString &pid) const;
    // First node in tree order whose text begins with prefix; -1 when none or prefix is empty.
    int findText(const QString &prefix) const;
    // Positions of the node's direct children, in order.
    QList<int> children(int index) const;
    // Removes the node and its subtree; positions after it shift, the selection follows its node
    // (or becomes -1 when it was removed).
    void removeNode(int index);
};

// The deepest level a tree shows (levels 0 to 20).
inline constexpr int kMaxTreeLevel = 20;

// The statement retree reads for "a12", "a14" or "a08"; empty for another name. Besides pid, id,
// name, grade and itemtype it reads each row's parent link as parentpid.
QString retreeStatement(const QString &tablename);

// Builds the tree from rows of retreeStatement(tablename). A row without parent link is a top node;
// any other row goes under the row its parent link names, whatever the codes look like, so 10011
// beside 1001 never hides the children of 1001. Rows whose parent is missing (and their subtrees),
// and rows deeper than kMaxTreeLevel, are left out. Nothing is selected.
DataTree buildDataTree(const DbRows &rows, const QString &tablename);

// Reads the table and builds its tree; selects the first node whose text begins with seletedtxt
// (none for the empty text). Throws DbError.
DataTree retree(Db &db, const QString &seletedtxt, const QString &tablename);
