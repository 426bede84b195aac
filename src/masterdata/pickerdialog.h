#pragma once
// The headless half the picker dialogs share: a read-only grid on a working table that a lookup
// fills; Enter, a double click or "选定" chooses a row and closes with OK.

#include "app/dialogcontroller.h"
#include "app/worktablemodel.h"
#include "storage/db.h"

class Prompter;
class WorkTable;

class PickerDialog : public DialogController {
    Q_OBJECT
public:
    QString dialogName() const override { return m_dialogName; }
    QString caption() const override { return m_caption; }

    WorkTable &table() const { return m_table; }
    // The grid's columns; never editable.
    WorkTableModel *model() const { return m_model; }

    // Loads the rows (full names when fullNames). Throws DbError.
    void fill(Db &db, const DbRows &rows, bool fullNames);

    // Enter, a double click on a row or the first tool button: that row is chosen and the picker
    // closes with OK. Nothing happens without a row.
    void chooseRow(int row);
    void pressOk();
    // The second tool button: closes without choosing.
    void pressCancel() { reject(); }

    // The chosen row of the table after OK; -1 otherwise.
    int chosenRow() const;
    // Shows the picker; the chosen row, or -1 when the user closed it without choosing.
    int pick(Prompter &prompter);

protected:
    // How the rows enter the table (recata, reitem).
    using RowReader = void (*)(WorkTable &table, Db &db, const DbRows &rows, bool fullNames);

    // table belongs to the data module (or the caller); dialogName names the window that shows it.
    PickerDialog(const QString &dialogName, const QString &caption, WorkTable &table, const QList<WorkColumn> &columns,
                 RowReader reader, QObject *parent);

private:
    QString m_dialogName;
    QString m_caption;
    RowReader m_reader;
    WorkTable &m_table;
    WorkTableModel *m_model;
};
