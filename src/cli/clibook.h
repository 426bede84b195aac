#pragma once
// Opening the book a command works on, for the user named by --user and --password, exactly as the
// program's login does (the same checks, messages and settings file).

#include "cli/cliargs.h"
#include "storage/bookopen.h"

class Prompter;

// nullopt when the arguments are unusable (usage message on standard error, *exitCode 2) or the
// login is refused (the login's message through the prompter, *exitCode 1).
std::optional<OpenedBook> openBookForUser(const CliArgs &args, BookConnections &connections, Prompter &prompter,
                                          int *exitCode);

// True when the logged-in user holds the right of the main-window command (e.g. "checkvouchall"),
// as the window's enabled command would be. Otherwise says "没有“<caption>”的权限！" on standard
// error; a storage error is printed too. Both give false.
bool requireRight(Db &db, const OpenedBook &book, const QString &command, const QString &caption);
