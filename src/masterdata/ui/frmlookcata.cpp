/*
 * Binds the account picker to LookcataDialog; PickerWindow builds it from the two names.
 */
#include "masterdata/ui/frmlookcata.h"

#include "masterdata/lookcata.h"

Tfrmlookcata::Tfrmlookcata(LookcataDialog &controller, QWidget *parent)
    : PickerWindow(controller, QStringLiteral("frmlookcata"), QStringLiteral("grdlookcata"), parent)
{
}
