/*
 * Runs the year subcommand. yearCommand checks the action and the --carry option before the book
 * is opened, then passes the opened database to closeCommand or reopenCommand. closeCommand checks
 * the closebk right and drives the closing window's controller through a console prompter. With
 * --carry it first rewrites the carry mark of each first-level row in the controller's work table,
 * then closes the year and prints the carried balances. reopenCommand checks the unclosebk right
 * and prints the year that unclosebk returns. Refusals and failures return 1; argument errors go
 * through cliUsageError.
 */
#include "cli/yearcommand.h"

#include "app/consoleprompter.h"
#include "cli/clibook.h"
#include "cli/clicommands.h"
#include "lifecycle/yearclose.h"
#include "masterdata/accounts.h"
#include "storage/db.h"

namespace {

int closeCommand(Db &db, const OpenedBook &book, const QString &carry)
{
    if (!requireRight(db, book, QStringLiteral("closebk"), QStringLiteral("结账")))
        return 1;
    ConsolePrompter prompter(true);
    ClesebkController window(db, prompter);
    // If the controller refuses to start the close, nothing has been marked or written yet, so the
    // command stops with 1.
    if (!window.closebkExecute(book.buildbookdate))
        return 1;
    WorkTable &view = window.vtjz();
    if (!carry.isEmpty()) {
        if (carry == QLatin1String("all")) {
            window.carryall();
        } else {
            QList<int> chosen;
            // Every listed code must be found and must sit on a row with a non-empty id (a
            // first-level row). One bad code ends the command before any mark is changed, because
            // the marks are only set in the loop below.
            for (const QString &part : carry.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const QString code = part.trimmed();
                const int row = view.locate(QStringLiteral("cataid"), code);
                if (row < 0 || view.text(row, QStringLiteral("id")).isEmpty())
                    return cliUsageError(QStringLiteral("不是一级科目：") + code);
                chosen.append(row);
            }
            // Each row with an id is made current and then marked carry or nocarry. Any
            // first-level account not listed is therefore cleared rather than left with its stored
            // mark.
            for (int row = 0; row < view.rowCount(); ++row) {
                if (view.text(row, QStringLiteral("id")).isEmpty())
                    continue;
                view.setCurrentRow(row);
                if (chosen.contains(row))
                    window.carry();
                else
                    window.nocarry();
            }
        }
    }
    view.setCurrentRow(0);
    window.closeyear();
    // The close counts as done only if some row has fjz equal to 1 after closeyear. If no row
    // does, the command exits with 1 and prints no balances.
    bool closed = false;
    for (int row = 0; row < view.rowCount(); ++row)
        closed = closed || view.integer(row, QStringLiteral("fjz")) == 1;
    if (!closed)
        return 1;
    // One tab-separated line per carried balance. The account and both item codes go through
    // parentCodeOf; amount and quantity use plainText, so they print without grouping.
    for (const CarriedBalance &balance : window.carried()) {
        cliOut() << parentCodeOf(balance.account) << '\t' << parentCodeOf(balance.item1) << '\t'
                 << parentCodeOf(balance.item2) << '\t' << balance.amount.plainText() << '\t'
                 << balance.quantity.plainText() << '\n';
    }
    cliOut().flush();
    return 0;
}

int reopenCommand(Db &db, const OpenedBook &book)
{
    if (!requireRight(db, book, QStringLiteral("unclosebk"), QStringLiteral("反结账")))
        return 1;
    ConsolePrompter prompter(true);
    const int year = unclosebk(db, prompter);
    if (year == 0)
        return 1;
    cliOut() << year << Qt::endl;
    return 0;
}

} // namespace

QString yearCommandUsage()
{
    return QStringLiteral("year close|reopen ") + bookUserUsage()
           + QStringLiteral(" [--carry all|CODE,CODE…]");
}

int yearCommand(const CliArgs &args)
{
    // A missing positional reads as the empty text, which fails this check and gives the usage
    // message.
    const QString action = args.positionals.value(0);
    if (action != QLatin1String("close") && action != QLatin1String("reopen"))
        return cliUsageError(QStringLiteral("用法：corvane-cli ") + yearCommandUsage());
    const QString carry = args.value(QStringLiteral("carry")).trimmed();
    // An empty --carry value, or --carry given with reopen, is rejected here before the book is
    // opened.
    if (args.has(QStringLiteral("carry")) && (carry.isEmpty() || action != QLatin1String("close")))
        return cliUsageError(QStringLiteral("请用 --carry all 或 --carry 一级科目编码,… 指定结转余额的科目"));
    CliBook cli;
    if (!cli.open(args))
        return cli.exitCode();
    if (action == QLatin1String("close"))
        return closeCommand(cli.db(), *cli.opened, carry);
    return reopenCommand(cli.db(), *cli.opened);
}
