/*
 * Builds the fixed set of book layouts from compact column definitions and turns a layout into
 * working-table fields and grid columns. It renders the rows of a working table as tab-separated
 * lines, either as QString or as UTF-8 bytes that are streamed in batches. It also reads the
 * user's saved column widths from a13 and writes them back. The layouts are built once, on the
 * first lookup, and findBookLayout hands out pointers into that static table.
 */
#include "books/booklayout.h"

#include "common/guid.h"
#include "storage/db.h"
#include "storage/sqltext.h"

#include <QFileDevice>
#include <QHash>
#include <QTextStream>

namespace {

// align 'R' maps to Right, 'C' to Center and any other letter to Left. cell 'N', 'D' and 'A' map
// to Number, Date and Amount; anything else, including the default 'T', maps to Text, so text
// columns need only three values.
struct ColumnDef {
    const char16_t *caption;
    int width;
    char align; // L, R, C
    char cell = 'T'; // T text, N number, D date, A amount
};

// Each ColumnDef becomes one BookLayoutColumn in the listed order; the caption is converted from
// its UTF-16 literal.
BookLayout make(const char *key, std::initializer_list<ColumnDef> columns)
{
    BookLayout layout;
    layout.key = QString::fromLatin1(key);
    for (const ColumnDef &column : columns) {
        const BookAlign align =
            column.align == 'R' ? BookAlign::Right : column.align == 'C' ? BookAlign::Center : BookAlign::Left;
        const BookCell cell = column.cell == 'N'   ? BookCell::Number
                              : column.cell == 'D' ? BookCell::Date
                              : column.cell == 'A' ? BookCell::Amount
                                                   : BookCell::Text;
        layout.columns.append({QString::fromUtf16(column.caption), column.width, align, cell});
    }
    return layout;
}

const QHash<QString, BookLayout> &layouts()
{
    // The lambda runs once, the first time layouts() is called. The static is never modified
    // afterwards, so references and pointers into it stay valid for the life of the program.
    static const QHash<QString, BookLayout> table = [] {
        const QList<BookLayout> list = {
            make("monbook", {{u"序号", 34, 'C', 'N'}, {u"日期", 80, 'C', 'D'}, {u"凭证编号", 100, 'L'}, {u"摘要", 115, 'L'},
                             {u"对应科目", 130, 'L'}, {u"借方金额", 88, 'R', 'A'}, {u"贷方金额", 88, 'R', 'A'},
                             {u"借/贷", 38, 'C'}, {u"余额", 88, 'R', 'A'}}),
            make("zzbook", {{u"序号", 34, 'C', 'N'}, {u"日期", 80, 'C', 'D'}, {u"摘要", 100, 'L'}, {u"借方金额", 88, 'R', 'A'},
                            {u"贷方金额", 88, 'R', 'A'}, {u"借/贷", 38, 'C'}, {u"余额", 88, 'R', 'A'}}),
            make("daybook", {{u"序号", 34, 'C', 'N'}, {u"日期", 80, 'C', 'D'}, {u"凭证编号", 100, 'L'}, {u"分录", 38, 'C', 'N'},
                             {u"会计科目", 238, 'L'}, {u"摘要", 115, 'L'}, {u"借方金额", 78, 'R', 'A'},
                             {u"贷方金额", 78, 'R', 'A'}}),
            make("cashbook", {{u"序号", 34, 'C', 'N'}, {u"日期", 80, 'C', 'D'}, {u"凭证编号", 98, 'L'}, {u"摘要", 115, 'L'},
                              {u"对应科目", 130, 'L'}, {u"借方金额", 88, 'R', 'A'}, {u"贷方金额", 88, 'R', 'A'},
                              {u"余额", 88, 'R', 'A'}}),
            make("bankbook", {{u"序号", 34, 'C', 'N'}, {u"日期", 80, 'C', 'D'}, {u"凭证编号", 98, 'L'}, {u"结算", 40, 'C'},
                              {u"票号", 60, 'L'}, {u"摘要", 90, 'L'}, {u"对应科目", 80, 'L'}, {u"借方金额", 78, 'R', 'A'},
                              {u"核对", 30, 'C'}, {u"贷方金额", 78, 'R', 'A'}, {u"核对", 30, 'C'}, {u"余额", 78, 'R', 'A'}}),
            make("cataitem1", {{u"序号", 34, 'C', 'N'}, {u"日期", 80, 'C', 'D'}, {u"凭证编号", 100, 'L'}, {u"摘要", 115, 'L'},
                               {u"辅助项目", 130, 'L'}, {u"对应科目", 100, 'L'}, {u"借方金额", 88, 'R', 'A'},
                               {u"贷方金额", 88, 'R', 'A'}, {u"借/贷", 38, 'C'}, {u"余额", 88, 'R', 'A'}}),
            make("cataitem2", {{u"序号", 34, 'C', 'N'}, {u"日期", 80, 'C', 'D'}, {u"凭证编号", 100, 'L'}, {u"摘要", 115, 'L'},
                               {u"辅助项目1", 130, 'L'}, {u"辅助项目2", 130, 'L'}, {u"对应科目", 100, 'L'},
                               {u"借方金额", 88, 'R', 'A'}, {u"贷方金额", 88, 'R', 'A'}, {u"借/贷", 38, 'C'}, {u"余额", 88, 'R', 'A'}}),
            make("cataitemnum1",
                 {{u"序号", 34, 'C', 'N'}, {u"日期", 80, 'C', 'D'}, {u"凭证编号", 100, 'L'}, {u"摘要", 115, 'L'},
                  {u"辅助项目", 130, 'L'}, {u"计量", 38, 'C'}, {u"批号", 100, 'L'}, {u"收入数量", 88, 'R', 'A'},
                  {u"价格", 68, 'R', 'A'}, {u"借方金额", 88, 'R', 'A'}, {u"发出数量", 88, 'R', 'A'}, {u"价格", 68, 'R', 'A'},
                  {u"贷方金额", 88, 'R', 'A'}, {u"结存数量", 88, 'R', 'A'}, {u"价格", 68, 'R', 'A'}, {u"余额", 88, 'R', 'A'}}),
            make("cataitemnum2",
                 {{u"序号", 34, 'C', 'N'}, {u"日期", 80, 'C', 'D'}, {u"凭证编号", 100, 'L'}, {u"摘要", 115, 'L'},
                  {u"辅助项目1", 130, 'L'}, {u"辅助项目2", 130, 'L'}, {u"计量", 38, 'C'}, {u"批号", 100, 'L'},
                  {u"收入数量", 88, 'R', 'A'}, {u"价格", 68, 'R', 'A'}, {u"借方金额", 88, 'R', 'A'}, {u"发出数量", 88, 'R', 'A'},
                  {u"价格", 68, 'R', 'A'}, {u"贷方金额", 88, 'R', 'A'}, {u"结存数量", 88, 'R', 'A'}, {u"价格", 68, 'R', 'A'},
                  {u"余额", 88, 'R', 'A'}}),
            make("itembook", {{u"序号", 34, 'C', 'N'}, {u"日期", 80, 'C', 'D'}, {u"凭证编号", 100, 'L'}, {u"摘要", 115, 'L'},
                              {u"会计科目", 130, 'L'}, {u"借方金额", 88, 'R', 'A'}, {u"贷方金额", 88, 'R', 'A'}, {u"借/贷", 38, 'C'},
                              {u"余额", 88, 'R', 'A'}}),
            make("itembooknum",
                 {{u"序号", 34, 'C', 'N'}, {u"日期", 80, 'C', 'D'}, {u"凭证编号", 100, 'L'}, {u"摘要", 115, 'L'},
                  {u"会计科目", 130, 'L'}, {u"批号", 100, 'L'}, {u"收入数量", 88, 'R', 'A'}, {u"价格", 68, 'R', 'A'},
                  {u"借方金额", 88, 'R', 'A'}, {u"发出数量", 88, 'R', 'A'}, {u"价格", 68, 'R', 'A'}, {u"贷方金额", 88, 'R', 'A'},
                  {u"结存数量", 88, 'R', 'A'}, {u"价格", 68, 'R', 'A'}, {u"余额", 88, 'R', 'A'}}),
            make("itemcatabook", {{u"序号", 34, 'C', 'N'}, {u"日期", 80, 'C', 'D'}, {u"凭证编号", 100, 'L'}, {u"摘要", 115, 'L'},
                                  {u"借方金额", 88, 'R', 'A'}, {u"贷方金额", 88, 'R', 'A'}, {u"借/贷", 38, 'C'}, {u"余额", 88, 'R', 'A'}}),
            make("itemcatabooknum",
                 {{u"序号", 34, 'C', 'N'}, {u"日期", 80, 'C', 'D'}, {u"凭证编号", 100, 'L'}, {u"摘要", 115, 'L'},
                  {u"批号", 100, 'L'}, {u"收入数量", 88, 'R', 'A'}, {u"价格", 68, 'R', 'A'}, {u"借方金额", 88, 'R', 'A'},
                  {u"发出数量", 88, 'R', 'A'}, {u"价格", 68, 'R', 'A'}, {u"贷方金额", 88, 'R', 'A'}, {u"结存数量", 88, 'R', 'A'},
                  {u"价格", 68, 'R', 'A'}, {u"余额", 88, 'R', 'A'}}),
        };
        // QHash::insert replaces the value stored under an existing key, so if a key were listed
        // twice only its last layout would remain.
        QHash<QString, BookLayout> byKey;
        for (const BookLayout &layout : list)
            byKey.insert(layout.key, layout);
        return byKey;
    }();
    return table;
}

} // namespace

