#pragma once
// corvane-cli new-book: makes a new, empty book with the first user admin (password 739).

#include "cli/cliargs.h"

// new-book (--book FILE | --backend mysql|sqlserver --server HOST [--port N] --server-user U
//           --server-password P --book NAME) --company NAME [--start YYYY-MM-DD]
// Messages go to standard error as the creation dialogs show them; on success the book file (or the
// server database) is written to standard output. Exit 0 when the book was made, 1 when the creation
// refused or failed, 2 for unusable arguments.
int newBookCommand(const CliArgs &args);
