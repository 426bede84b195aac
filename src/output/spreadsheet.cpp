/*
 * Builds a sheet in memory and writes it with libxlsxwriter. Values and formats live in a map
 * keyed by row and column, merged areas in a list and widths in a map, and save() replays all of
 * them in one pass. The setters check positions and skip every cell of a merged area except its
 * top-left one, so only that cell holds a value. Range is a rectangle handle that loops over every
 * position or, for autoFit, over the stored cells only. saveAndOpen picks a free file name in the
 * export folder, saves, and hands the file to the installed opener, with prompts when nothing
 * opens it.
 */
#include "output/spreadsheet.h"

#include "app/prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <memory>

// ---- addresses

QString excelcols(int cols)
{
    // Bijective base 26: the last letter is cols % 26 and the prefix is the letters for cols / 26
    // - 1. So 26 gives "A" then "A" ("AA"), and 701 gives excelcols(25) "Z" then "Z" ("ZZ"). The
    // recursion itself never passes a negative index; only a caller can.
    if (cols < 0)
        return QString();
    const QChar letter(QLatin1Char('A').unicode() + cols % 26);
    if (cols / 26 > 0)
        return excelcols(cols / 26 - 1) + letter;
    return QString(letter);
}

QString excelAddress(int row, int column)
{
    // Columns count from 1 here but from 0 in excelcols, so column 0 gives no letters. The row is
    // written as given, unchecked.
    return excelcols(column - 1) + QString::number(row);
}

QString excelRangeText(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    return excelAddress(firstRow, firstColumn) + QLatin1Char(':') + excelAddress(lastRow, lastColumn);
}

bool parseExcelAddress(QStringView text, int &row, int &column)
{
    // An optional "$" is skipped before the letters and another before the digits, and letters are
    // uppercased, so "$B$12", "B$12" and "b12" all read as row 12, column 2.
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && text[i] == QLatin1Char('$'))
        ++i;
    qint64 col = 0;
    const qsizetype lettersStart = i;
    while (i < n) {
        const char16_t c = text[i].toUpper().unicode();
        if (c < u'A' || c > u'Z')
            break;
        // Letters accumulate in the same base 26 that excelcols writes: "AA" is 1*26+1 = 27. The
        // value is checked after each letter, so a long run of letters returns false before qint64
        // could overflow.
        col = col * 26 + (c - u'A' + 1);
        if (col > Spreadsheet::kMaxColumns)
            return false;
        ++i;
    }
    if (i == lettersStart)
        return false;
    if (i < n && text[i] == QLatin1Char('$'))
        ++i;
    qint64 r = 0;
    const qsizetype digitsStart = i;
    while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
        r = r * 10 + (text[i].unicode() - u'0');
        // Each digit is checked against kMaxRows as it is added, so surplus digits fail early
        // instead of overflowing.
        if (r > Spreadsheet::kMaxRows)
            return false;
        ++i;
    }
    // Text with no digits, trailing characters such as spaces or a second address, or row 0 is
    // rejected. row and column are assigned only on success.
    if (i == digitsStart || i != n || r < 1)
        return false;
    row = int(r);
    column = int(col);
    return true;
}

// ---- text widths

namespace {

// Counts as double width only the East Asian ranges listed below; every other code point counts as
// one.
bool isWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F)       // Hangul Jamo
           || (c >= 0x2E80 && c <= 0x303E)    // CJK radicals, Kangxi, CJK symbols and punctuation
           || (c >= 0x3041 && c <= 0x33FF)    // kana, bopomofo, CJK compatibility
           || (c >= 0x3400 && c <= 0x4DBF)    // CJK extension A
           || (c >= 0x4E00 && c <= 0x9FFF)    // CJK unified ideographs
           || (c >= 0xA000 && c <= 0xA4CF)    // Yi
           || (c >= 0xAC00 && c <= 0xD7A3)    // Hangul syllables
           || (c >= 0xF900 && c <= 0xFAFF)    // CJK compatibility ideographs
           || (c >= 0xFE30 && c <= 0xFE4F)    // CJK compatibility forms
           || (c >= 0xFF00 && c <= 0xFF60)    // fullwidth forms
           || (c >= 0xFFE0 && c <= 0xFFE6)    // fullwidth signs
           || (c >= 0x20000 && c <= 0x3FFFD); // CJK extensions B and later
}

} // namespace

