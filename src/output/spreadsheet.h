#pragma once
// Spreadsheet exports: a workbook with one sheet, built cell by cell and range by range the way the
// export commands describe it (values first, then formats on ranges), written as an .xlsx file at
// the end and handed to the desktop's spreadsheet application.
//
// Rows and columns count from 1. Cells, formats, merges and column widths are kept in memory, so a
// format applied to a range after its values were written combines with what the cells already
// have. Nothing is written to disk before save().

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <functional>
#include <map>
#include <stdexcept>
#include <utility>

class Prompter;

// Column letters of a cell address for the 0-based column index: 0 → "A", 25 → "Z", 26 → "AA",
// 701 → "ZZ", 702 → "AAA". The empty text for a negative index.
QString excelcols(int cols);
// "A1" for row 1, column 1 (both from 1).
QString excelAddress(int row, int column);
// "A1:C5": two addresses joined by ":".
QString excelRangeText(int firstRow, int firstColumn, int lastRow, int lastColumn);
// Reads an address such as "B12" (letters case-insensitive, "$" before letters or digits allowed).
// False for anything else or a position outside the sheet.
bool parseExcelAddress(QStringView text, int &row, int &column);

// Horizontal alignment of cells, numbered like the automation interface of the spreadsheet
// application (1 left, 3 centred, 4 right). General is the application's default: texts left,
// numbers right.
enum class SpreadsheetAlign { General = 0, Left = 1, Center = 3, Right = 4 };

// The format of one cell. fontSize 0 is the workbook's default font size (11 points).
struct SpreadsheetFormat {
    int fontSize = 0;
    bool borders = false; // a thin line on all four edges
    SpreadsheetAlign align = SpreadsheetAlign::General;
    QString numberFormat; // how a number shows, e.g. "#,##0.00"; empty: the spreadsheet's general form

    bool isDefault() const
    {
        return fontSize == 0 && !borders && align == SpreadsheetAlign::General && numberFormat.isEmpty();
    }
    friend bool operator==(const SpreadsheetFormat &, const SpreadsheetFormat &) = default;
};

// A merged area, rows and columns from 1, inclusive.
struct SpreadsheetArea {
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;

    bool contains(int row, int column) const
    {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
    bool intersects(const SpreadsheetArea &o) const
    {
        return firstRow <= o.lastRow && o.firstRow <= lastRow && firstColumn <= o.lastColumn
               && o.firstColumn <= lastColumn;
    }
    QString text() const { return excelRangeText(firstRow, firstColumn, lastRow, lastColumn); }
    friend bool operator==(const SpreadsheetArea &, const SpreadsheetArea &) = default;
};

class Spreadsheet {
public:
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;
    static constexpr int kMaxTextLength = 32767; // longer texts are cut to this many characters

    class Range;

    // A new workbook whose first (and only) sheet is the active one.
    Spreadsheet();

    // Cells(row, column) := value. A text beginning with "'" is stored as the text after the
    // quote and stays a text whatever it looks like; any other text is stored as it is (a text
    // is never read as a number or a formula). The empty text empties the cell's value.
    // A position outside the sheet throws std::out_of_range.
    void setCell(int row, int column, const QString &text);
    void setCell(int row, int column, qint32 value);
    void setCell(int row, int column, double value); // a value that is not finite is stored as its text
    void setNumberFormat(int row, int column, const QString &numberFormat);
    // What a cell holds: QString, int, double, or an invalid QVariant when it holds no value.
    QVariant value(int row, int column) const;
    SpreadsheetFormat format(int row, int column) const;

    // Range("A1"), Range("A1:C5"), Range("A1", "C5"): corners in any order. An unreadable address
    // throws std::invalid_argument.
    Range range(const QString &address);
    Range range(const QString &first, const QString &last);
    Range range(int firstRow, int firstColumn, int lastRow, int lastColumn);

    // Column widths in characters of the default font; 0 (the default) leaves the application's.
    void setColumnWidth(int column, double width);
    double columnWidth(int column) const;

    const QList<SpreadsheetArea> &mergedAreas() const { return m_merged; }

    // Page setup of the sheet.
    void setCenterHorizontally(bool on) { m_centerHorizontally = on; }
    bool centerHorizontally() const { return m_centerHorizontally; }
    void setLandscape(bool on) { m_landscape = on; }
    bool landscape() const { return m_landscape; }
    // Rows repeated at the top of every printed page, written like "$1:$5" ("1:5" and "$3" also
    // read); the empty text clears them. False (and nothing changes) for an unreadable text.
    bool setPrintTitleRows(const QString &rows);
    std::pair<int, int> printTitleRows() const { return {m_titleFirst, m_titleLast}; } // {0, 0}: none

