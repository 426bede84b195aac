/*
 * Works with account identifiers made of path segments joined by U+2534. It reads fields out of
 * those paths and builds account names by climbing parent links, either with a query per step or
 * over a chart preloaded in AccountFullNames. recata resolves every name and item label first,
 * then rewrites the working table and restores the current row by a1202. retree reads a12, a14 or
 * a08 with the statement from retreeStatement. buildDataTree then links the rows by their parent
 * ids into a flat, depth-first DataTree. That tree's children and removeNode rely on each subtree
 * lying in the run of deeper nodes right after its root.
 */
#include "masterdata/accounts.h"

#include "app/worktable.h"
#include "common/pinyin.h"
#include "storage/sqltext.h"

#include <QHash>
#include <functional>
#include <optional>

QString pathSeparator()
{
    return QString(QChar(0x2534));
}

QString subtreeCondition(const QString &column, const QString &id)
{
    // For id 1┴1001 this matches the row 1┴1001 itself, plus rows whose value begins with 1┴1001┴.
    // Including the separator in the prefix is what keeps 1┴10011 out.
    return QLatin1Char('(') + column + QLatin1Char('=') + sqlText(id) + QStringLiteral(" or ") + column
           + sqlLikePrefix(QString(id + pathSeparator())) + QLatin1Char(')');
}

const QStringList &itypeNames()
{
    // Seven entries with the last one empty, so attribute 6 also gives the empty text, just as an
    // index out of range does.
    static const QStringList names = {QStringLiteral("通用"), QStringLiteral("现金"), QStringLiteral("往来"),
                                      QStringLiteral("存货"), QStringLiteral("部门"), QStringLiteral("员工"),
                                      QString()};
    return names;
}

QString itypeName(qint64 index)
{
    return index >= 0 && index < itypeNames().size() ? itypeNames()[int(index)] : QString();
}

// Example with s1 = ┴ and s2 = 1┴1001┴100101. For g = 1 the loop drops 1┴, and the text up to the
// next separator gives 1001. For g = 2 nothing separator-bound remains, so 100101 is trimmed and
// returned. For g = 5 the loop stops after two drops and also returns 100101.
QString getoutcode(const QString &s1, const QString &s2, int g)
{
    // With an empty separator there are no fields: g = 0 gives the empty text, and any other g
    // gives the whole of s2, trimmed and cut to 255.
    if (s1.isEmpty())
        return g == 0 ? QString() : s2.trimmed().left(255);
    // A negative g is treated like 0.
    if (g <= 0) {
        const qsizetype at = s2.indexOf(s1);
        return at < 0 ? QString() : s2.left(at);
    }
    // Drop g fields from the front; when the separators run out the rest stays as it is.
    QString rest = s2;
    for (int i = 0; i < g; ++i) {
        const qsizetype at = rest.indexOf(s1);
        if (at < 0)
            break;
        rest = rest.mid(at + s1.size());
    }
    const qsizetype end = rest.indexOf(s1);
    // A field that is followed by a separator is returned untouched; only the final field is
    // trimmed and cut to 255.
    if (end >= 0)
        return rest.left(end);
    return rest.trimmed().left(255);
}

QString parentCodeOf(const QString &parentId)
{
    if (parentId.isEmpty())
        return QString();
    const qsizetype at = parentId.lastIndexOf(pathSeparator());
    // The separator is one character, so +1 skips it; an id without a separator is its own code.
    return at < 0 ? parentId : parentId.mid(at + 1);
}

namespace {

std::optional<DbRow> accountById(Db &db, const QString &id)
{
    return db.queryOne(QStringLiteral("select * from a12 where a1202=") + sqlText(id));
}

} // namespace

