/*
 * Pairs each voucher window class with the controller type it shows by registering them with
 * QtPrompter. The books' ledger window and the voucher preview are set up here too.
 */
#include "vouchers/ui/vouchwindows.h"

#include "app/ui/qtprompter.h"
#include "books/bookview.h"
#include "books/ui/bookviewwindow.h"
#include "vouchers/ui/frmlookvouch.h"
#include "vouchers/autotransferwindow.h"
#include "vouchers/ui/frmautv.h"
#include "vouchers/ui/frmvouchnote.h"
#include "vouchers/ui/voucherpreview.h"
#include "vouchers/ui/vouchquerydialogs.h"
#include "vouchers/vouchfilter.h"
#include "vouchers/vouchlook.h"
#include "vouchers/vouchnote.h"
#include "vouchers/vouchprint.h"

// In each registerWindow call the first type is the window and the second is the controller it
// displays. The header says this runs once, at start-up.
void registerVouchersWindows()
{
    QtPrompter::registerWindow<Tfrmvouchnote, VouchnoteController>();
    QtPrompter::registerWindow<Tfrmvfilter, VfilterDialog>();
    QtPrompter::registerWindow<Tfrmlookvouch, LookvouchWindow>();
    QtPrompter::registerWindow<Tfrmvouchlookbkopt, VouchlookbkoptDialog>();
    QtPrompter::registerWindow<Tfrmprtvopt, PrtvoptDialog>();
    QtPrompter::registerWindow<Tfrmprtvoucherface, PrtvoucherfaceDialog>();
    // The ledger window belongs to the books; the voucher page and the auto-transfer window open it.
    QtPrompter::registerWindow<Tfrmbookview, BookViewWindow>();
    // The preview is installed through its own function rather than by a registerWindow pair.
    installVoucherPreview();
    QtPrompter::registerWindow<Tfrmautv, AutoTransferController>();
}
