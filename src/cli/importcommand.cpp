/*
 * Implements the import command, with two kinds chosen by the first positional word. acc reads an
 * old backup file into the opened book, while u8 reads a company's account set for one year over a
 * separate server connection. Both open the target book for its user and require a specific menu
 * right. runImport then prints the import summary lines, or reports a refusal or a storage error
 * with exit code 1.
 */
#include "cli/importcommand.h"

#include "cli/clibook.h"
#include "cli/clicommands.h"
#include "lifecycle/accimport.h"
#include "lifecycle/u8import.h"
#include "storage/db.h"

#include <QDate>

namespace {

int printSummary(const ImportSummary &summary)
{
    for (const QString &line : summary.lines())
        cliOut() << line << '\n';
    cliOut().flush();
    return 0;
}

// Runs an import on the open book, telling a refusal or a storage error on standard error.
int runImport(const std::function<ImportSummary()> &import)
{
    try {
        // printSummary always returns 0. Exceptions other than these two pass on to the caller.
        return printSummary(import());
    } catch (const ImportRefused &refused) {
        cliErr() << refused.message() << Qt::endl;
    } catch (const DbError &error) {
        cliErr() << error.message() << Qt::endl;
    }
    return 1;
}

int importAcc(const CliArgs &args)
{
    // positionals[0] is "acc" and positionals[1] is the file. Any further word fails, as in:
    // import acc --book b.mdb --user u --password p old.acc.
    const QString path = args.positionals.value(1);
    if (path.isEmpty() || args.positionals.size() > 2)
        return cliUsageError(QStringLiteral("用法：corvane-cli ") + importCommandUsage());
    CliBook cli;
    if (!cli.open(args))
        return cli.exitCode();
    if (!requireRight(cli.db(), *cli.opened, QStringLiteral("inputoldbk"), QStringLiteral("导入旧版账簿")))
        return 1;
    return runImport([&] {
        // The current date and an empty {} argument go to the import, and each warning is written
        // to standard error as it arrives.
        return importOldBackup(cli.db(), path, QDate::currentDate(), {},
                               [](const QString &warning) { cliErr() << warning << Qt::endl; });
    });
}

// The U8 server of --u8-backend, --u8-server, --u8-port, --u8-user, --u8-password; nullopt with
// the usage message on standard error.
std::optional<U8Server> u8ServerOptions(const CliArgs &args)
{
    // Unlike --backend, this value is compared exactly, with no lowercasing and no default. Every
    // failure here returns nullopt without its own message, and the caller then prints the whole
    // usage line.
    U8Server server;
    const QString backend = args.value(QStringLiteral("u8-backend"));
    if (backend == QLatin1String("sqlserver"))
        server.kind = BackendKind::SqlServer;
    else if (backend == QLatin1String("mysql"))
        server.kind = BackendKind::MySql;
    else
        return std::nullopt;
    server.login.server = args.value(QStringLiteral("u8-server")).trimmed();
    server.login.user = args.value(QStringLiteral("u8-user")).trimmed();
    server.login.password = args.value(QStringLiteral("u8-password"));
    if (args.has(QStringLiteral("u8-port"))) {
        bool ok = false;
        server.login.port = args.value(QStringLiteral("u8-port")).toInt(&ok);
        if (!ok || server.login.port <= 0 || server.login.port > 65535)
            return std::nullopt;
    }
    // Server and user must be non-blank after trimming; the password may be empty.
    if (server.login.server.isEmpty() || server.login.user.isEmpty())
        return std::nullopt;
    return server;
}

int importU8Set(const CliArgs &args)
{
    const std::optional<U8Server> server = u8ServerOptions(args);
    QString set = args.value(QStringLiteral("u8-set")).trimmed();
    bool yearOk = false;
    const int year = args.value(QStringLiteral("year")).toInt(&yearOk);
    // Everything is checked before the book is opened. The year must lie in 1900..9999, and "u8"
    // must be the only positional word.
    if (!server || set.isEmpty() || !yearOk || year < 1900 || year > 9999 || args.positionals.size() > 1)
        return cliUsageError(QStringLiteral("用法：corvane-cli ") + importCommandUsage());
    // A set given in the form of a database name, with the "UFDATA_" prefix, is converted to its
    // id by u8AccountSetId.
    if (set.startsWith(QLatin1String("UFDATA_"))) // a database name names the set
        set = u8AccountSetId(set);
    CliBook cli;
    if (!cli.open(args))
        return cli.exitCode();
    if (!requireRight(cli.db(), *cli.opened, QStringLiteral("inputU8"), QStringLiteral("导入用友U8账簿")))
        return 1;
    // One connection is used twice. It first opens the system database to read the company for the
    // set and year, then reopens on that year's database for the import.
    Db u8(QStringLiteral("mycontest"));
    U8Company company;
    try {
        openU8Database(u8, *server, u8SystemDatabase());
        company = readU8Company(u8, set, year);
        openU8Database(u8, *server, u8DatabaseName(set, year));
    } catch (const DbError &error) {
        cliErr() << QStringLiteral("不能打开U8账簿！") << '\n' << error.message() << Qt::endl;
        return 1;
    } catch (const ImportRefused &refused) {
        cliErr() << refused.message() << Qt::endl;
        return 1;
    }
    return runImport([&] {
        return importU8(cli.db(), u8, company, QDate::currentDate(), {},
                        [](const QString &failure) { cliErr() << failure << Qt::endl; });
    });
}

} // namespace

QString importCommandUsage()
{
    return QStringLiteral("import acc ") + bookUserUsage() + QStringLiteral(" FILE.acc | import u8 ") + bookUserUsage()
           + QStringLiteral(" --u8-backend sqlserver|mysql --u8-server H [--u8-port N] --u8-user U --u8-password P "
                            "--u8-set NAME --year YYYY");
}

int importCommand(const CliArgs &args)
{
    // Any first word other than acc or u8, including none, prints the usage with exit code 2.
    const QString kind = args.positionals.value(0);
    if (kind == QLatin1String("acc"))
        return importAcc(args);
    if (kind == QLatin1String("u8"))
        return importU8Set(args);
    return cliUsageError(QStringLiteral("用法：corvane-cli ") + importCommandUsage());
}
