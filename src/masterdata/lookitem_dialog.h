#pragma once
// The item picker "查找辅助项目" (Tfrmlookitem): a read-only grid on vtlookitem. Item lookups fill it
// with the items a typed text matches and take the chosen row.

#include "app/dialogcontroller.h"
#include "storage/db.h"

class Prompter;
class WorkTable;
class WorkTableModel;

class LookitemDialog : public DialogController {
    Q_OBJECT
public:
    // vtlookitem belongs to the data module (or the caller).
    explicit LookitemDialog(WorkTable &vtlookitem, QObject *parent = nullptr);

    QString dialogName() const override { return QStringLiteral("Tfrmlookitem"); }
    QString caption() const override { return QStringLiteral("查找辅助项目"); }

    WorkTable &table() const { return m_table; }
    // "序号", "编码", "名称", "计量", "规格型号", "备注", "日期"; never editable.
    WorkTableModel *model() const { return m_model; }

    // Loads the rows (full names when isfullname). Throws DbError.
    void fill(Db &db, const DbRows &rows, bool isfullname);

    // Enter or a double click on a row: that row is chosen and the picker closes with OK. Nothing
    // happens without a row.
    void chooseRow(int row);
    void pressOk();
    void pressCancel() { reject(); }

    // The chosen row after OK; -1 otherwise.
    int chosenRow() const;

private:
    WorkTable &m_table;
    WorkTableModel *m_model;
};

// Fills vtlookitem with the rows and shows the picker. The chosen row, or -1 when the user closed it
// without choosing. Throws DbError.
int lookitemPick(Db &db, Prompter &prompter, WorkTable &vtlookitem, const DbRows &rows, bool isfullname);
