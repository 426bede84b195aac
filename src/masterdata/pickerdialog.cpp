/*
 * The picker keeps its choice in the working table itself: fill hands loading to the RowReader the
 * subclass passed in, chooseRow makes a row current and accepts, and chosenRow reads that current
 * row back only once the dialog was accepted.
 */
#include "masterdata/pickerdialog.h"

#include "app/prompter.h"
#include "app/worktable.h"

PickerDialog::PickerDialog(const QString &dialogName, const QString &caption, WorkTable &table,
                           const QList<WorkColumn> &columns, RowReader reader, QObject *parent)
    : DialogController(parent), m_dialogName(dialogName), m_caption(caption), m_reader(reader), m_table(table), m_model(new WorkTableModel(&table, this))
{
    m_model->setColumns(columns);
    m_model->setEditMode(false);
    m_model->setLockedColumns(QString());
}

void PickerDialog::fill(Db &db, const DbRows &rows, bool fullNames)
{
    m_reader(m_table, db, rows, fullNames);
    Q_EMIT changed();
}

void PickerDialog::chooseRow(int row)
{
    // An out-of-range row, such as the -1 pressOk passes when no row is current, leaves the picker
    // open.
    if (row < 0 || row >= m_table.rowCount())
        return;
    m_table.setCurrentRow(row);
    accept();
}

void PickerDialog::pressOk()
{
    chooseRow(m_table.currentRow());
}

int PickerDialog::chosenRow() const
{
    return isAccepted() ? m_table.currentRow() : -1;
}

int PickerDialog::pick(Prompter &prompter)
{
    return prompter.execDialog(*this) ? chosenRow() : -1;
}
