#pragma once
// corvane-cli backup, restore and jet: moving books between backends, and looking into Access files.
//
//   backup (book options) --user U --password P --to FILE.mdb
//       "备份账簿": writes a complete copy of the book to FILE (its extension becomes ".mdb"), a book
//       file of the embedded store that opens as a book itself. Prints the file written.
//   restore (book options) --user U --password P --from FILE.mdb
//       "恢复账簿": copies a backup (or a book file; or a book or backup in Access's own Jet format)
//       into the book, which must be freshly created and empty. One transaction: a failure leaves
//       the book as it was.
//   jet tables FILE
//       The user tables of a Jet 3 / Jet 4 file, one name a line.
//   jet dump FILE TABLE
//       A header line of column names, then one row a line, tab-separated: currency with four
//       decimals, dates yyyy-mm-dd (with " hh:mm:ss" when the time is not midnight), Yes/No as 1/0,
//       binary as hex; a tab, line feed, carriage return or backslash in a value is written \t, \n,
//       \r, \\.
//
// backup and restore need the user's right for the command. Exit 0 on success, 1 when the book or
// file cannot be opened, the command is refused or storage fails, 2 for unusable arguments.

#include "cli/cliargs.h"

#include <QString>

int backupCommand(const CliArgs &args);
QString backupCommandUsage();
int restoreCommand(const CliArgs &args);
QString restoreCommandUsage();
int jetCommand(const CliArgs &args);
QString jetCommandUsage();
