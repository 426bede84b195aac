/*
 * Writes a working table into a spreadsheet as a grid model shows it. fillBookSheet lays out the
 * optional title, the caption row and one row per table row, then formats that block;
 * bookExporttoExcel makes a fresh Spreadsheet, fills it and hands it to saveAndOpen. Cell texts
 * pass through literal so a leading quote survives, and number-like texts in left-aligned columns
 * get an extra quote.
 */
#include "books/bookexport.h"

#include "app/prompter.h"
#include "app/worktable.h"
#include "app/worktablemodel.h"
#include "books/gridexport.h"
#include "books/spreadsheet.h"

#include <stdexcept>

namespace {

// The spreadsheet drops a leading quote of a text; a text that really begins with one gets a second.
QString literal(const QString &text)
{
    // For example "'12" is written as "''12"; any text without a leading quote is returned
    // unchanged.
    return text.startsWith(QLatin1Char('\'')) ? QString(QLatin1Char('\'') + text) : text;
}

// Qt::AlignCenter includes Qt::AlignHCenter, so centred columns count as not left-aligned along
// with right-aligned ones.
bool isLeftAligned(const WorkTableModel &grid, int column)
{
    // Book columns carry their alignment; without one a text column is left-aligned.
    return !(grid.column(column).alignment & (Qt::AlignRight | Qt::AlignHCenter));
}

} // namespace

void fillBookSheet(Spreadsheet &sheet, const WorkTable &tmpvt, const WorkTableModel &tmpgrd, const QString &titlename)
{
    // The cell texts come from tmpgrd but the row count comes from tmpvt, so both must refer to
    // the same table.
    if (tmpgrd.table() != &tmpvt)
        throw std::invalid_argument("bookExporttoExcel: the grid does not show the given working table");
    int r = 0;
    // With a title the captions go to row 2; without one they go to row 1.
    if (!titlename.isEmpty()) {
        sheet.setCell(1, 1, literal(titlename));
        r = 1;
    }
    ++r;
    const int h = r;
    const int columns = tmpgrd.columnCount();
    QList<bool> left;
    for (int c = 0; c < columns; ++c) {
        sheet.setCell(h, c + 1, literal(tmpgrd.headerData(c, Qt::Horizontal).toString()));
        left.append(isLeftAligned(tmpgrd, c));
    }
    for (int row = 0; row < tmpvt.rowCount(); ++row) {
        ++r;
        for (int c = 0; c < columns; ++c) {
            const QString text = tmpgrd.displayText(row, c);
            // In a left-aligned column a number-like text gets exactly one quote prepended; every
            // other text goes through literal.
            sheet.setCell(r, c + 1, left[c] && isSpreadsheetNumber(text) ? QString(QLatin1Char('\'') + text) : literal(text));
        }
    }
    // Without columns no range is formatted.
    if (columns == 0)
        return;
    // The range covers the caption row through the last data row. For example, with a title and 5
    // rows it runs from A2 to row 7, ending at column excelcols(columns - 1).
    Spreadsheet::Range body =
        sheet.range(QLatin1Char('A') + QString::number(h), excelcols(columns - 1) + QString::number(h + tmpvt.rowCount()));
    body.setFontSize(10);
    body.setBorders();
    body.autoFit();
}

QString bookExporttoExcel(Prompter &prompter, const WorkTable &tmpvt, const WorkTableModel &tmpgrd,
                          const QString &titlename)
{
    Spreadsheet sheet;
    fillBookSheet(sheet, tmpvt, tmpgrd, titlename);
    return sheet.saveAndOpen(prompter, titlename, Prompter::questionTitle());
}
