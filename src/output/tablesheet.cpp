/*
 * Writes a PrintedTable into a Spreadsheet from top to bottom. It starts with page setup and
 * column widths, then the merged title and subtitle rows and one row per header line. The
 * column-title row at tableSheetTitleRow follows, with the data rows below it, and the borders and
 * font size are set last over the block from the title row to the last data row. The repeated
 * print rows and the bordered body both take their row numbers from tableSheetTitleRow.
 */
#include "output/tablesheet.h"

namespace {

SpreadsheetAlign sheetAlign(Qt::Alignment alignment)
{
    // Centre is tested before right, so an alignment carrying both flags gives Center; anything
    // else (left, justified, none) becomes Left.
    if (alignment & Qt::AlignHCenter)
        return SpreadsheetAlign::Center;
    if (alignment & Qt::AlignRight)
        return SpreadsheetAlign::Right;
    return SpreadsheetAlign::Left;
}

// The cell text as the sheet keeps it: a leading "=" protected by "'".
QString sheetText(const QString &text)
{
    // Only a leading "=" is prefixed: "=A1" becomes "'=A1", while "A=1" and an empty text pass
    // unchanged.
    return text.startsWith(QLatin1Char('=')) ? QLatin1Char('\'') + text : text;
}

} // namespace

int tableSheetTitleRow(const PrintedTable &table)
{
    // Rows 1 and 2 hold the title and subtitle and the header lines follow from row 3, so with two
    // header lines the column titles land on row 5.
    return 3 + int(table.headerLines.size());
}

void fillTableSheet(Spreadsheet &sheet, const PrintedTable &table)
{
    // At least one column, so the merged lines and the body range stay valid for a table without
    // columns; the per-column loops still use the real count and write nothing then.
    const int columns = std::max(1, int(table.columns.size()));
    const int titleRow = tableSheetTitleRow(table);
    sheet.setCenterHorizontally(true);
    sheet.setLandscape(true);
    // With titleRow 5 this gives "$1:$5": title, subtitle, header lines and column titles.
    sheet.setPrintTitleRows(QStringLiteral("$1:$") + QString::number(titleRow));
    for (int column = 1; column <= int(table.columns.size()); ++column)
        sheet.setColumnWidth(column, table.columns[column - 1].width / 9.0);

    // The text goes into column 1, the top-left cell of the merge, and the font and alignment are
    // set on the whole merged range.
    const auto mergedLine = [&](int row, const QString &text, int fontSize) {
        Spreadsheet::Range line = sheet.range(row, 1, row, columns);
        line.merge();
        sheet.setCell(row, 1, sheetText(text));
        line.setFontSize(fontSize);
        line.setHorizontalAlignment(SpreadsheetAlign::Center);
    };
    mergedLine(1, table.title, 14);
    mergedLine(2, table.subtitle, 10);
    for (int i = 0; i < int(table.headerLines.size()); ++i) {
        const PrintedHeaderLine &line = table.headerLines[i];
        const int row = 3 + i;
        const auto put = [&](int column, const QString &text, SpreadsheetAlign align) {
            // Skipping empty parts matters with one column: left and right both target column 1,
            // and an empty right text would otherwise erase the left one.
            if (text.isEmpty())
                return;
            sheet.setCell(row, column, sheetText(text));
            Spreadsheet::Range cell = sheet.range(row, column, row, column);
            cell.setFontSize(10);
            cell.setHorizontalAlignment(align);
        };
        put(1, line.left, SpreadsheetAlign::Left);
        // With five columns the centre text goes to column 3; with one or two columns it is
        // dropped.
        if (columns > 2)
            put((columns + 1) / 2, line.centre, SpreadsheetAlign::Center);
        put(columns, line.right, SpreadsheetAlign::Right);
    }

    for (int column = 1; column <= int(table.columns.size()); ++column) {
        sheet.setCell(titleRow, column, sheetText(table.columns[column - 1].title));
        sheet.range(titleRow, column, titleRow, column).setHorizontalAlignment(SpreadsheetAlign::Center);
    }
    for (int i = 0; i < int(table.rows.size()); ++i) {
        const int row = titleRow + 1 + i;
        const QList<PrintedCell> &cells = table.rows[i];
        for (int column = 1; column <= int(table.columns.size()); ++column) {
            // QList::value yields a default PrintedCell for a row shorter than the column list.
            const PrintedCell cell = cells.value(column - 1);
            // Numbers bypass sheetText so they stay numeric; a format is applied only when one is
            // given.
            if (cell.number) {
                sheet.setCell(row, column, *cell.number);
                if (!cell.numberFormat.isEmpty())
                    sheet.setNumberFormat(row, column, cell.numberFormat);
            } else {
                sheet.setCell(row, column, sheetText(cell.text));
            }
            // Alignment comes from the column, not from the cell.
            sheet.range(row, column, row, column).setHorizontalAlignment(sheetAlign(table.columns[column - 1].alignment));
        }
    }
    // From the title row through the last data row; a table without rows gets borders on the title
    // row alone.
    Spreadsheet::Range body = sheet.range(titleRow, 1, titleRow + int(table.rows.size()), columns);
    body.setBorders();
    body.setFontSize(10);
}
