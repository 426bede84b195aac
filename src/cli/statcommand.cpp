/*
 * Runs the stat subcommands. accounts, items and account-items share the period, level and
 * grid-file checks, and open the book with their action's right. aging checks its own options and
 * opens the book with the 账龄分析 right inside agingCommand. Each computes its rows through the books
 * library, and printStatistics writes them tab-separated to standard output, and to --xlsx or
 * --pdf through writeGridFiles. A DbError caught in these functions ends in failure's message and
 * exit 1; argument faults exit through cliUsageError.
 */
#include "cli/statcommand.h"

#include "books/accountstat.h"
#include "books/aging.h"
#include "books/statitemopt.h"
#include "books/itemstat.h"
#include "masterdata/accounts.h"
#include "storage/sqltext.h"
#include "cli/clibook.h"
#include "cli/clicommands.h"
#include "cli/gridfiles.h"
#include "app/worktable.h"
#include "masterdata/items.h"
#include "storage/db.h"

#include <QDate>

namespace {

// Writes the message to standard error and returns exit code 1, the refusal code of the stat
// actions.
int failure(const QString &message)
{
    cliErr() << message << Qt::endl;
    return 1;
}

// The statistics grid: its captions and rows on standard output and, with --xlsx or --pdf, in
// those files under the caption, in the layout's widths with those saved in a13. The exit code.
int printStatistics(Db &db, const GridFiles &files, const BookLayout &layout, const QList<QStringList> &rows,
                    const QString &caption, bool noData)
{
    // Standard output gets the caption line and the rows even when files are also asked for. An
    // empty result still exits 0, with only a notice on standard error.
    cliOut() << bookGridCaptionLine(layout) << '\n';
    for (const QStringList &row : rows)
        cliOut() << row.join(QLatin1Char('\t')) << '\n';
    cliOut().flush();
    if (noData)
        cliErr() << QStringLiteral("没有符合条件的统计数据！") << Qt::endl;
    if (!files.any())
        return 0;
    BookLayout saved;
    try {
        // The saved a13 widths are read only when a file is to be written, so the plain text
        // output never queries them.
        saved = withSavedStatWidths(db, layout);
    } catch (const DbError &e) {
        return failure(e.message());
    }
    WorkTable vtstat(QStringLiteral("vtstat"), layout.fields());
    fillStatTable(vtstat, rows);
    // The widths come from the saved layout's columns in order, while the field list passed on
    // comes from the layout as given.
    QList<int> widths;
    for (const StatColumn &column : saved.columns)
        widths << column.width;
    return writeGridFiles(GridOutput{files, BookPrintSource::Statistics, caption, widths}, layout, vtstat);
}

int accountsCommand(Db &db, const GridFiles &files, const QDate &from, const QDate &to, int level)
{
    AccountStatistics stat;
    try {
        // A level of -1 means --level was not given; accountStatisticsOfLevel receives it as it
        // is.
        stat = accountStatisticsOfLevel(db, from, to, level);
    } catch (const DbError &e) {
        return failure(e.message());
    }
    // No data is judged here by the account count, not by the row count.
    return printStatistics(db, files, catastatLayout(), stat.rows, QStringLiteral("科目统计") + statPeriodText(from, to),
                           stat.accountCount == 0);
}

int printItemStatistics(Db &db, const GridFiles &files, const ItemStatistics &stat, const QString &caption)
{
    // The layout is looked up by stat.layoutKey, and no data means no rows.
    return printStatistics(db, files, *findItemStatLayout(stat.layoutKey), stat.rows, caption, stat.rows.isEmpty());
}

// stat items: every item of a class (the first class when --class is not given).
int itemsCommand(Db &db, const CliArgs &args, const GridFiles &files, const QDate &from, const QDate &to)
{
    try {
        const QString code = args.value(QStringLiteral("class")).trimmed();
        // Rows with a1423=0 are the candidates. Ordered by a1402, queryOne keeps the first, so
        // without --class the first such row is used; with --class it is the row whose a1403
        // matches.
        QString sql = QStringLiteral("select a1402 from a14 where a1423=0");
        if (!code.isEmpty())
            sql += QStringLiteral(" and a1403=") + sqlText(code);
        const std::optional<DbRow> itemClass = db.queryOne(sql + QStringLiteral(" order by a1402"));
        if (!itemClass)
            return failure(code.isEmpty() ? QStringLiteral("还没有设置项目！") : QStringLiteral("没有这个项目类别：") + code);
        const QString classId = itemClass->text(0);
        // The statistics cover the class and every row under it, through subtreeCondition on
        // a1402.
        return printItemStatistics(db, files, itemStatistics(db, classId, subtreeCondition(QStringLiteral("a1402"), classId), from, to),
                                   QStringLiteral("辅助项目统计") + statPeriodText(from, to));
    } catch (const DbError &e) {
        return failure(e.message());
    }
}

// stat account-items: the items of a detail account, by both of its classes.
int accountItemsCommand(Db &db, const CliArgs &args, const GridFiles &files, const QDate &from, const QDate &to)
{
    const QString code = args.value(QStringLiteral("account")).trimmed();
    if (code.isEmpty())
        return cliUsageError(QStringLiteral("请用 --account 指定科目编码"));
    try {
        // Only a12 rows with a1206>0 are considered. A row whose a1207 is 0 is then refused as not
        // a detail account.
        const std::optional<DbRow> account =
            db.queryOne(QStringLiteral("select * from a12 where a1203=") + sqlText(code) + QStringLiteral(" and a1206>0"));
        if (!account)
            return failure(QStringLiteral("没有这个会计科目：") + code);
        if (account->integer(QStringLiteral("a1207")) == 0)
            return failure(QStringLiteral("请选择末级科目！"));
        const QString class1 = account->text(QStringLiteral("a1208"));
        const QString class2 = account->text(QStringLiteral("a1209"));
        if (class1.isEmpty() && class2.isEmpty())
            return failure(QStringLiteral("科目没有设置辅助项目！"));
        // A class counts as stock when its a14 row has a1406 equal to 3. An empty class id is
        // never looked up and counts as not stock.
        const auto isStock = [&](const QString &classId) {
            const std::optional<DbRow> row = classId.isEmpty()
                                                 ? std::nullopt
                                                 : db.queryOne(QStringLiteral("select a1406 from a14 where a1402=") + sqlText(classId));
            return row && row->integer(0) == 3;
        };
        // Stock applies if either class is stock. The two presence flags tell cataItemStatistics
        // which of the account's classes to use.
        const bool stock = isStock(class1) || isStock(class2);
        const QString cataid = account->text(QStringLiteral("a1202"));
        // The caption is the account's full name, then each set class's full name in parentheses,
        // then the period text.
        QString caption = getfullcataname(db, cataid);
        for (const QString &classId : {class1, class2}) {
            if (!classId.isEmpty())
                caption += QLatin1Char('(') + getfullitemname(db, classId) + QLatin1Char(')');
        }
        return printItemStatistics(db, files, cataItemStatistics(db, cataid, !class1.isEmpty(), !class2.isEmpty(), stock, from, to),
                                   caption + statPeriodText(from, to));
    } catch (const DbError &e) {
        return failure(e.message());
    }
}

// stat aging: the aging analysis of an account (and its sub-accounts), per item when asked. The
// arguments are checked before the book is opened.
int agingCommand(const CliArgs &args, const GridFiles &files)
{
    const QString code = args.value(QStringLiteral("account")).trimmed();
    if (code.isEmpty())
        return cliUsageError(QStringLiteral("请用 --account 指定科目编码"));
    AgingOptions options;
    // The base date must be exactly yyyy-MM-dd after trimming; an empty or differently formatted
    // value is a usage error.
    options.base = QDate::fromString(args.value(QStringLiteral("base")).trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!options.base.isValid())
        return cliUsageError(QStringLiteral("请用 --base YYYY-MM-DD 指定基准日"));
    if (args.has(QStringLiteral("interval"))) {
        // The interval is the position of the text in agingIntervalNames. An unknown text gives -1
        // and is refused. Without --interval the AgingOptions default stays.
        options.interval = int(agingIntervalNames().indexOf(args.value(QStringLiteral("interval")).trimmed()));
        if (options.interval < 0)
            return cliUsageError(QStringLiteral("间隔天数应是 ") + agingIntervalNames().join(QLatin1Char('|')));
    }
    options.item1 = args.has(QStringLiteral("item1"));
    options.item2 = args.has(QStringLiteral("item2"));
    // unitFactor is 1 with --yuan and 10000 otherwise. The debit side is analysed unless --credit
    // is given.
    options.unitFactor = args.has(QStringLiteral("yuan")) ? 1 : 10000;
    options.debitSide = !args.has(QStringLiteral("credit"));
    CliBook cli;
    // The book is opened only after every option has parsed.
    if (!cli.open(args, {{"bookage", u"账龄分析"}}))
        return cli.exitCode();
    Db &db = cli.db();
    try {
        const std::optional<StatAccountChoice> account = findStatAccount(db, code);
        if (!account)
            return failure(QStringLiteral("没有这个会计科目：") + code);
        // Asking for a per-item split on a class the account does not carry is refused, not
        // ignored.
        if (options.item1 && account->classes[0].isEmpty())
            return failure(QStringLiteral("会计科目没有要求辅助1核算！"));
        if (options.item2 && account->classes[1].isEmpty())
            return failure(QStringLiteral("会计科目没有要求辅助2核算！"));
        options.cataid = account->cataid;
        const AgingAnalysis aging = agingAnalysis(db, options);
        return printStatistics(db, files, aging.layout, aging.rows,
                               agingCaption(account->name, account->classNames[0], account->classNames[1], options),
                               aging.rows.isEmpty());
    } catch (const DbError &e) {
        return failure(e.message());
    }
}

} // namespace

