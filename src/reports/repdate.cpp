/*
 * Holds the state of the report-period dialog: start, end and month dates, each kept no earlier
 * than the book's start date, and the choice of this month, last month or a given month. A choice
 * rewrites start and end to the first and last day of its month, and every public setter emits
 * changed once its fields are set. askReportPeriod runs the dialog and rejects a start after the
 * end.
 */
#include "reports/repdate.h"

#include "app/prompter.h"

#include <algorithm>

namespace {

QDate firstOfMonth(const QDate &day) { return QDate(day.year(), day.month(), 1); }
QDate lastOfMonth(const QDate &day) { return QDate(day.year(), day.month(), day.daysInMonth()); }

} // namespace

// The first period is today's month, raised to startdate when the book starts later. For example,
// with startdate 2024-03-15 and today 2024-03-10, first is 03-01, so start becomes 03-15, end
// stays 03-31 and the month field takes 03-15.
RepdateDialog::RepdateDialog(const QDate &startdate, const QDate &today, QObject *parent)
    : DialogController(parent), m_minimum(startdate), m_today(today)
{
    const QDate first = firstOfMonth(today);
    m_start = std::max(startdate, first);
    m_end = std::max(startdate, lastOfMonth(today));
    m_month = startdate > first ? startdate : today;
}

QStringList RepdateDialog::choiceCaptions()
{
    return {QStringLiteral("本月"), QStringLiteral("上月"), QStringLiteral("指定年月：")};
}

// An invalid minimum turns clamping off, so any date passes unchanged.
QDate RepdateDialog::clamped(const QDate &date) const
{
    return m_minimum.isValid() && date < m_minimum ? m_minimum : date;
}

void RepdateDialog::setStartDate(const QDate &date)
{
    m_start = clamped(date);
    Q_EMIT changed();
}

void RepdateDialog::setEndDate(const QDate &date)
{
    m_end = clamped(date);
    Q_EMIT changed();
}

void RepdateDialog::setMonth(const QDate &date)
{
    m_month = clamped(date);
    // Under the other choices, moving the month field leaves start and end as they are.
    if (m_choice == GivenMonth)
        setPeriodOfMonth(m_month);
    Q_EMIT changed();
}

void RepdateDialog::setChoice(Choice choice)
{
    m_choice = choice;
    switch (choice) {
    case ThisMonth:
        setPeriodOfMonth(m_today);
        break;
    case LastMonth:
        setPeriodOfMonth(m_today.addMonths(-1));
        break;
    case GivenMonth:
        setPeriodOfMonth(m_month);
        break;
    }
    Q_EMIT changed();
}

void RepdateDialog::setPeriodOfMonth(const QDate &day)
{
    // Each end is clamped on its own, so a month lying wholly before the minimum gives start and
    // end both equal to the minimum. No signal is sent here; the callers emit it.
    m_start = clamped(firstOfMonth(day));
    m_end = clamped(lastOfMonth(day));
}

std::optional<std::pair<QDate, QDate>> askReportPeriod(Prompter &prompter, RepdateDialog &dialog)
{
    if (!prompter.execDialog(dialog))
        return std::nullopt;
    // The dialog has already closed with "确定", so a bad period is reported afterwards rather than
    // blocking the button.
    if (dialog.startDate() > dialog.endDate()) {
        prompter.info(QStringLiteral("开始日期不能大于截止日期！"));
        return std::nullopt;
    }
    return std::make_pair(dialog.startDate(), dialog.endDate());
}
