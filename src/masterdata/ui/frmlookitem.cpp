/*
 * Binds the item picker to LookitemDialog; PickerWindow builds it from the window and grid names.
 */
#include "masterdata/ui/frmlookitem.h"

#include "masterdata/lookitem_dialog.h"

Tfrmlookitem::Tfrmlookitem(LookitemDialog &controller, QWidget *parent)
    : PickerWindow(controller, QStringLiteral("frmlookitem"), QStringLiteral("grdlookitem"), parent)
{
}
