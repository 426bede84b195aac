#pragma once
// corvane-cli autotransfer: auto-transfer voucher templates.
//
//   autotransfer list (book options) --user U --password P
//       One template entry a line, in the file format of import (src/vouchers/autotransferdrafts.h),
//       the template number as key: number, remark, summary, account code, debit formula, credit
//       formula, item 1 code, item 2 code, received formula, issued formula, batch.
//   autotransfer import (book options) --user U --password P FILE
//       Saves each template of the tab-separated FILE with the window's validation ("保存凭证模板"),
//       each on its own: "key<TAB>number" on standard output for each saved one, the messages of each
//       refused one on standard error ("模板" + key + ":" + message).
//   autotransfer run (book options) --user U --password P --template NUMBER --from YYYY-MM-DD
//           --to YYYY-MM-DD [--date YYYY-MM-DD]
//       "取数据" for the period and "生成转账凭证": the voucher is dated --date (default the period's
//       end). Prints the voucher number, then one line per entry: line, account code, summary,
//       debit, credit, item 1 code, item 2 code, received, issued (plain decimals, empty for zero).
//   autotransfer standard (book options) --user U --password P
//       "导入常用结转模板": the ready-made templates the book lacks, one "name<TAB>number" line each.
//
// import and run need the right of "自动结转凭证", standard that of "导入常用结转模板".
// Exit 0 on success, 1 when the book cannot be opened, something is refused or storage fails,
// 2 for unusable arguments.

#include "cli/cliargs.h"

#include <QString>

int autotransferCommand(const CliArgs &args);
QString autotransferCommandUsage();
