/*
 * Implements the balances command: import writes a file of opening balances through the balance
 * window's controller, and trial prints the trial balance or saves it as a workbook.
 * balancesCommand checks the action and, for import, the file argument before it opens the book
 * with the "bal" right. It then dispatches to one of the two helpers, whose return value is the
 * exit code.
 */
#include "cli/balancescommand.h"

#include "cli/clibook.h"
#include "cli/clicommands.h"
#include "common/text.h"
#include "output/spreadsheet.h"
#include "masterdata/bal.h"
#include "masterdata/balanceimport.h"
#include "masterdata/bal1.h"
#include "storage/db.h"

#include <QFile>
#include <QStringDecoder>

namespace {

int importBalances(Db &db, Prompter &prompter, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        cliErr() << QStringLiteral("文件打开失败：") << path << Qt::endl;
        return 1;
    }
    // When the file's text cannot be read, the command exits 1 and prints nothing further here.
    const ImportText read = readImportFile(file);
    if (!read.ok())
        return 1;
    const QString &content = read.text;
    BalController window(db, prompter);
    try {
        // The order matters: a closed year is refused before balExecute runs, and both happen
        // before any line is imported. A DbError from any of these steps becomes exit 1 with its
        // message.
        const QDate start = readStartDate(db);
        if (isBalanceClosed(db, start)) {
            cliErr() << BalController::closedMessage() << Qt::endl;
            return 1;
        }
        if (!window.balExecute())
            return 1;
        const BalanceImport imported = importBalanceFile(window, content);
        // Zero rows with no problems means the file held no balances at all, which gets its own
        // message rather than an empty problem list.
        if (imported.rows == 0 && imported.problems.isEmpty()) {
            cliErr() << QStringLiteral("文件中没有余额！") << Qt::endl;
            return 1;
        }
        // A single failing line is enough: every problem is printed, no row count is printed, and
        // the exit code is 1.
        if (!imported.problems.isEmpty()) {
            for (const QString &problem : imported.problems)
                cliErr() << problem << '\n';
            cliErr().flush();
            return 1;
        }
        // The count reaches standard output only when every line was accepted.
        cliOut() << imported.rows << Qt::endl;
    } catch (const DbError &e) {
        cliErr() << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}

// The trial balance on stdout, or with a path its workbook as "导出到EXCEL" writes it.
int trialBalance(Db &db, Prompter &prompter, const QString &xlsx)
{
    BalController window(db, prompter);
    try {
        // fill can throw, and an unfilled trial balance afterwards is taken to mean the book has
        // no accounts yet.
        window.trial().fill();
    } catch (const DbError &e) {
        cliErr() << e.message() << Qt::endl;
        return 1;
    }
    if (!window.trial().isFilled()) {
        cliErr() << QStringLiteral("还没有设置科目！") << Qt::endl;
        return 1;
    }
    // With --xlsx nothing is printed to standard output, and saveWorkbook's result becomes the
    // exit code.
    if (!xlsx.isEmpty()) {
        Spreadsheet sheet;
        window.trial().fillSheet(sheet);
        return saveWorkbook(sheet, xlsx);
    }
    for (const QString &line : window.trial().lines())
        cliOut() << line << '\n';
    cliOut().flush();
    return 0;
}

} // namespace

QString balancesCommandUsage()
{
    return QStringLiteral("balances import|trial ") + bookUserUsage()
           + QStringLiteral(" [FILE] [--xlsx FILE]");
}

int balancesCommand(const CliArgs &args)
{
    const QString action = args.positionals.value(0);
    if (action == QLatin1String("import")) {
        // Import needs a non-blank file path, checked before the book is opened.
        if (args.positionals.value(1).trimmed().isEmpty())
            return cliUsageError(QStringLiteral("请指定要导入的余额文件"));
    } else if (action != QLatin1String("trial")) {
        return cliUsageError(QStringLiteral("用法：corvane-cli ") + balancesCommandUsage());
    }
    CliBook cli;
    if (!cli.open(args, {{"bal", u"初始化余额"}}))
        return cli.exitCode();
    if (action == QLatin1String("import"))
        return importBalances(cli.db(), cli.prompter, args.positionals.value(1));
    // A blank --xlsx value trims to empty, so the trial balance goes to standard output.
    return trialBalance(cli.db(), cli.prompter, args.value(QStringLiteral("xlsx")).trimmed());
}
