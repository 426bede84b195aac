#pragma once
// Text helpers: the test for Chinese characters, column lists and the reading of imported files.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

// True when the text holds a character from U+4E00 to U+9FA5; position then receives the 1-based
// position (in UTF-16 units) of the first one. Otherwise false, and position is left unchanged.
bool IsHaveChinese(QStringView text, int &position);

// Column list "/a/b/": a field is in the list when "/" + field + "/" occurs in it (case-sensitive).
bool inColumnList(QStringView list, QStringView field);
// Builds the column list "/a/b/" of the fields in order; the empty text for no fields.
QString columnList(const QStringList &fields);

// Whether the text holds half of a surrogate pair without its other half: no character at all,
// and a database would read the text wrongly. Decoded files never hold one.
bool hasUnpairedSurrogate(QStringView text);

// The text of an imported file and the encoding it was read in.
struct ImportText {
    QString text;
    QString encoding; // "UTF-8", "GB18030" or "UTF-16"
    QString error;    // why the file is no text ("文件不是文本文件（含有NUL字符）"); text is then empty
    bool ok() const { return error.isEmpty(); }
};
// Reads a file's bytes: UTF-16 when it starts with its byte-order mark, UTF-8 when it is valid
// UTF-8 (a leading mark is dropped), otherwise GB18030 (GBK files). A file holding NUL characters
// after decoding (binary data) is refused.
ImportText decodeImportText(const QByteArray &bytes);
// "文件编码：GB18030": the line an import summary carries.
QString importEncodingLine(const ImportText &text);
