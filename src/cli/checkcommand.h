#pragma once
// corvane-cli check: the book check (vouchers/bookcheck.h) on standard output.

#include "cli/cliargs.h"

QString checkCommandUsage();
// Exit code 0 when the book is clean, 1 with one line per finding (or a storage error).
int checkCommand(const CliArgs &args);
