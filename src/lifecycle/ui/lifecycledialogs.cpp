/*
 * Registers factories that map a window name to a function building that window over a given
 * controller, so that QtPrompter can create the dialog by name.
 */
#include "lifecycle/ui/lifecycledialogs.h"

#include "app/ui/qtprompter.h"
#include "lifecycle/bookcreation.h"
#include "lifecycle/compinfo.h"
#include "lifecycle/ui/frmcompinfo.h"
#include "lifecycle/ui/frmcreatbk.h"

void registerLifecycleDialogs()
{
    QtPrompter::registerDialog(QStringLiteral("Tfrmcreataccessbk"), [](DialogController &dialog, QWidget *parent) {
        // static_cast does not check the type, so the controller passed under this name has to be
        // a CreateAccessBookDialog.
        return static_cast<QDialog *>(new Tfrmcreataccessbk(static_cast<CreateAccessBookDialog &>(dialog), parent));
    });
    // One factory is shared by both server names.
    const auto server = [](DialogController &dialog, QWidget *parent) {
        return static_cast<QDialog *>(new Tfrmcreatserverbk(static_cast<CreateServerBookDialog &>(dialog), parent));
    };
    QtPrompter::registerDialog(QStringLiteral("Tfrmcreatmysqlbk"), server);
    QtPrompter::registerDialog(QStringLiteral("Tfrmcreatsqlserverbk"), server);
    QtPrompter::registerDialog(QStringLiteral("Tfrmcompinfo"), [](DialogController &dialog, QWidget *parent) {
        return static_cast<QDialog *>(new Tfrmcompinfo(static_cast<CompanyInfoDialog &>(dialog), parent));
    });
}
