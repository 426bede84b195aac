/*
 * Opens a book for a command-line user the way the program's login does, then checks that user's
 * menu rights. openBookForUser checks the location, user and password and calls the open routine
 * of the chosen backend. CliBook::open runs it on the object's own connections and prompter, then
 * calls requireRight for each listed right in order and stops at the first one missing.
 */
#include "cli/clibook.h"

#include "cli/clicommands.h"
#include "app/commandregistry.h"
#include "lifecycle/bookopen.h"
#include "storage/settingsfile.h"
#include "users/rights.h"

std::optional<OpenedBook> openBookForUser(const CliArgs &args, BookConnections &connections, Prompter &prompter,
                                          int *exitCode)
{
    // Every argument problem passes through here, so each gets exit code 2; the returned nullopt
    // converts to the function's optional.
    auto usage = [exitCode](const QString &message) {
        cliErr() << message << Qt::endl;
        *exitCode = 2;
        return std::nullopt;
    };
    QString error;
    const std::optional<BookLocation> location = bookLocation(args, &error);
    if (!location)
        return usage(error);
    // --user must be present but may be empty. The password must not be blank, yet it is passed on
    // untrimmed.
    if (!args.has(QStringLiteral("user")))
        return usage(QStringLiteral("请用 --user 指定用户名"));
    const QString user = args.value(QStringLiteral("user"));
    const QString password = args.value(QStringLiteral("password"));
    if (password.trimmed().isEmpty())
        return usage(QStringLiteral("口令不能为空！"));

    SettingsFile settings;
    std::optional<OpenedBook> opened;
    switch (location->kind) {
    case BackendKind::Access:
        // The embedded open takes the password before the user, while both server opens take the
        // user before the password.
        opened = openaccessbook(connections, prompter, settings, location->file, password, user);
        break;
    case BackendKind::MySql:
        opened = openmysqlbook(connections, prompter, settings, location->login, location->book, user, password);
        break;
    case BackendKind::SqlServer:
        opened = opensqlserverbook(connections, prompter, settings, location->login, location->book, user, password);
        break;
    }
    // On success *exitCode is left unchanged; CliBook starts it at 0.
    if (!opened)
        *exitCode = 1;
    return opened;
}

bool requireRight(Db &db, const OpenedBook &book, const QString &command, const QString &caption)
{
    // A registry holding only this one command. enrightlist enables it from the user's rights, and
    // isEnabled then answers whether the right is held.
    CommandRegistry commands;
    commands.add(command, caption);
    try {
        enrightlist(db, commands, book.userid);
    } catch (const DbError &e) {
        cliErr() << e.message() << Qt::endl;
        return false;
    }
    if (commands.isEnabled(command))
        return true;
    cliErr() << QStringLiteral("没有“%1”的权限！").arg(caption) << Qt::endl;
    return false;
}

bool CliBook::open(const CliArgs &args, const QList<CliRight> &rights)
{
    opened = openBookForUser(args, connections, prompter, &m_exitCode);
    if (!opened)
        return false;
    for (const CliRight &right : rights) {
        if (!requireRight(db(), *opened, QString::fromLatin1(right.command), QString::fromUtf16(right.caption))) {
            m_exitCode = 1;
            return false;
        }
    }
    return true;
}
