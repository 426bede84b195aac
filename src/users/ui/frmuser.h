#pragma once
// The user management window "用户管理": the user list on the left, the rights tree of the current
// user on the right, a tool bar above. Not modal; made on first use and kept.

#include <QHash>
#include <QWidget>
#include <functional>

class QAction;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;
class UserWindow;

class Tfrmuser : public QWidget {
    Q_OBJECT
public:
    explicit Tfrmuser(UserWindow &controller, QWidget *parent = nullptr);

    // Shows the window (again) in front, as the `user` command does.
    void showWindow();

    QTableView *grid() const { return m_grid; }
    QTreeWidget *tree() const { return m_tree; }
    // Tool buttons by hint: "刷新用户", "增加用户", "修改用户", "删除用户", "保存用户", "赋予权限", "取消权限".
    QAction *action(const QString &hint) const { return m_actions.value(hint); }

private:
    QAction *addButton(const QString &hint, const std::function<void()> &command);
    void commitGridEdit();
    void refreshButtons();
    void rebuildTree();
    void selectTreeNode(int index, bool expand);

    UserWindow &m_controller;
    QTableView *m_grid;
    QTreeWidget *m_tree;
    QHash<QString, QAction *> m_actions;
    QList<QTreeWidgetItem *> m_items; // by position in the controller's tree
    bool m_mirroring = false;
};
