#pragma once
// corvane-cli year: year-end closing and reopening.
//
//   year close (book options) --user U --password P [--carry all|CODE,CODE…]
//       "年度结账" of the closing window for the year to close (the year of the newest opening
//       balances, or of the book's start date). --carry first sets the carry marks: "all" marks
//       every first-level account, a list of first-level account codes marks exactly those and
//       clears the others; without it the stored marks apply. Same checks and messages as the
//       window (on standard error); the question is answered OK. Standard output: one line per
//       opening balance written, tab-separated: account code, item 1 code, item 2 code, amount,
//       quantity (plain decimals).
//   year reopen (book options) --user U --password P
//       "反结账": deletes the newest carried set; prints the year whose closing was taken back.
//
// Both need the user's right for the command (closebk, unclosebk). Exit 0 on success, 1 when the
// book cannot be opened, the command is refused or storage fails, 2 for unusable arguments.

#include "cli/cliargs.h"

#include <QString>

int yearCommand(const CliArgs &args);
QString yearCommandUsage();
