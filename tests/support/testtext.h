#pragma once
// Texts in tests: UTF-8 literals and the path identifiers of accounts and items.

#include <QString>
#include <QStringList>

#include <initializer_list>

// A UTF-8 literal (Chinese captions and messages) as QString.
inline QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

namespace testbooks {

// The separator of path identifiers, "┴" (U+2534), written out here so that tests do not take it from
// the code they check.
inline const QString kPathSeparator = QString(QChar(0x2534));

// The path identifier of the codes from the root down: pathId({"1", "1002", "100201"}) is
// 1┴1002┴100201.
inline QString pathId(const QStringList &codes)
{
    return codes.join(kPathSeparator);
}

inline QString pathId(std::initializer_list<const char *> codes)
{
    QStringList parts;
    for (const char *code : codes)
        parts.append(QString::fromUtf8(code));
    return pathId(parts);
}

// The path identifier written with "/" between the codes: pathOf("1/1002/100201").
inline QString pathOf(const char *slashed)
{
    return QString::fromUtf8(slashed).replace(QLatin1Char('/'), kPathSeparator);
}

// The identifier of `code` below `parent` (a root when parent is empty).
inline QString childId(const QString &parent, const QString &code)
{
    return parent.isEmpty() ? code : parent + kPathSeparator + code;
}

// The parent's path identifier, empty for a root: parentId("1┴1002┴100201") is 1┴1002.
inline QString parentId(const QString &id)
{
    return id.contains(kPathSeparator) ? id.section(kPathSeparator, 0, -2) : QString();
}

// The last code of a path identifier: codeOf("1┴1002┴100201") is 100201.
inline QString codeOf(const QString &id)
{
    return id.section(kPathSeparator, -1);
}

// The level of a row below `parent`: 0 for a root, one more than the parent's otherwise.
inline int levelBelow(const QString &parent)
{
    return parent.isEmpty() ? 0 : int(parent.count(kPathSeparator)) + 1;
}

} // namespace testbooks
