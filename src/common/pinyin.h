#pragma once
// Pinyin initials for quick-search codes.

#include <QString>
#include <QStringView>
#include <string_view>

// Maps every character from U+4E00 to U+9FA5 to its entry in the initials table, lower-cased
// ('*' for the characters without a reading); every other character stays unchanged.
QString GetPY(QStringView text);
// The quick-search code stored in a1204, a1404 and a0803: GetPY, then "0".."9" and "a".."z" kept,
// "A".."Z" lower-cased, everything else dropped. 库存现金 gives "kcxj", 现金(RMB) gives "xjrmb".
QString getpym(QStringView text);
// The longest leading run of "0".."9" and "a".."z" of the trimmed text: "1001库存现金" gives "1001".
QString getnumpystr(QStringView text);

// Every initial a character may be typed with, lower-case: its table entry and, for characters read
// several ways in common use (行 x or h, 长 c or z, 重 z or c, …), the others. Empty outside
// U+4E00..U+9FA5 and for characters without a reading.
QString pinyinInitials(char16_t c);
// True when typed (as getnumpystr gives it) stands in the quick-search code of text under some
// reading of each character: "yhck" and "yxck" both find 银行存款. Stored codes are not changed.
bool pinyinCodeContains(QStringView text, QStringView typed);

// The initials table: 20,902 entries for U+4E00..U+9FA5, each 'A'..'Z' or '*'.
std::string_view pinyinInitialsTable();
// The table entry of one character (upper-case letter or '*'), or 0 outside U+4E00..U+9FA5.
char pinyinInitial(char16_t c);
