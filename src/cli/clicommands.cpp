/*
 * Holds the command table of the command-line tool and the output helpers the commands share.
 * cliOut and cliErr are function-local static streams over stdout and stderr, so every command
 * writes through the same two buffers. printingRows and printBookTable turn a DbError during
 * output into exit code 1 after keeping the rows already written. The ddl, pinyin, books and login
 * commands are defined here beside the table that maps each command word to its usage line and
 * function.
 */
#include "cli/clicommands.h"

#include "cli/autotransfercommand.h"
#include "cli/backupcommand.h"
#include "cli/balancescommand.h"
#include "cli/bookcommand.h"
#include "cli/chartcommand.h"
#include "cli/checkcommand.h"
#include "cli/clibook.h"
#include "cli/democommand.h"
#include "cli/importcommand.h"
#include "cli/itemscommand.h"
#include "cli/newbookcommand.h"
#include "cli/reportcommand.h"
#include "cli/statcommand.h"
#include "cli/userscommand.h"
#include "cli/voucherscommand.h"
#include "cli/yearcommand.h"
#include "common/pinyin.h"
#include "common/text.h"
#include "output/spreadsheet.h"
#include "storage/bookconnections.h"
#include "storage/bookschema.h"

#include <QDate>
#include <QFile>
#include <cstdio>

