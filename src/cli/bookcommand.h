#pragma once
// corvane-cli book: the books of the "科目账" page, as their grid shows them.
//
//   book ledger|general|daybook|cash|bank (book options) --user U --password P [--account CODE]
//        --from YYYY-MM-DD --to YYYY-MM-DD
//       ledger   the detailed ledger (明细账) of the account and its sub-accounts
//       general  the general ledger (会计总账) of a first-level account
//       daybook  the day book (序时账) of every account; --account is not used
//       cash     the cash journal (现金日记账) of a detail account
//       bank     the bank journal (银行日记账) of a detail account
//   book item (book options) --item CODE [--account CODE] --from … --to …
//       the item detail ledger (辅助明细账) of a detail item; with --account the item ledger in that
//       account (辅助科目账)
//   book account-items (book options) --account CODE [--range 1|2|12] [--item CODE] --from … --to …
//       the account item book (科目辅助账) of a detail account by its first item class (1), its second
//       (2) or both (12); --item narrows the first column of the range to that item or category
//   book multicol (book options) --account CODE [--detail] [--credit] --from … --to …
//       the multi-column ledger (下级科目多栏账) of a category account, a column per direct
//       sub-account; with --detail one per detail account below it (下级明细科目多栏账); --credit shows
//       credits positive in those columns
//   Prints the grid's captions, then every row, cells separated by tabs, exactly as the grid shows
//   them.
//
// Exit 0 on success, 1 when the book cannot be opened, the account does not exist or does not suit
// the book, 2 for unusable arguments.

#include "cli/cliargs.h"

#include <QString>

int bookCommand(const CliArgs &args);
QString bookCommandUsage();
