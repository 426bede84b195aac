#pragma once
// The account picker "查找科目" (Tfrmlookcata): a read-only grid on vtlookcata with full account
// names. Voucher entry fills it with the accounts a typed code matches and takes the chosen row.

#include "masterdata/pickerdialog.h"

class LookcataDialog : public PickerDialog {
    Q_OBJECT
public:
    // vtlookcata belongs to the data module (or the caller). The grid: "序号", "科目编码及名称",
    // "辅助1", "辅助2", "备注", "日期"; the window Tfrmlookcata.
    explicit LookcataDialog(WorkTable &vtlookcata, QObject *parent = nullptr);

    // Loads the accounts with full names (recata). Throws DbError.
    void fill(Db &db, const DbRows &rows);
    void fill(Db &db, const QString &sql);
};

// Fills vtlookcata with the rows (full names) and shows the picker. The chosen row, or -1 when the
// user closed it without choosing. Throws DbError.
int lookcataPick(Db &db, Prompter &prompter, WorkTable &vtlookcata, const DbRows &rows);
