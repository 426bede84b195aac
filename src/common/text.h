#pragma once
// Text helpers: the test for Chinese characters and column lists.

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
