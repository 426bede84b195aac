/*
 * Spells an amount in capital numerals. capitalNumerals rounds the 1/10000 count to fen and splits
 * it into yuan, jiao and fen. yuanText writes the yuan in four-digit groups, adding the 万 and 亿
 * markers and one 零 for each run of zeros that lies between written digits.
 */
#include "common/capitalnumerals.h"

#include <cstdint>

namespace {

const QChar kDigits[] = {u'零', u'壹', u'贰', u'叁', u'肆', u'伍', u'陆', u'柒', u'捌', u'玖'};
const QChar kPlaces[] = {QChar(), u'拾', u'佰', u'仟'};

// The yuan in capital numerals, without 元; empty for zero. Groups of four digits carry 万 and 亿;
// the group above 亿 carries 万亿 (壹万亿, 壹万零壹亿).
QString yuanText(std::int64_t yuan)
{
    // Groups are stored lowest first. 1,000,100,000 gives groups {0, 10, 10, 0}. Yuan beyond four
    // groups (10^16) are not written.
    int groups[4] = {};
    for (int g = 0; g < 4 && yuan > 0; ++g, yuan /= 10000)
        groups[g] = int(yuan % 10000);
    QString text;
    bool zeroPending = false;
    for (int g = 3; g >= 0; --g) {
        if (groups[g] == 0) {
            // A zero group only records a pending 零 once something has been written, so leading
            // zeros never produce 零.
            zeroPending = !text.isEmpty();
            continue;
        }
        for (int place = 3, divisor = 1000; place >= 0; --place, divisor /= 10) {
            const int digit = groups[g] / divisor % 10;
            if (digit == 0) {
                zeroPending = !text.isEmpty();
                continue;
            }
            if (zeroPending)
                text += kDigits[0];
            zeroPending = false;
            text += kDigits[digit];
            if (place > 0)
                text += kPlaces[place];
        }
        // Group 1 and group 3 carry 万. Group 2 carries 亿, and so does group 3 when group 2 is
        // zero. So 10^12 reads 壹万亿, and 10^12 + 10^8 reads 壹万零壹亿.
        if (g == 1 || g == 3)
            text += u'万';
        if (g == 2 || (g == 3 && groups[2] == 0))
            text += u'亿';
    }
    return text;
}

} // namespace

QString capitalNumerals(Money amount)
{
    std::int64_t ticks = amount.ticks();
    const bool negative = ticks < 0;
    if (negative)
        ticks = -ticks;
    // Rounding works on the magnitude and the sign is restored afterwards. For example, 50 ticks
    // (0.005) becomes 1 fen, and -50 ticks becomes 负壹分.
    const std::int64_t fen = (ticks + 50) / 100; // 1/10000 → fen, halves away from zero
    const std::int64_t yuan = fen / 100;
    const int jiao = int(fen % 100 / 10);
    const int cents = int(fen % 10);
    if (fen == 0)
        return QStringLiteral("零元整");
    QString text = negative ? QStringLiteral("负") : QString();
    const QString whole = yuanText(yuan);
    if (!whole.isEmpty())
        text += whole + u'元';
    if (jiao == 0 && cents == 0)
        return text + u'整';
    // When jiao is zero but fen is not, a 零 is written only after a yuan part. So 1.05 gives
    // 壹元零伍分, while 0.05 gives just 伍分.
    if (jiao != 0)
        text += kDigits[jiao] + QStringLiteral("角");
    else if (!whole.isEmpty())
        text += kDigits[0];
    if (cents != 0)
        text += kDigits[cents] + QStringLiteral("分");
    return text;
}