int spreadsheetTextUnits(QStringView text)
{
    int units = 0;
    // toUcs4 joins surrogate pairs, so a character beyond U+FFFF counts once: U+20000 adds 2, not
    // 4.
    for (const char32_t c : text.toUcs4())
        units += isWide(c) ? 2 : 1;
    return units;
}

// ---- the sheet

Spreadsheet::Spreadsheet() = default;

void Spreadsheet::checkPosition(int row, int column)
{
    // Every path that inserts into m_cells goes through cell(), which calls this first. So the map
    // holds only keys within 1..kMaxRows and 1..kMaxColumns.
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
        throw std::out_of_range("spreadsheet cell (" + std::to_string(row) + ", " + std::to_string(column)
                                + ") lies outside the sheet");
}

Spreadsheet::Cell &Spreadsheet::cell(int row, int column)
{
    checkPosition(row, column);
    // operator[] inserts a default Empty cell for a new position. Formatting an unused cell
    // therefore creates an entry, which save writes as a formatted blank.
    return m_cells[{row, column}];
}

const Spreadsheet::Cell *Spreadsheet::findCell(int row, int column) const
{
    const auto it = m_cells.find({row, column});
    // A read-only lookup that never inserts, so value() and format() leave the map unchanged.
    return it == m_cells.end() ? nullptr : &it->second;
}

const SpreadsheetArea *Spreadsheet::mergedAreaAt(int row, int column) const
{
    // A linear scan. merge() keeps the stored areas disjoint, so at most one can match.
    for (const SpreadsheetArea &area : m_merged)
        if (area.contains(row, column))
            return &area;
    return nullptr;
}

void Spreadsheet::setCell(int row, int column, const QString &text)
{
    checkPosition(row, column);
    // Writes to a merged area's other cells are dropped without error, so they stay as
    // clearValuesInside left them.
    if (const SpreadsheetArea *area = mergedAreaAt(row, column);
        area && (row != area->firstRow || column != area->firstColumn))
        return; // a merged area shows only its top-left value
    Cell &c = cell(row, column);
    // Only one leading quote is stripped: "''x" stores "'x".
    QString stored = text.startsWith(QLatin1Char('\'')) ? text.mid(1) : text;
    if (stored.size() > kMaxTextLength) {
        qsizetype cut = kMaxTextLength;
        // The cut counts UTF-16 units. It backs off one unit when it would split a surrogate pair,
        // so the stored text may be one unit shorter than kMaxTextLength.
        if (stored.at(cut - 1).isHighSurrogate())
            --cut;
        stored.truncate(cut);
    }
    // An empty result, including a lone "'", clears the value but keeps the cell's format.
    if (stored.isEmpty()) {
        c.kind = Cell::Kind::Empty;
        c.text.clear();
    } else {
        c.kind = Cell::Kind::Text;
        c.text = stored;
    }
}

void Spreadsheet::setCell(int row, int column, qint32 value)
{
    checkPosition(row, column);
    if (const SpreadsheetArea *area = mergedAreaAt(row, column);
        area && (row != area->firstRow || column != area->firstColumn))
        return;
    Cell &c = cell(row, column);
    // The value is held in the double field but marked Integer. value() then returns an int, and
    // autoFit counts its digits without a decimal part.
    c.kind = Cell::Kind::Integer;
    c.number = value;
    c.text.clear();
}

void Spreadsheet::setCell(int row, int column, double value)
{
    // NaN and infinities go through the text setter with a leading quote, so they are stored as
    // their QString::number text and the quote is stripped off again.
    if (!std::isfinite(value)) {
        setCell(row, column, QLatin1Char('\'') + QString::number(value));
        return;
    }
    checkPosition(row, column);
    if (const SpreadsheetArea *area = mergedAreaAt(row, column);
        area && (row != area->firstRow || column != area->firstColumn))
        return;
    Cell &c = cell(row, column);
    c.kind = Cell::Kind::Number;
    c.number = value;
    c.text.clear();
}

