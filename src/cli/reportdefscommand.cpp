/*
 * Runs the report catalogue subcommands. reportDefsCommand checks each action's options before any
 * book is opened, then opens the book through CliBook and passes it to the action's function. That
 * function checks its own right with requireRight and turns a DbError into a message and exit 1.
 * import is handled differently: importReport opens the book itself into a Tdmdata, so
 * ReportPageController can work on the data module's working tables. Reports are named by their
 * number a0605 on the command line, and reportKeyOfNumber resolves that to the key a0601.
 */
#include "cli/reportdefscommand.h"

#include "app/datamodule.h"
#include "app/worktable.h"
#include "app/worktablemodel.h"
#include "cli/clibook.h"
#include "cli/clicommands.h"
#include "common/text.h"
#include "output/print/tablepainter.h"
#include "output/spreadsheet.h"
#include "reports/reportarchive.h"
#include "reports/reportcatalogue.h"
#include "reports/reportcompute.h"
#include "reports/reportdata.h"
#include "reports/reportdisplay.h"
#include "reports/reportoutput.h"
#include "reports/reportgrid.h"
#include "reports/reportpage.h"
#include "reports/standardreports.h"
#include "storage/sqltext.h"

#include <QDate>
#include <QFile>

namespace {

// True when every character is an ASCII letter or digit. The empty text has no characters and so
// passes, which lets an absent --parent through.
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
    // The parent code is empty when --parent is absent, and the last field marks the category as a
    // root exactly then. A --parent given with an empty value is therefore not a root.
    const ReportCategory category{args.value(QStringLiteral("code")).trimmed(), args.value(QStringLiteral("name")).trimmed(),
                                  args.value(QStringLiteral("parent")).trimmed(), !args.has(QStringLiteral("parent"))};
    try {
        return addReportCategory(cli.db(), cli.prompter, category, QDate::currentDate()) ? 0 : 1;
    } catch (const DbError &e) {
        cliErr() << e.message() << Qt::endl;
        return 1;
    }
}

// The path identifier of the category named by --category; empty without the option; nullopt (and
// the message on standard error) when there is no such category. Throws DbError.
std::optional<QString> categoryPathOption(CliBook &cli, const CliArgs &args)
{
    if (!args.has(QStringLiteral("category")))
        return QString();
    const QString code = args.value(QStringLiteral("category")).trimmed();
    // Categories are looked up by their code a0802 and answered by their path identifier a0801.
    // That identifier is what reportListStatement and archiveListStatement take.
    const std::optional<DbRow> category =
        cli.db().queryOne(QStringLiteral("select a0801 from a08 where a0802=") + sqlText(code));
    if (!category) {
        cliErr() << QStringLiteral("报表分类不存在：") << args.value(QStringLiteral("category")) << Qt::endl;
        return std::nullopt;
    }
    return category->text(0);
}

int listReports(CliBook &cli, const CliArgs &args)
{
    // vta06 is a free-standing working table built with the data module's field list. It is filled
    // here and read through WorkTableModel, so the cells come out as the definitions tab's
    // columns.
    WorkTable vta06(QStringLiteral("vta06"), Tdmdata::workTableFields(QStringLiteral("vta06")));
    try {
        const std::optional<QString> pid = categoryPathOption(cli, args);
        if (!pid)
            return 1;
        fillReportList(vta06, cli.db().query(reportListStatement(*pid)));
    } catch (const DbError &e) {
        cliErr() << e.message() << Qt::endl;
        return 1;
    }
    WorkTableModel model(&vta06);
    model.setColumns(reportListColumns());
    // Each model row becomes one tab-joined line. The lines end with plain newlines, and the
    // stream is flushed once at the end.
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column)
            cells << model.displayText(row, column);
        cliOut() << cells.join(QLatin1Char('\t')) << '\n';
    }
    cliOut().flush();
    return 0;
}

// The key of the report numbered `number` (a0605); nullopt, with the message on standard error, when
// no report or more than one has that number. Throws DbError.
std::optional<QString> reportKeyOfNumber(Db &db, const QString &number)
{
    const DbRows rows = db.query(QStringLiteral("select a0601 from a06 where a0605=") + sqlText(number));
    // Exactly one match is required: no match reports 报表不存在, two or more report 报表编号不唯一.
    if (rows.size() == 1)
        return rows.front().text(0);
    cliErr() << (rows.empty() ? QStringLiteral("报表不存在：") : QStringLiteral("报表编号不唯一：")) << number << Qt::endl;
    return std::nullopt;
}

