#include "reports/ui/reportwindows.h"

#include "app/ui/qtprompter.h"
#include "reports/addrepcata.h"
#include "reports/repdate.h"
#include "reports/ui/frmaddrepcata.h"
#include "reports/ui/frmrepdate.h"

void registerReportsWindows()
{
    QtPrompter::registerWindow<Tfrmaddrepcata, AddrepcataDialog>();
    QtPrompter::registerWindow<Tfrmrepdate, RepdateDialog>();
}
