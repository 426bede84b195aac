/*
 * Registers every master-data window with QtPrompter by pairing each window class with the
 * controller type it is built on. Three windows use controllers; the remaining eight use dialog
 * controllers, including the dialogs also registered by name in registerItemDialogs and
 * registerMasterdataDialogs.
 */
#include "masterdata/ui/masterdatawindows.h"

#include "app/ui/qtprompter.h"
#include "masterdata/addrootcata.h"
#include "masterdata/bal.h"
#include "masterdata/catafilter.h"
#include "masterdata/catanew.h"
#include "masterdata/duallist.h"
#include "masterdata/findcata.h"
#include "masterdata/itemfilter.h"
#include "masterdata/itemnew.h"
#include "masterdata/itemtype.h"
#include "masterdata/lookcata.h"
#include "masterdata/lookitem_dialog.h"
#include "masterdata/ui/duallistdlg.h"
#include "masterdata/ui/frmaddrootcata.h"
#include "masterdata/ui/frmbal.h"
#include "masterdata/ui/frmcatafilter.h"
#include "masterdata/ui/frmcatanew.h"
#include "masterdata/ui/frmfindcata.h"
#include "masterdata/ui/frmitemfilter.h"
#include "masterdata/ui/frmitemnew.h"
#include "masterdata/ui/frmitemtype.h"
#include "masterdata/ui/frmlookcata.h"
#include "masterdata/ui/frmlookitem.h"

void registerMasterdataWindows()
{
    // Windows built on full controllers.
    QtPrompter::registerWindow<Tfrmcatanew, CatanewController>();
    QtPrompter::registerWindow<Tfrmitemnew, ItemnewController>();
    QtPrompter::registerWindow<Tfrmbal, BalController>();
    // Dialogs and pickers, each paired with the DialogController subclass its constructor takes.
    QtPrompter::registerWindow<Tfrmaddrootcata, AddrootcataDialog>();
    QtPrompter::registerWindow<Tfrmcatafilter, CatafilterDialog>();
    QtPrompter::registerWindow<Tfrmfindcata, FindcataDialog>();
    QtPrompter::registerWindow<Tfrmlookcata, LookcataDialog>();
    QtPrompter::registerWindow<Tfrmitemtype, ItemtypeDialog>();
    QtPrompter::registerWindow<Tfrmitemfilter, ItemfilterDialog>();
    QtPrompter::registerWindow<Tfrmlookitem, LookitemDialog>();
    QtPrompter::registerWindow<TDualListDlg, DualListDialog>();
}