QTextStream &cliOut()
{
    // Created once, on first use, and kept for the whole run. Text stays buffered until a flush or
    // Qt::endl, so callers flush before they finish.
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &cliErr()
{
    static QTextStream stream(stderr);
    return stream;
}

int cliUsageError(const QString &message)
{
    cliErr() << message << Qt::endl;
    return 2;
}

int printingRows(const std::function<int()> &print)
{
    int code = 0;
    try {
        code = print();
    } catch (const DbError &e) {
        // Standard output is flushed before the error, so the rows written before the failure
        // appear ahead of the message on a shared terminal.
        cliOut().flush();
        cliErr() << e.message() << Qt::endl;
        return 1;
    }
    cliOut().flush();
    return code;
}

namespace {

QString cellText(const DbRow &row, const BookColumn &column)
{
    // The type is the first word of the column's definition, for example "INT NOT NULL" gives
    // "INT". DATETIME columns print as yyyy-MM-dd, or as an empty cell when the date is invalid,
    // and every other type prints as text.
    const QString type = column.access.section(QLatin1Char(' '), 0, 0);
    if (type == QLatin1String("INT"))
        return QString::number(row.integer(column.name));
    if (type == QLatin1String("DATETIME")) {
        const QDate date = row.date(column.name);
        return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    }
    return row.text(column.name);
}

} // namespace

int printBookTable(Db &db, const QString &table, const QString &orderBy)
{
    // table must name a table findBookTable knows, because its result is used directly.
    const BookTable *definition = findBookTable(table);
    return printingRows([&] {
        // Each row becomes one tab-separated line with its cells in the table's column order.
        // orderBy is appended to the query text as given.
        db.forEach(QStringLiteral("select * from ") + definition->name + QStringLiteral(" order by ") + orderBy,
                   [definition](const DbRow &row) {
                       QStringList cells;
                       for (const BookColumn &column : definition->columns)
                           cells.append(cellText(row, column));
                       cliOut() << cells.join(QLatin1Char('\t')) << '\n';
                   });
        return 0;
    });
}

namespace {

int fail(const QString &message)
{
    return cliUsageError(message);
}

// Prints the create-table statements and then the create-index statements for the chosen backend,
// one per line, without opening any connection.
int ddlCommand(const CliArgs &args)
{
    QString error;
    const std::optional<BackendKind> kind = backendOption(args, &error);
    if (!kind)
        return fail(error);
    for (const QString &statement : createTableStatements(*kind))
        cliOut() << statement << '\n';
    for (const QString &statement : createIndexStatements(*kind))
        cliOut() << statement << '\n';
    cliOut().flush();
    return 0;
}

int pinyinCommand(const CliArgs &args)
{
    // The positional words are joined with single spaces before conversion.
    cliOut() << getpym(args.positionals.join(QLatin1Char(' '))) << Qt::endl;
    return 0;
}

int booksCommand(const CliArgs &args)
{
    QString error;
    const std::optional<BackendKind> kind = backendOption(args, &error);
    if (!kind)
        return fail(error);
    // An embedded book is a single file, so there is nothing to list; this counts as an argument
    // problem with exit code 2.
    if (*kind == BackendKind::Access)
        return fail(QStringLiteral("单机版账簿是一个文件，请直接用 --book 指定文件"));
    const std::optional<ServerLogin> login = serverLoginOptions(args, &error);
    if (!login)
        return fail(error);
    Db mycontest(QStringLiteral("mycontest"));
    QStringList books;
    try {
        books = listServerBooks(mycontest, *kind, *login);
    } catch (const DbError &) {
        // Any connection error ends with exit code 2 and a fixed per-backend message; the
        // DbError's own text is not shown.
        return fail(*kind == BackendKind::MySql ? QStringLiteral("MySQL数据库连接不成功！")
                                                : QStringLiteral("SQL Server数据库连接不成功！"));
    }
    // An empty list gets a message only for SQL Server; for MySQL nothing is printed and the exit
    // code is still 0.
    if (books.isEmpty() && *kind == BackendKind::SqlServer)
        cliErr() << QStringLiteral("没有会计账簿！") << Qt::endl;
    for (const QString &book : books)
        cliOut() << book << '\n';
    cliOut().flush();
    return 0;
}

int loginCommand(const CliArgs &args)
{
    // false makes the console prompter ask instead of answering yes to every question.
    CliBook cli(false);
    if (!cli.open(args))
        return cli.exitCode();
    // One line: server name, book name, user id, user name, company name and the book's creation
    // date in ISO form, separated by tabs.
    cliOut() << cli.opened->servername << '\t' << cli.opened->bookname << '\t' << cli.opened->userid << '\t' << cli.opened->username
             << '\t' << cli.opened->compname << '\t' << cli.opened->buildbookdate.toString(Qt::ISODate) << Qt::endl;
    return 0;
}

} // namespace

const QList<CliCommand> &cliCommands()
{
    // Built once on the first call, so each usage function runs only then.
    static const QList<CliCommand> commands = {
        {QStringLiteral("ddl"), QStringLiteral("ddl --backend access|mysql|sqlserver"), ddlCommand},
        {QStringLiteral("pinyin"), QStringLiteral("pinyin TEXT"), pinyinCommand},
        {QStringLiteral("books"),
         QStringLiteral("books --backend mysql|sqlserver --server HOST [--port N] --server-user U --server-password P"),
         booksCommand},
        {QStringLiteral("login"),
         QStringLiteral("login (--book FILE | --backend mysql|sqlserver --server HOST [--port N] --server-user U "
                        "--server-password P --book NAME) --user NAME --password PW"),
         loginCommand},
        {QStringLiteral("new-book"),
         QStringLiteral("new-book (--book FILE | --backend mysql|sqlserver --server HOST [--port N] --server-user U "
                        "--server-password P --book NAME) --company NAME [--start YYYY-MM-DD]"),
         newBookCommand},
        {QStringLiteral("users"),
         QStringLiteral("users (--book FILE | --backend mysql|sqlserver --server HOST [--port N] --server-user U "
                        "--server-password P --book NAME) --user NAME --password PW"),
         usersCommand},
        {QStringLiteral("chart"), chartCommandUsage(), chartCommand},
        {QStringLiteral("items"), itemsCommandUsage(), itemsCommand},
        {QStringLiteral("balances"), balancesCommandUsage(), balancesCommand},
        {QStringLiteral("vouchers"), vouchersCommandUsage(), vouchersCommand},
        {QStringLiteral("autotransfer"), autotransferCommandUsage(), autotransferCommand},
        {QStringLiteral("year"), yearCommandUsage(), yearCommand},
        {QStringLiteral("demo"), demoCommandUsage(), demoCommand},
        {QStringLiteral("stat"), statCommandUsage(), statCommand},
        {QStringLiteral("book"), bookCommandUsage(), bookCommand},
        {QStringLiteral("report"), reportCommandUsage(), reportCommand},
        {QStringLiteral("check"), checkCommandUsage(), checkCommand},
        {QStringLiteral("import"), importCommandUsage(), importCommand},
        {QStringLiteral("backup"), backupCommandUsage(), backupCommand},
        {QStringLiteral("restore"), restoreCommandUsage(), restoreCommand},
        {QStringLiteral("jet"), jetCommandUsage(), jetCommand},
    };
    return commands;
}

int saveWorkbook(const Spreadsheet &sheet, const QString &path)
{
    QString error;
    // The path is printed only after the save succeeds.
    if (!sheet.save(path, &error)) {
        cliErr() << QStringLiteral("EXCEL文件保存失败！") << '\n' << error << Qt::endl;
        return 1;
    }
    cliOut() << path << Qt::endl;
    return 0;
}

ImportText readImportFile(QFile &file)
{
    // The whole file is read into memory at once. The result is returned whether or not decoding
    // worked; the caller checks ok().
    const ImportText read = decodeImportText(file.readAll());
    if (!read.ok())
        cliErr() << read.error << QStringLiteral("：") << file.fileName() << Qt::endl;
    else if (read.encoding != QLatin1String("UTF-8"))
        cliErr() << importEncodingLine(read) << Qt::endl;
    return read;
}
