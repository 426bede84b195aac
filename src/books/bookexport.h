#pragma once
// Exporting a book or statistics grid to a spreadsheet: every column, hidden or not, every cell as
// the text the grid shows.

#include <QString>

class Prompter;
class Spreadsheet;
class WorkTable;
class WorkTableModel;

// The title (when not empty) in A1, the captions of every grid column in the next row, then one
// row per row of tmpvt. Every cell is written as its display text; a text that is a number
// (isSpreadsheetNumber) in a left-aligned column keeps a leading "'" so that it stays a text (a
// voucher number), while right-aligned amounts and centred texts are written as shown. Header and
// rows get font size 10, thin borders and fitted widths. Saved in the export folder and opened
// (Spreadsheet::saveAndOpen); returns the saved path, empty when nothing could be saved. The grid
// must show tmpvt (std::invalid_argument otherwise).
QString bookExporttoExcel(Prompter &prompter, const WorkTable &tmpvt, const WorkTableModel &tmpgrd,
                          const QString &titlename);

// The sheet bookExporttoExcel saves, without saving it.
void fillBookSheet(Spreadsheet &sheet, const WorkTable &tmpvt, const WorkTableModel &tmpgrd, const QString &titlename);
