#pragma once
// Exporting a grid to a spreadsheet: the grid export of the master-data windows (the visible
// columns, numbers as numbers) and the book export of books and statistics (every column, every
// cell as the grid shows it).

#include "output/spreadsheet.h"

#include <QString>
#include <QStringView>

class Prompter;
class WorkTable;
class WorkTableModel;

// True when the whole text is a number: an optional sign, digits with an optional decimal point
// (at least one digit), an optional exponent (e or E, optional sign, digits). Blanks, thousands
// separators or any other character make it no number.
bool isSpreadsheetNumber(QStringView text);
// True when the whole text is a decimal integer (optional sign, digits) that fits in 32 bits.
bool isSpreadsheetInteger(QStringView text);

// Writes the visible columns of the grid over tmpvt into a new workbook: the title (when not
// empty) in A1, the column captions in the next row, then one row per row of tmpvt. Amount
// columns whose text is a plain number are written as numbers, integer columns as integers, text
// columns that look like numbers stay texts. The header and the rows get font size 10, thin
// borders and fitted column widths. The workbook is saved in the export folder and opened; see
// Spreadsheet::saveAndOpen. Returns the saved path, the empty text when nothing could be saved.
// The grid must show tmpvt (std::invalid_argument otherwise); a grid larger than a sheet throws
// std::out_of_range before anything is saved.
QString ExporttoExcel(Prompter &prompter, const WorkTable &tmpvt, const WorkTableModel &tmpgrd,
                      const QString &titlename);

// The sheet ExporttoExcel saves, without saving it.
void fillGridSheet(Spreadsheet &sheet, const WorkTable &tmpvt, const WorkTableModel &tmpgrd,
                   const QString &titlename);

// Books and statistics: the title (when not empty) in A1, the captions of every grid column in the next row, then one
// row per row of tmpvt. Every cell is written as its display text; a text that is a number
// (isSpreadsheetNumber) in a left-aligned column keeps a leading "'" so that it stays a text (a
// voucher number); a figure in a right-aligned or centred column ("1,234.50", "12.5") is written as
// a number, with the number format "#,##0.00" where the grid groups or shows two decimals, so a
// spreadsheet can add it up; other texts are written as shown. Header and
// rows get font size 10, thin borders and fitted widths. Saved in the export folder and opened
// (Spreadsheet::saveAndOpen); returns the saved path, empty when nothing could be saved. The grid
// must show tmpvt (std::invalid_argument otherwise).
QString bookExporttoExcel(Prompter &prompter, const WorkTable &tmpvt, const WorkTableModel &tmpgrd,
                          const QString &titlename);

// The sheet bookExporttoExcel saves, without saving it.
void fillBookSheet(Spreadsheet &sheet, const WorkTable &tmpvt, const WorkTableModel &tmpgrd, const QString &titlename);