// The code comes from the starting row, and the climb only prepends ancestor names. Example, with
// levels 3, 2 and 1 along 2┴2221┴222101┴22210101 and topLevel 1: the climb prepends the names of
// 222101 and 2221, then stops because 2221 is not above level 1. The guard of 64 steps ends the
// climb even when parent links form a cycle.
QString fullNodeName(const std::function<std::optional<DbRow>(const QString &)> &byId, const TreeColumns &columns,
                     const QString &id, int topLevel)
{
    std::optional<DbRow> row = byId(id);
    if (!row)
        return QString();
    const QString code = row->text(columns.code);
    QStringList names{row->text(columns.name)};
    for (int guard = 0; guard < 64 && row->integer(columns.level) > topLevel; ++guard) {
        const QString parent = row->text(columns.parent);
        if (parent.isEmpty())
            break;
        row = byId(parent);
        if (!row)
            break;
        names.prepend(row->text(columns.name));
    }
    return code + QLatin1Char('_') + names.join(QLatin1Char('/'));
}

namespace {

// Up to the first-level account: the account classes (level 0) are not part of the name.
const TreeColumns &accountColumns()
{
    // Positional: table, id, parent, code, name, then level, in the order TreeColumns declares
    // them.
    static const TreeColumns accounts{QStringLiteral("a12"), QStringLiteral("a1202"), QStringLiteral("a1201"),
                                      QStringLiteral("a1203"), QStringLiteral("a1205"), QStringLiteral("a1206")};
    return accounts;
}

} // namespace

QString fullNodeName(Db &db, const TreeColumns &columns, const QString &id, int topLevel)
{
    // One query per climbing step, so a name costs one statement for the node plus one for each
    // ancestor read.
    const auto byId = [&](const QString &key) {
        return db.queryOne(QStringLiteral("select * from ") + columns.table + QStringLiteral(" where ") + columns.id
                           + QLatin1Char('=') + sqlText(key));
    };
    return fullNodeName(byId, columns, id, topLevel);
}

QString getfullcataname(Db &db, const QString &id)
{
    // topLevel 1 stops the climb at the first-level account, so the level-0 class name never
    // enters the name.
    return fullNodeName(db, accountColumns(), id, 1);
}

AccountFullNames::AccountFullNames(Db &db)
{
    const TreeColumns &columns = accountColumns();
    // The whole a12 table is read once here, so operator() runs no statement afterwards.
    for (const DbRow &row : db.query(QStringLiteral("select * from ") + columns.table)) {
        const QString id = row.text(columns.id);
        if (!m_accounts.contains(id))
            m_accounts.insert(id, row);
    }
}

QString AccountFullNames::operator()(const QString &id, bool *missed) const
{
    // missed is cleared first and set by any failed lookup, including the starting id and any
    // ancestor read on the way.
    if (missed)
        *missed = false;
    const auto byId = [&](const QString &key) -> std::optional<DbRow> {
        const auto it = m_accounts.constFind(key);
        if (it != m_accounts.constEnd())
            return it.value();
        if (missed)
            *missed = true;
        return std::nullopt;
    };
    return fullNodeName(byId, accountColumns(), id, 1);
}

QString getfirstcataname(Db &db, const QString &cataid)
{
    // The level-1 ancestor is named by the first two segments of the id; a root id names itself.
    const QStringList segments = cataid.split(pathSeparator());
    // Example: 2┴2221┴222101 gives 2┴2221, and a single-segment id such as 2 is looked up as it
    // is. This relies on ids holding the full path from the root.
    const QString ancestor = segments.size() >= 2 ? segments[0] + pathSeparator() + segments[1] : cataid;
    const std::optional<DbRow> row = accountById(db, ancestor);
    return row ? row->text(QStringLiteral("a1205")) : QString();
}

