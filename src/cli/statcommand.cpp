#include "cli/statcommand.h"

#include "books/accountstat.h"
#include "cli/clibook.h"
#include "cli/clicommands.h"
#include "storage/db.h"

#include <QDate>

namespace {

int accountsCommand(Db &db, const QDate &from, const QDate &to, int level)
{
    AccountStatistics stat;
    try {
        stat = accountStatisticsOfLevel(db, from, to, level);
    } catch (const DbError &e) {
        cliErr() << e.message() << Qt::endl;
        return 1;
    }
    QStringList titles;
    for (const StatColumn &column : catastatColumns())
        titles.append(column.caption);
    cliOut() << titles.join(QLatin1Char('\t')) << '\n';
    for (const QStringList &row : stat.rows)
        cliOut() << row.join(QLatin1Char('\t')) << '\n';
    cliOut().flush();
    if (stat.accountCount == 0)
        cliErr() << QStringLiteral("没有符合条件的统计数据！") << Qt::endl;
    return 0;
}

} // namespace

QString statCommandUsage()
{
    return QStringLiteral("stat accounts ") + bookUserUsage()
           + QStringLiteral(" --from YYYY-MM-DD --to YYYY-MM-DD [--level N]");
}

int statCommand(const CliArgs &args)
{
    if (args.positionals.value(0) != QLatin1String("accounts"))
        return cliUsageError(QStringLiteral("用法：corvane-cli ") + statCommandUsage());
    QDate from;
    QDate to;
    QString periodError;
    if (!periodOptions(args, &from, &to, &periodError))
        return cliUsageError(periodError);
    if (from > to)
        return cliUsageError(QStringLiteral("开始日期不能大于截止日期！"));
    int level = -1;
    if (args.has(QStringLiteral("level"))) {
        bool ok = false;
        level = args.value(QStringLiteral("level")).trimmed().toInt(&ok);
        if (!ok || level < 0)
            return cliUsageError(QStringLiteral("科目级别应是不小于0的整数"));
    }
    CliBook cli;
    if (!cli.open(args))
        return cli.exitCode();
    return accountsCommand(cli.db(), from, to, level);
}
