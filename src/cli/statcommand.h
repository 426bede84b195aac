#pragma once
// corvane-cli stat: the statistics of the statistics page.
//
//   stat accounts (book options) --user U --password P --from YYYY-MM-DD --to YYYY-MM-DD [--level N]
//       The account statistics ("科目统计") of every account, or of the accounts of level N, as the
//       grid shows them: tab-separated, the title row first, then every row, the total row last.
//       A book without such accounts gives the title row and "没有符合条件的统计数据！" on standard
//       error.
//   stat items (book options) --from … --to … [--class CODE]
//       "辅助项目统计" of every item of the item class (the first class when not given).
//   stat account-items (book options) --account CODE --from … --to …
//       "明细科目项目统计" of a detail account by every item class it carries.
//   stat aging (book options) --account CODE --base YYYY-MM-DD [--interval 1月|2月|3月|4月|5月|6月|1年]
//              [--item1] [--item2] [--yuan] [--credit]
//       "账龄分析" of the account and its sub-accounts at the base date, per item of the account's
//       first and/or second item class when asked, in 万元 (--yuan: 元), of the debit side
//       (--credit: the credit side).
//
// Exit 0 on success, 1 when the book cannot be opened or storage fails, 2 for unusable arguments
// (including a start date after the end date).

#include "cli/cliargs.h"

#include <QString>

int statCommand(const CliArgs &args);
QString statCommandUsage();
