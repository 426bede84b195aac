#pragma once
// corvane-cli vouchers: importing and listing accounting vouchers.
//
//   vouchers import (book options) --user U --password P FILE
//       FILE holds one voucher entry a line (format: src/vouchers/voucherimport.h). Every voucher
//       is checked and saved like "保存凭证" on the voucher page, each on its own: the numbers of the
//       saved vouchers go to standard output, one a line; every refused voucher is reported on
//       standard error, one line per message ("凭证" + key + ":" + message), and nothing of it is
//       written.
//   vouchers list (book options) --user U --password P --from YYYY-MM-DD --to YYYY-MM-DD
//       One entry a line, tab-separated, ordered by voucher number and line: voucher number, date,
//       void mark ("√" or empty), line, account code, summary, debit, credit, item 1 code, item 2
//       code, quantity received, quantity issued. Amounts and quantities as plain decimals, empty
//       for zero.
//   vouchers check|approve (book options) --user U --password P --from YYYY-MM-DD --to YYYY-MM-DD
//       "凭证批量审核" (check) or "主管批量审批" (approve) over the vouchers dated in the range, in
//       number order, with the voucher page's rules and messages: the user needs the command's
//       right, a closed year refuses the whole batch, check takes the unchecked, not voided
//       vouchers and approve the checked, unapproved ones. The numbers of the vouchers written go to
//       standard output, one a line, and a count to standard error.
//
// Exit 0 on success (import: every voucher of the file saved), 1 when the book cannot be opened,
// a voucher is refused or storage fails, 2 for unusable arguments.

#include "cli/cliargs.h"

#include <QString>

int vouchersCommand(const CliArgs &args);
QString vouchersCommandUsage();
