/*
 * Opens a workbook path as a local file URL through QDesktopServices and passes back its success
 * flag.
 */
#include "output/ui/spreadsheetopener.h"

#include "output/spreadsheet.h"

#include <QDesktopServices>
#include <QUrl>

void installDesktopSpreadsheetOpener()
{
    setSpreadsheetOpener([](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); });
}
