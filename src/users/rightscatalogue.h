#pragma once
// The rights catalogue: the fixed tree of 144 nodes a user's rights rows (r02) are made from.
// A node either groups other nodes or governs one command. A command name without "." belongs to
// the main window; "frmcatanew.x" and "frmitemnew.x" name command x of the account and item windows.

#include <QList>
#include <QString>

struct RightNode {
    QString parent;  // identifier of the parent node; empty for the top node
    QString id;      // the parent's identifier followed by a two-digit sequence number
    QString caption;
    QString command; // empty for a group node
    int level = 0;   // 0 for the top node

    bool isCommand() const { return !command.isEmpty(); }
    // A command of the main window: not empty and without ".".
    bool isMainWindowCommand() const { return isCommand() && !command.contains(QLatin1Char('.')); }
};

// Every node in catalogue order: each node is followed by its children.
const QList<RightNode> &rightscatalogue();

// The distinct main-window commands of the catalogue, in catalogue order.
QStringList rightsMainWindowCommands();
