/*
 * Drives the archived-report tab. loadList reads the archives of the remembered month and the
 * page's selected category into vta09, then shows the current archive's rows in vta10. Moving the
 * current row in vta09 reshows the rows, and a change of selection on the page reloads the list
 * only while the tab is active. m_ym is a reference to the main window's year-month, so setMonth
 * changes it for both. Note edits and deletes write the database first and update vta09 only when
 * the write succeeds.
 */
#include "reports/reportarchive.h"

#include "app/datamodule.h"
#include "app/prompter.h"
#include "app/worktable.h"
#include "masterdata/accounts.h"
#include "reports/reportcatalogue.h"
#include "reports/reportoutput.h"
#include "reports/reportpage.h"
#include "storage/db.h"
#include "storage/sqltext.h"

// The range covers whole days of one month. For example, month 2024-02-17 gives a0609 from
// 2024-02-01 through 2024-02-29.
QString archiveListStatement(const Db &db, const QDate &month, const QString &categoryPid)
{
    const QDate first(month.year(), month.month(), 1);
    const QDate last = first.addMonths(1).addDays(-1);
    QString sql = QStringLiteral("select * from a09 where a0609>=") + db.dateLiteral(first) + QStringLiteral(" and a0609<=")
                  + db.dateLiteral(last);
    if (!categoryPid.isEmpty())
        sql += QStringLiteral(" and ") + subtreeCondition(QStringLiteral("a0614"), categoryPid);
    return sql + QStringLiteral(" order by a0604");
}

ReportArchiveController::ReportArchiveController(ReportPageController &page, Tdmdata &dmdata, Prompter &prompter,
                                                 int &ym, QObject *parent)
    : QObject(parent),
      m_page(page),
      m_db(dmdata.mycon()),
      m_prompter(prompter),
      m_vta09(dmdata.vta09()),
      m_ym(ym),
      m_listModel(std::make_unique<WorkTableModel>(&dmdata.vta09())),
      m_rows(dmdata.vta10())
{
    m_listModel->setColumns(reportListColumns());
    // m_loading suppresses this while fillReportList moves rows, so loadList shows the current
    // archive only once, at the end.
    connect(&m_vta09, &WorkTable::currentRowChanged, this, [this] {
        if (!m_loading)
            showCurrent();
    });
    connect(&m_page, &ReportPageController::selectionChanged, this, [this] {
        if (m_active)
            loadList();
    });
}

ReportArchiveController::~ReportArchiveController() = default;

bool ReportArchiveController::guard(const std::function<void()> &work)
{
    return runShowingDbError(m_prompter, Prompter::checkTitle(), work);
}

QDate ReportArchiveController::month() const
{
    // The month part is clamped so that a stored value such as 202400 still gives a valid date,
    // 2024-01-01.
    return QDate(m_ym / 100, std::clamp(m_ym % 100, 1, 12), 1);
}

bool ReportArchiveController::setMonth(const QDate &date)
{
    const int ym = date.year() * 100 + date.month();
    // An invalid date, or one in the remembered month, changes nothing and triggers no reload.
    if (!date.isValid() || ym == m_ym)
        return false;
    m_ym = ym;
    loadList();
    return true;
}

QString ReportArchiveController::currentKey() const
{
    // Gives empty text when no valid row is current, and showCurrent then shows nothing.
    const int row = m_vta09.currentRow();
    return row < 0 || row >= m_vta09.rowCount() ? QString() : m_vta09.text(row, QStringLiteral("a0601"));
}

void ReportArchiveController::loadList()
{
    const DataTreeNode *node = m_page.currentNode();
    const QString pid = node ? node->pid : QString();
    {
        m_loading = true;
        const bool loaded = guard([&] { fillReportList(m_vta09, m_db.query(archiveListStatement(m_db, month(), pid))); });
        // The flag is reset even when the query fails, because guard returns instead of letting
        // the error through.
        m_loading = false;
        if (!loaded)
            m_vta09.clear();
    }
    showCurrent();
}

void ReportArchiveController::showCurrent()
{
    const QString key = currentKey();
    // The rows are cleared first, so a failed show leaves vta10 empty rather than showing the
    // previous archive.
    m_rows.clear();
    if (!key.isEmpty())
        guard([&] { m_rows.show(m_db, QStringLiteral("a09"), QStringLiteral("a10"), key); });
}

void ReportArchiveController::reset()
{
    m_loading = true;
    m_vta09.clear();
    m_loading = false;
    m_rows.clear();
}

void ReportArchiveController::oldreprefresh()
{
    loadList();
}

void ReportArchiveController::oldrepeditnote()
{
    const int row = m_vta09.currentRow();
    if (row < 0)
        return;
    // Row and key are read before the dialog runs, so the note is written to the archive that was
    // current when the command started.
    const QString key = currentKey();
    m_noteDialog.setText(m_vta09.text(row, QStringLiteral("a0612")));
    if (!m_prompter.execDialog(m_noteDialog))
        return;
    const QString note = m_noteDialog.text();
    if (guard([&] {
            m_db.exec(QStringLiteral("update a09 set a0612=") + sqlText(note) + QStringLiteral(" where a0601=")
                      + sqlText(key));
        }))
        m_vta09.setText(row, QStringLiteral("a0612"), note);
}

void ReportArchiveController::olddelreport()
{
    const int row = m_vta09.currentRow();
    if (row < 0)
        return;
    const QString key = currentKey();
    if (!m_prompter.confirm(QStringLiteral("报表删除后不能恢复，确定删除吗？"), Prompter::questionTitle()))
        return;
    if (!guard([&] {
            // The archive's rows in a10 and its header in a09 are deleted in one transaction, so a
            // failure leaves both in place.
            m_db.transaction([&] {
                m_db.exec(QStringLiteral("delete from a10 where repid=") + sqlText(key));
                m_db.exec(QStringLiteral("delete from a09 where a0601=") + sqlText(key));
            });
        }))
        return;
    // vta10 is cleared before the row is removed, because it would otherwise still show the
    // deleted archive.
    m_rows.clear();
    m_vta09.remove(row); // the report that becomes current, if any, is shown
}

void ReportArchiveController::oldreptoexcel()
{
    exportReportDisplay(m_prompter, m_rows);
}

void ReportArchiveController::oldrepprt()
{
    printReportDisplay(m_prompter, m_rows, m_printDialog);
}
