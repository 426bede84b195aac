/*
 * Installs a spreadsheet opener that hands the local file path to the desktop's default
 * application.
 */
#include "books/ui/spreadsheetopener.h"

#include "books/spreadsheet.h"

#include <QDesktopServices>
#include <QUrl>

void installDesktopSpreadsheetOpener()
{
    setSpreadsheetOpener([](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); });
}