QString bookFieldName(int i)
{
    // For example, column 3 gets the name "b3".
    return QStringLiteral("b") + QString::number(i);
}

QList<WorkField> BookLayout::fields() const
{
    QList<WorkField> result;
    // Field i takes the name bookFieldName(i) and the kind of column i, so field order matches
    // column order.
    for (int i = 0; i < columnCount(); ++i) {
        const QString name = bookFieldName(i);
        switch (columns[i].cell) {
        case BookCell::Text:
            result.append(WorkField::text(name));
            break;
        case BookCell::Number:
            result.append(WorkField::integer(name));
            break;
        case BookCell::Date:
            result.append(WorkField::date(name));
            break;
        case BookCell::Amount:
            result.append(WorkField::amount(name));
            break;
        }
    }
    return result;
}

QList<WorkColumn> BookLayout::gridColumns() const
{
    QList<WorkColumn> result;
    for (int i = 0; i < columnCount(); ++i) {
        WorkColumn column(bookFieldName(i), columns[i].caption);
        // Left and Right are also vertically centred. Center uses Qt::AlignCenter, which centres
        // in both directions; bookexport's isLeftAligned relies on this to tell the alignments
        // apart.
        switch (columns[i].align) {
        case BookAlign::Left:
            column.alignment = Qt::AlignLeft | Qt::AlignVCenter;
            break;
        case BookAlign::Right:
            column.alignment = Qt::AlignRight | Qt::AlignVCenter;
            break;
        case BookAlign::Center:
            column.alignment = Qt::AlignCenter;
            break;
        }
        result.append(column);
    }
    return result;
}

