#pragma once
// corvane-cli chart: the chart of accounts of a book.
//
//   chart import (book options) --user U --password P --standard enterprise|institution
//       Replaces the chart with a built-in one, with the checks and messages of the account window's
//       import commands; questions are answered yes. Exit 0 only when the chart was imported (the
//       number of accounts written goes to standard output).
//   chart list (book options) --user U --password P
//       One account a line, ordered by a1202: the columns a1201..a1213 tab-separated, dates as
//       yyyy-mm-dd, integers plain.
//
// Book options: --book FILE, or --backend mysql|sqlserver --server HOST [--port N] --server-user U
// --server-password P --book NAME. Exit 1 when the book cannot be opened or the command refuses or
// fails, 2 for unusable arguments.

#include "cli/cliargs.h"

#include <QString>

int chartCommand(const CliArgs &args);
// The usage line shown by corvane-cli without a command.
QString chartCommandUsage();
