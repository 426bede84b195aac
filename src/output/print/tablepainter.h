#pragma once
// Puts a PrintedTable on pages of any paged device (a printer, a PDF file): on every page the
// title, subtitle and header lines, the column titles and as many rows as fit, framed, with
// "第 n 页 共 m 页" at the foot. A table narrower than the page is stretched to its width; a wider
// one is shrunk, text and all, to at most 60 % of its size, and what still does not fit continues
// on the pages that follow, each with its column titles. A cell whose text is wider than its
// column wraps, and its line grows to the tallest cell. Chinese text uses an installed CJK font.
// Needs a QGuiApplication.

#include "output/printedtable.h"

#include <QFont>
#include <optional>

class QPaintDevice;
class QPagedPaintDevice;
class QPageLayout;

// The printouts' font: an installed CJK family at the size in points, for the device's resolution.
QFont printFont(QPaintDevice &device, double points, bool bold = false);

// The page layout of the paper: A4 or A3, portrait or landscape, 12 mm margins; Letter portrait,
// 10 mm; marginMm, when given, on all four sides instead.
QPageLayout printedPageLayout(PaperLayout paper, std::optional<double> marginMm = std::nullopt);
// The number of pages the table takes on the device with its page layout as it is now.
int printedPageCount(const PrintedTable &table, QPagedPaintDevice &device);
// Paints every page on the device with the page layout it has now (callers set it first, e.g. with
// printedPageLayout). The number of pages painted.
int paintPrintedTable(const PrintedTable &table, QPagedPaintDevice &device);
// Writes the table as a PDF file in its paper layout. False, with the reason in error, when the
// file cannot be written.
bool writePrintedTablePdf(const PrintedTable &table, const QString &path, QString *error = nullptr);