const BookLayout *findBookLayout(const QString &key)
{
    auto it = layouts().constFind(key);
    // Returns a pointer into the static table, or nullptr when the key is unknown.
    return it == layouts().constEnd() ? nullptr : &it.value();
}

QString bookGridCaptionLine(const BookLayout &layout)
{
    QStringList cells;
    for (const BookLayoutColumn &column : layout.columns)
        cells.append(column.caption);
    // Tabs go only between captions, with none at either end.
    return cells.join(QLatin1Char('\t'));
}

namespace {

// These two overloads let appendGridLine build either a QString or a UTF-8 std::string.
void appendTab(QString &line)
{
    line += QLatin1Char('\t');
}

void appendTab(std::string &line)
{
    line += '\t';
}

template <class Line>
void appendGridLine(Line &line, const BookLayout &layout, const WorkTable &vt, int row)
{
    // Only columns present in both the layout and the table are written. For example, a 9-column
    // layout over a table with 7 fields gives 7 cells, and extra table fields beyond the layout
    // are skipped.
    const int n = qMin(layout.columnCount(), vt.fieldCount());
    for (int c = 0; c < n; ++c) {
        if (c > 0)
            appendTab(line);
        // The table appends the cell's shown text to whichever line type is being built.
        vt.appendText(line, row, c);
    }
}

} // namespace