void Spreadsheet::setNumberFormat(int row, int column, const QString &numberFormat)
{
    // Goes through cell(), so the position is checked and the cell is created if needed. Unlike
    // setCell, it also formats cells inside a merged area.
    cell(row, column).format.numberFormat = numberFormat;
}

QVariant Spreadsheet::value(int row, int column) const
{
    const Cell *c = findCell(row, column);
    if (!c)
        return QVariant();
    switch (c->kind) {
    case Cell::Kind::Empty:
        return QVariant();
    case Cell::Kind::Text:
        return c->text;
    case Cell::Kind::Integer:
        // Integer cells only ever hold a qint32, so converting back to int is exact.
        return int(c->number);
    case Cell::Kind::Number:
        return c->number;
    }
    return QVariant();
}

SpreadsheetFormat Spreadsheet::format(int row, int column) const
{
    const Cell *c = findCell(row, column);
    return c ? c->format : SpreadsheetFormat();
}

Spreadsheet::Range Spreadsheet::range(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    // Both corners are checked, then put in order, so range(5, 3, 1, 1) covers A1:C5.
    checkPosition(firstRow, firstColumn);
    checkPosition(lastRow, lastColumn);
    return Range(this, {std::min(firstRow, lastRow), std::min(firstColumn, lastColumn), std::max(firstRow, lastRow),
                        std::max(firstColumn, lastColumn)});
}

Spreadsheet::Range Spreadsheet::range(const QString &address)
{
    // Without a colon, one address serves as both corners. Only the first colon splits, so
    // "A1:B2:C3" fails when "B2:C3" is parsed.
    const qsizetype colon = address.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return range(address, address);
    return range(address.left(colon), address.mid(colon + 1));
}

Spreadsheet::Range Spreadsheet::range(const QString &first, const QString &last)
{
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    // parseExcelAddress also rejects positions past the sheet's edge, so such an address throws
    // std::invalid_argument here, not std::out_of_range.
    if (!parseExcelAddress(first, r1, c1) || !parseExcelAddress(last, r2, c2))
        throw std::invalid_argument("unreadable cell address: " + QString(first + QLatin1Char(':') + last).toStdString());
    return range(r1, c1, r2, c2);
}

void Spreadsheet::setColumnWidth(int column, double width)
{
    // Only the column is validated; row 1 just fills the argument. Zero, negative and NaN widths
    // fail !(width > 0) and remove the entry, so save leaves that column at the application's
    // width. Larger widths are capped at 255.
    checkPosition(1, column);
    if (!(width > 0))
        m_widths.erase(column);
    else
        m_widths[column] = std::min(width, 255.0);
}

double Spreadsheet::columnWidth(int column) const
{
    const auto it = m_widths.find(column);
    return it == m_widths.end() ? 0.0 : it->second;
}

bool Spreadsheet::setPrintTitleRows(const QString &rows)
{
    const QString t = rows.trimmed();
    if (t.isEmpty()) {
        m_titleFirst = m_titleLast = 0;
        return true;
    }
    // Accepts "5", "$5", "1:5" and "$1:$5"; more than one colon fails. Nothing is stored until
    // every part has been read, so a failure changes nothing.
    const QStringList parts = t.split(QLatin1Char(':'));
    if (parts.size() > 2)
        return false;
    int bounds[2] = {0, 0};
    for (int i = 0; i < int(parts.size()); ++i) {
        QString p = parts[i];
        if (p.startsWith(QLatin1Char('$')))
            p.remove(0, 1);
        bool ok = false;
        const int v = p.toInt(&ok);
        // The leading-digit test rejects signs and other prefixes that toInt could take, and the
        // empty part in "1:" fails as well.
        if (!ok || p.isEmpty() || !p.front().isDigit() || v < 1 || v > kMaxRows)
            return false;
        bounds[i] = v;
    }
    if (parts.size() == 1)
        bounds[1] = bounds[0];
    // Bounds are ordered, so "5:1" stores rows 1 to 5, and a single row is stored as both bounds.
    m_titleFirst = std::min(bounds[0], bounds[1]);
    m_titleLast = std::max(bounds[0], bounds[1]);
    return true;
}

