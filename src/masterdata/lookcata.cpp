#include "masterdata/lookcata.h"

#include "app/prompter.h"
#include "app/worktable.h"
#include "app/worktablemodel.h"
#include "masterdata/accounts.h"

LookcataDialog::LookcataDialog(WorkTable &vtlookcata, QObject *parent)
    : DialogController(parent), m_table(vtlookcata), m_model(new WorkTableModel(&vtlookcata, this))
{
    m_model->setColumns({{QStringLiteral("sn"), QStringLiteral("序号"), 5},
                         {QStringLiteral("a1205"), QStringLiteral("科目编码及名称"), 36},
                         {QStringLiteral("item1"), QStringLiteral("辅助1"), 14},
                         {QStringLiteral("item2"), QStringLiteral("辅助2"), 14},
                         {QStringLiteral("a1210"), QStringLiteral("备注"), 16},
                         {QStringLiteral("a1211"), QStringLiteral("日期"), 10}});
    m_model->setEditMode(false);
    m_model->setLockedColumns(QString());
}

void LookcataDialog::fill(Db &db, const DbRows &rows)
{
    recata(m_table, db, rows, true);
    Q_EMIT changed();
}

void LookcataDialog::fill(Db &db, const QString &sql)
{
    fill(db, db.query(sql));
}

void LookcataDialog::chooseRow(int row)
{
    if (row < 0 || row >= m_table.rowCount())
        return;
    m_table.setCurrentRow(row);
    accept();
}

void LookcataDialog::pressOk()
{
    chooseRow(m_table.currentRow());
}

int LookcataDialog::chosenRow() const
{
    return isAccepted() ? m_table.currentRow() : -1;
}

int lookcataPick(Db &db, Prompter &prompter, WorkTable &vtlookcata, const DbRows &rows)
{
    LookcataDialog dialog(vtlookcata);
    dialog.fill(db, rows);
    if (!prompter.execDialog(dialog))
        return -1;
    return dialog.chosenRow();
}
