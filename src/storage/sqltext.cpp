/*
 * Turns user text into SQL literals: sqlText wraps it in single quotes and doubles each quote
 * inside, so O'Brien becomes 'O''Brien'. The LIKE helpers first escape !, % and _ with ! and then
 * quote the pattern, so a prefix of 50%_ gives like '50!%!_%' escape '!'.
 */
#include "storage/sqltext.h"

QString sqlText(QStringView text)
{
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted += QLatin1Char('\'');
    for (QChar c : text) {
        if (c == u'\'')
            quoted += QLatin1Char('\'');
        quoted += c;
    }
    quoted += QLatin1Char('\'');
    return quoted;
}

QString likeEscaped(QStringView text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (QChar c : text) {
        if (c == u'!' || c == u'%' || c == u'_')
            escaped += QLatin1Char('!');
        escaped += c;
    }
    return escaped;
}

QString sqlLikePrefix(QStringView text)
{
    return QStringLiteral(" like ") + sqlText(QString(likeEscaped(text) + QLatin1Char('%'))) + QStringLiteral(" escape '!'");
}

QString sqlLikeContains(QStringView text)
{
    return QStringLiteral(" like ") + sqlText(QString(QLatin1Char('%') + likeEscaped(text) + QLatin1Char('%')))
        + QStringLiteral(" escape '!'");
}
