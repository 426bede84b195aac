#pragma once
// A user's rights: writing a user with one rights row per catalogue node, applying the rows to the
// commands of the main window and of the account and item windows, granting and refusing subtrees,
// and the rights tree the user management window shows.

#include <QList>
#include <QString>
#include <functional>

#include "storage/db.h"

class CommandRegistry;

// Inserts the r01 row and one r02 row per catalogue node, every one with the granted flag given,
// all in one transaction. Throws DbError.
void writrightlist(Db &db, const QString &code, const QString &name, const QString &password,
                   const QString &remark, bool granted);

// Adds the rows of catalogue nodes a user of the book lacks (commands added since the book was
// made, or a book restored from the earlier program): each takes the flag of its parent node's row,
// so a user holding the group gets the new command and the rights tree shows it. Users without
// any rows are left alone. One transaction; the number of rows added. Throws DbError.
int addMissingRightRows(Db &db);

// Applies the user's rows to the main-window commands: a catalogued command is enabled exactly when
// the user's row for it is granted. Then disables `login` and enables `logout`, which a user with a
// book open always has. Where two nodes name one command, a granted row wins. Throws DbError.
void enrightlist(Db &db, CommandRegistry &commands, const QString &userCode);

// Applies the user's rows for a sub-window ("frmcatanew" or "frmitemnew"): for each row naming
// "<window>.<command>", apply(command, granted). Throws DbError.
void enrightlist(Db &db, const QString &userCode, const QString &windowName,
                 const std::function<void(const QString &command, bool enabled)> &apply);
// The same, switching commands of the window's own registry.
void enrightlist(Db &db, const QString &userCode, const QString &windowName, CommandRegistry &commands);

// No book open: disables every catalogued main-window command and enables `login` and `newbk`.
void disrightlist(CommandRegistry &commands);

// Grants (or refuses) the node and every node whose identifier begins with it, for that user only.
// Throws DbError.
void setrightflag(Db &db, const QString &userCode, const QString &nodeId, bool granted);

// One node of a user's rights tree, built from the user's r02 rows.
struct RightsTreeNode {
    int parentIndex = -1; // position of the parent in the tree's list; -1 for a top node
    QString id;           // r0204
    QString parentId;     // r0203
    QString caption;      // r0205
    QString command;      // r0206
    int level = 0;        // r0207
    bool granted = false; // r0208 = 1

    bool isCommand() const { return !command.isEmpty(); }
    // "<id>_<caption>", followed by " √" when the node is a granted command.
    QString text() const;
    // The text without the granted mark: names the same node in another user's tree, whatever its flag.
    QString key() const;
};

// The nodes in display order; a parent always comes before its children.
using RightsTree = QList<RightsTreeNode>;

// The user's rights tree, from "select * from r02 where r0202='<code>' order by r0204". A row of
// level 0 is a top node; a row of level n goes under the node last added at level n-1 when that
// node is its parent, and is left out otherwise. Throws DbError.
RightsTree buildrighttree(Db &db, const QString &userCode);
// The same from rows already read (in r0204 order).
RightsTree righttreeFromRows(const DbRows &rows);
// Position of the node with that key; -1 when absent or the key is empty.
int findRightsNode(const RightsTree &tree, const QString &key);
