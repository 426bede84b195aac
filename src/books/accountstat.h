#pragma once
// Account statistics ("科目统计") of the statistics page: for every account a filter selects, the
// opening balance at the start date, the period's debit and credit and the closing balance, each
// account taking in its whole subtree, with a "总计：" row. The rows are finished display texts,
// exactly as the grid dbgrdstat shows them in the working table vtstat.
//
// The figures come from set-based reads, whatever the number of accounts: the chart (a12), the
// opening rows of the start date's year summed per account (a15), and the valid entries from the
// first day of that year to the end date summed per account, split at the start date (a04/a05:
// one grouped join on the servers; on the embedded store the headers of those dates through the
// date index and the entries of their voucher number range through the voucher index, joined in
// memory). Sums are rolled up to the ancestors in memory along the parent links of the chart.

#include "books/bookgrid.h"
#include "books/booklayout.h"
#include "common/money.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class BkageoptDialog;
class CatafilterDialog;
class Db;
class Prompter;
class PrtrepoptDialog;
class Session;
class StatitemoptDialog;
class ItemfilterDialog;
class Tdmdata;
class WorkTable;
class WorkTableModel;

// One column of a statistics layout: the books' layout column (grid field "b" + position).
using StatColumn = BookLayoutColumn;

// The layout "catastat": 序号, 科目编码及名称, 借/贷, 期初余额, 借方金额, 贷方金额, 借/贷, 余额.
const BookLayout &catastatLayout();
const QList<StatColumn> &catastatColumns();

// The text of the first cell after the number in the total row.
inline QString statTotalCaption() { return QStringLiteral("总计："); }

// The statistics of one run.
struct AccountStatistics {
    int accountCount = 0;    // accounts the filter selected (listed or not)
    QList<QStringList> rows; // b0 … b7 of each row as shown; the total row last
    Money c1;                // total opening balance
    Money c2;                // total debit of the period
    Money c3;                // total credit of the period
};

// The statistics of the accounts selected by `condition` (a condition on a12, as the account filter
// builds it; empty for every account) for the period from..to; from must not be after to.
// - Opening balance at `from`: the opening rows (a15) dated in from's year, plus the valid entries
//   from the first day of that year to the day before `from`. Period debit and credit: the valid
//   entries from `from` to `to`. Valid entries belong to vouchers that are not void, checked or not.
// - Each account takes in its own entries and those of its descendants by the chart's parent links.
//   An entry or opening row whose account is not in the chart counts for its nearest ancestor that
//   is (by the segments of its path identifier).
// - An account is listed when its opening balance, debit or credit is not zero; accounts come in
//   order of code. Cells: "", full account name, direction of the opening balance, its absolute
//   amount, debit, credit, direction of the closing balance, its absolute amount.
// - The totals add every selected account that has no selected ancestor, so a subtree is never
//   counted twice. The total row follows whenever any account is listed; then every row, the total
//   row included, is numbered 1, 2, 3 … in b0.
// Throws DbError.
AccountStatistics accountStatistics(Db &db, const QDate &from, const QDate &to, const QString &condition = QString());
// The same for the accounts of one level (a1206); every account when level is negative.
AccountStatistics accountStatisticsOfLevel(Db &db, const QDate &from, const QDate &to, int level);

// Appends the rows (cells b0, b1, … as shown) to a statistics table and makes the first current.
void fillStatTable(WorkTable &vt, const QList<QStringList> &rows);
// The layout with the widths saved for its key applied, by column index (a1303); columns without
// a saved width keep their own. Throws DbError.
BookLayout withSavedStatWidths(Db &db, BookLayout layout);
// The period in the statistics captions: "[yyyy-mm-dd]-[yyyy-mm-dd]".
QString statPeriodText(const QDate &from, const QDate &to);

// The statistics page's commands over vtstat and the caption lbstat.
class StatController : public QObject {
    Q_OBJECT
public:
    StatController(Tdmdata &dmdata, Session &session, Prompter &prompter, QObject *parent = nullptr);
    ~StatController() override;

