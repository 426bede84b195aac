#pragma once
// --xlsx FILE, --pdf FILE and --paper of the book and stat commands: the grid a command prints
// also goes into the workbook the page's export writes (every column as shown, under the page's
// caption) and into the pages the page's print makes (the book name, the caption, the grid's
// widths), so a book or statistics command only says what its grid is.

#include "books/bookprint.h"

#include <QList>
#include <QString>

struct BookLayout;
struct CliArgs;
class WorkTable;

struct GridFiles {
    QString xlsx;
    QString pdf;
    PaperLayout paper = PaperLayout::A4Landscape; // --paper A4纵项|A4横项|A3纵项|A3横项
    bool any() const { return !xlsx.isEmpty() || !pdf.isEmpty(); }
};

// Reads the three options. False, with the usage message on standard error and 2 in *exitCode,
// when a file option has no value or the paper is none of the four.
bool gridFileOptions(const CliArgs &args, GridFiles *files, int *exitCode);
// " [--xlsx FILE] [--pdf FILE] [--paper A4纵项|A4横项|A3纵项|A3横项]" for the usage lines.
QString gridFileUsage();

// A grid of a book or stat command besides its lines on standard output.
struct GridOutput {
    GridFiles files;
    BookPrintSource source = BookPrintSource::AccountBooks;
    QString caption;   // the page's caption (lbbk, lbbkitem, lbstat)
    QList<int> widths; // the grid's widths in pixels; empty: the layout's own
};

// Writes the files asked for from the table of the layout (its rows in order). 0, or 1 with the
// reason on standard error when a file cannot be written. A PDF is written even without rows
// (the column titles alone), as the workbook is.
int writeGridFiles(const GridOutput &output, const BookLayout &layout, WorkTable &table);
