/*
 * Builds the workbook export and the printout of a shown report from a ReportDisplayModel. Both
 * commands return silently when the model shows no rows.
 */
#include "reports/reportoutput.h"

#include "app/prompter.h"
#include "output/printedtable.h"
#include "output/spreadsheet.h"
#include "output/tablesheet.h"
#include "reports/reportdialogs.h"
#include "reports/reportdisplay.h"

void fillReportSheet(Spreadsheet &sheet, const ReportDisplayModel &display)
{
    fillTableSheet(sheet, display.sheetTable());
}

void exportReportDisplay(Prompter &prompter, const ReportDisplayModel &display)
{
    if (display.shownRowCount() == 0)
        return;
    if (display.lastFilledColumn() == 0) {
        prompter.info(QStringLiteral("报表明细没有数据！"));
        return;
    }
    Spreadsheet sheet;
    fillReportSheet(sheet, display);
    // The file is named after the report header name, or is unnamed when no report is loaded.
    sheet.saveAndOpen(prompter, display.hasReport() ? display.header().name : QString(), Prompter::checkTitle());
}

void printReportDisplay(Prompter &prompter, const ReportDisplayModel &display, PrtrepoptDialog &options)
{
    if (display.shownRowCount() == 0)
        return;
    // Printing happens only when the options dialog is accepted, and it uses the paper chosen
    // there.
    if (!prompter.execDialog(options))
        return;
    printTable(display.printedTable(options.paper()));
}