    // Writes the workbook as an .xlsx file (an existing file is replaced). On failure returns false
    // and, when error is given, the reason.
    bool save(const QString &path, QString *error = nullptr) const;

    // Saves into the export folder under a name made from the title and the time, then asks the
    // opener to open the file; the status bar tells where it went. When no application opens it the
    // user is told "没有安装EXCEL软件！" and where the file is (under messageTitle), and may open its
    // folder or save a copy elsewhere ("另存为…"). Returns the path of the saved file (the copy when
    // one was made); the empty text when it could not be saved (the user was told why).
    QString saveAndOpen(Prompter &prompter, const QString &title, const QString &messageTitle) const;

private:
    friend class Range;
    struct Cell {
        enum class Kind { Empty, Text, Integer, Number };
        Kind kind = Kind::Empty;
        QString text;
        double number = 0;
        SpreadsheetFormat format;
    };
    using Key = std::pair<int, int>; // row, column

    static void checkPosition(int row, int column);
    Cell &cell(int row, int column);
    const Cell *findCell(int row, int column) const;
    void clearValuesInside(const SpreadsheetArea &area); // keeps the top-left value
    const SpreadsheetArea *mergedAreaAt(int row, int column) const;

    std::map<Key, Cell> m_cells; // ordered by row, then column
    std::map<int, double> m_widths;
    QList<SpreadsheetArea> m_merged;
    bool m_centerHorizontally = false;
    bool m_landscape = false;
    int m_titleFirst = 0;
    int m_titleLast = 0;
};

// A rectangle of cells of a Spreadsheet; a light handle that stays valid as long as the sheet.
class Spreadsheet::Range {
public:
    int firstRow() const { return m_area.firstRow; }
    int firstColumn() const { return m_area.firstColumn; }
    int lastRow() const { return m_area.lastRow; }
    int lastColumn() const { return m_area.lastColumn; }
    const SpreadsheetArea &area() const { return m_area; }
    QString address() const { return m_area.text(); }

    // .Value := text: every cell of the range gets the text (read as Spreadsheet::setCell does).
    void setValue(const QString &text);
    // .Item(row, column): one cell counted from the range's top-left cell, which is item (1, 1);
    // row 0 is the row above it, column 0 the column to its left. It may lie outside the range.
    Range item(int row, int column) const;

    // Formats of every cell of the range.
    void setFontSize(int points);
    void setBorders(); // thin lines around every cell
    void setHorizontalAlignment(SpreadsheetAlign align);
    // Fits the width of each column of the range to the widest value inside the range as it is
    // now (cells of areas merged across columns do not count; a column with no value keeps its
    // width). East Asian wide characters count double; the cell's font size scales the width.
    void autoFit();
    // Merges the range into one cell that keeps the value of the top-left cell; values of the
    // other cells are dropped, their formats kept. A range meeting merged areas takes them in.
    // A single cell is left alone.
    void merge();

private:
    friend class Spreadsheet;
    Range(Spreadsheet *sheet, const SpreadsheetArea &area) : m_sheet(sheet), m_area(area) {}
    template<typename F>
    void forEachCell(F &&f);

    Spreadsheet *m_sheet;
    SpreadsheetArea m_area;
};

// Width in characters the spreadsheet needs to show the text in the default font size: one per
// character, two per East Asian wide character.
int spreadsheetTextUnits(QStringView text);

// Opening a saved workbook with the desktop's application. The opener returns whether an
// application was started for the file. The default runs `xdg-open` detached; the program's
// window side installs one that asks the desktop (ui/spreadsheetopener.h). Passing an empty
// function restores the default. The same opener shows a folder in the desktop's file manager.
using SpreadsheetOpener = std::function<bool(const QString &path)>;
void setSpreadsheetOpener(SpreadsheetOpener opener);
bool openSpreadsheetFile(const QString &path);

// Folder that exported workbooks are saved into; by default "corvane-export" in the system's
// temporary folder. The empty text restores the default.
void setSpreadsheetFolder(const QString &folder);
QString spreadsheetFolder();
// File name (without folder) for an export: the title made safe for a file name, "-", the time
// as yyyyMMdd-HHmmss, ".xlsx". An empty title becomes "export".
QString spreadsheetFileName(const QString &title, const QDateTime &when);
