/*
 * Drives the data tab: it loads the stored values of the page's current report into the display
 * model, runs a computation or an archive of that report, and edits and saves the column layout.
 * Loading follows the page's selection and the list's row changes and resets, and each load first
 * settles unsaved layout changes with the user. Database work runs through guard, and false means
 * stop. After a successful computation or layout save, the matching list row is updated in place
 * so it agrees with the database without a reload.
 */
#include "reports/reportdata.h"

#include "app/datamodule.h"
#include "app/prompter.h"
#include "app/worktable.h"
#include "reports/repdate.h"
#include "reports/reportgrid.h"
#include "reports/reportoutput.h"
#include "reports/reportpage.h"
#include "storage/db.h"
#include "storage/sqltext.h"

// Values are read as stored, untrimmed, unlike the formulas read for a computation.
QList<ComputedRow> loadReportValues(Db &db, const QString &reportKey)
{
    QStringList columns;
    for (int column = 1; column <= kReportColumns; ++column)
        columns << valueField(column);
    QList<ComputedRow> rows;
    for (const DbRow &row : db.query(QStringLiteral("select id,sn,") + columns.join(QLatin1Char(','))
                                     + QStringLiteral(" from a07 where repid=") + sqlText(reportKey)
                                     + QStringLiteral(" order by sn"))) {
        ComputedRow values{row.text(0), int(row.integer(1)), {}};
        for (int column = 1; column <= kReportColumns; ++column)
            values.values << row.text(column + 1);
        rows.append(values);
    }
    return rows;
}

ReportDataController::ReportDataController(ReportPageController &page, Tdmdata &dmdata, Prompter &prompter,
                                           PeriodDialog periodDialog, QObject *parent)
    : QObject(parent),
      m_page(page),
      m_db(dmdata.mycon()),
      m_prompter(prompter),
      m_periodDialog(std::move(periodDialog)),
      m_display(dmdata.vta07d())
{
    // Another report, another list: the grid follows.
    connect(&m_page, &ReportPageController::selectionChanged, this, &ReportDataController::loadValues);
    // A new current row and a reset of the list both reload the grid, as a new selection does.
    connect(&m_page.vta06(), &WorkTable::currentRowChanged, this, &ReportDataController::loadValues);
    connect(&m_page.vta06(), &WorkTable::resetDone, this, &ReportDataController::loadValues);
}

QString ReportDataController::currentReportKey() const
{
    // An empty key means "no report" to every caller.
    const WorkTable &list = m_page.vta06();
    const int row = list.currentRow();
    // While the list is being emptied its reset is announced before the current row moves.
    return row < 0 || row >= list.rowCount() ? QString() : list.text(row, QStringLiteral("a0601"));
}

// Runs work under runShowingDbError with the check title; callers treat false as failure and
// return without going on.
bool ReportDataController::guard(const std::function<void()> &work)
{
    return runShowingDbError(m_prompter, Prompter::checkTitle(), work);
}

void ReportDataController::loadValues()
{
    // The grid is about to be replaced, so its unsaved layout is settled first.
    settleLayoutChanges();
    const QString key = currentReportKey();
    if (key.isEmpty()) {
        m_display.clear();
        return;
    }
    // On failure the grid is emptied rather than left showing the previous report.
    if (!guard([&] { m_display.show(m_db, QStringLiteral("a06"), QStringLiteral("a07"), key); }))
        m_display.clear();
}

void ReportDataController::leaveDataTab()
{
    if (!m_display.isModified())
        return;
    settleLayoutChanges();
    // Settling always clears the modified flag, so loadValues does not ask again and the grid
    // shows what is stored.
    loadValues();
}

void ReportDataController::settleLayoutChanges()
{
    // Without a report nothing could be saved, so the user is not asked.
    if (!m_display.isModified() || !m_display.hasReport())
        return;
    // A No answer and a failed save both clear the flag, so the change is dropped and not asked
    // about again.
    if (!m_prompter.ask(unsavedLayoutQuestion(), Prompter::questionTitle()) || !saveLayout())
        m_display.setModified(false);
}

bool ReportDataController::hasDataColumn() const
{
    // The "行" column (0) or an empty grid makes the alignment and format commands do nothing.
    return m_display.shownRowCount() > 0 && m_selectedColumn >= 1 && m_selectedColumn <= kReportColumns;
}

void ReportDataController::setAlignment(Qt::Alignment alignment)
{
    if (hasDataColumn())
        m_display.setAlignment(m_selectedColumn, alignment);
}

void ReportDataController::centerjustify()
{
    setAlignment(Qt::AlignHCenter);
}

void ReportDataController::leftrjustify()
{
    setAlignment(Qt::AlignLeft);
}

void ReportDataController::rightrjustify()
{
    setAlignment(Qt::AlignRight);
}

