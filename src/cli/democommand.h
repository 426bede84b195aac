#pragma once
// corvane-cli demo: makes a demo book (standard chart, items, opening balances and vouchers).

#include "cli/cliargs.h"

QString demoCommandUsage();

// demo <book> [--vouchers N] [--seed S] [--from-year Y] [--years K] [--company NAME] [--remember]
// A book that does not exist is created (user admin, password 739); an existing one must be empty.
// Progress and messages go to standard error; on success the book file (or the server database) is
// written to standard output. --remember puts an embedded book into the settings file for the login
// dialog, but only when the settings file names no embedded book yet. Exit 0 when the book was
// filled, 1 when refused or failed, 2 for unusable arguments.
int demoCommand(const CliArgs &args);
