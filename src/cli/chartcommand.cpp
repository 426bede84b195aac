/*
 * Implements the chart command. The arguments of each action are checked before the book is opened
 * with the "cata" right; the command then finds accounts, exports, lists or imports. Import turns
 * --standard into a built-in chart and afterwards prints the number of rows in that built-in
 * chart.
 */
#include "cli/chartcommand.h"

#include "cli/clibook.h"
#include "cli/clicommands.h"
#include "output/gridexport.h"
#include "output/spreadsheet.h"
#include "masterdata/accounts.h"
#include "masterdata/builtincharts.h"
#include "masterdata/catanew.h"
#include "storage/bookschema.h"

#include <QDate>

namespace {

// The workbook of the account window's export, with every account of the chart in the grid.
int exportChart(Db &db, Prompter &prompter, const QString &userid, const QString &path)
{
    // The controller's vta12 is loaded with every account ordered by a1202, then laid into the
    // sheet with the controller's model. A DbError gives exit 1; otherwise saveWorkbook's result
    // is the exit code.
    CatanewController window(db, prompter, userid);
    Spreadsheet sheet;
    try {
        recata(window.vta12(), db, QStringLiteral("select * from a12 order by a1202"), false);
        fillGridSheet(sheet, window.vta12(), *window.model(), QStringLiteral("会计科目明细表"));
    } catch (const DbError &e) {
        cliErr() << e.message() << Qt::endl;
        return 1;
    }
    return saveWorkbook(sheet, path);
}

} // namespace

QString chartCommandUsage()
{
    return QStringLiteral("chart import|list|export|find ") + bookUserUsage()
           + QStringLiteral(" [--standard enterprise|institution] [--xlsx FILE] [TEXT]");
}

int chartCommand(const CliArgs &args)
{
    const QString action = args.positionals.value(0);
    std::optional<BuiltinChart> standard;
    if (action == QLatin1String("import")) {
        // The name is lowercased, so "Enterprise" is accepted as well.
        const QString name = args.value(QStringLiteral("standard")).trimmed().toLower();
        if (name == QLatin1String("enterprise"))
            standard = BuiltinChart::Enterprise;
        else if (name == QLatin1String("institution"))
            standard = BuiltinChart::Institution;
        else
            return cliUsageError(QStringLiteral("请用 --standard enterprise|institution 指定要导入的科目表"));
    } else if (action == QLatin1String("export")) {
        if (args.value(QStringLiteral("xlsx")).trimmed().isEmpty())
            return cliUsageError(QStringLiteral("请用 --xlsx 指定要保存的工作簿文件"));
    } else if (action == QLatin1String("find")) {
        // find takes exactly one non-blank search text after the action.
        if (args.positionals.size() != 2 || args.positionals.value(1).trimmed().isEmpty())
            return cliUsageError(QStringLiteral("请给出要查找的科目编码、拼音码或名称"));
    } else if (action != QLatin1String("list")) {
        return cliUsageError(QStringLiteral("用法：corvane-cli ") + chartCommandUsage());
    }

    CliBook cli;
    if (!cli.open(args, {{"cata", u"科目管理"}}))
        return cli.exitCode();

    if (action == QLatin1String("find")) {
        // The detail accounts the voucher page finds for the same typed text: code, then name.
        for (const DbRow &row : findTypedAccounts(cli.db(), args.positionals.value(1)))
            cliOut() << row.text(QStringLiteral("a1203")) << '\t' << row.text(QStringLiteral("a1205")) << Qt::endl;
        return 0;
    }
    if (action == QLatin1String("export"))
        return exportChart(cli.db(), cli.prompter, cli.opened->userid, args.value(QStringLiteral("xlsx")));
    // standard is set only for import, and find and export have already returned, so an unset
    // value here means list.
    if (!standard)
        return printBookTable(cli.db(), QStringLiteral("a12"), QStringLiteral("a1202"));
    if (!importBuiltinChart(cli.db(), cli.prompter, *standard, QDate::currentDate()))
        return 1;
    // The count comes from the built-in chart's rows, not from a query of the book.
    cliOut() << builtinChartRows(*standard).size() << Qt::endl;
    return 0;
}
