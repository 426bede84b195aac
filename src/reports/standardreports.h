#pragma once
// Ready-made statements ("导入标准报表"): the statements Chinese enterprises file, added to a book as
// ordinary report definitions in a category of their own, every figure a formula of the report
// formula language over the built-in enterprise chart (and, for the cash-flow statement, over the
// items the cash-flow template makes), so a user can read and change each one.
//
//   small-enterprise  资产负债表 会小企01表, 利润表 会小企02表, 现金流量表 会小企03表
//   enterprise        资产负债表 会企01表, 利润表 会企02表
//
// Each report has a title row with its column titles, unit 元, the line-number column "行次",
// amounts formatted with thousands separators and two decimals, and its column alignments and
// widths. Totals are cell references, so a changed line formula flows into them.
//
// 利润表 and month-end transfers: the revenue and expense accounts stand at zero after the month's
// 期间损益结转, so the income statement reads the side of each account that the transfer does not
// touch: the credits of revenue accounts (BQ.DF.*) and the debits of expense accounts (BQ.JF.*).
// This holds when transfers carry revenue on the debit side and expenses on the credit side (as
// the demo book and the usual practice do) and corrections to a revenue or expense account (a
// sales return, interest income under 财务费用) are entered on its own side in red (a negative
// amount), which is how Chinese books record them. The balance sheet balances once the period's
// revenue and expenses have been carried to 本年利润 (未分配利润 = 本年利润 + 利润分配).

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Db;
class Prompter;

enum class StandardReportSet { SmallEnterprise, Enterprise };

// The set's command-line name ("small-enterprise", "enterprise") and its caption in the dialog.
QString standardReportSetName(StandardReportSet set);
QString standardReportSetCaption(StandardReportSet set);
std::optional<StandardReportSet> standardReportSetOfName(const QString &name);
QList<StandardReportSet> standardReportSets();

// One row of a ready-made report: its row format and the texts of its columns.
struct StandardReportRow {
    QString format;
    QStringList cells;
};

// One ready-made report: number (a0605), name, column alignments (a0610), widths (a0611), rows.
struct StandardReport {
    QString number;
    QString name;
    QString alignments;
    QString widths;
    QList<StandardReportRow> rows;
};

// The reports of the set; the cash-flow statement reads the items of the cash-flow class whose
// code is cashFlowRoot (the template's items are that code followed by 111, 112, …).
QList<StandardReport> standardReports(StandardReportSet set, const QString &cashFlowRoot);

// The account codes and the item codes the reports' function tokens name, each once, sorted.
QStringList standardReportAccountCodes(const QList<StandardReport> &reports);
QStringList standardReportItemCodes(const QList<StandardReport> &reports);

// The code of the cash-flow class made from the template (an item class of the cash-flow attribute
// holding the template's first item, code followed by "111", in its place), the first by code;
// empty when the book has none. Throws DbError.
QString findCashFlowRoot(Db &db);

// The category the set's reports go into: code and name.
QString standardReportCategoryCode(StandardReportSet set);
QString standardReportCategoryName(StandardReportSet set);

// Adds the set's reports to the book in one transaction, in the set's category (made as a root
// category when missing), with the company name (a1102) as the entity. Refused through the
// prompter, writing nothing, when the book has no company name, when its chart lacks account codes
// the reports read (the message names them), when the small-enterprise set finds no cash-flow items
// or misses some of them (named), or when reports with the set's numbers exist. Returns the report
// numbers added, or nullopt when refused. Throws DbError (nothing written).
std::optional<QStringList> addStandardReports(Db &db, Prompter &prompter, StandardReportSet set, const QDate &today);

// What was added: "已导入标准报表：会小企01表、…（报表分类“小企业会计准则报表”）…".
QString standardReportsAddedMessage(StandardReportSet set, const QStringList &numbers);