namespace {

QString itemLabelFromRow(const DbRow &row)
{
    return row.text(QStringLiteral("a1403")) + QLatin1Char('_') + row.text(QStringLiteral("a1405")) + QLatin1Char('[')
           + itypeName(row.integer(QStringLiteral("a1406"))) + QLatin1Char(']');
}

// Item labels by id, each read once per load.
class ItemLabels {
public:
    explicit ItemLabels(Db &db) : m_db(db) {}
    // The empty result of a missing item is cached too, so each distinct id is queried at most
    // once for the life of this object, found or not.
    QString label(const QString &id)
    {
        if (id.isEmpty())
            return QString();
        auto it = m_cache.constFind(id);
        if (it != m_cache.constEnd())
            return it.value();
        const QString text = itemClassLabel(m_db, id);
        m_cache.insert(id, text);
        return text;
    }

private:
    Db &m_db;
    QHash<QString, QString> m_cache;
};

} // namespace

QString itemClassLabel(Db &db, const QString &itemId)
{
    if (itemId.isEmpty())
        return QString();
    const std::optional<DbRow> row = db.queryOne(QStringLiteral("select * from a14 where a1402=") + sqlText(itemId));
    return row ? itemLabelFromRow(*row) : QString();
}

void recata(WorkTable &vt, Db &db, const DbRows &rows, bool isfullname)
{
    const int current = vt.currentRow();
    // The current row is remembered by a1202, not by position, because the table is cleared and
    // refilled below.
    const QString keep = current >= 0 ? vt.text(current, QStringLiteral("a1202")) : QString();

    // Look everything up before the table changes, so a failing lookup leaves it as it was.
    struct Loaded {
        QString name;
        QString item1;
        QString item2;
    };
    QList<Loaded> loaded;
    loaded.reserve(rows.size());
    ItemLabels labels(db);
    for (const DbRow &row : rows) {
        Loaded l;
        l.name = isfullname ? getfullcataname(db, row.text(QStringLiteral("a1202"))) : row.text(QStringLiteral("a1205"));
        l.item1 = labels.label(row.text(QStringLiteral("a1208")));
        l.item2 = labels.label(row.text(QStringLiteral("a1209")));
        loaded.append(l);
    }

    WorkTable::UpdateBlock block(vt);
    vt.clear();
    for (int i = 0; i < int(rows.size()); ++i) {
        const DbRow &row = rows[i];
        const int at = vt.append();
        const QString id = row.text(QStringLiteral("a1202"));
        const QString parent = row.text(QStringLiteral("a1201"));
        // sn counts from 1, while the append positions start at 0 in the freshly cleared table.
        vt.setInteger(at, QStringLiteral("sn"), at + 1);
        vt.setText(at, QStringLiteral("a1201"), parent);
        vt.setText(at, QStringLiteral("a1201fid"), parentCodeOf(parent));
        vt.setText(at, QStringLiteral("a1202"), id);
        vt.setText(at, QStringLiteral("a1203"), row.text(QStringLiteral("a1203")));
        vt.setText(at, QStringLiteral("a1204"), row.text(QStringLiteral("a1204")));
        // The name column takes the resolved name, plain or full, rather than the stored a1205.
        vt.setText(at, QStringLiteral("a1205"), loaded[i].name);
        vt.setInteger(at, QStringLiteral("a1206"), row.integer(QStringLiteral("a1206")));
        vt.setInteger(at, QStringLiteral("a1207"), row.integer(QStringLiteral("a1207")));
        vt.setText(at, QStringLiteral("a1208"), row.text(QStringLiteral("a1208")));
        vt.setText(at, QStringLiteral("a1209"), row.text(QStringLiteral("a1209")));
        vt.setText(at, QStringLiteral("item1"), loaded[i].item1);
        vt.setText(at, QStringLiteral("item2"), loaded[i].item2);
        vt.setText(at, QStringLiteral("a1210"), row.text(QStringLiteral("a1210")));
        vt.setDate(at, QStringLiteral("a1211"), row.date(QStringLiteral("a1211")));
    }
    setCurrentRowByKey(vt, QStringLiteral("a1202"), keep);
}