void Spreadsheet::clearValuesInside(const SpreadsheetArea &area)
{
    // lower_bound on (firstRow, 0) starts at the area's first row, since column 0 sorts before
    // every stored column. The loop stops past lastRow and skips columns outside the area. Values
    // are cleared but entries and formats stay.
    for (auto it = m_cells.lower_bound({area.firstRow, 0}); it != m_cells.end() && it->first.first <= area.lastRow;
         ++it) {
        const auto [row, column] = it->first;
        if (!area.contains(row, column) || (row == area.firstRow && column == area.firstColumn))
            continue;
        it->second.kind = Cell::Kind::Empty;
        it->second.text.clear();
    }
}

// ---- ranges

template<typename F>
void Spreadsheet::Range::forEachCell(F &&f)
{
    // Visits every position row by row, so formatting a large range creates a map entry for each
    // cell in it.
    for (int r = m_area.firstRow; r <= m_area.lastRow; ++r)
        for (int c = m_area.firstColumn; c <= m_area.lastColumn; ++c)
            f(r, c);
}

void Spreadsheet::Range::setValue(const QString &text)
{
    // Each cell goes through setCell, so inside a merged area only its top-left cell takes the
    // text.
    forEachCell([&](int r, int c) { m_sheet->setCell(r, c, text); });
}

Spreadsheet::Range Spreadsheet::Range::item(int row, int column) const
{
    // Offsets start from the top-left cell. In B2:D4, item(2, 3) is D3, and item(0, 0) is A1. The
    // result is checked against the sheet, not the range.
    const int r = m_area.firstRow + row - 1;
    const int c = m_area.firstColumn + column - 1;
    checkPosition(r, c);
    return Range(m_sheet, {r, c, r, c});
}

void Spreadsheet::Range::setFontSize(int points)
{
    // A size outside 1..409 throws before any cell is changed.
    if (points < 1 || points > 409)
        throw std::out_of_range("font size " + std::to_string(points) + " is not a spreadsheet font size");
    forEachCell([&](int r, int c) { m_sheet->cell(r, c).format.fontSize = points; });
}

void Spreadsheet::Range::setBorders()
{
    forEachCell([&](int r, int c) { m_sheet->cell(r, c).format.borders = true; });
}

void Spreadsheet::Range::setHorizontalAlignment(SpreadsheetAlign align)
{
    forEachCell([&](int r, int c) { m_sheet->cell(r, c).format.align = align; });
}

void Spreadsheet::Range::autoFit()
{
    std::map<int, double> widest;
    auto &cells = m_sheet->m_cells;
    // Only stored cells are visited. The loop starts at the range's first cell, stops past its
    // last row and skips columns outside the range.
    for (auto it = cells.lower_bound({m_area.firstRow, m_area.firstColumn});
         it != cells.end() && it->first.first <= m_area.lastRow; ++it) {
        const auto [row, column] = it->first;
        if (column < m_area.firstColumn || column > m_area.lastColumn)
            continue;
        // Cells of areas merged across columns are skipped, because their text spans several
        // columns. Areas merged only down one column still count.
        if (const SpreadsheetArea *merged = m_sheet->mergedAreaAt(row, column);
            merged && merged->firstColumn != merged->lastColumn)
            continue;
        const Cell &cell = it->second;
        int units = 0;
        switch (cell.kind) {
        case Cell::Kind::Empty:
            continue;
        case Cell::Kind::Text:
            units = spreadsheetTextUnits(cell.text);
            break;
        case Cell::Kind::Integer:
            units = int(QString::number(qint64(cell.number)).size());
            break;
        case Cell::Kind::Number:
            // The default number format shows about ten significant digits.
            units = int(QString::number(cell.number, 'g', 10).size());
            break;
        }
        const int size = cell.format.fontSize > 0 ? cell.format.fontSize : 11;
        // The units are scaled by font size against the 11-point default, 0.75 is added, and the
        // result is rounded up to hundredths. 8 units at 11 points give 8.75; at 14 points,
        // 8*14/11+0.75 = 10.93…, which rounds up to 10.94.
        const double width = std::ceil((units * size / 11.0 + 0.75) * 100.0) / 100.0;
        double &w = widest[column];
        w = std::max(w, width);
    }
    // Columns with no counted value are absent from widest and keep their width. setColumnWidth
    // caps the rest at 255.
    for (const auto &[column, width] : widest)
        m_sheet->setColumnWidth(column, width);
}

