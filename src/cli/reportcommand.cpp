/*
 * Dispatches the report command. The catalogue subcommands go on to reportDefsCommand. Only eval
 * is handled here: the period is checked, the book is opened without a particular right, and the
 * text from evaluateFormulaCell is printed.
 */
#include "cli/reportcommand.h"

#include "cli/clibook.h"
#include "cli/clicommands.h"
#include "cli/reportdefscommand.h"
#include "reports/reportformula.h"
#include "storage/db.h"

#include <QDate>

QString reportCommandUsage()
{
    return QStringLiteral("report eval ") + bookUserUsage()
           + QStringLiteral(" --from YYYY-MM-DD --to YYYY-MM-DD [--report KEY] FORMULA\n  corvane-cli ")
           + reportDefsCommandUsage();
}

int reportCommand(const CliArgs &args)
{
    // The catalogue and the report list have their own file.
    if (isReportDefsSubcommand(args.positionals.value(0)))
        return reportDefsCommand(args);
    // Needs exactly two positionals, eval and the formula, so a formula containing spaces must
    // arrive as one quoted argument.
    if (args.positionals.value(0) != QLatin1String("eval") || args.positionals.size() != 2)
        return cliUsageError(QStringLiteral("用法：corvane-cli ") + reportCommandUsage());
    QDate from;
    QDate to;
    QString periodError;
    if (!periodOptions(args, &from, &to, &periodError))
        return cliUsageError(periodError);
    // A reversed period is an argument error (exit 2), caught before the book is opened.
    if (from > to)
        return cliUsageError(QStringLiteral("开始日期不能大于截止日期！"));
    CliBook cli;
    if (!cli.open(args))
        return cli.exitCode();
    try {
        // Without --report the key passed is empty.
        cliOut() << evaluateFormulaCell(cli.db(), args.positionals.value(1), from, to, args.value(QStringLiteral("report")))
                 << Qt::endl;
    } catch (const DbError &e) {
        cliErr() << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}
