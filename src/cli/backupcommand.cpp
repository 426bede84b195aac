/*
 * Implements the backup, restore and jet subcommands. backup and restore check their file argument
 * before anything else, then open the book through CliBook, check the user's right for the command
 * and hand the database and the connections' mycontest to writeBackup or readBackup. Any refusal
 * or failure along the way ends with exit 1. jet never opens a book: it reads the Jet file
 * directly and lists its tables or dumps one table as tab-separated, escaped cells.
 */
#include "cli/backupcommand.h"

#include "cli/clibook.h"
#include "cli/clicommands.h"
#include "lifecycle/backup.h"
#include "lifecycle/bookcreation.h"
#include "storage/jetfile.h"

namespace {

// A tab, line feed, carriage return or backslash written as \t, \n, \r, \\.
QString escapedCell(const QString &text)
{
    QString out;
    // The reserve covers only the unescaped length; each escaped character adds one more, so the
    // string may still grow.
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        // The backslash itself must be escaped as well, or a value holding a literal backslash
        // followed by t would read back as an escaped tab; such a value prints as \\t.
        case '\\':
            out += QLatin1String("\\\\");
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

QString backupCommandUsage()
{
    return QStringLiteral("backup ") + bookUserUsage() + QStringLiteral(" --to FILE.mdb");
}

QString restoreCommandUsage()
{
    return QStringLiteral("restore ") + bookUserUsage() + QStringLiteral(" --from FILE.mdb");
}

QString jetCommandUsage()
{
    return QStringLiteral("jet tables FILE | jet dump FILE TABLE");
}

int backupCommand(const CliArgs &args)
{
    // A blank --to is reported as a usage error before any book is opened or any right is checked.
    const QString to = args.value(QStringLiteral("to")).trimmed();
    if (to.isEmpty())
        return cliUsageError(QStringLiteral("用法：corvane-cli ") + backupCommandUsage());
    CliBook cli;
    if (!cli.open(args))
        return cli.exitCode();
    // The right can only be checked once the book is open, since requireRight queries the opened
    // database for the opened user.
    if (!requireRight(cli.db(), *cli.opened, QStringLiteral("backbk"), QStringLiteral("备份账簿")))
        return 1;
    if (!writeBackup(cli.prompter, cli.db(), cli.connections.mycontest, to))
        return 1;
    cli.prompter.info(QStringLiteral("备份完毕！"), QStringLiteral("信息提示"));
    // The printed path comes from accessBookFilePath rather than --to as typed, so it names the
    // file as actually written.
    cliOut() << accessBookFilePath(to) << Qt::endl;
    return 0;
}

int restoreCommand(const CliArgs &args)
{
    const QString from = args.value(QStringLiteral("from")).trimmed();
    if (from.isEmpty())
        return cliUsageError(QStringLiteral("用法：corvane-cli ") + restoreCommandUsage());
    CliBook cli;
    if (!cli.open(args))
        return cli.exitCode();
    if (!requireRight(cli.db(), *cli.opened, QStringLiteral("restorebk"), QStringLiteral("恢复账簿")))
        return 1;
    if (!readBackup(cli.prompter, cli.db(), cli.connections.mycontest, from, cli.opened->userid))
        return 1;
    cli.prompter.info(QStringLiteral("恢复完毕！"), QStringLiteral("信息提示"));
    return 0;
}

int jetCommand(const CliArgs &args)
{
    const QString action = args.positionals.value(0);
    const QString path = args.positionals.value(1);
    const QString table = args.positionals.value(2);
    // The positional count must match exactly: tables takes the action and FILE, dump takes TABLE
    // as well. So "jet tables a.mdb x" is refused as a usage error.
    if (path.isEmpty() || !((action == QLatin1String("tables") && args.positionals.size() == 2)
                            || (action == QLatin1String("dump") && args.positionals.size() == 3)))
        return cliUsageError(QStringLiteral("用法：corvane-cli ") + jetCommandUsage());
    // The lambda's return value is the exit code that printingRows hands back.
    return printingRows([&] {
        const JetFile file(path);
        if (action == QLatin1String("tables")) {
            for (const QString &name : file.tables())
                cliOut() << name << '\n';
            cliOut().flush();
            return 0;
        }
        // From here on, the name found in the file is used rather than the one typed; an empty
        // result means the file has no such table.
        const QString name = file.findTable(table);
        if (name.isEmpty()) {
            cliErr() << QStringLiteral("没有数据表：") << table << Qt::endl;
            return 1;
        }
        const QList<JetColumn> columns = file.columns(name);
        QStringList cells;
        for (const JetColumn &column : columns)
            cells.append(escapedCell(column.name));
        cliOut() << cells.join(QLatin1Char('\t')) << '\n';
        // The cell list is reused for every row, and values are paired with columns by index, so
        // each row is expected to hold one value per column.
        file.forEachRow(name, [&](const QVariantList &values) {
            cells.clear();
            for (int i = 0; i < columns.size(); ++i)
                cells.append(escapedCell(JetFile::valueText(values[i], columns[i].type)));
            cliOut() << cells.join(QLatin1Char('\t')) << '\n';
        });
        return 0;
    });
}
