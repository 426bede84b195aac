#pragma once
// Printing the grids of the account-book page, the item-book page and the statistics page: the
// grid becomes a PrintedTable (output/printedtable.h) under the book's name, with the page's
// caption, every grid column as wide as on screen and aligned as there, and the rows of its table
// in order, each cell as the grid shows it. The command line prints the same tables into PDF files.

#include "output/printedtable.h"

#include <QDate>
#include <QList>
#include <QString>

class Prompter;
class PrtrepoptDialog;
class WorkTableModel;

// Which page's grid is printed; the values are the print source numbers the pages share with the
// report printing (1 and 2 are the reports').
enum class BookPrintSource { AccountBooks = 3, ItemBooks = 4, Statistics = 5 };

// The printed book name by page and layout key: "多  栏  账" (dlbook), "序  时  账" (daybook),
// "银行日记账", "现金日记账", "总      账" (zzbook), else "三  栏  账" on the account-book page;
// "辅助数量金额明细账" (itembooknum), else "辅助金额明细账" on the item-book page; "科目统计明细表"
// (catastat), else empty on the statistics page.
QString bookPrintName(BookPrintSource source, const QString &layoutKey);

// The printout of a grid: the book name as title; a header line for the date and report number,
// both empty; the caption at the left with "货币单位：元" at the right. Every column of the grid
// (hidden ones too) in grid order, with its caption, its width in pixels from widths (the
// column's display width when widths has none for it) and its alignment; then every row of the
// grid's table in table order. 10 mm margins.
PrintedTable bookPrintedTable(BookPrintSource source, const QString &layoutKey, const QString &caption,
                              const WorkTableModel &grid, const QList<int> &widths, PaperLayout paper);

// The print command of a page: nothing without a grid or rows, nothing unless "报表打印选项" ends
// with "确定"; then the printout in the chosen paper goes to printTable().
void printBookGrid(Prompter &prompter, PrtrepoptDialog &options, BookPrintSource source, const QString &layoutKey,
                   const QString &caption, const WorkTableModel *grid, const QList<int> &widths);

// The period in the book pages' captions: "[yyyy-mm-dd至yyyy-mm-dd]".
QString bookPeriodText(const QDate &from, const QDate &to);
