#pragma once
// The book check: what the voucher page and the imports never write, found in a stored book (a
// damaged or converted book, another program's writes). Read-only.
//
// One finding a line, in this order:
//   凭证201503000001：表头借方合计100.00与分录合计90.00不符      (a0409 / a0410 against the entries)
//   凭证201503000001：借贷不平衡（借方100.00，贷方90.00）
//   分录{guid}：所属凭证201503000009不存在
//   凭证201503000001：a0404、a0405为NULL（程序写入''）        (a04 and a05 texts the program writes as '')
//   分录{guid}：a0507超出金额范围（绝对值不超过9,999,999,999,999.99）：1000000000000000
//   余额{key}：a1507超出金额范围（…）：…

#include <QStringList>

class Db;

// Every finding of the book; empty when the book is clean. Throws DbError.
QStringList checkBook(Db &db);