QString statCommandUsage()
{
    return QStringLiteral("stat accounts|items|account-items ") + bookUserUsage()
           + QStringLiteral(" --from YYYY-MM-DD --to YYYY-MM-DD [--level N] [--class CODE] [--account CODE]")
           + gridFileUsage() + QStringLiteral("\n  corvane-cli stat aging ") + bookUserUsage()
           + QStringLiteral(" --account CODE --base YYYY-MM-DD [--interval 1月|2月|3月|4月|5月|6月|1年] [--item1] [--item2] [--yuan] [--credit]")
           + gridFileUsage();
}

int statCommand(const CliArgs &args)
{
    const QString action = args.positionals.value(0);
    if (action != QLatin1String("accounts") && action != QLatin1String("items") && action != QLatin1String("account-items")
        && action != QLatin1String("aging"))
        return cliUsageError(QStringLiteral("用法：corvane-cli ") + statCommandUsage());
    GridFiles files;
    int usage = 0;
    // File options are checked for every action, aging included, and gridFileOptions supplies the
    // exit code when they fail.
    if (!gridFileOptions(args, &files, &usage))
        return usage;
    if (action == QLatin1String("aging"))
        return agingCommand(args, files);
    QDate from;
    QDate to;
    QString periodError;
    if (!periodOptions(args, &from, &to, &periodError))
        return cliUsageError(periodError);
    if (from > to)
        return cliUsageError(QStringLiteral("开始日期不能大于截止日期！"));
    // -1 stands for no --level. 0 and above are accepted; negatives and non-integers are usage
    // errors.
    int level = -1;
    if (args.has(QStringLiteral("level"))) {
        bool ok = false;
        level = args.value(QStringLiteral("level")).trimmed().toInt(&ok);
        if (!ok || level < 0)
            return cliUsageError(QStringLiteral("科目级别应是不小于0的整数"));
    }
    // Only accounts remains to reach the last branch, since aging has already returned.
    const CliRight right = action == QLatin1String("items")           ? CliRight{"itemstat", u"辅助项目统计"}
                           : action == QLatin1String("account-items") ? CliRight{"cataitemstat", u"明细科目项目统计"}
                                                                      : CliRight{"catastat", u"科目统计"};
    CliBook cli;
    if (!cli.open(args, {right}))
        return cli.exitCode();
    if (action == QLatin1String("items"))
        return itemsCommand(cli.db(), args, files, from, to);
    if (action == QLatin1String("account-items"))
        return accountItemsCommand(cli.db(), args, files, from, to);
    return accountsCommand(cli.db(), files, from, to, level);
}
