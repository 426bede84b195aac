// The program: the main window on the desktop.
#include "app/ui/qtprompter.h"
#include "app/ui/translations.h"
#include "books/ui/itembookdialogs.h"
#include "lifecycle/ui/lifecyclewindows.h"
#include "masterdata/ui/masterdatawindows.h"
#include "output/ui/printpreview.h"
#include "output/ui/spreadsheetopener.h"
#include "reports/ui/reportwindows.h"
#include "shell/maincontroller.h"
#include "shell/ui/frmmain.h"
#include "users/ui/userswindows.h"
#include "vouchers/ui/vouchwindows.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // Qt needs the application object before any widget exists, and the name, version and
    // translations below are set on it.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("corvane"));
    QApplication::setApplicationVersion(MainController::aboutInfo().version);
    installChineseTranslations(app);

    // Each subsystem's windows, with the controllers they show.
    registerUsersWindows();
    registerLifecycleWindows();
    registerMasterdataWindows();
    registerBooksWindows();
    registerVouchersWindows();
    registerReportsWindows();
    installDesktopSpreadsheetOpener();
    installPrintPreview();

    // Declared in this order, so they are destroyed in reverse: the window first, then the
    // controller, then the prompter handed to it.
    QtPrompter prompter;
    MainController controller(prompter, SettingsFile());
    Tfrmmain frmmain(controller);
    // Only now can the prompter get its parent: the window is built from the controller, which was
    // built from the prompter.
    prompter.setParentWidget(&frmmain);
    frmmain.showMaximized();
    return app.exec();
}