int importReport(const CliArgs &args)
{
    QFile file(args.positionals.value(1));
    if (!file.open(QIODevice::ReadOnly)) {
        cliErr() << QStringLiteral("无法读取文件：") << file.fileName() << Qt::endl;
        return 1;
    }
    const ImportText read = readImportFile(file);
    if (!read.ok())
        return 1;
    const QString &text = read.text;
    // The report page works on the data module's working tables.
    Tdmdata dmdata;
    ConsolePrompter prompter(true);
    int exitCode = 0;
    // On refusal openBookForUser fills exitCode, and that code is returned as it is.
    const std::optional<OpenedBook> opened = openBookForUser(args, dmdata.connections(), prompter, &exitCode);
    if (!opened)
        return exitCode;
    if (!requireRight(dmdata.mycon(), *opened, QStringLiteral("addrep"), QStringLiteral("增加报表")))
        return 1;
    // The working tables are activated before the page loads, and the category tree is searched
    // only after load.
    dmdata.activetable();
    ReportPageController page(dmdata, prompter);
    page.load();
    const QString category = args.value(QStringLiteral("category")).trimmed();
    int node = -1;
    // The loop has no break, so when several nodes share the id, the last one is selected.
    for (int i = 0; i < page.tree().size(); ++i) {
        if (page.tree().at(i).id == category)
            node = i;
    }
    if (node < 0) {
        cliErr() << QStringLiteral("报表分类不存在：") << category << Qt::endl;
        return 1;
    }
    // Selects the category node, as a click in the tree would, before the report is created.
    page.treea08Click(node);
    QString entity = args.value(QStringLiteral("entity"));
    // Only an absent --entity falls back to a11's a1102, and with no a11 row the entity is empty.
    // An explicit empty --entity stays empty.
    if (!args.has(QStringLiteral("entity"))) {
        try {
            const std::optional<DbRow> company = dmdata.mycon().queryOne(QStringLiteral("select a1102 from a11"));
            entity = company ? company->text(0) : QString();
        } catch (const DbError &e) {
            cliErr() << e.message() << Qt::endl;
            return 1;
        }
    }
    // createReportFromText does its own checks and messages through the prompter. Its boolean
    // alone decides between exit 0 and 1.
    return page.createReportFromText(text, args.value(QStringLiteral("number")), args.value(QStringLiteral("name")), entity)
               ? 0
               : 1;
}

// The value grid: the row number, then columns 1 … m, m the last column holding a value anywhere.
void printValues(const QList<ComputedRow> &rows)
{
    // Scans columns from kReportColumns down to just above the widest found so far, so each row
    // only looks past the current m. For example, if the first row's last value is in column 4 and
    // a later row's in column 2, m stays 4 and every row is cut to its first four values. m starts
    // at 1, so one column prints even when all are empty.
    int lastColumn = 1;
    for (const ComputedRow &row : rows) {
        for (int column = kReportColumns; column > lastColumn; --column) {
            if (!row.values.value(column - 1).isEmpty()) {
                lastColumn = column;
                break;
            }
        }
    }
    for (const ComputedRow &row : rows)
        cliOut() << QString::number(row.sn) << '\t' << row.values.mid(0, lastColumn).join(QLatin1Char('\t')) << '\n';
    cliOut().flush();
}

// --xlsx and --pdf of "report compute": the export and the printout of the report as the data tab
// shows it. False, with the reason on standard error, when a file cannot be written. Throws DbError.
bool writeReportFiles(Db &db, const QString &key, const CliArgs &args)
{
    // ReportDisplayModel::show fills a separate vta07d table from a06 and a07 for the key. Both
    // outputs are taken from that one display.
    WorkTable vta07d(QStringLiteral("vta07d"), Tdmdata::workTableFields(QStringLiteral("vta07d")));
    ReportDisplayModel display(vta07d);
    display.show(db, QStringLiteral("a06"), QStringLiteral("a07"), key);
    QString error;
    // The workbook is written first. When it fails, the PDF is not attempted.
    if (args.has(QStringLiteral("xlsx"))) {
        Spreadsheet sheet;
        fillReportSheet(sheet, display);
        if (!sheet.save(args.value(QStringLiteral("xlsx")), &error)) {
            cliErr() << error << Qt::endl;
            return false;
        }
    }
    if (args.has(QStringLiteral("pdf"))
        && !writePrintedTablePdf(display.printedTable(PaperLayout::A4Landscape), args.value(QStringLiteral("pdf")), &error)) {
        cliErr() << error << Qt::endl;
        return false;
    }
    return true;
}

