/*
 * Derives per-column text limits from the book schema once and checks texts against them.
 * buildLimits scans the MySQL type of every column of every book table. columnTextLimit looks up a
 * lower-cased table.column key in the resulting static map. textProblem turns a text and a limit
 * into the first message that applies, or the empty text.
 */
#include "storage/textlimits.h"

#include "storage/bookschema.h"

#include <QHash>
#include <QRegularExpression>

namespace {

QString columnKey(QStringView table, QStringView column)
{
    return table.toString().toLower() + QLatin1Char('.') + column.toString().toLower();
}

QHash<QString, TextLimit> buildLimits()
{
    // Anchored only at the start, so varchar(40) not null still gives 40 characters. Types such as
    // int match neither branch and are skipped, so their columns get no limit.
    static const QRegularExpression varchar(QStringLiteral("^varchar\\((\\d+)\\)"), QRegularExpression::CaseInsensitiveOption);
    QHash<QString, TextLimit> limits;
    for (const BookTable &table : bookTables()) {
        for (const BookColumn &column : table.columns) {
            const QString type = column.mysql.trimmed();
            TextLimit limit;
            if (const QRegularExpressionMatch m = varchar.match(type); m.hasMatch()) {
                limit.characters = m.captured(1).toInt();
            } else if (type.compare(QLatin1String("text"), Qt::CaseInsensitive) == 0) {
                limit.utf8Bytes = 65535;
                limit.allowsLineBreaks = true;
            } else {
                continue;
            }
            limits.insert(columnKey(table.name, column.name), limit);
        }
    }
    return limits;
}

bool isLineBreakOrTab(uint c)
{
    return c == u'\t' || c == u'\n' || c == u'\r';
}

} // namespace

std::optional<TextLimit> columnTextLimit(QStringView table, QStringView column)
{
    static const QHash<QString, TextLimit> limits = buildLimits();
    const auto it = limits.constFind(columnKey(table, column));
    if (it == limits.constEnd())
        return std::nullopt;
    return *it;
}

QString textProblem(const QString &caption, QStringView text, const TextLimit &limit)
{
    int position = 0;
    int characters = 0;
    // Counts code points, not UTF-16 units: a character outside the BMP is one character and one
    // position. Positions are 1-based, so a control character typed third reports 3.
    for (const uint c : text.toUcs4()) {
        ++position;
        ++characters;
        if ((c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0)) && !(limit.allowsLineBreaks && isLineBreakOrTab(c)))
            return caption + QStringLiteral("含有控制字符（第%1个字符）").arg(position);
    }
    // Control characters are reported before any length problem. Characters and bytes are checked
    // separately: three Chinese characters are 3 characters but 9 UTF-8 bytes.
    if (limit.characters > 0 && characters > limit.characters)
        return caption + QStringLiteral("超过长度限制：最多%1个字符，现有%2个").arg(limit.characters).arg(characters);
    if (limit.utf8Bytes > 0) {
        const qsizetype bytes = text.toUtf8().size();
        if (bytes > limit.utf8Bytes)
            return caption + QStringLiteral("超过长度限制：最多%1字节，现有%2字节").arg(limit.utf8Bytes).arg(bytes);
    }
    return QString();
}

QString columnTextProblem(const QString &caption, QStringView table, QStringView column, QStringView text)
{
    const std::optional<TextLimit> limit = columnTextLimit(table, column);
    return limit ? textProblem(caption, text, *limit) : QString();
}
