/*
 * Sets up the item picker's grid columns and widths over vtlookitem, with reitem as the row
 * loader, and lets lookitemPick fill and show it in one call.
 */
#include "masterdata/lookitem_dialog.h"

#include "app/worktable.h"
#include "masterdata/items.h"

LookitemDialog::LookitemDialog(WorkTable &vtlookitem, QObject *parent)
    : PickerDialog(QStringLiteral("Tfrmlookitem"), QStringLiteral("查找辅助项目"), vtlookitem,
                   {{QStringLiteral("sn"), QStringLiteral("序号"), 5},
                    {QStringLiteral("a1403"), QStringLiteral("编码"), 10},
                    {QStringLiteral("a1405"), QStringLiteral("名称"), 30},
                    {QStringLiteral("a1418"), QStringLiteral("计量"), 6},
                    {QStringLiteral("a1419"), QStringLiteral("规格型号"), 12},
                    {QStringLiteral("a1421"), QStringLiteral("备注"), 16},
                    {QStringLiteral("a1422"), QStringLiteral("日期"), 10}},
                   static_cast<RowReader>(&reitem), parent)
{
}

int lookitemPick(Db &db, Prompter &prompter, WorkTable &vtlookitem, const DbRows &rows, bool isfullname)
{
    // The dialog lives only for this call; the loaded rows stay in vtlookitem, where the caller
    // reads the returned row index.
    LookitemDialog dialog(vtlookitem);
    // isfullname goes on to reitem: true puts getfullitemname into a1405 instead of the plain
    // name.
    dialog.fill(db, rows, isfullname);
    return dialog.pick(prompter);
}