int computeReportCommand(CliBook &cli, const CliArgs &args, const QDate &from, const QDate &to)
{
    if (!requireRight(cli.db(), *cli.opened, QStringLiteral("repdata"), QStringLiteral("计算报表数据")))
        return 1;
    try {
        const std::optional<QString> key = reportKeyOfNumber(cli.db(), args.value(QStringLiteral("report")));
        if (!key)
            return 1;
        // computeReport stores the values, and printValues reads them back with loadReportValues,
        // so the output is what was saved. The values are printed before the files are written, so
        // a file error still leaves the grid on standard output, with exit 1.
        computeReport(cli.db(), *key, from, to);
        printValues(loadReportValues(cli.db(), *key));
        if (!writeReportFiles(cli.db(), *key, args))
            return 1;
    } catch (const DbError &e) {
        cliErr() << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}

int archiveReportCommand(CliBook &cli, const CliArgs &args)
{
    if (!requireRight(cli.db(), *cli.opened, QStringLiteral("savereplist"), QStringLiteral("保存到存档报表")))
        return 1;
    try {
        const std::optional<QString> key = reportKeyOfNumber(cli.db(), args.value(QStringLiteral("report")));
        if (!key)
            return 1;
        // Archiving needs a stored computation, so a report never computed is refused before
        // archiveReport runs.
        if (isNeverComputed(cli.db(), *key)) {
            cliErr() << QStringLiteral("没有计算数据不能存档！") << Qt::endl;
            return 1;
        }
        archiveReport(cli.db(), *key);
        // The success notice goes to standard error, leaving standard output empty.
        cliErr() << QStringLiteral("历史报表保存完毕！") << Qt::endl;
    } catch (const DbError &e) {
        cliErr() << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}

int addStandardReportsCommand(CliBook &cli, StandardReportSet set)
{
    if (!requireRight(cli.db(), *cli.opened, QStringLiteral("importstdrep"), QStringLiteral("导入标准报表")))
        return 1;
    try {
        // nullopt means addStandardReports refused. Otherwise the numbers added go one per line to
        // standard output, and the summary goes to standard error.
        const std::optional<QStringList> numbers = addStandardReports(cli.db(), cli.prompter, set, QDate::currentDate());
        if (!numbers)
            return 1;
        for (const QString &number : *numbers)
            cliOut() << number << '\n';
        cliOut().flush();
        cliErr() << standardReportsAddedMessage(set, *numbers) << Qt::endl;
    } catch (const DbError &e) {
        cliErr() << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}

// "report archived": the archives of the month (and category), as the archive tab lists them.
int listArchivedReports(CliBook &cli, const CliArgs &args, const QDate &month)
{
    try {
        const std::optional<QString> pid = categoryPathOption(cli, args);
        if (!pid)
            return 1;
        // The columns are a0605, a0606, a0609 as an ISO date, and a0612, in the row order
        // archiveListStatement gives.
        for (const DbRow &row : cli.db().query(archiveListStatement(cli.db(), month, *pid)))
            cliOut() << row.text(QStringLiteral("a0605")) << '\t' << row.text(QStringLiteral("a0606")) << '\t'
                     << row.date(QStringLiteral("a0609")).toString(Qt::ISODate) << '\t' << row.text(QStringLiteral("a0612"))
                     << '\n';
    } catch (const DbError &e) {
        cliErr() << e.message() << Qt::endl;
        return 1;
    }
    cliOut().flush();
    return 0;
}

} // namespace

bool isReportDefsSubcommand(const QString &action)
{
    // reportCommand forwards exactly these actions here, and reportDefsCommand's final
    // fall-through relies on this set.
    return action == QLatin1String("categories") || action == QLatin1String("add-category")
           || action == QLatin1String("list") || action == QLatin1String("import") || action == QLatin1String("compute")
           || action == QLatin1String("archive") || action == QLatin1String("standard")
           || action == QLatin1String("archived");
}

QString reportDefsCommandUsage()
{
    return QStringLiteral("report categories|add-category|list ") + bookUserUsage()
           + QStringLiteral(" [--code C --name N [--parent P]] [--category C]\n  corvane-cli report import ") + bookUserUsage()
           + QStringLiteral(" --category C --number N --name NAME [--entity TEXT] FILE\n  corvane-cli report compute ")
           + bookUserUsage() + QStringLiteral(" --report NUMBER --from YYYY-MM-DD --to YYYY-MM-DD [--xlsx FILE] [--pdf FILE]\n  corvane-cli report archive ")
           + bookUserUsage() + QStringLiteral(" --report NUMBER\n  corvane-cli report archived ") + bookUserUsage()
           + QStringLiteral(" --month YYYY-MM [--category C]\n  corvane-cli report standard ")
           + bookUserUsage() + QStringLiteral(" --set small-enterprise|enterprise");
}

int reportDefsCommand(const CliArgs &args)
{
    const QString action = args.positionals.value(0);
    if (!isReportDefsSubcommand(action))
        return cliUsageError(QStringLiteral("用法：corvane-cli ") + reportDefsCommandUsage());
    // These checks run before the book is opened, so a malformed code or name exits 2 without
    // touching storage.
    if (action == QLatin1String("add-category")) {
        if (!args.has(QStringLiteral("code")) || !args.has(QStringLiteral("name")))
            return cliUsageError(QStringLiteral("请用 --code 和 --name 指定类别编码和类别名称"));
        if (!isCodeText(args.value(QStringLiteral("code")).trimmed())
            || !isCodeText(args.value(QStringLiteral("parent")).trimmed()))
            return cliUsageError(QStringLiteral("类别编码只能由字母和数字组成"));
        const QString name = args.value(QStringLiteral("name"));
        // A single quote anywhere is refused, but a space only inside the trimmed name, so leading
        // or trailing spaces pass.
        if (name.contains(QLatin1Char('\'')) || name.trimmed().contains(QLatin1Char(' ')))
            return cliUsageError(QStringLiteral("类别名称不能含空格或单引号"));
    }
    if (action == QLatin1String("import")) {
        if (args.positionals.size() != 2 || !args.has(QStringLiteral("category")) || !args.has(QStringLiteral("number"))
            || !args.has(QStringLiteral("name")))
            return cliUsageError(QStringLiteral("请用 --category、--number、--name 指定报表分类、报表编号和报表名称，并给出文件"));
        // Returns before CliBook, because importReport opens the book on its own.
        return importReport(args);
    }
    // The set is looked up for every action, but a missing set is an error only for standard.
    const std::optional<StandardReportSet> set = standardReportSetOfName(args.value(QStringLiteral("set")).trimmed());
    if (action == QLatin1String("standard") && !set)
        return cliUsageError(QStringLiteral("请用 --set small-enterprise（小企业会计准则报表）或 --set enterprise（一般企业财务报表）指定标准报表"));
    QDate from;
    QDate to;
    if (action == QLatin1String("compute") || action == QLatin1String("archive")) {
        if (!args.has(QStringLiteral("report")))
            return cliUsageError(QStringLiteral("请用 --report 指定报表编号"));
    }
    if (action == QLatin1String("compute")) {
        QString periodError;
        if (!periodOptions(args, &from, &to, &periodError))
            return cliUsageError(periodError);
        if (from > to)
            return cliUsageError(QStringLiteral("开始日期不能大于截止日期！"));
    }

    QDate month;
    if (action == QLatin1String("archived")) {
        // Appending -01 turns YYYY-MM into the first day of that month. Any other form fails to
        // parse and is a usage error.
        month = QDate::fromString(args.value(QStringLiteral("month")) + QStringLiteral("-01"), Qt::ISODate);
        if (!month.isValid())
            return cliUsageError(QStringLiteral("请用 --month YYYY-MM 指定月份"));
    }

    CliBook cli;
    if (!cli.open(args))
        return cli.exitCode();
    if (action == QLatin1String("archived"))
        return listArchivedReports(cli, args, month);
    if (action == QLatin1String("compute"))
        return computeReportCommand(cli, args, from, to);
    if (action == QLatin1String("archive"))
        return archiveReportCommand(cli, args);
    if (action == QLatin1String("standard"))
        return addStandardReportsCommand(cli, *set);
    if (action == QLatin1String("categories"))
        return printBookTable(cli.db(), QStringLiteral("a08"), QStringLiteral("a0801"));
    if (action == QLatin1String("add-category"))
        return addCategory(cli, args);
    // Only list is left by now: isReportDefsSubcommand passed, and every other action has returned
    // above.
    return listReports(cli, args);
}
