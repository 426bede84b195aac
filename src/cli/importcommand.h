#pragma once
// corvane-cli import: "导入旧版账簿" (import acc) and "导入用友U8账簿" (import u8) into an empty book.

#include "cli/cliargs.h"

QString importCommandUsage();
// Prints the summary of what was imported; exit code 1 when the import was refused or failed.
int importCommand(const CliArgs &args);
