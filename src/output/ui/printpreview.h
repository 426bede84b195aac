#pragma once
// Printouts on a display: Qt's print preview of a PrintedTable, from which the user prints on a
// printer or into a PDF file.

struct PrintedTable;
class QWidget;

// Shows the preview of the table in its paper layout (modal).
void previewPrintedTable(const PrintedTable &table, QWidget *parent = nullptr);
// Makes printTable (output/printedtable.h) open the preview. Called once by the program at start-up.
void installPrintPreview();
