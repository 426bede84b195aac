/*
 * Keeps the summary list of table a16 in the working table vta16 and switches it between browse
 * and edit mode. Every load goes through revta16, which replaces the rows with a query result and
 * keeps the previously current number current. search, modnote, refresh and savenote all reload
 * this way. New rows carry number 0 until savenote inserts them inside one transaction, while rows
 * with a nonzero number are updated in place. The grid model shares vta16 and follows setEditMode,
 * which signals only on a real change of mode.
 */
#include "vouchers/vouchnote.h"

#include "app/prompter.h"
#include "app/worktable.h"
#include "app/worktablemodel.h"
#include "storage/db.h"
#include "storage/sqltext.h"

VouchnoteController::VouchnoteController(Db &db, Prompter &prompter, WorkTable &vta16, QObject *parent)
    : DialogController(parent), m_db(db), m_prompter(prompter), m_vta16(vta16), m_model(new WorkTableModel(&vta16, this))
{
    // Column a1601 is in the locked set below, so the number stays read-only even in edit mode;
    // only a1602 can be typed into.
    WorkColumn number(QStringLiteral("a1601"), QStringLiteral("序号"), 6);
    WorkColumn text(QStringLiteral("a1602"), QStringLiteral("常用摘要"), 50);
    m_model->setColumns({number, text});
    m_model->setLockedColumns(QStringLiteral("/a1601/"));
}

bool VouchnoteController::isEditMode() const
{
    return m_model->isEditMode();
}

void VouchnoteController::setEditMode(bool on)
{
    // Returning early when the mode is unchanged makes modeChanged and changed fire only on a real
    // switch.
    if (m_model->isEditMode() == on)
        return;
    m_model->setEditMode(on);
    Q_EMIT modeChanged();
    Q_EMIT changed();
}

QString VouchnoteController::allStatement()
{
    return QStringLiteral("select * from a16 order by a1601");
}

QString VouchnoteController::searchStatement(const QString &text)
{
    // Only a1602 is searched and the numeric order is kept; the typed text is passed through
    // sqlLikeContains before it is joined to the statement.
    return QStringLiteral("select * from a16 where a1602") + sqlLikeContains(text) + QStringLiteral(" order by a1601");
}

QString VouchnoteController::oneStatement(qint64 number)
{
    return QStringLiteral("select * from a16 where a1601=") + QString::number(number);
}

bool VouchnoteController::revta16(const QString &sql)
{
    // The number of the current row is read before the table is cleared, so the same row can be
    // found again afterwards; -1 means there was no current row.
    const int current = m_vta16.currentRow();
    const qint64 keep = current >= 0 ? m_vta16.integer(current, QStringLiteral("a1601")) : -1;
    DbRows rows;
    try {
        // On a failed query the message is shown and vta16 keeps its old rows, because the table
        // is cleared only after the query succeeded.
        rows = m_db.query(sql);
    } catch (const DbError &e) {
        m_prompter.info(e.message());
        return false;
    }
    {
        // The update block is scoped so that it closes once all rows are in, before changed is
        // emitted.
        WorkTable::UpdateBlock block(m_vta16);
        m_vta16.clear();
        for (const DbRow &r : rows) {
            const int row = m_vta16.append();
            m_vta16.setInteger(row, QStringLiteral("a1601"), r.integer(QStringLiteral("a1601")));
            m_vta16.setText(row, QStringLiteral("a1602"), r.text(QStringLiteral("a1602")));
        }
        // Example: number 12 was current; if the new result still holds 12, that row becomes
        // current again, otherwise row 0 is chosen, as after a search that left it out.
        const int again = keep >= 0 ? m_vta16.locate(QStringLiteral("a1601"), keep) : -1;
        m_vta16.setCurrentRow(again >= 0 ? again : 0);
    }
    m_loaded = true;
    Q_EMIT changed();
    return true;
}

void VouchnoteController::setSearchText(const QString &text)
{
    m_search = text;
}

void VouchnoteController::search()
{
    // Text is trimmed first, so a box holding only spaces counts as empty and leaves the list as
    // it is.
    const QString text = m_search.trimmed();
    if (text.isEmpty())
        return;
    revta16(searchStatement(text));
}

void VouchnoteController::newnote()
{
    // Only edit mode has unsaved work to ask about; declining leaves the list and mode unchanged.
    if (isEditMode() && !m_prompter.ask(QStringLiteral("处于编缉状态，没有保存，确定新增吗？"), Prompter::checkTitle()))
        return;
    {
        WorkTable::UpdateBlock block(m_vta16);
        m_vta16.clear();
        const int row = m_vta16.append();
        // Number 0 marks a row not yet stored; savenote inserts such rows and updates all others.
        m_vta16.setInteger(row, QStringLiteral("a1601"), 0);
    }
    setEditMode(true);
    Q_EMIT changed();
}

int VouchnoteController::appendRow()
{
    if (!isEditMode())
        return -1;
    const int row = m_vta16.append();
    m_vta16.setInteger(row, QStringLiteral("a1601"), 0);
    return row;
}

