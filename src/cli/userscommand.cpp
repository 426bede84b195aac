/*
 * Lists a book's users with the main-window commands granted to each. It logs in through CliBook,
 * then reads every user ordered by code and every granted right row, keeping only command names
 * that have no dot. It then writes one tab-separated line per user, with that user's commands
 * filtered and ordered by the rights catalogue.
 */
#include "cli/userscommand.h"

#include "cli/clibook.h"
#include "cli/clicommands.h"
#include "users/rightscatalogue.h"

#include <QHash>
#include <QSet>

namespace {

// Keeps one user per line and one field per column whatever was typed into a name.
QString field(QString text)
{
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

} // namespace

int usersCommand(const CliArgs &args)
{
    CliBook cli(false);
    if (!cli.open(args, {{"user", u"用户管理"}}))
        return cli.exitCode();

    DbRows users;
    QHash<QString, QSet<QString>> granted; // user code -> granted main-window commands
    try {
        users = cli.db().query(QStringLiteral("select r0101,r0102 from r01 order by r0101"));
        cli.db().forEach(QStringLiteral("select r0202,r0206 from r02 where r0208=1"), [&](const DbRow &row) {
            const QString command = row.text(QStringLiteral("r0206"));
            // Rights whose command contains a dot are left out, so only plain main-window commands
            // reach the set, and the set keeps each command once.
            if (!command.isEmpty() && !command.contains(QLatin1Char('.')))
                granted[row.text(QStringLiteral("r0202"))].insert(command);
        });
    } catch (const DbError &e) {
        cli.prompter.info(e.message());
        return 1;
    }

    const QStringList catalogue = rightsMainWindowCommands();
    for (const DbRow &row : users) {
        const QString code = row.text(QStringLiteral("r0101"));
        const QSet<QString> mine = granted.value(code);
        QStringList commands;
        // Walking the catalogue rather than the set fixes the order and drops granted commands the
        // catalogue does not list. A user with no granted rights gets an empty third column.
        for (const QString &command : catalogue) {
            if (mine.contains(command))
                commands.append(command);
        }
        cliOut() << field(code) << '\t' << field(row.text(QStringLiteral("r0102"))) << '\t'
                 << commands.join(QLatin1Char(',')) << '\n';
    }
    cliOut().flush();
    return 0;
}
