#pragma once
// Puts a PrintedTable on pages of any paged device (a printer, a PDF file): on every page the
// title, subtitle and header lines, the column titles and as many rows as fit, framed, with
// "第 n 页 共 m 页" at the foot. Columns keep their proportions and together fill the page width.
// Chinese text uses an installed CJK font. Needs a QGuiApplication.

#include "output/printedtable.h"

#include <QFont>

class QPaintDevice;
class QPagedPaintDevice;
class QPageLayout;

// The printouts' font: an installed CJK family at the size in points, for the device's resolution.
QFont printFont(QPaintDevice &device, double points, bool bold = false);

// The page layout of the paper: A4 or A3, portrait or landscape, 12 mm margins; Letter portrait, 10 mm.
QPageLayout printedPageLayout(PaperLayout paper);
// Paints every page on the device with the page layout it has now (callers set it first, e.g. with
// printedPageLayout). The number of pages painted.
int paintPrintedTable(const PrintedTable &table, QPagedPaintDevice &device);
// Writes the table as a PDF file in its paper layout. False, with the reason in error, when the
// file cannot be written.
bool writePrintedTablePdf(const PrintedTable &table, const QString &path, QString *error = nullptr);