void Spreadsheet::Range::merge()
{
    SpreadsheetArea area = m_area;
    auto &merged = m_sheet->m_merged;
    // Take in every merged area the range meets, until none is left over.
    for (bool grown = true; grown;) {
        grown = false;
        // Each pass folds one overlapping area into the bounding rectangle, removes it and starts
        // over, since the larger rectangle may now meet areas it missed. With B1:B3 stored,
        // merging A1:B1 gives A1:B3.
        for (qsizetype i = 0; i < merged.size(); ++i) {
            if (!merged[i].intersects(area))
                continue;
            const SpreadsheetArea &o = merged[i];
            area = {std::min(area.firstRow, o.firstRow), std::min(area.firstColumn, o.firstColumn),
                    std::max(area.lastRow, o.lastRow), std::max(area.lastColumn, o.lastColumn)};
            merged.removeAt(i);
            grown = true;
            break;
        }
    }
    // Stored areas always span more than one cell, so only a lone cell that absorbed nothing
    // returns here.
    if (area.firstRow == area.lastRow && area.firstColumn == area.lastColumn)
        return;
    // Values other than the top-left are cleared before the area is recorded. From then on,
    // setCell ignores the area's other cells.
    m_sheet->clearValuesInside(area);
    merged.append(area);
}

// ---- writing the workbook

namespace {

struct WorkbookCloser {
    // Lets early returns free the workbook. The success path releases the pointer and closes the
    // workbook itself so it can read the error code.
    void operator()(lxw_workbook *wb) const
    {
        if (wb)
            workbook_close(wb);
    }
};

QString lxwError(lxw_error e)
{
    return QString::fromUtf8(lxw_strerror(e));
}

} // namespace