void setCurrentRowByKey(WorkTable &vt, const QString &field, const QString &key)
{
    if (vt.isEmpty())
        return;
    // An empty key skips the search, and a key not found falls back to row 0 just as an empty key
    // does.
    const int back = key.isEmpty() ? -1 : vt.locate(field, key);
    vt.setCurrentRow(back >= 0 ? back : 0);
}

void recata(WorkTable &vt, Db &db, const QString &sql, bool isfullname)
{
    recata(vt, db, db.query(sql), isfullname);
}

// ---- trees

int DataTree::indexOfPid(const QString &pid) const
{
    for (int i = 0; i < size(); ++i) {
        if (nodes[i].pid == pid)
            return i;
    }
    return -1;
}

int DataTree::findText(const QString &prefix) const
{
    if (prefix.isEmpty())
        return -1;
    for (int i = 0; i < size(); ++i) {
        if (nodes[i].text.startsWith(prefix))
            return i;
    }
    return -1;
}

QList<int> DataTree::children(int index) const
{
    QList<int> result;
    // Only the contiguous run of deeper nodes after index can hold its children, so the scan stops
    // at the first node that is not deeper. Grandchildren inside the run are skipped by the parent
    // test.
    for (int i = index + 1; i < size() && nodes[i].depth > nodes[index].depth; ++i) {
        if (nodes[i].parent == index)
            result.append(i);
    }
    return result;
}

void DataTree::removeNode(int index)
{
    // A position out of range is ignored.
    if (index < 0 || index >= size())
        return;
    // The subtree is the run of deeper nodes right after the node.
    int end = index + 1;
    while (end < size() && nodes[end].depth > nodes[index].depth)
        ++end;
    const int removed = end - index;
    nodes.remove(index, removed);
    // Parents at or after end move back by the removed count; no surviving node can point into the
    // removed run. Example: removing node 2 with two descendants (removed = 3) turns a parent of 5
    // into 2 and leaves a parent of 1 as it is.
    for (DataTreeNode &node : nodes) {
        if (node.parent >= end)
            node.parent -= removed;
    }
    if (selected >= end)
        selected -= removed;
    else if (selected >= index)
        selected = -1;
}

QString retreeStatement(const QString &tablename)
{
    // The table name is compared case-insensitively. The a08 statement has no parentpid, so
    // buildDataTree derives those parents from the path.
    const QString name = tablename.toLower();
    if (name == QLatin1String("a12"))
        return QStringLiteral("select a1202 as pid,a1203 as id,a1205 as name,a1206 as grade,a1207 as itemtype,"
                              "a1208,a1209,a1201 as parentpid from a12 order by a1202");
    if (name == QLatin1String("a14"))
        return QStringLiteral("select a1402 as pid,a1403 as id,a1405 as name,a1423 as grade,a1406 as itemtype,"
                              "a1401 as parentpid from a14 where a1424=0 order by a1402");
    if (name == QLatin1String("a08"))
        return QStringLiteral("select a0801 as pid,a0802 as id,a0804 as name,a0805 as grade,a0806 as itemtype "
                              "from a08 order by a0801");
    return QString();
}

