#include "cli/reportdefscommand.h"

#include "app/datamodule.h"
#include "app/worktable.h"
#include "app/worktablemodel.h"
#include "cli/clibook.h"
#include "cli/clicommands.h"
#include "reports/reportcatalogue.h"
#include "storage/sqltext.h"

#include <QDate>

namespace {

bool isCodeText(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 128 || !c.isLetterOrNumber())
            return false;
    }
    return true;
}

int addCategory(CliBook &cli, const CliArgs &args)
{
    if (!requireRight(cli.db(), *cli.opened, QStringLiteral("addrepcata"), QStringLiteral("增加报表分类")))
        return 1;
    const ReportCategory category{args.value(QStringLiteral("code")).trimmed(), args.value(QStringLiteral("name")).trimmed(),
                                  args.value(QStringLiteral("parent")).trimmed(), !args.has(QStringLiteral("parent"))};
    try {
        return addReportCategory(cli.db(), cli.prompter, category, QDate::currentDate()) ? 0 : 1;
    } catch (const DbError &e) {
        cliErr() << e.message() << Qt::endl;
        return 1;
    }
}

int listReports(CliBook &cli, const CliArgs &args)
{
    WorkTable vta06(QStringLiteral("vta06"), Tdmdata::workTableFields(QStringLiteral("vta06")));
    try {
        QString pid;
        if (args.has(QStringLiteral("category"))) {
            const std::optional<DbRow> category = cli.db().queryOne(QStringLiteral("select a0801 from a08 where a0802=")
                                                                    + sqlText(args.value(QStringLiteral("category")).trimmed()));
            if (!category) {
                cliErr() << QStringLiteral("报表分类不存在：") << args.value(QStringLiteral("category")) << Qt::endl;
                return 1;
            }
            pid = category->text(0);
        }
        fillReportList(vta06, cli.db().query(reportListStatement(pid)));
    } catch (const DbError &e) {
        cliErr() << e.message() << Qt::endl;
        return 1;
    }
    WorkTableModel model(&vta06);
    model.setColumns(reportListColumns());
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column)
            cells << model.displayText(row, column);
        cliOut() << cells.join(QLatin1Char('\t')) << '\n';
    }
    cliOut().flush();
    return 0;
}

} // namespace

bool isReportDefsSubcommand(const QString &action)
{
    return action == QLatin1String("categories") || action == QLatin1String("add-category")
           || action == QLatin1String("list");
}

QString reportDefsCommandUsage()
{
    return QStringLiteral("report categories|add-category|list ") + bookUserUsage()
           + QStringLiteral(" [--code C --name N [--parent P]] [--category C]");
}

int reportDefsCommand(const CliArgs &args)
{
    const QString action = args.positionals.value(0);
    if (!isReportDefsSubcommand(action))
        return cliUsageError(QStringLiteral("用法：corvane-cli ") + reportDefsCommandUsage());
    if (action == QLatin1String("add-category")) {
        if (!args.has(QStringLiteral("code")) || !args.has(QStringLiteral("name")))
            return cliUsageError(QStringLiteral("请用 --code 和 --name 指定类别编码和类别名称"));
        if (!isCodeText(args.value(QStringLiteral("code")).trimmed())
            || !isCodeText(args.value(QStringLiteral("parent")).trimmed()))
            return cliUsageError(QStringLiteral("类别编码只能由字母和数字组成"));
        const QString name = args.value(QStringLiteral("name"));
        if (name.contains(QLatin1Char('\'')) || name.trimmed().contains(QLatin1Char(' ')))
            return cliUsageError(QStringLiteral("类别名称不能含空格或单引号"));
    }

    CliBook cli;
    if (!cli.open(args))
        return cli.exitCode();
    if (action == QLatin1String("categories"))
        return printBookTable(cli.db(), QStringLiteral("a08"), QStringLiteral("a0801"));
    if (action == QLatin1String("add-category"))
        return addCategory(cli, args);
    return listReports(cli, args);
}
