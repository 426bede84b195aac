#pragma once
// corvane-cli items: the auxiliary items of a book.
//
//   items list (book options) --user U --password P
//       One item a line, ordered by a1402: the columns a1401..a1424 tab-separated, dates as
//       yyyy-mm-dd, integers plain.
//   items cashflow (book options) --user U --password P --code CODE [--name NAME]
//       Imports the cash-flow item template under a new item class CODE (named NAME, by default
//       "现金流量"), with the checks of the item window's import. Exit 0 only when imported (the
//       number of items written goes to standard output).
//   items import (book options) --user U --password P --parent CODE FILE
//       Adds the lines of FILE (UTF-8, tab-separated: code, name, then a1407..a1419 and a1421) as
//       detail items under the classification item whose code is CODE, with the checks of the item
//       window's save. Exit 0 only when every line was imported (their number goes to standard
//       output); otherwise nothing is written.
//
// Book options: --book FILE, or --backend mysql|sqlserver --server HOST [--port N] --server-user U
// --server-password P --book NAME. Exit 1 when the book cannot be opened or the command refuses or
// fails, 2 for unusable arguments.

#include "cli/cliargs.h"

#include <QString>

int itemsCommand(const CliArgs &args);
// The usage line shown by corvane-cli without a command.
QString itemsCommandUsage();