    // "科目统计": period from the pickers dtpstat1 and dtpstat2, accounts from the filter dialog.
    // The start after the end: "开始日期不能大于截止日期！" and nothing changes. A cancelled or refused
    // filter stops. Then lbstat and the layout "catastat" are set and vtstat is filled; a filter
    // matching no account leaves it empty with "没有符合条件的统计数据！". A database error is
    // shown with the backend's message.
    void catastatExecute();

    // Rebuilds vtstat with the fields b0 … b7 of the layout, empty, sets the session's layout key
    // and applies the widths saved for "catastat" (a13).
    void catastatformat();

    // "辅助项目统计": the items the item filter selects, over all accounts. The start after the end:
    // "开始日期不能大于截止日期！". A cancelled or refused filter stops.
    void itemstatExecute();
    // "明细科目项目统计": the items of one detail account chosen in "科目项目统计"; no account:
    // "没有选择会计科目！", neither class ticked: "没有选择辅助项目！".
    void cataitemstatExecute();

    // "账龄分析": the account, base date, interval, unit and side from "账龄分析" (kept between uses);
    // nothing happens when it is cancelled or no account was chosen. lbstat names the account, the
    // chosen item classes, the base date, the interval and the unit; the grid gets the layout
    // "bkagestat" and one row per combination with the total row (empty when the account has no
    // opening row or entry). The book's start year comes from the session, or from the book.
    void bookageExecute();
    // Rebuilds vtstat for "bkagestat" with the captions of the interval; returns t1 … t6.
    std::array<QDate, 6> bkagestatformat(int interval, const QDate &base);
    BkageoptDialog &agingDialog();
    // The chart of accounts as the aging dialog's account picker (the code chosen, nullopt for none).
    void setAccountWindowPicker(std::function<std::optional<QString>()> picker) { m_accountPicker = std::move(picker); }

    ItemfilterDialog &itemFilterDialog();
    StatitemoptDialog &statItemDialog();

    // The account filter dialog ("科目筛选"); made on first use and kept with its entries.
    CatafilterDialog &filterDialog();

    WorkTable &vtstat() const;
    QString lbstat() const { return m_lbstat; }
    // The layout built last (its columns with the saved widths applied) and its key; empty before
    // the first build.
    const BookLayout &layout() const { return m_grid.layout(); }
    const QList<StatColumn> &columns() const { return m_grid.layout().columns; }
    QString layoutKey() const { return m_grid.layout().key; }

    // The grid dbgrdstat: the model over vtstat (nullptr before the first layout) and the column
    // widths in pixels, which the widget reports as the user resizes them.
    WorkTableModel *model() const { return m_grid.model(); }
    const QList<int> &columnWidths() const { return m_grid.widths(); }
    void setColumnWidth(int column, int width);

    // "导出到EXCEL": every column of the grid under lbstat (bookExporttoExcel).
    void stattoexcelExecute();
    // "保存统计表宽": the grid's widths under the key of the layout it shows (a13), "保存完毕！";
    // nothing for three columns or fewer.
    void savestatwidthExecute();
    // "打印统计表", in the paper chosen in options.
    void statprtExecute(PrtrepoptDialog &options);
    // The path of the last export; empty when none was saved.
    QString lastExport() const { return m_lastExport; }

    // A row whose b1 is "总计：" (painted grey).
    static bool isTotalRow(const WorkTable &vt, int row);

Q_SIGNALS:
    // vtstat is about to be replaced: views let go of it.
    void layoutAboutToChange();
    // vtstat was rebuilt with layout().
    void layoutChanged();
    void lbstatChanged(const QString &text);

private:
    void setLbstat(const QString &text);
    // Rebuilds vtstat for the layout with the widths saved under its key.
    void statformat(BookLayout layout);
    // The rows into vtstat.
    void fillStat(const QList<QStringList> &rows);

    Tdmdata &m_dmdata;
    Session &m_session;
    Prompter &m_prompter;
    std::unique_ptr<CatafilterDialog> m_filter;
    std::unique_ptr<ItemfilterDialog> m_itemFilter;
    std::unique_ptr<StatitemoptDialog> m_statItem;
    std::unique_ptr<BkageoptDialog> m_aging;
    std::function<std::optional<QString>()> m_accountPicker;
    QString m_lbstat;
    BookGrid m_grid{BookPrintSource::Statistics};
    QString m_lastExport;
};
