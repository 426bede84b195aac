/*
 * Builds pinyin-initial quick-search codes from a table indexed by code point offset within
 * U+4E00..U+9FA5. GetPY maps characters to lower-cased table entries; getpym filters that result
 * down to digits and lower-case letters; getnumpystr takes the leading code run of typed text.
 * pinyinCodeContains matches typed codes against text, letting each character stand for any
 * initial from pinyinInitials. pinyinInitials combines the table entry with the extra readings in
 * otherReadings, which is built once on first use.
 */
#include "common/pinyin.h"

#include <QHash>
#include <QList>

namespace {

#include "common/pinyin_initials.inc"

constexpr char16_t kFirstHan = 0x4E00;
constexpr char16_t kLastHan = 0x9FA5;

bool isCodeChar(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z');
}

} // namespace

std::string_view pinyinInitialsTable()
{
    // The array's final byte, the string terminator, is not part of the table.
    return std::string_view(kPinyinInitials, sizeof(kPinyinInitials) - 1);
}

char pinyinInitial(char16_t c)
{
    if (c < kFirstHan || c > kLastHan)
        return 0;
    return kPinyinInitials[c - kFirstHan];
}

QString GetPY(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar ch : text) {
        const char initial = pinyinInitial(ch.unicode());
        // Outside the Han range the character is copied as it is. Upper-case entries are
        // lower-cased; any other entry, such as '*', is copied unchanged.
        if (initial == 0)
            result += ch;
        else if (initial >= 'A' && initial <= 'Z')
            result += QLatin1Char(char(initial - 'A' + 'a'));
        else
            result += QLatin1Char(initial);
    }
    return result;
}

QString getpym(QStringView text)
{
    const QString py = GetPY(text);
    QString result;
    result.reserve(py.size());
    for (const QChar ch : py) {
        const char16_t c = ch.unicode();
        // This drops what GetPY left that is not a code character, including '*' and punctuation.
        // 现金(RMB) becomes "xj(RMB)" in GetPY and then "xjrmb" here.
        if (isCodeChar(c))
            result += ch;
        else if (c >= u'A' && c <= u'Z')
            result += QChar(char16_t(c - u'A' + u'a'));
    }
    return result;
}

QString getnumpystr(QStringView text)
{
    text = text.trimmed();
    qsizetype n = 0;
    // The run also stops at an upper-case letter, so "ABC" gives the empty text.
    while (n < text.size() && isCodeChar(text[n].unicode()))
        ++n;
    return text.left(n).toString();
}

namespace {

// Characters read several ways in account, item and company names, with every initial they are
// typed with beside the table's own.
const QHash<char16_t, QString> &otherReadings()
{
    // The function-local static is built once, on first call; C++ makes that initialisation
    // thread-safe.
    static const QHash<char16_t, QString> readings = [] {
        QHash<char16_t, QString> map;
        const std::pair<const char16_t *, const char *> rows[] = {
            {u"行", "hx"},  {u"长", "cz"},  {u"重", "zc"},  {u"乐", "ly"},  {u"还", "hx"},  {u"传", "cz"},
            {u"调", "td"},  {u"朝", "cz"},  {u"藏", "cz"},  {u"单", "dsc"}, {u"参", "cs"},  {u"曾", "cz"},
            {u"盛", "sc"},  {u"属", "sz"},  {u"校", "xj"},  {u"省", "sx"},  {u"种", "zc"},  {u"会", "hk"},
            {u"降", "jx"},  {u"解", "jx"},  {u"率", "ls"},  {u"便", "bp"},  {u"否", "fp"},  {u"卡", "kq"},
            {u"区", "qo"},  {u"奇", "qj"},  {u"弹", "dt"},  {u"系", "xj"},  {u"期", "qj"},  {u"强", "qj"},
            {u"折", "zs"},  {u"提", "td"},  {u"宿", "sx"},  {u"厦", "xs"},  {u"沈", "sc"},  {u"角", "jy"},
            {u"车", "cj"},  {u"查", "cz"},  {u"将", "jq"},  {u"称", "c"},   {u"畜", "cx"},  {u"仇", "cq"},
            {u"柏", "bp"},  {u"秘", "mb"},  {u"恶", "ew"},  {u"尾", "wy"},  {u"贾", "jg"},  {u"都", "d"},
            {u"石", "sd"},  {u"术", "sz"},  {u"圈", "qj"},  {u"大", "dt"},  {u"差", "cs"},  {u"给", "gj"},
            {u"露", "l"},   {u"薄", "b"},   {u"扎", "zc"},  {u"冲", "c"},   {u"处", "c"},   {u"间", "j"},
            {u"空", "k"},   {u"数", "s"},   {u"着", "z"},   {u"落", "l"},   {u"色", "s"},   {u"塞", "s"},
        };
        // Each key is the single UTF-16 unit of its one-character literal.
        for (const auto &[character, initials] : rows)
            map.insert(character[0], QString::fromLatin1(initials));
        return map;
    }();
    return readings;
}

} // namespace

QString pinyinInitials(char16_t c)
{
    const char initial = pinyinInitial(c);
    // Characters whose entry is '*' get no initials, so pinyinCodeContains gives them no position,
    // just as getpym drops them.
    if (initial == 0 || initial == '*')
        return QString();
    // Table entries are upper-case, so the offset turns them into lower-case letters.
    QString initials(QChar::fromLatin1(char(initial + ('a' - 'A'))));
    // Only initials not already present are appended, which avoids a duplicate when the extra
    // readings repeat the table's own.
    for (const QChar other : otherReadings().value(c))
        if (!initials.contains(other))
            initials.append(other);
    return initials;
}

bool pinyinCodeContains(QStringView text, QStringView typed)
{
    if (typed.isEmpty())
        return true;
    // What each character of the quick-search code may be, as getpym builds the code.
    QList<QString> code;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        // Each Han character with a reading becomes one position holding all its initials.
        // Upper-case letters are lower-cased, digits and lower-case letters are kept, and
        // everything else is dropped, mirroring getpym.
        if (pinyinInitial(c) != 0) {
            const QString initials = pinyinInitials(c);
            if (!initials.isEmpty())
                code.append(initials);
        } else if (c >= u'A' && c <= u'Z') {
            code.append(QString(QChar(char16_t(c + (u'a' - u'A')))));
        } else if (isCodeChar(c)) {
            code.append(QString(ch));
        }
    }
    // This looks for a contiguous match: typed[k] must be among the initials allowed at position
    // start+k. A typed text longer than the code never matches, because the loop does not run.
    for (qsizetype start = 0; start + typed.size() <= code.size(); ++start) {
        qsizetype k = 0;
        while (k < typed.size() && code[start + k].contains(typed[k]))
            ++k;
        if (k == typed.size())
            return true;
    }
    return false;
}
