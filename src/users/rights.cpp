/*
 * Keeps each user's rights in r02 beside the user's r01 row: one row per catalogue node, holding
 * its parent, caption, command, level and a 0/1 flag. writrightlist, addMissingRightRows and
 * setrightflag write those rows from rightscatalogue(). The enrightlist overloads read them,
 * ordered by flag, into command registries. righttreeFromRows rebuilds the nested tree from rows
 * sorted by identifier.
 */
#include "users/rights.h"

#include "app/commandregistry.h"
#include "common/guid.h"
#include "storage/sqltext.h"
#include "users/rightscatalogue.h"

#include <QHash>

namespace {

// The code is quoted by sqlText, so these queries select rows whose r0202 equals the code exactly.
QString userRowsCondition(const QString &userCode)
{
    return QStringLiteral("r0202=") + sqlText(userCode);
}

// Writes the user's row of one catalogue node.
void insertRightRow(Db &db, const QString &userCode, const RightNode &node, bool granted)
{
    // A missing GUID becomes a DbError, so callers handle it like a failed statement.
    const QString guid = GetGUID();
    if (guid.isEmpty())
        throw DbError(QStringLiteral("无法生成GUID"));
    db.exec(QString(QStringLiteral("insert into r02 (r0201,r0202,r0203,r0204,r0205,r0206,r0207,r0208) values(") + sqlText(guid)
                    + QLatin1Char(',') + sqlText(userCode) + QLatin1Char(',') + sqlText(node.parent) + QLatin1Char(',')
                    + sqlText(node.id) + QLatin1Char(',') + sqlText(node.caption) + QLatin1Char(',') + sqlText(node.command)
                    + QLatin1Char(',') + QString::number(node.level) + QLatin1Char(',')
                    + (granted ? QStringLiteral("1") : QStringLiteral("0")) + QLatin1Char(')')));
}

} // namespace

void writrightlist(Db &db, const QString &code, const QString &name, const QString &password,
                   const QString &remark, bool granted)
{
    db.transaction([&] {
        db.exec(QString(QStringLiteral("insert into r01 (r0101,r0102,r0103,r0104) values(") + sqlText(code) + QLatin1Char(',') + sqlText(name)
                        + QLatin1Char(',') + sqlText(password) + QLatin1Char(',') + sqlText(remark)
                        + QLatin1Char(')')));
        for (const RightNode &node : rightscatalogue())
            insertRightRow(db, code, node, granted);
    });
}

int addMissingRightRows(Db &db)
{
    // A user without any r02 row never gets a key here, which is why such users are left alone.
    QHash<QString, QHash<QString, bool>> held; // user -> node -> granted
    db.forEach(QStringLiteral("select r0202,r0204,r0208 from r02"),
               [&](const DbRow &row) { held[row.text(0)].insert(row.text(1), row.integer(2) == 1); });
    struct MissingRow {
        QString user;
        RightNode node;
        bool granted;
    };
    QList<MissingRow> missing;
    for (auto it = held.begin(); it != held.end(); ++it) {
        // The catalogue lists a parent before its children, so a new group passes its flag on.
        for (const RightNode &node : rightscatalogue()) {
            if (it.value().contains(node.id))
                continue;
            // Example: a user holding 10105 granted but lacking 1010504 gets 1010504 granted. The
            // top node 1 has no parent and defaults to refused. Inserting into held lets a new
            // group's children inherit from it. It also makes the second catalogue entry that
            // shares 1030110 count as already held, so it is skipped.
            const bool granted = it.value().value(node.parent, false);
            it.value().insert(node.id, granted);
            missing.append({it.key(), node, granted});
        }
    }
    // Nothing is written, and no transaction is opened, when every user is complete.
    if (missing.isEmpty())
        return 0;
    db.transaction([&] {
        for (const MissingRow &row : missing)
            insertRightRow(db, row.user, row.node, row.granted);
    });
    return int(missing.size());
}

void enrightlist(Db &db, CommandRegistry &commands, const QString &userCode)
{
    // Refused rows first: where two nodes name one command (lookvouch, savebkwidth), the granted
    // one is applied last and wins.
    db.forEach(QString(QStringLiteral("select * from r02 where ") + userRowsCondition(userCode)
                       + QStringLiteral(" order by r0208,r0204")),
               [&](const DbRow &row) {
                   const QString command = row.text(QStringLiteral("r0206"));
                   // Group nodes have no command and dotted commands belong to sub-windows, so
                   // both are skipped here.
                   if (command.isEmpty() || command.contains(QLatin1Char('.')))
                       return;
                   commands.setEnabled(command, row.integer(QStringLiteral("r0208")) == 1);
               });
    // Set after the rows, so whatever the rows say, login ends up off and logout on.
    commands.setEnabled(QStringLiteral("login"), false);
    commands.setEnabled(QStringLiteral("logout"), true);
}

