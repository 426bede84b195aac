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
//   Prints the grid's captions, then every row, cells separated by tabs, exactly as the grid shows
//   them.
//
// Exit 0 on success, 1 when the book cannot be opened, the account does not exist or does not suit
// the book, 2 for unusable arguments.

#include "cli/cliargs.h"

#include <QString>

int bookCommand(const CliArgs &args);
QString bookCommandUsage();
