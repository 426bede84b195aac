/*
 * Registers the account window's dialog factories with QtPrompter under their window class names.
 * Each factory static_casts the DialogController to its own controller type, so a name must come
 * with the matching controller.
 */
#include "masterdata/ui/masterdatadialogs.h"

#include "app/ui/qtprompter.h"
#include "masterdata/catafilter.h"
#include "masterdata/findcata.h"
#include "masterdata/lookcata.h"
#include "masterdata/ui/duallistdlg.h"
#include "masterdata/ui/frmcatafilter.h"
#include "masterdata/ui/frmfindcata.h"
#include "masterdata/ui/frmlookcata.h"

void registerMasterdataDialogs()
{
    QtPrompter::registerDialog(QStringLiteral("Tfrmcatafilter"), [](DialogController &dialog, QWidget *parent) {
        return static_cast<QDialog *>(new Tfrmcatafilter(static_cast<CatafilterDialog &>(dialog), parent));
    });
    QtPrompter::registerDialog(QStringLiteral("Tfrmlookcata"), [](DialogController &dialog, QWidget *parent) {
        return static_cast<QDialog *>(new Tfrmlookcata(static_cast<LookcataDialog &>(dialog), parent));
    });
    QtPrompter::registerDialog(QStringLiteral("Tfrmfindcata"), [](DialogController &dialog, QWidget *parent) {
        return static_cast<QDialog *>(new Tfrmfindcata(static_cast<FindcataDialog &>(dialog), parent));
    });
    // The column chooser registers itself through its own function.
    registerDualListDialog();
}
