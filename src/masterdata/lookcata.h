#pragma once
// The account picker "查找科目" (Tfrmlookcata): a read-only grid on vtlookcata with full account
// names. Voucher entry fills it with the accounts a typed code matches and takes the chosen row.

#include "app/dialogcontroller.h"
#include "storage/db.h"

class Prompter;
class WorkTable;
class WorkTableModel;

class LookcataDialog : public DialogController {
    Q_OBJECT
public:
    // vtlookcata belongs to the data module (or the caller).
    explicit LookcataDialog(WorkTable &vtlookcata, QObject *parent = nullptr);

    QString dialogName() const override { return QStringLiteral("Tfrmlookcata"); }
    QString caption() const override { return QStringLiteral("查找科目"); }

    WorkTable &table() const { return m_table; }
    // "序号", "科目编码及名称", "辅助1", "辅助2", "备注", "日期"; never editable.
    WorkTableModel *model() const { return m_model; }

    // Loads the accounts with full names (recata). Throws DbError.
    void fill(Db &db, const DbRows &rows);
    void fill(Db &db, const QString &sql);

    // Enter, a double click on a row or the first tool button: that row is chosen and the picker
    // closes with OK. Nothing happens without a row.
    void chooseRow(int row);
    void pressOk();
    // The second tool button: closes without choosing.
    void pressCancel() { reject(); }

    // The chosen row of the table after OK; -1 otherwise.
    int chosenRow() const;

private:
    WorkTable &m_table;
    WorkTableModel *m_model;
};

// Fills vtlookcata with the rows (full names) and shows the picker. The chosen row, or -1 when the
// user closed it without choosing. Throws DbError.
int lookcataPick(Db &db, Prompter &prompter, WorkTable &vtlookcata, const DbRows &rows);
