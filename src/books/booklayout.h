#pragma once
// Layouts of the book and statistics grids: every layout is a list of columns b0, b1, … with a
// caption, an initial width in pixels, an alignment and what its cells hold. The grid's working
// table (vtbk, vtstat) is rebuilt with one field per column: numbers, dates and amounts are kept as
// such and become text when a grid, the command line, an export or a printout reads them (the
// working table's text of a cell is the text the grid shows); texts are kept as shown.
// Column widths the user saved are kept in a13 under the layout key and applied on the next build.

#include "app/worktable.h"
#include "app/worktablemodel.h"

#include <QList>
#include <QString>
#include <string>

class Db;
class QTextStream;

enum class BookAlign { Left, Right, Center };

// What a column's cells hold: text (255 characters), a whole number (序号), a date shown as
// yyyy-mm-dd, or an amount shown as amount text (empty for zero).
enum class BookCell { Text, Number, Date, Amount };

struct BookLayoutColumn {
    QString caption;
    int width = 0; // pixels
    BookAlign align = BookAlign::Left;
    BookCell cell = BookCell::Text;
};

struct BookLayout {
    QString key; // the layout key ("monbook", "zzbook", …): booktype and a1302
    QList<BookLayoutColumn> columns;

    int columnCount() const { return int(columns.size()); }
    // b0 … b(N-1), each of its column's kind.
    QList<WorkField> fields() const;
    // One grid column per field, captioned and aligned as the layout says.
    QList<WorkColumn> gridColumns() const;
};

// The name of column i's field: "b" + i.
QString bookFieldName(int i);

// The layouts of the account-book and item-book grids, by key ("monbook", "zzbook", "daybook",
// "cashbook", "bankbook", "cataitem1", "cataitem2", "cataitemnum1", "cataitemnum2", "itembook",
// "itembooknum", "itemcatabook", "itemcatabooknum"). nullptr for another key.
const BookLayout *findBookLayout(const QString &key);

// The captions, then every row of vt, one line each with the cells separated by tabs: the grid's
// content as text.
QStringList bookGridLines(const BookLayout &layout, const WorkTable &vt);
// The captions line and the line of one row alone.
QString bookGridCaptionLine(const BookLayout &layout);
QString bookGridLine(const BookLayout &layout, const WorkTable &vt, int row);
// The same line appended to bytes as UTF-8, as the command line writes it.
void appendBookGridLine(std::string &bytes, const BookLayout &layout, const WorkTable &vt, int row);
// Writes the line of every row of vt (UTF-8, each ending in a newline) after what out holds, to
// out's device when it has one: how the command line prints a book's rows batch by batch.
void writeBookGridRows(QTextStream &out, const BookLayout &layout, const WorkTable &vt);

// The initial widths of the layout with the saved ones of a13 applied: the k-th row of
// "select * from a13 where a1302='KEY' order by a1303" gives its a1304 to column k; rows beyond the
// last column are ignored. Throws DbError.
QList<int> bookLayoutWidths(Db &db, const BookLayout &layout);

// Stores the widths under the layout key: a row per column index, updated when it exists,
// inserted otherwise (a GUID key, 0 in a1305 … a1308). Nothing is stored for three columns or
// fewer; returns whether anything was stored. Runs in one transaction. Throws DbError.
bool saveBookLayoutWidths(Db &db, const QString &key, const QList<int> &widths);
