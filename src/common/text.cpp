#include "common/text.h"

bool IsHaveChinese(QStringView text, int &position)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x4E00 && c <= 0x9FA5) {
            position = int(i) + 1;
            return true;
        }
    }
    return false;
}

bool inColumnList(QStringView list, QStringView field)
{
    const QString needle = QLatin1Char('/') + field + QLatin1Char('/');
    return list.contains(needle);
}

QString columnList(const QStringList &fields)
{
    if (fields.isEmpty())
        return QString();
    return QLatin1Char('/') + fields.join(QLatin1Char('/')) + QLatin1Char('/');
}
