#include "reports/reportdata.h"

#include "app/prompter.h"
#include "app/worktable.h"
#include "reports/repdate.h"
#include "reports/reportgrid.h"
#include "reports/reportpage.h"
#include "storage/db.h"
#include "storage/sqltext.h"

void ReportValuesModel::setRows(QList<ComputedRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int ReportValuesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ReportValuesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kReportColumns + 1;
}

QVariant ReportValuesModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    const ComputedRow &row = m_rows[index.row()];
    return index.column() == 0 ? QVariant(row.sn) : QVariant(row.values.value(index.column() - 1));
}

QVariant ReportValuesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    return section == 0 ? QStringLiteral("行") : QString::number(section);
}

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

ReportDataController::ReportDataController(ReportPageController &page, Db &db, Prompter &prompter,
                                           PeriodDialog periodDialog, QObject *parent)
    : QObject(parent), m_page(page), m_db(db), m_prompter(prompter), m_periodDialog(std::move(periodDialog))
{
    // Another report, another list: the grid follows.
    connect(&m_page, &ReportPageController::selectionChanged, this, &ReportDataController::loadValues);
    connect(&m_page.vta06(), &WorkTable::currentRowChanged, this, &ReportDataController::loadValues);
    connect(&m_page.vta06(), &WorkTable::resetDone, this, &ReportDataController::loadValues);
}

QString ReportDataController::currentReportKey() const
{
    const WorkTable &list = m_page.vta06();
    const int row = list.currentRow();
    return row < 0 ? QString() : list.text(row, QStringLiteral("a0601"));
}

bool ReportDataController::guard(const std::function<void()> &work)
{
    return runShowingDbError(m_prompter, Prompter::checkTitle(), work);
}

void ReportDataController::loadValues()
{
    const QString key = currentReportKey();
    if (key.isEmpty()) {
        m_values.setRows({});
        return;
    }
    guard([&] { m_values.setRows(loadReportValues(m_db, key)); });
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
    const std::optional<std::pair<QDate, QDate>> period = askReportPeriod(m_prompter, m_periodDialog());
    if (!period)
        return;
    const QDate d1 = period->first;
    const QDate d2 = period->second;
    if (!guard([&] { computeReport(m_db, key, d1, d2, m_evaluate, m_progress); }))
        return;
    WorkTable &list = m_page.vta06();
    const int row = list.locate(QStringLiteral("a0601"), key);
    if (row >= 0) {
        list.setDate(row, QStringLiteral("a0608"), d1);
        list.setDate(row, QStringLiteral("a0609"), d2);
    }
    loadValues();
}

void ReportDataController::repdatarefresh()
{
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
    if (!guard([&] { never = isNeverComputed(m_db, key); }))
        return;
    if (never) {
        m_prompter.info(QStringLiteral("没有计算数据不能存档！"), Prompter::questionTitle());
        return;
    }
    std::optional<QString> archived;
    if (!guard([&] { archived = archiveReport(m_db, key); }) || !archived)
        return;
    m_prompter.info(QStringLiteral("历史报表保存完毕！"), Prompter::questionTitle());
}
