#pragma once
// corvane-cli report: the report formulas on the open book.
//
//   report eval (book options) --user U --password P --from YYYY-MM-DD --to YYYY-MM-DD [--report KEY] FORMULA
//       Computes FORMULA as a report cell for the period and prints the text the cell would hold:
//       the number, or the formula as far as it was evaluated with the error texts inside (a text
//       that is no formula is printed unchanged). Cell references read report KEY (a0601).
//
// Exit 0 when the cell was computed (whatever it holds), 1 when the book cannot be opened or
// storage fails, 2 for unusable arguments (including a start date after the end date).

#include "cli/cliargs.h"

#include <QString>

int reportCommand(const CliArgs &args);
QString reportCommandUsage();
