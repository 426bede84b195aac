#include "cli/importcommand.h"

#include "cli/clibook.h"
#include "cli/clicommands.h"
#include "lifecycle/accimport.h"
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
    const QString path = args.positionals.value(1);
    if (path.isEmpty() || args.positionals.size() > 2)
        return cliUsageError(QStringLiteral("用法：corvane-cli ") + importCommandUsage());
    CliBook cli;
    if (!cli.open(args))
        return cli.exitCode();
    if (!requireRight(cli.db(), *cli.opened, QStringLiteral("inputoldbk"), QStringLiteral("导入旧版账簿")))
        return 1;
    return runImport([&] {
        return importOldBackup(cli.db(), path, QDate::currentDate(), {},
                               [](const QString &warning) { cliErr() << warning << Qt::endl; });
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
    const QString kind = args.positionals.value(0);
    if (kind == QLatin1String("acc"))
        return importAcc(args);
    return cliUsageError(QStringLiteral("用法：corvane-cli ") + importCommandUsage());
}
