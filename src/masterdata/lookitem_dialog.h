#pragma once
// The item picker "查找辅助项目" (Tfrmlookitem): a read-only grid on vtlookitem. Item lookups fill it
// with the items a typed text matches and take the chosen row.

#include "masterdata/pickerdialog.h"

class LookitemDialog : public PickerDialog {
    Q_OBJECT
public:
    // vtlookitem belongs to the data module (or the caller). The grid: "序号", "编码", "名称",
    // "计量", "规格型号", "备注", "日期"; the window Tfrmlookitem. fill() loads rows with reitem.
    explicit LookitemDialog(WorkTable &vtlookitem, QObject *parent = nullptr);
};

// Fills vtlookitem with the rows and shows the picker. The chosen row, or -1 when the user closed it
// without choosing. Throws DbError.
int lookitemPick(Db &db, Prompter &prompter, WorkTable &vtlookitem, const DbRows &rows, bool isfullname);
