#pragma once
// The export and the printout of a shown report, shared by the data tab and the archive tab.

class Prompter;
class PrtrepoptDialog;
class ReportDisplayModel;
class Spreadsheet;

// The workbook of the shown report (see output/tablesheet.h for the layout).
void fillReportSheet(Spreadsheet &sheet, const ReportDisplayModel &display);
// "报表数据输出Excel" / "报表导出到EXCEL": nothing without rows; "报表明细没有数据！" when no shown cell
// holds a value; otherwise the workbook is saved and opened ("没有安装EXCEL软件！" when nothing opens it).
void exportReportDisplay(Prompter &prompter, const ReportDisplayModel &display);
// "打印报表": with rows, the print options; on "确定" the printout goes to the installed output
// (output/printedtable.h) in the chosen paper layout.
void printReportDisplay(Prompter &prompter, const ReportDisplayModel &display, PrtrepoptDialog &options);
