#pragma once
// A table as it goes to paper or to a workbook, without widgets: a bold title, a centred line under
// it, header lines of left, centred and right texts, column titles, widths and alignments, and the
// rows. The paper layout says how print/tablepainter.h puts it on pages; tablesheet.h writes the same
// table into a spreadsheet. Books, vouchers and reports describe their printouts with it.

#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>
#include <functional>
#include <optional>

enum class PaperLayout { A4Portrait, A4Landscape, A3Portrait, A3Landscape, LetterPortrait };

// One cell: the text shown, and for a figure the number behind it with the spreadsheet number
// format that shows it like the text ("#,##0.00", "0.00%"; empty: the general form).
struct PrintedCell {
    QString text;
    std::optional<double> number;
    QString numberFormat;
};

// A line of the header: texts at the left edge, in the middle and at the right edge.
struct PrintedHeaderLine {
    QString left;
    QString centre;
    QString right;
};

struct PrintedColumn {
    QString title;
    int width = 80; // in screen pixels; the printout scales all columns to the page width
    Qt::Alignment alignment = Qt::AlignLeft;
};

struct PrintedTable {
    QString title;
    QString subtitle;
    QList<PrintedHeaderLine> headerLines;
    QList<PrintedColumn> columns;
    QList<QList<PrintedCell>> rows; // each row holds one cell per column (missing cells are empty)
    PaperLayout paper = PaperLayout::A4Landscape;
    std::optional<double> marginMm; // the same on all four sides; unset: the paper's usual margins
};

// Where a printout goes: the program installs its print preview (ui/printpreview.h); tests install a
// recorder. printTable returns false when nothing is installed.
using PrintedTableOutput = std::function<void(const PrintedTable &table)>;
void setPrintedTableOutput(PrintedTableOutput output);
bool printTable(const PrintedTable &table);