void VouchnoteController::delnote()
{
    const int row = m_vta16.currentRow();
    // Deleting is a browse-mode action; in edit mode or with no current row nothing happens.
    if (isEditMode() || row < 0)
        return;
    if (!m_prompter.confirm(QStringLiteral("删除后不能恢复，确定删除吗？"), Prompter::questionTitle()))
        return;
    const qint64 number = m_vta16.integer(row, QStringLiteral("a1601"));
    try {
        m_db.exec(QStringLiteral("delete from a16  where a1601=") + QString::number(number));
    } catch (const DbError &e) {
        m_prompter.info(e.message());
        return;
    }
    // The row leaves vta16 only after the delete succeeded, so after a failed delete the row still
    // shows.
    m_vta16.remove(row);
    Q_EMIT changed();
}

void VouchnoteController::modnote()
{
    const int row = m_vta16.currentRow();
    if (isEditMode() || row < 0)
        return;
    // The list is narrowed to the current row alone, and edit mode starts only when that reload
    // succeeded.
    if (revta16(oneStatement(m_vta16.integer(row, QStringLiteral("a1601")))))
        setEditMode(true);
}

void VouchnoteController::savenote()
{
    if (!isEditMode() || m_vta16.isEmpty())
        return;
    // All summaries are checked before any database work: the first blank one, even if it holds
    // only spaces, becomes current and the save stops.
    for (int row = 0; row < m_vta16.rowCount(); ++row) {
        if (m_vta16.text(row, QStringLiteral("a1602")).trimmed().isEmpty()) {
            m_vta16.setCurrentRow(row);
            m_prompter.info(QStringLiteral("常用摘要不能为空！"), Prompter::checkTitle());
            return;
        }
    }
    try {
        m_db.transaction([this] {
            // New rows are numbered after the highest stored number; numbers freed by deleting are not reused.
            const std::optional<DbRow> top = m_db.queryOne(QStringLiteral("select max(a1601) from a16"));
            // Example: a stored maximum of 7 and two new rows give those rows 8 and 9; with no
            // result row, numbering starts at 1.
            qint64 next = (top ? top->value(0).toLongLong() : 0) + 1;
            for (int row = 0; row < m_vta16.rowCount(); ++row) {
                const QString text = sqlText(m_vta16.text(row, QStringLiteral("a1602")).trimmed());
                const qint64 number = m_vta16.integer(row, QStringLiteral("a1601"));
                // A nonzero number means the row is already stored and is updated in place; a
                // failing statement throws out of the transaction and is reported below.
                if (number != 0) {
                    m_db.exec(QStringLiteral("update a16 set a1602=") + text + QStringLiteral(" where a1601=")
                              + QString::number(number));
                } else {
                    m_db.exec(QStringLiteral("insert into a16 (a1601,a1602) values(") + QString::number(next) + QLatin1Char(',') + text
                              + QLatin1Char(')'));
                    ++next;
                }
            }
        });
    } catch (const DbError &e) {
        m_prompter.info(e.message());
        return;
    }
    // The full list then replaces the edited rows, so new rows show their assigned numbers, and
    // the current number stays current if it is still there.
    revta16(allStatement());
    setEditMode(false);
    m_prompter.info(QStringLiteral("保存完毕！"), Prompter::questionTitle());
}

void VouchnoteController::refresh()
{
    revta16(allStatement());
}

void VouchnoteController::gridEnter()
{
    if (!isEditMode()) {
        ok();
        return;
    }
    // The typed text is read before saving, because the reload inside savenote replaces the rows.
    const QString typed = currentSummary().trimmed();
    savenote();
    // Still being in edit mode means the save did not complete, so the rows stay as typed and
    // nothing is located.
    if (isEditMode())
        return;
    // savenote stores trimmed text, so the trimmed typed text finds the saved row; with duplicate
    // summaries, the row locate returns becomes current.
    const int row = m_vta16.locate(QStringLiteral("a1602"), typed);
    if (row >= 0)
        m_vta16.setCurrentRow(row);
}

void VouchnoteController::ok()
{
    accept();
}

void VouchnoteController::closenote()
{
    reject();
}

QStringList VouchnoteController::commandNames()
{
    return {QStringLiteral("search"),   QStringLiteral("newnote"), QStringLiteral("delnote"),
            QStringLiteral("modnote"),  QStringLiteral("savenote"), QStringLiteral("refresh"),
            QStringLiteral("ok"),       QStringLiteral("closenote")};
}

QString VouchnoteController::commandCaption(const QString &command)
{
    // Captions match commandNames by position; an unknown command gets an empty caption.
    static const QStringList captions = {QStringLiteral("查找"), QStringLiteral("新增"), QStringLiteral("删除"),
                                         QStringLiteral("修改"), QStringLiteral("保存"), QStringLiteral("刷新"),
                                         QStringLiteral("确定"), QStringLiteral("关闭")};
    const int index = commandNames().indexOf(command);
    return index >= 0 ? captions[index] : QString();
}

QString VouchnoteController::currentSummary() const
{
    const int row = m_vta16.currentRow();
    return row >= 0 ? m_vta16.text(row, QStringLiteral("a1602")) : QString();
}
