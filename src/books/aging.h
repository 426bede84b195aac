#pragma once
// Aging analysis ("账龄分析") of the statistics page: the open amounts of an account subtree, per
// account and, on request, per item of its item classes, spread over seven age brackets counted
// back from a base date.
//
// The lines of a combination are the opening rows of the book's start year and every entry of a
// valid voucher. The other side's total offsets the aged side's lines first in, first out (oldest
// first); what remains of each line falls into the bracket of its date. Everything is read with two
// statements, whatever the number of combinations or the length of the book's history: the opening
// rows, and the entries (each normalised) summed per account, items and bracket.

#include "books/booklayout.h"
#include "common/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class Db;

// The intervals of "间隔天数：": "1月", "2月", "3月", "4月", "5月", "6月", "1年".
const QStringList &agingIntervalNames();
// The bracket step of an interval in months (1 … 6, 12); 0 for an index outside the list.
int agingIntervalMonths(int interval);

// The layout "bkagestat": 序号, 名称及编码, the seven bracket captions of the interval, 合计.
BookLayout bkagestatLayout(int interval);

// t1 … t6: the base date moved back 1 … 6 steps of the interval in calendar months, the day of
// month kept and clipped to the month's length.
std::array<QDate, 6> agingBoundaries(const QDate &base, int interval);

// The bracket (0 … 6) of a line dated `date`: 0 from t1 on (dates after the base date included),
// i for t(i+1) <= date < t(i), 6 before t6. A boundary date belongs to the younger bracket.
int agingBracket(const std::array<QDate, 6> &boundaries, const QDate &date);

// One dated line of a combination: its debit and credit.
struct AgingLine {
    QDate date;
    Money debit;
    Money credit;
};

// The seven brackets and their sum.
struct AgingFigures {
    std::array<Money, 7> brackets{};
    Money total;
};

// Ages the lines of one combination: each line normalised (negative amounts moved to the other
// side), the other side's total offsetting the aged side oldest first, the rest bracketed by date.
AgingFigures ageLines(std::vector<AgingLine> lines, const std::array<QDate, 6> &boundaries, bool debitSide);

// The normalised lines of one combination summed per bracket. The offsetting takes the brackets
// oldest first; the order of the lines within a bracket changes none of its figures.
struct AgingSums {
    std::array<Money, 7> debits{};
    std::array<Money, 7> credits{};
    void add(int bracket, Money debit, Money credit);
};
AgingFigures ageSums(const AgingSums &sums, bool debitSide);

// "12.35" for 123,456.00 yuan in units of ten thousand (factor 10000), "123,456.00" in yuan;
// rounded half away from zero to two decimals, empty for zero ("0.00" for a figure below half a
// hundredth of the unit).
QString agingAmountText(Money amount, int unitFactor);

struct AgingOptions {
    QString cataid;        // the account (a1202); its whole subtree is aged
    bool item1 = false;    // per item of the account's first item class
    bool item2 = false;    // per item of its second item class
    QDate base;            // the base date
    int interval = 0;      // position in agingIntervalNames()
    int unitFactor = 10000; // 10000: 万元, 1: 元
    bool debitSide = true; // false: the credit side is aged
    QDate startDate;       // the book's start date; read from a11 when invalid
};

// The caption lbstat of an analysis: "账龄分析：" + account name, "(" class name ")" for each item class
// aged, then "[基准日:…][间隔天数:…][货币单位:元|万元]".
QString agingCaption(const QString &accountName, const QString &className1, const QString &className2,
                     const AgingOptions &options);

struct AgingAnalysis {
    BookLayout layout;
    int combinations = 0;    // rows before the total row
    QList<QStringList> rows; // b0 … b9 as shown; the total row "总计：" last; empty without combinations
};

// The analysis of the account's subtree. Combinations are (account, item 1, item 2) with the items
// taken only for the chosen classes (and then only lines whose item is in that class); one row
// each, even when all its figures are zero, in order of account, item 1, item 2. Names: the full
// item name(s) joined by "*", or the full account name without items. The total row follows
// whenever there is a row; all rows, the total row included, are numbered 1, 2, 3 …. Throws
// DbError.
AgingAnalysis agingAnalysis(Db &db, const AgingOptions &options);
