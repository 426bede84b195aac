#pragma once
// How much text a book column holds, taken from the book's DDL so that every backend refuses the
// same texts before anything is written: a varchar(255) column holds 255 characters (MariaDB counts
// characters; the embedded store would keep more), a long text column (MEMO / text) 65,535 bytes of
// UTF-8. Control characters are refused everywhere except tab and line breaks in long texts.

#include <QString>
#include <QStringView>
#include <optional>

struct TextLimit {
    int characters = 0; // 0: not limited by characters
    int utf8Bytes = 0;  // 0: not limited by bytes
    bool allowsLineBreaks = false;
};

// The limit of a text column of a book table (case-insensitive names); nullopt for another column.
std::optional<TextLimit> columnTextLimit(QStringView table, QStringView column);

// Why the text cannot be stored under the limit, naming the field by its caption:
// "摘要超过长度限制：最多255个字符，现有300个", "摘要含有控制字符（第3个字符）"; empty when it can.
QString textProblem(const QString &caption, QStringView text, const TextLimit &limit);
// The same for a book column; the empty text for a column that holds no text.
QString columnTextProblem(const QString &caption, QStringView table, QStringView column, QStringView text);
