/*
 * Text helpers: finding the first CJK character, slash-delimited column lists, decoding imported
 * files (BOM, then UTF-8, then GB18030), and detecting unpaired surrogates.
 */
#include "common/text.h"

#include <QStringDecoder>

bool IsHaveChinese(QStringView text, int &position)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x4E00 && c <= 0x9FA5) {
            // The reported position is 1-based. When no such character is found, position is left
            // unchanged.
            position = int(i) + 1;
            return true;
        }
    }
    return false;
}

bool inColumnList(QStringView list, QStringView field)
{
    // Slashes on both sides keep "a" from matching inside "/ab/". columnList builds lists in the
    // same form: {"a","b"} gives "/a/b/".
    const QString needle = QLatin1Char('/') + field + QLatin1Char('/');
    return list.contains(needle);
}

QString columnList(const QStringList &fields)
{
    if (fields.isEmpty())
        return QString();
    return QLatin1Char('/') + fields.join(QLatin1Char('/')) + QLatin1Char('/');
}

ImportText decodeImportText(const QByteArray &bytes)
{
    ImportText result;
    const auto decode = [&](QStringConverter::Encoding encoding, const char *name) {
        QStringDecoder decoder(encoding);
        result.text = decoder(bytes);
        result.encoding = QString::fromLatin1(name);
        return !decoder.hasError();
    };
    // A UTF-16 BOM picks the byte order, and decoding errors are not checked on that path. Without
    // a BOM, UTF-8 is tried first, and GB18030 is used only when UTF-8 decoding reports an error.
    if (bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff")) {
        decode(bytes.startsWith("\xff\xfe") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE, "UTF-16");
    } else if (!decode(QStringConverter::Utf8, "UTF-8")) {
        QStringDecoder gb18030("GB18030");
        result.text = gb18030(bytes);
        result.encoding = QStringLiteral("GB18030");
    }
    // A leading BOM left in the decoded text is removed.
    if (result.text.startsWith(QChar(0xfeff)))
        result.text.remove(0, 1);
    // A NUL character is taken as a sign of binary content: the text is cleared and an error is
    // set, while the detected encoding name is kept.
    if (result.text.contains(QChar(0))) {
        result.text.clear();
        result.error = QStringLiteral("文件不是文本文件（含有NUL字符）");
    }
    return result;
}

QString importEncodingLine(const ImportText &text)
{
    return QStringLiteral("文件编码：") + text.encoding;
}

bool hasUnpairedSurrogate(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A high surrogate followed by a low one is a valid pair and both are skipped. Any other
        // surrogate, a lone high or a lone low, makes the result true.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}