DataTree buildDataTree(const DbRows &rows, const QString &tablename)
{
    const QString table = tablename.toLower();
    const bool accounts = table == QLatin1String("a12");
    const bool items = table == QLatin1String("a14");
    const bool catalogue = table == QLatin1String("a08");

    struct Pending {
        DataTreeNode node;
        QString parentPid;
    };
    std::vector<Pending> pending;
    pending.reserve(rows.size());
    QHash<QString, int> byPid;
    for (const DbRow &row : rows) {
        Pending p;
        DataTreeNode &node = p.node;
        node.pid = row.text(QStringLiteral("pid"));
        node.id = row.text(QStringLiteral("id"));
        node.name = row.text(QStringLiteral("name"));
        node.grade = int(row.integer(QStringLiteral("grade")));
        node.itemtype = int(row.integer(QStringLiteral("itemtype")));
        node.text = node.id + QLatin1Char('_') + node.name;
        // Item classes and root report categories carry their type: "[通用]" for type 0.
        if ((items || catalogue) && node.grade == 0)
            node.text += QLatin1Char('[') + itypeName(node.itemtype) + QLatin1Char(']');
        if (accounts) {
            node.a1208 = row.text(QStringLiteral("a1208"));
            node.a1209 = row.text(QStringLiteral("a1209"));
        }
        if (row.indexOf(QStringLiteral("parentpid")) >= 0) {
            p.parentPid = row.text(QStringLiteral("parentpid"));
        } else {
            // The catalogue stores no parent column: the parent is the id without its last segment.
            const qsizetype at = node.pid.lastIndexOf(pathSeparator());
            p.parentPid = at < 0 ? QString() : node.pid.left(at);
        }
        // With duplicate pids, children attach to the first row that carries the pid.
        if (!byPid.contains(node.pid))
            byPid.insert(node.pid, int(pending.size()));
        pending.push_back(std::move(p));
    }

    std::vector<std::vector<int>> kids(pending.size());
    std::vector<int> tops;
    for (int i = 0; i < int(pending.size()); ++i) {
        const QString &parent = pending[i].parentPid;
        if (parent.isEmpty()) {
            tops.push_back(i);
            continue;
        }
        const auto it = byPid.constFind(parent);
        // A row naming itself as parent is not linked to itself, and like a row with a missing
        // parent it is never reached from a top node.
        if (it != byPid.constEnd() && it.value() != i)
            kids[it.value()].push_back(i);
        // else: the parent is missing, the row and its subtree stay out of the tree
    }

    DataTree tree;
    tree.nodes.reserve(int(pending.size()));
    // Depth-first in the order read; a row reached twice (corrupt links) is placed once.
    std::vector<bool> placed(pending.size(), false);
    // placed stops a row reached twice from being added twice. A row deeper than kMaxTreeLevel is
    // returned from before it is placed, so its whole subtree is left out.
    std::function<void(int, int, int)> place = [&](int row, int parent, int depth) {
        if (placed[row] || depth > kMaxTreeLevel)
            return;
        placed[row] = true;
        DataTreeNode node = pending[row].node;
        node.parent = parent;
        node.depth = depth;
        // The position is taken before the append, so the children receive this node's index as
        // their parent.
        const int at = tree.size();
        tree.nodes.append(node);
        for (int child : kids[row])
            place(child, at, depth + 1);
    };
    for (int top : tops)
        place(top, -1, 0);
    return tree;
}

DataTree retree(Db &db, const QString &seletedtxt, const QString &tablename)
{
    const QString sql = retreeStatement(tablename);
    // An unknown table name yields an empty tree with nothing selected.
    if (sql.isEmpty())
        return DataTree();
    DataTree tree = buildDataTree(db.query(sql), tablename);
    tree.selected = tree.findText(seletedtxt);
    return tree;
}

DbRows findTypedAccounts(Db &db, const QString &text)
{
    // When getnumpystr yields a non-empty code, every detail account (a1207 = 1) is loaded and
    // filtered here in memory by code prefix, quick-search code or pinyin.
    const QString code = getnumpystr(text);
    if (!code.isEmpty()) {
        DbRows found;
        for (DbRow &row : db.query(QStringLiteral("select * from a12 where a1207=1 order by a1202"))) {
            if (row.text(QStringLiteral("a1203")).startsWith(code)
                || row.text(QStringLiteral("a1204")).contains(code, Qt::CaseInsensitive)
                || pinyinCodeContains(row.text(QStringLiteral("a1205")), code))
                found.push_back(std::move(row));
        }
        // The name search below runs only when the code is empty or found nothing.
        if (!found.empty())
            return found;
    }
    // The fallback matches names containing the trimmed text, again only among detail accounts.
    return db.query(QStringLiteral("select * from a12 where a1207=1 and a1205") + sqlLikeContains(text.trimmed())
                    + QStringLiteral(" order by a1202"));
}
