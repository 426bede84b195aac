#pragma once
// How user texts enter SQL statements. Every text value goes through sqlText(); a LIKE pattern built
// from user text goes through the like helpers, which escape the wildcards with "!".

#include <QString>
#include <QStringView>

// 'text' with every single quote doubled: the stored value equals the typed one.
QString sqlText(QStringView text);

// The text with "!", "%" and "_" escaped by "!", for use inside a LIKE pattern that carries
// the clause  escape '!'.
QString likeEscaped(QStringView text);

// " like '<text>%' escape '!'": matches values that begin with the text (a node and its subtree
// when the text is a path identifier).
QString sqlLikePrefix(QStringView text);

// " like '%<text>%' escape '!'": matches values that contain the text.
QString sqlLikeContains(QStringView text);
