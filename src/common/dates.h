#pragma once
// Date texts: the yyyy-mm-dd form written into SQL, and the lenient reader of old books.

#include <QDate>
#include <QString>
#include <QStringView>
#include <optional>

// yyyy-mm-dd: the year with at least four digits (zero-padded), month and day with two.
// 5 March 2015 gives "2015-03-05". An invalid date gives the empty text.
QString zqvdatetostr(const QDate &date);

// Dates in captions and grids: yyyy-mm-dd, as the date pickers show them, whatever the desktop's
// locale. An invalid date gives the empty text.
QString dateText(const QDate &date);

// Reads three groups of digits: every character other than "0".."9" starts the next group
// (year, month, day); digits after the third non-digit character are ignored. "2015-3-5",
// "2015/03/05" and "2015年3月5日" give the same date. An empty group, a year outside 1..9999 or an
// impossible date gives nullopt.
std::optional<QDate> zqvstrtodate(QStringView text);
