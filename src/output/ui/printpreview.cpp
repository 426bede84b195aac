/*
 * Sets up a high-resolution printer in the table's paper layout and lets Qt's preview dialog
 * repaint the table through paintPrintedTable whenever it asks. installPrintPreview routes
 * printed-table output to this preview.
 */
#include "output/ui/printpreview.h"

#include "output/print/tablepainter.h"
#include "output/printedtable.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>

void previewPrintedTable(const PrintedTable &table, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(printedPageLayout(table.paper, table.marginMm));
    printer.setDocName(table.title);
    QPrintPreviewDialog preview(&printer, parent ? parent : QApplication::activeWindow());
    preview.setWindowTitle(table.title);
    // Capturing table by reference holds because exec blocks until the dialog closes.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&table](QPrinter *target) { paintPrintedTable(table, *target); });
    preview.exec();
}

void installPrintPreview()
{
    setPrintedTableOutput([](const PrintedTable &table) { previewPrintedTable(table); });
}
