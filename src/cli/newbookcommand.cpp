/*
 * Turns the new-book options into a NewBook and hands it to createBook. The backend, company and
 * start date are read for every kind; then either the Access file path, or the server login, port
 * and database name. Only the option syntax is checked here. createBook, working through a
 * ConsolePrompter and the mycontest connection, does the remaining checks and reports them.
 */
#include "cli/newbookcommand.h"

#include "app/consoleprompter.h"
#include "cli/clicommands.h"
#include "lifecycle/bookcreation.h"

int newBookCommand(const CliArgs &args)
{
    QString error;
    const std::optional<BackendKind> kind = backendOption(args, &error);
    if (!kind)
        return cliUsageError(error);

    NewBook book;
    book.kind = *kind;
    book.company = args.value(QStringLiteral("company"));
    book.start = defaultBookStart();
    // An explicit --start replaces the default, and is accepted only when it parses as an ISO
    // date.
    if (args.has(QStringLiteral("start"))) {
        book.start = QDate::fromString(args.value(QStringLiteral("start")), Qt::ISODate);
        if (!book.start.isValid())
            return cliUsageError(QStringLiteral("开始记账日期不正确：%1（格式为YYYY-MM-DD）").arg(args.value(QStringLiteral("start"))));
    }
    if (*kind == BackendKind::Access) {
        book.path = args.value(QStringLiteral("book"));
        if (book.path.isEmpty())
            return cliUsageError(QStringLiteral("请用 --book 指定账簿文件"));
    } else {
        // The server checks and their order are the creation's own; only the port is read here.
        book.login.server = args.value(QStringLiteral("server"));
        book.login.user = args.value(QStringLiteral("server-user"));
        book.login.password = args.value(QStringLiteral("server-password"));
        if (args.has(QStringLiteral("port"))) {
            bool ok = false;
            book.login.port = args.value(QStringLiteral("port")).toInt(&ok);
            // Accepts 1 to 65535. Text that is not an integer fails the ok flag and is refused the
            // same way.
            if (!ok || book.login.port <= 0 || book.login.port > 65535)
                return cliUsageError(QStringLiteral("端口号不正确：%1").arg(args.value(QStringLiteral("port"))));
        }
        book.book = args.value(QStringLiteral("book"));
    }

    Db mycontest(QStringLiteral("mycontest"));
    ConsolePrompter prompter;
    if (!createBook(prompter, mycontest, book))
        return 1;
    // The printed name comes from accessBookFilePath, or from serverDatabaseName of the trimmed
    // book name, not from the raw option.
    cliOut() << (*kind == BackendKind::Access ? accessBookFilePath(book.path) : serverDatabaseName(book.book.trimmed()))
             << Qt::endl;
    return 0;
}
