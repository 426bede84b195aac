/*
 * Registers four dialog factories with QtPrompter, each under the name of its window class. Every
 * factory static_casts the generic DialogController to the controller type its window expects,
 * then builds the window under the given parent. The cast is unchecked, so each name must only be
 * requested with a controller of the matching type.
 */
#include "masterdata/ui/itemdialogs.h"

#include "app/ui/qtprompter.h"
#include "masterdata/addrootcata.h"
#include "masterdata/itemfilter.h"
#include "masterdata/itemtype.h"
#include "masterdata/lookitem_dialog.h"
#include "masterdata/ui/frmaddrootcata.h"
#include "masterdata/ui/frmitemfilter.h"
#include "masterdata/ui/frmitemtype.h"
#include "masterdata/ui/frmlookitem.h"

void registerItemDialogs()
{
    // The lambda returns a QDialog pointer so that every factory has the same signature.
    QtPrompter::registerDialog(QStringLiteral("Tfrmitemtype"), [](DialogController &dialog, QWidget *parent) {
        return static_cast<QDialog *>(new Tfrmitemtype(static_cast<ItemtypeDialog &>(dialog), parent));
    });
    QtPrompter::registerDialog(QStringLiteral("Tfrmitemfilter"), [](DialogController &dialog, QWidget *parent) {
        return static_cast<QDialog *>(new Tfrmitemfilter(static_cast<ItemfilterDialog &>(dialog), parent));
    });
    QtPrompter::registerDialog(QStringLiteral("Tfrmaddrootcata"), [](DialogController &dialog, QWidget *parent) {
        return static_cast<QDialog *>(new Tfrmaddrootcata(static_cast<AddrootcataDialog &>(dialog), parent));
    });
    QtPrompter::registerDialog(QStringLiteral("Tfrmlookitem"), [](DialogController &dialog, QWidget *parent) {
        return static_cast<QDialog *>(new Tfrmlookitem(static_cast<LookitemDialog &>(dialog), parent));
    });
}
