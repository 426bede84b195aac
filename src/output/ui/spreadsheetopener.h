#pragma once
// Opens exported workbooks with the application the desktop associates with .xlsx files.

// Makes openSpreadsheetFile (output/spreadsheet.h) ask the desktop. Called once by the program at
// start-up, after the application object exists.
void installDesktopSpreadsheetOpener();
