/*
 * Drives user management over the shared working table vtr01 and the database. Commands load r01
 * rows into the table, switch it between read-only and editing through the model's edit mode, and
 * write r01 and r02 back. reportFailure turns a thrown DbError into a message, and the command
 * stops there. The rights tree follows the current row: it is rebuilt on currentRowChanged unless
 * m_loading marks a bulk change, and cleared while adding. Each row keeps r0101old and r0102old
 * copies of its stored code and name for lookups and where clauses.
 */
#include "users/userwindow.h"

#include "app/prompter.h"
#include "storage/db.h"
#include "storage/sqltext.h"

UserWindow::UserWindow(Db &mycon, Prompter &prompter, WorkTable &vtr01, QObject *parent)
    : QObject(parent), m_db(mycon), m_prompter(prompter), m_users(vtr01), m_model(new WorkTableModel(&vtr01, this))
{
    const QString quote = QStringLiteral("'");
    QList<WorkColumn> columns = {{QStringLiteral("r0101"), QStringLiteral("用户编码"), 12},
                                 {QStringLiteral("r0102"), QStringLiteral("用户名称"), 14},
                                 {QStringLiteral("r0103"), QStringLiteral("口令"), 12},
                                 {QStringLiteral("r0104"), QStringLiteral("备注"), 20}};
    for (WorkColumn &column : columns)
        column.rejectedChars = quote;
    // The grid shows the masked form of the row's raw r0103 text, while the table keeps the real
    // value for editing and saving.
    columns[2].displayText = [](const WorkTable &table, int row) {
        return maskedPassword(table.text(row, QStringLiteral("r0103")));
    };
    m_model->setColumns(columns);
    m_model->setEditMode(false);

    // Row changes made while m_loading is set by loadUsers, adduser or deluser are ignored here.
    connect(&m_users, &WorkTable::currentRowChanged, this, [this] {
        if (m_loading)
            return;
        rebuildTree();
        Q_EMIT changed();
    });
    connect(&m_users, &WorkTable::rowsInserted, this, [this] { Q_EMIT changed(); });
    connect(&m_users, &WorkTable::rowsRemoved, this, [this] { Q_EMIT changed(); });
    connect(&m_users, &WorkTable::activeChanged, this, [this](bool active) {
        // Logout empties the list: nothing is being edited any more and the tree shows no one.
        if (!active) {
            m_adding = false;
            m_model->setEditMode(false);
            clearTree();
        }
        Q_EMIT changed();
    });
}

UserWindow::~UserWindow() = default;

QString UserWindow::maskedPassword(const QString &password)
{
    // The same six characters appear whatever the length: "a" and "secret123" look alike.
    return password.isEmpty() ? QString() : QString(6, QChar(0x25CF));
}

// Returns true after showing the message when work threw DbError; any other exception passes
// through. False means work ran to its end.
bool UserWindow::reportFailure(const std::function<void()> &work)
{
    try {
        work();
        return false;
    } catch (const DbError &error) {
        m_prompter.info(error.message());
        return true;
    }
}

// Reads the code as last loaded or saved rather than the possibly edited r0101, so lookups still
// find the database row while its code is being changed.
QString UserWindow::storedCode(int row) const
{
    return m_users.text(row, QStringLiteral("r0101old"));
}

void UserWindow::setEditing(bool editing)
{
    m_model->setLockedColumns(QString());
    m_model->setEditMode(editing);
    // Leaving edit mode also ends adding, so isAdding is false afterwards.
    if (!editing)
        m_adding = false;
    Q_EMIT changed();
}

void UserWindow::loadUsers(const QString &sql, const QString &keepCode)
{
    // The query runs before the table is touched, so a DbError leaves the list as it was.
    const DbRows rows = m_db.query(sql);
    m_loading = true;
    {
        WorkTable::UpdateBlock block(m_users);
        m_users.clear();
        int keep = -1;
        for (const DbRow &row : rows) {
            const int at = m_users.append();
            const QString code = row.text(QStringLiteral("r0101"));
            const QString name = row.text(QStringLiteral("r0102"));
            m_users.setText(at, QStringLiteral("r0101"), code);
            m_users.setText(at, QStringLiteral("r0102"), name);
            m_users.setText(at, QStringLiteral("r0103"), row.text(QStringLiteral("r0103")));
            m_users.setText(at, QStringLiteral("r0104"), row.text(QStringLiteral("r0104")));
            m_users.setText(at, QStringLiteral("r0101old"), code);
            m_users.setText(at, QStringLiteral("r0102old"), name);
            // The first row whose code matches becomes current. For example, with rows a, b, c,
            // keeping b selects row 1, and keeping x falls back to row 0.
            if (keep < 0 && code == keepCode)
                keep = at;
        }
        m_users.setCurrentRow(keep >= 0 ? keep : 0);
    }
    m_loading = false;
}

