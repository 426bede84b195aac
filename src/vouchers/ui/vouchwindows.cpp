#include "vouchers/ui/vouchwindows.h"

#include "app/ui/qtprompter.h"
#include "vouchers/autotransferwindow.h"
#include "vouchers/ui/frmautv.h"
#include "vouchers/ui/frmvouchnote.h"
#include "vouchers/vouchnote.h"

void registerVouchersWindows()
{
    QtPrompter::registerWindow<Tfrmvouchnote, VouchnoteController>();
    QtPrompter::registerWindow<Tfrmautv, AutoTransferController>();
}
