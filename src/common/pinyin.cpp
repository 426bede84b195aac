#include "common/pinyin.h"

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
    while (n < text.size() && isCodeChar(text[n].unicode()))
        ++n;
    return text.left(n).toString();
}
