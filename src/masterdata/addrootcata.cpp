/*
 * Filters the dialog's code and name text as it is typed, and emits changed only when the filtered
 * value differs from the stored one.
 */
#include "masterdata/addrootcata.h"

void AddrootcataDialog::setCode(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    // Comparison is made after filtering, so "1a2" typed over a stored "12" emits nothing.
    if (digits == m_code)
        return;
    m_code = digits;
    Q_EMIT changed();
}

void AddrootcataDialog::setName(const QString &text)
{
    QString kept;
    for (const QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\''))
            kept.append(c);
    }
    if (kept == m_name)
        return;
    m_name = kept;
    Q_EMIT changed();
}
