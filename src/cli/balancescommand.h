#pragma once
// corvane-cli balances: the opening balances of a book.
//
//   balances import (book options) --user U --password P FILE
//       FILE holds one balance a line, tab-separated: account code, item 1 code, item 2 code,
//       direction 借/贷 (or 平, or empty), opening amount, debit accumulated, credit accumulated,
//       opening quantity, quantity received, quantity issued, batch. Empty lines are skipped. Every
//       line goes through the balance window's row check; when any line fails nothing is written
//       and every message goes to standard error ("行N:" before the window's own text). Otherwise
//       all lines are written in one transaction and their number goes to standard output.
//   balances trial (book options) --user U --password P
//       The trial balance as its window shows it, tab-separated, the title row first.
//
// Exit 0 on success, 1 when the book cannot be opened, a line fails, the opening balances are
// frozen by a closed year or the book has no accounts, 2 for unusable arguments.

#include "cli/cliargs.h"

#include <QString>

int balancesCommand(const CliArgs &args);
QString balancesCommandUsage();
