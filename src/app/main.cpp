// The program: the main window on the desktop.
#include "app/maincontroller.h"
#include "app/ui/frmmain.h"
#include "app/ui/qtprompter.h"
#include "books/ui/spreadsheetopener.h"
#include "lifecycle/ui/lifecycledialogs.h"
#include "masterdata/ui/itemdialogs.h"
#include "masterdata/ui/masterdatadialogs.h"
#include "storage/ui/frmopenbook.h"
#include "users/ui/frmmodpw.h"
#include "vouchers/ui/frmvouchnote.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("corvane"));
    // The application version is taken from the about information, so both report the same value.
    QApplication::setApplicationVersion(MainController::aboutInfo().version);

    // Registers the widgets that QtPrompter opens for each dialog name, before any window exists
    // that could run a dialog.
    registerUserDialogs();
    registerLifecycleDialogs();
    registerOpenDialogs();
    registerMasterdataDialogs();
    registerItemDialogs();
    registerVouchDialogs();
    installDesktopSpreadsheetOpener();

    QtPrompter prompter;
    MainController controller(prompter, SettingsFile());
    Tfrmmain frmmain(controller);
    // The controller needs the prompter before the window exists, so the window becomes the
    // prompter's parent only after it has been built.
    prompter.setParentWidget(&frmmain);
    frmmain.showMaximized();
    return app.exec();
}
