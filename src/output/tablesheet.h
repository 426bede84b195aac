#pragma once
// A printed table written into a spreadsheet the way a report is exported: the title merged across
// the columns (font size 14, centred), the subtitle merged below it (size 10, centred), each header
// line in a row of its own (left text in the first column, centred text in the middle column, right
// text in the last column, size 10), then the column titles (centred) and the rows with thin borders
// and font size 10, each cell aligned like its column. Figures are written as numbers with their
// number format; a text beginning with "=" keeps a leading "'" so that it stays a text. The page is
// centred horizontally and landscape, and the rows down to the column titles repeat on every page;
// each column is about its width ÷ 9 characters wide.

#include "output/printedtable.h"
#include "output/spreadsheet.h"

// The row of the column titles in the sheet: 3 + the number of header lines.
int tableSheetTitleRow(const PrintedTable &table);
void fillTableSheet(Spreadsheet &sheet, const PrintedTable &table);
