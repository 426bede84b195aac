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
