#pragma once
// The user management window ("用户管理"), headless half: the user list on the working table vtr01,
// the rights tree of the current user, and the tool-button commands. Not modal; made on first use
// and kept, so it shows whatever it showed last.

#include "app/worktable.h"
#include "app/worktablemodel.h"
#include "users/rights.h"

#include <QObject>
#include <QString>

class Db;
class Prompter;

class UserWindow : public QObject {
    Q_OBJECT
public:
    // vtr01 belongs to the data module; the window works only while it is open (a book is open).
    UserWindow(Db &mycon, Prompter &prompter, WorkTable &vtr01, QObject *parent = nullptr);
    ~UserWindow() override;

    static QString caption() { return QStringLiteral("用户管理"); }
    // What the "口令" column shows for a password: a fixed run of dots, so neither the text nor its
    // length shows; an empty password stays empty.
    static QString maskedPassword(const QString &password);

    // The user logged in to the book (r0101): the window refuses to delete him. Follows a change of
    // his code saved in this window (and says so: loginUserSaved).
    void setLoginUser(const QString &userid) { m_loginUser = userid; }
    QString loginUser() const { return m_loginUser; }

    WorkTable &users() const { return m_users; }
    // The grid: "用户编码", "用户名称", "口令", "备注"; read-only except while adding or modifying.
    // The password column shows maskedPassword(); editing starts from the stored text.
    WorkTableModel *model() const { return m_model; }

    // A book is open (vtr01 is open): the commands can run.
    bool isAvailable() const { return m_users.isActive(); }
    // Adding or modifying a user: the list is editable and not saved yet.
    bool isEditing() const { return m_model->isEditMode(); }
    bool isAdding() const { return isEditing() && m_adding; }

    // Enabling of the tool buttons.
    bool canRefresh() const { return isAvailable(); }
    bool canAdd() const { return isAvailable(); }
    bool canModify() const { return isAvailable() && !m_users.isEmpty() && !isEditing(); }
    bool canDelete() const { return canModify(); }
    bool canSave() const { return isAvailable() && isEditing() && m_users.currentRow() >= 0; }
    bool canGrant() const { return isAvailable(); }

    // "刷新用户": every user, read-only; the tree keeps its selected node.
    void refreshuser();
    // "增加用户": one empty, editable row.
    void adduser();
    // "修改用户": the current user alone, editable.
    void moduser();
    // "删除用户": the current user and his rights, after a question. The logged-in user and the
    // book's last user are refused.
    void deluser();
    // "保存用户": checks and writes the edited row (code and name must not be blank, code and name
    // must be unique, the password must not be empty); a new user holds no right.
    void saveuser();
    // "赋予权限" / "取消权限": the selected node and its subtree, for the current user.
    void grantright();
    void refuseright();

    // The rights tree of the current user; empty when cleared.
    const RightsTree &rightsTree() const { return m_tree; }
    // Code of the user the tree shows.
    QString treeUser() const { return m_treeUser; }
    // Position of the selected node in rightsTree(); -1 when none.
    int selectedNode() const { return m_selected; }
    void selectNode(int index);

Q_SIGNALS:
    // Editing state or the enabling of the buttons changed.
    void changed();
    // The logged-in user's own row was saved, with this code and name.
    void loginUserSaved(const QString &code, const QString &name);
    // The tree was rebuilt or cleared (the selection may have moved with it).
    void treeChanged();
    // The selected node changed without a rebuild.
    void selectionChanged();
    // After granting or refusing: select the node and expand it.
    void revealNode(int index);

private:
    void setEditing(bool editing);
    void loadUsers(const QString &sql, const QString &keepCode);
    void rebuildTree();
    void clearTree();
    void setFlag(bool granted);
    bool reportFailure(const std::function<void()> &work);
    QString storedCode(int row) const;

    Db &m_db;
    Prompter &m_prompter;
    WorkTable &m_users;
    WorkTableModel *m_model;
    bool m_adding = false;
    bool m_loading = false;
    RightsTree m_tree;
    QString m_treeUser;
    QString m_loginUser;
    QString m_selectedKey; // the selected node's key, kept while the tree is rebuilt or cleared
    int m_selected = -1;
};
