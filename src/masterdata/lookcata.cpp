/*
 * Sets up the account picker's grid columns and widths over vtlookcata, loads rows through recata
 * with full account names, and lets lookcataPick fill and show it in one call.
 */
#include "masterdata/lookcata.h"

#include "app/worktable.h"
#include "masterdata/accounts.h"

LookcataDialog::LookcataDialog(WorkTable &vtlookcata, QObject *parent)
    : PickerDialog(QStringLiteral("Tfrmlookcata"), QStringLiteral("查找科目"), vtlookcata,
                   {{QStringLiteral("sn"), QStringLiteral("序号"), 5},
                    {QStringLiteral("a1205"), QStringLiteral("科目编码及名称"), 36},
                    {QStringLiteral("item1"), QStringLiteral("辅助1"), 14},
                    {QStringLiteral("item2"), QStringLiteral("辅助2"), 14},
                    {QStringLiteral("a1210"), QStringLiteral("备注"), 16},
                    {QStringLiteral("a1211"), QStringLiteral("日期"), 10}},
                   static_cast<RowReader>(&recata), parent)
{
}

void LookcataDialog::fill(Db &db, const DbRows &rows)
{
    // The true flag is what gives the full account names this picker shows.
    PickerDialog::fill(db, rows, true);
}

void LookcataDialog::fill(Db &db, const QString &sql)
{
    // The query runs first, so its rows reach the same full-name load.
    fill(db, db.query(sql));
}

int lookcataPick(Db &db, Prompter &prompter, WorkTable &vtlookcata, const DbRows &rows)
{
    LookcataDialog dialog(vtlookcata);
    dialog.fill(db, rows);
    return dialog.pick(prompter);
}
