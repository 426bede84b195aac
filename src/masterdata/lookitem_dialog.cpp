#include "masterdata/lookitem_dialog.h"

#include "app/prompter.h"
#include "app/worktable.h"
#include "app/worktablemodel.h"
#include "masterdata/items.h"

LookitemDialog::LookitemDialog(WorkTable &vtlookitem, QObject *parent)
    : DialogController(parent), m_table(vtlookitem), m_model(new WorkTableModel(&vtlookitem, this))
{
    m_model->setColumns({{QStringLiteral("sn"), QStringLiteral("序号"), 5},
                         {QStringLiteral("a1403"), QStringLiteral("编码"), 10},
                         {QStringLiteral("a1405"), QStringLiteral("名称"), 30},
                         {QStringLiteral("a1418"), QStringLiteral("计量"), 6},
                         {QStringLiteral("a1419"), QStringLiteral("规格型号"), 12},
                         {QStringLiteral("a1421"), QStringLiteral("备注"), 16},
                         {QStringLiteral("a1422"), QStringLiteral("日期"), 10}});
    m_model->setEditMode(false);
    m_model->setLockedColumns(QString());
}

void LookitemDialog::fill(Db &db, const DbRows &rows, bool isfullname)
{
    reitem(m_table, db, rows, isfullname);
    Q_EMIT changed();
}

void LookitemDialog::chooseRow(int row)
{
    if (row < 0 || row >= m_table.rowCount())
        return;
    m_table.setCurrentRow(row);
    accept();
}

void LookitemDialog::pressOk()
{
    chooseRow(m_table.currentRow());
}

int LookitemDialog::chosenRow() const
{
    return isAccepted() ? m_table.currentRow() : -1;
}

int lookitemPick(Db &db, Prompter &prompter, WorkTable &vtlookitem, const DbRows &rows, bool isfullname)
{
    LookitemDialog dialog(vtlookitem);
    dialog.fill(db, rows, isfullname);
    if (!prompter.execDialog(dialog))
        return -1;
    return dialog.chosenRow();
}