QString bookGridLine(const BookLayout &layout, const WorkTable &vt, int row)
{
    QString line;
    // Reserves roughly 16 characters per column to limit reallocation while the line grows.
    line.reserve(16 * layout.columnCount());
    appendGridLine(line, layout, vt, row);
    return line;
}

void appendBookGridLine(std::string &bytes, const BookLayout &layout, const WorkTable &vt, int row)
{
    appendGridLine(bytes, layout, vt, row);
}

void writeBookGridRows(QTextStream &out, const BookLayout &layout, const WorkTable &vt)
{
    // Flushing first makes any text already buffered in the stream reach the device before the raw
    // bytes written below; otherwise the rows could land ahead of it.
    out.flush();
    QIODevice *const device = out.device();
    std::string bytes;
    // The buffer is written out once it reaches 60 KiB, which is below the 64 KiB reserved, so
    // most lines are appended without the buffer growing.
    bytes.reserve(64 * 1024);
    const auto write = [&] {
        // Without a device, the bytes are decoded back to text and go through the stream itself.
        if (device)
            device->write(bytes.data(), qint64(bytes.size()));
        else
            out << QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        bytes.clear();
    };
    for (int row = 0; row < vt.rowCount(); ++row) {
        appendBookGridLine(bytes, layout, vt, row);
        bytes += '\n';
        if (bytes.size() >= 60 * 1024)
            write();
    }
    // This writes whatever is left after the loop; for an empty table it writes zero bytes.
    write();
    // The stream flushes its device only when it has text of its own to write.
    if (auto *file = qobject_cast<QFileDevice *>(device))
        file->flush();
}

QStringList bookGridLines(const BookLayout &layout, const WorkTable &vt)
{
    QStringList lines;
    // One line per row plus one for the captions.
    lines.reserve(vt.rowCount() + 1);
    lines.append(bookGridCaptionLine(layout));
    for (int row = 0; row < vt.rowCount(); ++row)
        lines.append(bookGridLine(layout, vt, row));
    return lines;
}

QList<int> bookLayoutWidths(Db &db, const BookLayout &layout)
{
    QList<int> widths;
    // The widths start as the layout's defaults, so columns without a saved row keep their initial
    // width.
    for (const BookLayoutColumn &column : layout.columns)
        widths.append(column.width);
    int k = 0;
    db.forEach(QStringLiteral("select * from a13 where a1302=") + sqlText(layout.key) + QStringLiteral(" order by a1303"),
               [&](const DbRow &row) {
                   // Widths are assigned by position in a1303 order, not by the a1303 value. For
                   // example, if only the rows for indexes 0 and 2 exist, the width stored for
                   // index 2 goes to column 1. Rows beyond the last column are skipped but still
                   // counted.
                   if (k < widths.size())
                       widths[k] = int(row.integer(QStringLiteral("a1304")));
                   ++k;
               });
    return widths;
}

bool saveBookLayoutWidths(Db &db, const QString &key, const QList<int> &widths)
{
    // With three columns or fewer, nothing is written and false is returned.
    if (widths.size() <= 3)
        return false;
    // Every column's lookup and write runs inside a single db.transaction call.
    db.transaction([&] {
        for (int i = 0; i < widths.size(); ++i) {
            // Each column is looked up by layout key and index, costing one query per column.
            const std::optional<DbRow> row = db.queryOne(QStringLiteral("select * from a13 where a1302=") + sqlText(key)
                                                         + QStringLiteral(" and a1303=") + QString::number(i));
            if (row) {
                // The existing row is updated through its a1301 key.
                db.exec(QStringLiteral("update a13 set a1304=") + QString::number(widths[i])
                        + QStringLiteral(" where a1301=") + sqlText(row->text(QStringLiteral("a1301"))));
            } else {
                // A new row gets a fresh GUID as a1301 and zeros in a1305 through a1308.
                db.exec(QStringLiteral("insert into a13 (a1301,a1302,a1303,a1304,a1305,a1306,a1307,a1308) values(")
                        + sqlText(GetGUID()) + QLatin1Char(',') + sqlText(key) + QLatin1Char(',') + QString::number(i)
                        + QLatin1Char(',') + QString::number(widths[i]) + QStringLiteral(",0,0,0,0)"));
            }
        }
    });
    // Returns true whenever the loop ran, even if the stored widths were already the same.
    return true;
}
