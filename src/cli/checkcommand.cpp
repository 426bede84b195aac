/*
 * Runs the book check on a book opened for its user and prints one finding per line on standard
 * output. A count or all-clear line then goes to standard error, and the exit code is 1 for any
 * finding or storage error.
 */
#include "cli/checkcommand.h"

#include "cli/clibook.h"
#include "cli/clicommands.h"
#include "storage/db.h"
#include "vouchers/bookcheck.h"

QString checkCommandUsage()
{
    return QStringLiteral("check ") + bookUserUsage();
}

int checkCommand(const CliArgs &args)
{
    CliBook cli;
    if (!cli.open(args))
        return cli.exitCode();
    QStringList findings;
    try {
        findings = checkBook(cli.db());
    } catch (const DbError &e) {
        cliErr() << e.message() << Qt::endl;
        return 1;
    }
    for (const QString &finding : findings)
        cliOut() << finding << '\n';
    // Flushed before the summary on standard error, so the findings come before it on a shared
    // terminal.
    cliOut().flush();
    if (findings.isEmpty()) {
        cliErr() << QStringLiteral("账簿检查没有发现问题。") << Qt::endl;
        return 0;
    }
    cliErr() << QStringLiteral("账簿检查发现%1个问题。").arg(findings.size()) << Qt::endl;
    return 1;
}