bool Spreadsheet::save(const QString &path, QString *error) const
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // encodeName gives the path in the file system's 8-bit encoding for the C library.
    const QByteArray fileName = QFile::encodeName(path);
    std::unique_ptr<lxw_workbook, WorkbookCloser> wb(workbook_new(fileName.constData()));
    if (!wb)
        return fail(QStringLiteral("cannot create the workbook"));
    lxw_worksheet *ws = workbook_add_worksheet(wb.get(), nullptr);
    if (!ws)
        return fail(QStringLiteral("cannot create the worksheet"));
    worksheet_activate(ws);

    QList<std::pair<SpreadsheetFormat, lxw_format *>> formats;
    // A default format maps to no lxw_format. Any other format is created once per distinct
    // SpreadsheetFormat and found again by linear search, so equal formats share one workbook
    // format.
    auto formatFor = [&](const SpreadsheetFormat &f) -> lxw_format * {
        if (f.isDefault())
            return nullptr;
        for (const auto &[known, xf] : formats)
            if (known == f)
                return xf;
        lxw_format *xf = workbook_add_format(wb.get());
        if (f.fontSize > 0)
            format_set_font_size(xf, f.fontSize);
        if (f.borders)
            format_set_border(xf, LXW_BORDER_THIN);
        if (!f.numberFormat.isEmpty())
            format_set_num_format(xf, f.numberFormat.toUtf8().constData());
        switch (f.align) {
        case SpreadsheetAlign::General:
            break;
        case SpreadsheetAlign::Left:
            format_set_align(xf, LXW_ALIGN_LEFT);
            break;
        case SpreadsheetAlign::Center:
            format_set_align(xf, LXW_ALIGN_CENTER);
            break;
        case SpreadsheetAlign::Right:
            format_set_align(xf, LXW_ALIGN_RIGHT);
            break;
        }
        formats.append({f, xf});
        return xf;
    };

    lxw_error e = LXW_NO_ERROR;
    for (const auto &[column, width] : m_widths) {
        // Only columns with a stored width are written. libxlsxwriter counts columns from 0, hence
        // column - 1.
        e = worksheet_set_column(ws, lxw_col_t(column - 1), lxw_col_t(column - 1), width, nullptr);
        if (e != LXW_NO_ERROR)
            return fail(lxwError(e));
    }
    // Merged areas first: merging writes the area's cells, the cells written after it win.
    for (const SpreadsheetArea &a : m_merged) {
        // The area is formatted like its top-left cell, or left unformatted when that cell was
        // never stored.
        const Cell *topLeft = findCell(a.firstRow, a.firstColumn);
        e = worksheet_merge_range(ws, lxw_row_t(a.firstRow - 1), lxw_col_t(a.firstColumn - 1),
                                  lxw_row_t(a.lastRow - 1), lxw_col_t(a.lastColumn - 1), "",
                                  formatFor(topLeft ? topLeft->format : SpreadsheetFormat()));
        if (e != LXW_NO_ERROR)
            return fail(lxwError(e));
    }
    // m_cells is ordered by row, then column, so cells go out in sheet order. Empty cells are
    // written as blanks so that their formats still show.
    for (const auto &[key, cell] : m_cells) {
        const lxw_row_t row = lxw_row_t(key.first - 1);
        const lxw_col_t col = lxw_col_t(key.second - 1);
        lxw_format *xf = formatFor(cell.format);
        switch (cell.kind) {
        case Cell::Kind::Empty:
            e = worksheet_write_blank(ws, row, col, xf);
            break;
        case Cell::Kind::Text:
            e = worksheet_write_string(ws, row, col, cell.text.toUtf8().constData(), xf);
            break;
        case Cell::Kind::Integer:
        case Cell::Kind::Number:
            // worksheet_write_number takes a double for both kinds.
            e = worksheet_write_number(ws, row, col, cell.number, xf);
            break;
        }
        if (e != LXW_NO_ERROR)
            return fail(lxwError(e));
    }
    if (m_landscape)
        worksheet_set_landscape(ws);
    if (m_centerHorizontally)
        worksheet_center_horizontally(ws);
    // m_titleFirst is 0 when no title rows are set. Otherwise both bounds count from 1 and are in
    // order.
    if (m_titleFirst > 0) {
        e = worksheet_repeat_rows(ws, lxw_row_t(m_titleFirst - 1), lxw_row_t(m_titleLast - 1));
        if (e != LXW_NO_ERROR)
            return fail(lxwError(e));
    }
    // release() hands the workbook to workbook_close so the closer does not close it a second
    // time. An error from the close is reported like any other.
    e = workbook_close(wb.release());
    if (e != LXW_NO_ERROR)
        return fail(lxwError(e));
    return true;
}

// ---- saving for the user

namespace {

SpreadsheetOpener &currentOpener()
{
    // Function-local statics hold the installed opener and folder for the whole process; an empty
    // opener or folder means the default.
    static SpreadsheetOpener opener;
    return opener;
}

QString &folderOverride()
{
    static QString folder;
    return folder;
}

bool openWithXdgOpen(const QString &path)
{
    // startDetached reports only whether xdg-open itself started, not whether an application
    // opened the file.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {path});
}

} // namespace

void setSpreadsheetOpener(SpreadsheetOpener opener)
{
    currentOpener() = std::move(opener);
}

bool openSpreadsheetFile(const QString &path)
{
    const SpreadsheetOpener &opener = currentOpener();
    // An empty std::function tests false, so setSpreadsheetOpener({}) brings back xdg-open.
    return opener ? opener(path) : openWithXdgOpen(path);
}

void setSpreadsheetFolder(const QString &folder)
{
    folderOverride() = folder;
}

QString spreadsheetFolder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QDir(QDir::tempPath()).filePath(QStringLiteral("corvane-export"));
}

