#pragma once
// Opening the book a command works on, for the user named by --user and --password, exactly as the
// program's login does (the same checks, messages and settings file).

#include "app/consoleprompter.h"
#include "cli/cliargs.h"
#include "storage/bookconnections.h"

class Prompter;

// A main-window command whose right a command-line action needs, with the command's caption.
struct CliRight {
    const char *command;
    const char16_t *caption;
};

// nullopt when the arguments are unusable (usage message on standard error, *exitCode 2) or the
// login is refused (the login's message through the prompter, *exitCode 1).
std::optional<OpenedBook> openBookForUser(const CliArgs &args, BookConnections &connections, Prompter &prompter,
                                          int *exitCode);

// The book a command works on, opened for its user, with the console prompter that shows the
// messages and answers the questions (yes to every question unless asked otherwise).
class CliBook {
public:
    explicit CliBook(bool assumeYes = true) : prompter(assumeYes) {}
    // openBookForUser on these connections, then the user's right to each command given, as the
    // program's menus would grant it; false with exitCode() set when the login fails or a right is
    // missing ("没有“<caption>”的权限！").
    bool open(const CliArgs &args, const QList<CliRight> &rights = {});
    Db &db() { return connections.mycon; }
    int exitCode() const { return m_exitCode; }

    BookConnections connections;
    ConsolePrompter prompter;
    std::optional<OpenedBook> opened;

private:
    int m_exitCode = 0;
};

// True when the logged-in user holds the right of the main-window command (e.g. "checkvouchall"),
// as the window's enabled command would be. Otherwise says "没有“<caption>”的权限！" on standard
// error; a storage error is printed too. Both give false.
bool requireRight(Db &db, const OpenedBook &book, const QString &command, const QString &caption);