void ReportDataController::applyFormat(bool percent)
{
    if (!hasDataColumn())
        return;
    // open() restores the dialog's defaults before it is shown; a cancelled dialog leaves the grid
    // unchanged.
    m_formatDialog.open();
    if (!m_prompter.execDialog(m_formatDialog))
        return;
    // One character carries both the kind and the decimals: percent gives '0'…'4' and permil
    // '5'…'9'; for example, permil with 2 decimals passes '7'.
    const int digit = m_formatDialog.decimals() + (percent ? 0 : 5);
    m_display.applyFormat(m_selectedColumn, QChar(u'0' + digit), m_formatDialog.wholeColumn());
}

void ReportDataController::percent()
{
    applyFormat(true);
}

void ReportDataController::permil()
{
    applyFormat(false);
}

bool ReportDataController::saveLayout()
{
    // Header key and layout texts are read before the transaction, from the displayed report.
    const QString key = m_display.header().key;
    const QString alignments = m_display.alignmentText();
    const QString widths = m_display.widthText();
    WorkTable &rows = m_display.rows();
    const bool saved = guard([&] {
        // Header alignments and widths and every row's trimmed format are stored in one
        // transaction.
        m_db.transaction([&] {
            m_db.exec(QStringLiteral("update a06 set a0610=") + sqlText(alignments) + QStringLiteral(",a0611=")
                      + sqlText(widths) + QStringLiteral(" where a0601=") + sqlText(key));
            for (int row = 0; row < rows.rowCount(); ++row)
                m_db.exec(QStringLiteral("update a07 set format=") + sqlText(rows.text(row, QStringLiteral("format")).trimmed())
                          + QStringLiteral(" where id=") + sqlText(rows.text(row, QStringLiteral("id"))));
        });
    });
    if (!saved)
        return false;
    // The list row gets the same texts, so it agrees with the database without a reload; a key not
    // in the list is skipped.
    WorkTable &list = m_page.vta06();
    const int at = list.locate(QStringLiteral("a0601"), key);
    if (at >= 0) {
        list.setText(at, QStringLiteral("a0610"), alignments);
        list.setText(at, QStringLiteral("a0611"), widths);
    }
    // Cleared only after a successful save; a failure returns false with the flag still set.
    m_display.setModified(false);
    return true;
}

void ReportDataController::savestyle()
{
    if (m_display.shownRowCount() > 0 && m_display.hasReport())
        saveLayout();
}

void ReportDataController::reptoexcel()
{
    exportReportDisplay(m_prompter, m_display);
}

void ReportDataController::repprt()
{
    printReportDisplay(m_prompter, m_display, m_printDialog);
}

void ReportDataController::repdata()
{
    const QString key = currentReportKey();
    if (m_page.vta06().isEmpty() || key.isEmpty()) {
        m_prompter.info(QStringLiteral("列表中没有报表！"));
        return;
    }
    if (m_page.isEditMode()) {
        m_prompter.info(QStringLiteral("报表在编辑状态不能计算报表数据！"));
        return;
    }
    // A cancelled dialog gives nullopt and nothing is computed.
    const std::optional<std::pair<QDate, QDate>> period = askReportPeriod(m_prompter, m_periodDialog());
    if (!period)
        return;
    const QDate d1 = period->first;
    const QDate d2 = period->second;
    // On a database error the list and the grid stay as they were.
    if (!guard([&] { computeReport(m_db, key, d1, d2, m_evaluate, m_progress); }))
        return;
    WorkTable &list = m_page.vta06();
    const int row = list.locate(QStringLiteral("a0601"), key);
    // The list row shows the new period, and loadValues then shows the values just written.
    if (row >= 0) {
        list.setDate(row, QStringLiteral("a0608"), d1);
        list.setDate(row, QStringLiteral("a0609"), d2);
    }
    loadValues();
}

void ReportDataController::repdatarefresh()
{
    // The page reloads first, so the values that follow belong to whatever report is current after
    // the refresh.
    m_page.refreshrep01();
    loadValues();
}

void ReportDataController::savereplist()
{
    const QString key = currentReportKey();
    if (key.isEmpty()) {
        m_prompter.info(QStringLiteral("列表中没有报表！"));
        return;
    }
    bool never = false;
    // The check runs on its own, so a report never computed is refused with a message before
    // anything is written.
    if (!guard([&] { never = isNeverComputed(m_db, key); }))
        return;
    if (never) {
        m_prompter.info(QStringLiteral("没有计算数据不能存档！"), Prompter::questionTitle());
        return;
    }
    std::optional<QString> archived;
    // No message follows when the report has vanished (nullopt) or the write failed, whose error
    // guard has already shown.
    if (!guard([&] { archived = archiveReport(m_db, key); }) || !archived)
        return;
    m_prompter.info(QStringLiteral("历史报表保存完毕！"), Prompter::questionTitle());
}
