/*
 * Converts between QDate and its yyyy-mm-dd text. The reader accepts any non-digit character as a
 * separator, and dateText simply uses the writer.
 */
#include "common/dates.h"

QString zqvdatetostr(const QDate &date)
{
    if (!date.isValid())
        return QString();
    const int year = date.year();
    // A negative year puts its sign before the zero-padded magnitude: year -5 gives "-0005-…".
    QString text = QString::number(year < 0 ? -year : year).rightJustified(4, QLatin1Char('0'));
    if (year < 0)
        text.prepend(QLatin1Char('-'));
    return text + QLatin1Char('-') + QString::number(date.month()).rightJustified(2, QLatin1Char('0'))
        + QLatin1Char('-') + QString::number(date.day()).rightJustified(2, QLatin1Char('0'));
}

std::optional<QDate> zqvstrtodate(QStringView text)
{
    // Each group's value; more than nine significant digits cannot be a valid part anyway.
    int value[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    bool tooLong = false;
    int separators = 0;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            // Digits after the third separator are skipped. The fourth separator ends the scan.
            if (separators >= 3)
                continue;
            int &v = value[separators];
            ++digits[separators];
            // A group stops accumulating at nine digits and is flagged, which keeps the int from
            // overflowing. For example, "1234567890-1-1" gives nullopt.
            if (v > 99999999)
                tooLong = true;
            else
                v = v * 10 + (c.unicode() - u'0');
        } else if (++separators > 3) {
            break;
        }
    }
    if (tooLong || digits[0] == 0 || digits[1] == 0 || digits[2] == 0)
        return std::nullopt;
    if (value[0] < 1 || value[0] > 9999)
        return std::nullopt;
    // QDate rejects impossible combinations such as month 13 or 30 February, and the next check
    // turns that into nullopt.
    const QDate date(value[0], value[1], value[2]);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString dateText(const QDate &date)
{
    return zqvdatetostr(date);
}
