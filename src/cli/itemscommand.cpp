/*
 * Runs the items subcommands. itemsCommand checks each action's arguments before any book is
 * opened, then opens the book through CliBook with the 辅助项目 right. It hands list to
 * printBookTable, import to importFile and cashflow to importCashFlowItems. importFile reads the
 * file, finds the parent classification row in a14 by its code a1403, and passes that row's a1402
 * with the parsed lines to importItems. Argument faults return cliUsageError's code; a refusal or
 * failure after that returns 1.
 */
#include "cli/itemscommand.h"

#include "cli/clibook.h"
#include "cli/clicommands.h"
#include "common/text.h"
#include "masterdata/cashflowtemplate.h"
#include "masterdata/itempaste.h"
#include "storage/bookschema.h"
#include "storage/sqltext.h"

#include <QDate>
#include <QFile>

namespace {

// Returns 0, after printing the count, only when importItems yields a number. The file is read
// before the book is queried, so an unreadable file fails without any query.
int importFile(Db &db, Prompter &prompter, const QString &parentCode, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        cliErr() << QStringLiteral("无法读取文件：") << path << Qt::endl;
        return 1;
    }
    const ImportText read = readImportFile(file);
    if (!read.ok())
        return 1;
    const QString &text = read.text;
    std::optional<DbRow> parent;
    try {
        // Two or more rows with the code are refused with 编码重复. No row leads to the 上级分类项目不存在
        // notice below.
        const DbRows found = db.query(QStringLiteral("select * from a14 where a1403=") + sqlText(parentCode));
        if (found.size() > 1) {
            cliErr() << QStringLiteral("编码重复：") << parentCode << Qt::endl;
            return 1;
        }
        if (!found.empty())
            parent = found.front();
    } catch (const DbError &e) {
        cliErr() << e.message() << Qt::endl;
        return 1;
    }
    if (!parent) {
        prompter.info(QStringLiteral("上级分类项目不存在！"));
        return 1;
    }
    // The parent is passed by its a1402 value, not by the code given on the command line. The
    // lines are split with the field list of item files.
    const std::optional<int> written = importItems(db, prompter, parent->text(QStringLiteral("a1402")),
                                                   parseItemLines(text, itemFileFields()), QDate::currentDate());
    if (!written)
        return 1;
    cliOut() << *written << Qt::endl;
    return 0;
}

} // namespace

QString itemsCommandUsage()
{
    return QStringLiteral("items list|cashflow|import ") + bookUserUsage()
           + QStringLiteral(" [--code CODE [--name NAME]] [--parent CODE FILE]");
}

int itemsCommand(const CliArgs &args)
{
    const QString action = args.positionals.value(0);
    if (action == QLatin1String("cashflow")) {
        if (!args.has(QStringLiteral("code")))
            return cliUsageError(QStringLiteral("请用 --code 指定现金流量项目的根分类编码"));
    } else if (action == QLatin1String("import")) {
        if (args.value(QStringLiteral("parent")).trimmed().isEmpty())
            return cliUsageError(QStringLiteral("请用 --parent 指定上级分类项目的编码"));
        if (args.positionals.value(1).isEmpty())
            return cliUsageError(QStringLiteral("请指定要导入的文件"));
    } else if (action != QLatin1String("list")) {
        return cliUsageError(QStringLiteral("用法：corvane-cli ") + itemsCommandUsage());
    }

    CliBook cli;
    if (!cli.open(args, {{"item", u"辅助项目"}}))
        return cli.exitCode();
    Db &db = cli.db();

    if (action == QLatin1String("list"))
        return printBookTable(db, QStringLiteral("a14"), QStringLiteral("a1402"));
    if (action == QLatin1String("import"))
        return importFile(db, cli.prompter, args.value(QStringLiteral("parent")).trimmed(), args.positionals.value(1));
    // Without --name the new class is named 现金流量. A --name given with an empty value is passed on
    // as it is.
    const QString name = args.has(QStringLiteral("name")) ? args.value(QStringLiteral("name")) : QStringLiteral("现金流量");
    if (!importCashFlowItems(db, cli.prompter, args.value(QStringLiteral("code")), name, QDate::currentDate()))
        return 1;
    // The number printed is the row count of cashFlowRows for an empty argument.
    cliOut() << cashFlowRows(QString()).size() << Qt::endl;
    return 0;
}