void UserWindow::clearTree()
{
    // treeChanged is sent only when something was actually cleared, so repeated clears do not make
    // the view rebuild.
    const bool hadTree = !m_tree.isEmpty() || !m_treeUser.isEmpty();
    m_tree.clear();
    m_treeUser.clear();
    m_selected = -1;
    if (hadTree)
        Q_EMIT treeChanged();
}

void UserWindow::rebuildTree()
{
    const int row = m_users.currentRow();
    // While adding, the only row is an unsaved user with no stored code to read rights for.
    if (row < 0 || isAdding()) {
        clearTree();
        return;
    }
    const QString code = storedCode(row);
    RightsTree tree;
    // A failed read leaves an empty tree rather than the previous user's tree.
    if (reportFailure([&] { tree = buildrighttree(m_db, code); })) {
        clearTree();
        return;
    }
    m_tree = tree;
    m_treeUser = code;
    // The selection is carried over by the remembered key, so switching users keeps the same
    // catalogue node selected when findRightsNode finds it.
    m_selected = findRightsNode(m_tree, m_selectedKey);
    Q_EMIT treeChanged();
}

void UserWindow::selectNode(int index)
{
    // m_selectedKey is kept when deselecting, so a later rebuild can still restore the last chosen
    // node.
    const int wanted = index >= 0 && index < m_tree.size() ? index : -1;
    if (wanted == m_selected)
        return;
    m_selected = wanted;
    if (wanted >= 0)
        m_selectedKey = m_tree[wanted].key();
    Q_EMIT selectionChanged();
}

void UserWindow::refreshuser()
{
    if (!canRefresh())
        return;
    if (isEditing() && !m_prompter.ask(QStringLiteral("用户处于编缉状态，没有保存，确定刷新吗？")))
        return;
    const int row = m_users.currentRow();
    // The current user's stored code lets the reload land on the same user. For example, after
    // moduser narrowed the list to one user, refreshing lists everyone and stays on him.
    const QString keep = row >= 0 ? storedCode(row) : QString();
    if (reportFailure([&] { loadUsers(QStringLiteral("select * from r01 order by r0101"), keep); }))
        return;
    // Reached only after a successful load, so a failed refresh keeps the editing state.
    setEditing(false);
    rebuildTree();
}

void UserWindow::adduser()
{
    if (!canAdd())
        return;
    if (isEditing() && !m_prompter.ask(QStringLiteral("用户处于编缉状态，没有保存，确定新增吗？")))
        return;
    // m_adding is set before clearTree, so the view sees the cleared tree while adding. The table
    // then holds one row whose every field, r0101old and r0102old included, is blank.
    m_adding = true;
    clearTree();
    m_loading = true;
    {
        WorkTable::UpdateBlock block(m_users);
        m_users.clear();
        const int at = m_users.append();
        for (const WorkField &field : m_users.fields())
            m_users.setText(at, field.name, QString(""));
    }
    m_loading = false;
    m_model->setLockedColumns(QString());
    m_model->setEditMode(true);
    Q_EMIT changed();
}

void UserWindow::moduser()
{
    if (!canModify())
        return;
    // Reloads only this user, so editing starts from the database's current values.
    const QString code = storedCode(m_users.currentRow());
    if (reportFailure([&] {
            loadUsers(QString(QStringLiteral("select * from r01 where r0101=") + sqlText(code)
                              + QStringLiteral(" order by r0101")),
                      code);
        }))
        return;
    if (m_users.isEmpty()) {
        // Someone else deleted the user meanwhile.
        clearTree();
        setEditing(false);
        return;
    }
    m_adding = false;
    // m_adding is cleared before setEditing sends changed, so the buttons treat this as modifying.
    setEditing(true);
}

void UserWindow::deluser()
{
    if (!canDelete())
        return;
    const int row = m_users.currentRow();
    const QString code = storedCode(row);
    // Compared by stored code against m_loginUser, which saveuser keeps in step when the logged-in
    // user's code changes.
    if (!m_loginUser.isEmpty() && code == m_loginUser) {
        m_prompter.info(QStringLiteral("不能删除当前登录用户！"));
        return;
    }
    // The list may show fewer users than the book holds (after modifying one): ask the book.
    qint64 users = 0;
    if (reportFailure([&] {
            users = m_db.queryOne(QStringLiteral("select count(*) from r01"))->value(0).toLongLong();
        }))
        return;
    if (users <= 1) {
        m_prompter.info(QStringLiteral("不能删除最后一个用户！"));
        return;
    }
    if (!m_prompter.confirm(QStringLiteral("删除后不能恢复，确定删除吗？")))
        return;
    if (reportFailure([&] {
            // The r02 rights rows are deleted first and then the r01 row, both inside one
            // m_db.transaction call.
            m_db.transaction([&] {
                m_db.exec(QString(QStringLiteral("delete from r02  where r0202=") + sqlText(code)));
                m_db.exec(QString(QStringLiteral("delete from r01  where r0101=") + sqlText(code)));
            });
        }))
        return;
    // Removing the row may move the current row; m_loading skips the rebuild there, and the
    // explicit rebuildTree then shows the new current user.
    m_loading = true;
    m_users.remove(row);
    m_loading = false;
    rebuildTree();
    Q_EMIT changed();
}

