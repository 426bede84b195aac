#pragma once
// corvane-cli users: the users of a book and the main-window commands each may use.

#include "cli/cliargs.h"

// users (--book FILE | --backend mysql|sqlserver --server HOST [--port N] --server-user U
//        --server-password P --book NAME) --user NAME --password PW
// Logs in as the book's login window does, then writes one line per user, ordered by code:
// code, name and the granted main-window commands (catalogue order, each once) joined by ",",
// tab-separated. Passwords are never written. Exit 0 on success, 1 when the login (or reading the
// book) fails, 2 for unusable arguments.
int usersCommand(const CliArgs &args);
