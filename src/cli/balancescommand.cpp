#include "cli/balancescommand.h"

#include "cli/clibook.h"
#include "cli/clicommands.h"
#include "common/text.h"
#include "output/spreadsheet.h"
#include "masterdata/bal.h"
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
    const ImportText read = readImportFile(file);
    if (!read.ok())
        return 1;
    const QString &content = read.text;
    BalController window(db, prompter);
    try {
        const QDate start = readStartDate(db);
        if (isBalanceClosed(db, start)) {
            cliErr() << BalController::closedMessage() << Qt::endl;
            return 1;
        }
        if (!window.balExecute())
            return 1;
        WorkTable &vt = window.vta15();
        vt.clear();
        QStringList problems;
        QList<int> lineOfRow;
        const QStringList lines = content.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            QString line = lines[i];
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            if (line.trimmed().isEmpty())
                continue;
            const QStringList cells = line.split(QLatin1Char('\t'));
            const QString where = QStringLiteral("行%1:").arg(i + 1);
            BalanceInput input;
            input.account = cells.value(0);
            input.item1 = cells.value(1);
            input.item2 = cells.value(2);
            input.dorc = cells.value(3);
            Money *targets[] = {&input.opening, &input.debit, &input.credit, &input.quantity, &input.received, &input.issued};
            const QStringList captions = BalController::amountCaptions();
            bool numbersOk = true;
            for (int k = 0; k < 6; ++k) {
                const Money::Input value = Money::parseInput(cells.value(4 + k));
                if (!value.ok()) {
                    problems.append(where + (value.error == Money::InputError::NotNumber
                                                 ? QStringLiteral("第%1列不是数字！").arg(5 + k)
                                                 : Money::inputMessage(captions[k], value.error, cells.value(4 + k))));
                    numbersOk = false;
                } else {
                    *targets[k] = value.value;
                }
            }
            input.batch = cells.value(10);
            if (!numbersOk)
                continue;
            const int row = vt.append();
            lineOfRow.append(i + 1);
            for (const QString &message : window.fillRow(row, input))
                problems.append(where + message);
        }
        if (vt.isEmpty() && problems.isEmpty()) {
            cliErr() << QStringLiteral("文件中没有余额！") << Qt::endl;
            return 1;
        }
        // The window's own check names rows by sn; the line numbers stand before them.
        const QStringList report = window.checkbal();
        for (const QString &failed : report) {
            const int sn = failed.section(QLatin1Char('/'), 0, 0).section(QLatin1Char(':'), 1).toInt();
            const int line = lineOfRow.value(sn - 1);
            problems.append(QStringLiteral("行%1:").arg(line) + failed);
        }
        if (!problems.isEmpty()) {
            for (const QString &problem : problems)
                cliErr() << problem << '\n';
            cliErr().flush();
            return 1;
        }
        window.writebal();
        cliOut() << vt.rowCount() << Qt::endl;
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
        window.trial().fill();
    } catch (const DbError &e) {
        cliErr() << e.message() << Qt::endl;
        return 1;
    }
    if (!window.trial().isFilled()) {
        cliErr() << QStringLiteral("还没有设置科目！") << Qt::endl;
        return 1;
    }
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
        if (args.positionals.value(1).trimmed().isEmpty())
            return cliUsageError(QStringLiteral("请指定要导入的余额文件"));
    } else if (action != QLatin1String("trial")) {
        return cliUsageError(QStringLiteral("用法：corvane-cli ") + balancesCommandUsage());
    }
    CliBook cli;
    if (!cli.open(args))
        return cli.exitCode();
    if (action == QLatin1String("import"))
        return importBalances(cli.db(), cli.prompter, args.positionals.value(1));
    return trialBalance(cli.db(), cli.prompter, args.value(QStringLiteral("xlsx")).trimmed());
}