QString spreadsheetFileName(const QString &title, const QDateTime &when)
{
    // Path separators, the other characters reserved in file names on common file systems, and
    // control characters each become "_", so "a/b:c" gives "a_b_c".
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    QString name;
    name.reserve(title.size());
    for (const QChar c : title)
        name += (c.unicode() < 0x20 || c.unicode() == 0x7f || forbidden.contains(c)) ? QLatin1Char('_') : c;
    name = name.trimmed();
    // Leading dots are removed after trimming, so the name is never hidden. A title made only of
    // dots ends up as "export".
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    // Keep the name well under the usual 255-byte limit, also for three-byte characters.
    constexpr qsizetype kMaxTitle = 60;
    if (name.size() > kMaxTitle) {
        // The cut counts UTF-16 units, backs off a high surrogate, and then trims the spaces it
        // exposes.
        qsizetype cut = kMaxTitle;
        if (name.at(cut - 1).isHighSurrogate())
            --cut;
        name.truncate(cut);
        name = name.trimmed();
    }
    if (name.isEmpty())
        name = QStringLiteral("export");
    // The time part always has 15 characters, so the suffix after the title is 21 characters
    // including "-" and ".xlsx".
    return name + QLatin1Char('-') + when.toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".xlsx");
}

QString Spreadsheet::saveAndOpen(Prompter &prompter, const QString &title, const QString &messageTitle) const
{
    const QString folder = spreadsheetFolder();
    const QDir dir(folder);
    auto failed = [&](const QString &path, const QString &why) {
        prompter.info(QStringLiteral("EXCEL文件保存失败！\n") + QDir::toNativeSeparators(path) + QLatin1Char('\n') + why,
                      messageTitle);
        return QString();
    };
    // mkpath(".") creates the folder and any missing parents, and also succeeds when it already
    // exists.
    if (!dir.mkpath(QStringLiteral(".")))
        return failed(folder, QStringLiteral("cannot create the folder"));

    const QString name = spreadsheetFileName(title, QDateTime::currentDateTime());
    QString path = dir.filePath(name);
    // A taken name gets -2, -3 and so on before the extension; chopped(5) drops ".xlsx" first.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(name.chopped(5) + QLatin1Char('-') + QString::number(n) + QStringLiteral(".xlsx"));

    QString why;
    if (!save(path, &why))
        return failed(path, why);
    // The status is set before opening, so it shows even when no application opens the file.
    prompter.status(QStringLiteral("已导出到：") + QDir::toNativeSeparators(path));
    if (openSpreadsheetFile(path))
        return path;

    // Nothing opened it: say where it is and let the user open its folder or keep it elsewhere.
    enum { OpenFolder, SaveAs };
    const QStringList buttons{QStringLiteral("打开所在文件夹"), QStringLiteral("另存为…"), QStringLiteral("关闭")};
    const int chosen = prompter.choice(QStringLiteral("没有安装EXCEL软件！\n工作簿已保存到：\n") + QDir::toNativeSeparators(path),
                                       messageTitle, buttons, OpenFolder);
    if (chosen == OpenFolder) {
        // The folder goes through the same opener, and its result is ignored.
        openSpreadsheetFile(QFileInfo(path).absolutePath());
    } else if (chosen == SaveAs) {
        const QString target = prompter.saveFile(QStringLiteral("另存为"), QStringLiteral("Excel工作簿(*.xlsx)|*.xlsx"),
                                                 QStringLiteral("xlsx"), QDir::home().filePath(name));
        // An empty target (the dialog was cancelled) keeps the export's path. So does choosing the
        // export file itself, because removing it before copying onto it would delete it.
        if (!target.isEmpty() && QFileInfo(target).absoluteFilePath() != QFileInfo(path).absoluteFilePath()) {
            // QFile::copy does not overwrite an existing file, so the target is removed first.
            QFile::remove(target);
            if (!QFile::copy(path, target))
                return failed(target, QStringLiteral("无法写入该文件"));
            prompter.status(QStringLiteral("已另存到：") + QDir::toNativeSeparators(target));
            return target;
        }
    }
    // Reached after the folder was shown, the prompt was closed or the copy was skipped; the
    // export's own path is returned.
    return path;
}