void UserWindow::saveuser()
{
    if (!canSave())
        return;
    const int row = m_users.currentRow();
    const QString code = m_users.text(row, QStringLiteral("r0101"));
    const QString name = m_users.text(row, QStringLiteral("r0102"));
    const QString password = m_users.text(row, QStringLiteral("r0103"));
    const QString remark = m_users.text(row, QStringLiteral("r0104"));
    const QString oldCode = m_users.text(row, QStringLiteral("r0101old"));
    const QString oldName = m_users.text(row, QStringLiteral("r0102old"));
    // Captured before any check, because setEditing later resets m_adding.
    const bool adding = m_adding;

    if (code.trimmed().isEmpty()) {
        m_prompter.info(QStringLiteral("用户编码不能为空！"));
        return;
    }
    if (name.trimmed().isEmpty()) {
        m_prompter.info(QStringLiteral("用户名称不能为空！"));
        return;
    }

    // Validation failures are collected in failure inside the lambda and shown after it, apart
    // from DbError, which reportFailure has already shown.
    QString failure;
    const bool failed = reportFailure([&] {
        QString codeTaken = QString(QStringLiteral("select * from r01 where r0101=") + sqlText(code));
        QString nameTaken = QString(QStringLiteral("select * from r01 where r0102=") + sqlText(name));
        // When modifying, the row's own stored code and name are excluded, so saving unchanged
        // values is no duplicate. Renaming a to b conflicts only if another row already has b.
        if (!adding) {
            codeTaken += QString(QStringLiteral(" and r0101<>") + sqlText(oldCode));
            nameTaken += QString(QStringLiteral(" and r0102<>") + sqlText(oldName));
        }
        if (m_db.queryOne(codeTaken)) {
            failure = QStringLiteral("用户编码重复！");
            return;
        }
        if (m_db.queryOne(nameTaken)) {
            failure = QStringLiteral("用户名重复！");
            return;
        }
        if (password.isEmpty()) {
            failure = QStringLiteral("口令不能为空！");
            return;
        }
        if (adding) {
            writrightlist(m_db, code, name, password, remark, false);
            return;
        }
        m_db.transaction([&] {
            m_db.exec(QString(QStringLiteral("update r01 set r0101=") + sqlText(code) + QStringLiteral(",r0102=")
                              + sqlText(name) + QStringLiteral(",r0103=") + sqlText(password)
                              + QStringLiteral(",r0104=") + sqlText(remark) + QStringLiteral(" where r0101=")
                              + sqlText(oldCode)));
            // r02 rows are moved to the new code too, so a changed code keeps its rights.
            m_db.exec(QString(QStringLiteral("update r02 set  r0202=") + sqlText(code)
                              + QStringLiteral(" where r0202=") + sqlText(oldCode)));
        });
    });
    if (failed)
        return;
    if (!failure.isEmpty()) {
        m_prompter.info(failure);
        return;
    }
    // When the logged-in user's own code changed, m_loginUser follows it so deluser still refuses
    // him. loginUserSaved is sent only after the tree is rebuilt.
    const bool ownRowSaved = !adding && !m_loginUser.isEmpty() && oldCode == m_loginUser;
    if (ownRowSaved)
        m_loginUser = code;
    // The saved values become the stored ones, so later storedCode lookups find the renamed row.
    m_users.setText(row, QStringLiteral("r0101old"), code);
    m_users.setText(row, QStringLiteral("r0102old"), name);
    setEditing(false);
    rebuildTree();
    if (ownRowSaved)
        Q_EMIT loginUserSaved(code, name);
    m_prompter.info(QStringLiteral("保存完毕！"), Prompter::questionTitle());
}

void UserWindow::setFlag(bool granted)
{
    if (!canGrant())
        return;
    if (m_selected < 0) {
        m_prompter.info(QStringLiteral("请选择右边的权限列表！"));
        return;
    }
    // The id is read before writing, because the rebuild afterwards replaces m_tree.
    const QString nodeId = m_tree[m_selected].id;
    if (reportFailure([&] { setrightflag(m_db, m_treeUser, nodeId, granted); }))
        return;
    rebuildTree();
    // The rebuild restored the selection by key, so the same node is revealed when its key still
    // matches.
    if (m_selected >= 0)
        Q_EMIT revealNode(m_selected);
}

void UserWindow::grantright()
{
    setFlag(true);
}

void UserWindow::refuseright()
{
    setFlag(false);
}