void enrightlist(Db &db, const QString &userCode, const QString &windowName,
                 const std::function<void(const QString &command, bool enabled)> &apply)
{
    // The prefix LIKE keeps only rows whose command starts with the window name. A row such as
    // frmcatanew.addroot is then applied as addroot.
    db.forEach(QString(QStringLiteral("select * from r02 where ") + userRowsCondition(userCode)
                       + QStringLiteral(" and r0206") + sqlLikePrefix(windowName)
                       + QStringLiteral(" order by r0208,r0204")),
               [&](const DbRow &row) {
                   const QString command = row.text(QStringLiteral("r0206"));
                   const qsizetype dot = command.indexOf(QLatin1Char('.'));
                   if (dot < 0)
                       return;
                   apply(command.mid(dot + 1).trimmed(), row.integer(QStringLiteral("r0208")) == 1);
               });
}

void enrightlist(Db &db, const QString &userCode, const QString &windowName, CommandRegistry &commands)
{
    enrightlist(db, userCode, windowName,
                [&commands](const QString &command, bool enabled) { commands.setEnabled(command, enabled); });
}

void disrightlist(CommandRegistry &commands)
{
    // login and newbk are catalogued main-window commands, so they are switched back on after the
    // blanket disable.
    commands.setEnabled(rightsMainWindowCommands(), false);
    commands.setEnabled(QStringLiteral("login"), true);
    commands.setEnabled(QStringLiteral("newbk"), true);
}

void setrightflag(Db &db, const QString &userCode, const QString &nodeId, bool granted)
{
    // Prefix match on r0204: refusing 10104 also refuses 1010401 and 101040101, and both rows
    // sharing one identifier change together.
    db.exec(QString(QStringLiteral("update r02 set r0208=") + (granted ? QStringLiteral("1") : QStringLiteral("0"))
                    + QStringLiteral(" where ") + userRowsCondition(userCode) + QStringLiteral(" and r0204")
                    + sqlLikePrefix(nodeId)));
}

QString RightsTreeNode::key() const
{
    return id + QLatin1Char('_') + caption;
}

QString RightsTreeNode::text() const
{
    return granted && isCommand() ? QString(key() + QStringLiteral(" √")) : key();
}

RightsTree righttreeFromRows(const DbRows &rows)
{
    RightsTree tree;
    QList<int> lastAtLevel; // position of the node last added at each level
    for (const DbRow &row : rows) {
        RightsTreeNode node;
        node.id = row.text(QStringLiteral("r0204"));
        node.parentId = row.text(QStringLiteral("r0203"));
        node.caption = row.text(QStringLiteral("r0205"));
        node.command = row.text(QStringLiteral("r0206"));
        node.level = int(row.integer(QStringLiteral("r0207")));
        node.granted = row.integer(QStringLiteral("r0208")) == 1;
        if (node.level < 0)
            continue;
        // Example in r0204 order: 1 (level 0), 101 (1), 10101 (2), 1010101 (3), 10102 (2). When
        // 10102 arrives, lastAtLevel[1] points at 101, which is its parentId. So 10102 attaches
        // there and replaces 10101 as the last node at level 2. A row whose parent is not the last
        // node one level up is dropped.
        if (node.level > 0) {
            const int parentLevel = node.level - 1;
            if (parentLevel >= lastAtLevel.size() || lastAtLevel[parentLevel] < 0)
                continue;
            const int parent = lastAtLevel[parentLevel];
            if (tree[parent].id != node.parentId)
                continue;
            node.parentIndex = parent;
        }
        if (lastAtLevel.size() <= node.level)
            lastAtLevel.resize(node.level + 1, -1);
        lastAtLevel[node.level] = int(tree.size());
        tree.append(node);
    }
    return tree;
}

RightsTree buildrighttree(Db &db, const QString &userCode)
{
    // Sorting r0204 as text puts a parent before its children, because a prefix sorts first. r0205
    // orders the two rows that share 1030110.
    return righttreeFromRows(db.query(QString(QStringLiteral("select * from r02 where ") + userRowsCondition(userCode)
                                              + QStringLiteral(" order by r0204,r0205"))));
}

int findRightsNode(const RightsTree &tree, const QString &key)
{
    if (key.isEmpty())
        return -1;
    // Linear search; the first node with that key wins.
    for (int i = 0; i < tree.size(); ++i) {
        if (tree[i].key() == key)
            return i;
    }
    return -1;
}
