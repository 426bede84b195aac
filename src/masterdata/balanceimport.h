#pragma once
// Reading a file of opening balances: tab-separated UTF-8 text, one balance row a line ("\r\n" read
// like "\n", empty lines skipped). The cells: account code, item 1 code, item 2 code, 借/贷, opening
// balance, debit to date, credit to date, opening quantity, quantity received, quantity issued
// (numbers with "." as the point, up to four decimals; empty is 0), batch number.

#include "masterdata/bal.h"

#include <QList>
#include <QString>
#include <QStringList>

struct BalanceFileLine {
    int number = 0;       // 1-based line number in the file
    BalanceInput input;   // the cells as read
    QStringList problems; // "第N列不是数字！" for each unreadable number; the line is then not used
};

// Every non-empty line of the file content, in file order.
QList<BalanceFileLine> readBalanceFile(const QString &content);

struct BalanceImport {
    QStringList problems; // "行N:…": unreadable cells, the window's messages and its check's findings
    int rows = 0;         // the balance rows the file holds (written when there is no problem)
};

// Replaces the window's balance rows (balExecute done) by those of the file content, checks them as
// "检查" does and, when no line has a problem, writes them as "保存" does. Throws DbError.
BalanceImport importBalanceFile(BalController &window, const QString &content);
