/*
 * Pairs each lifecycle window class with the controller type it shows, registering them with
 * QtPrompter by type rather than through name factories.
 */
#include "lifecycle/ui/lifecyclewindows.h"

#include "app/ui/qtprompter.h"
#include "lifecycle/bookcreation.h"
#include "lifecycle/compinfo.h"
#include "lifecycle/opendialogs.h"
#include "lifecycle/u8import.h"
#include "lifecycle/ui/frmclesebk.h"
#include "lifecycle/ui/frmcompinfo.h"
#include "lifecycle/ui/frmconnsqlserver.h"
#include "lifecycle/ui/frmcreatbk.h"
#include "lifecycle/ui/frmopenbook.h"
#include "lifecycle/yearclose.h"

void registerLifecycleWindows()
{
    QtPrompter::registerWindow<Tfrmopenaccess, OpenAccessBookDialog>();
    QtPrompter::registerWindow<Tfrmopenmysql, OpenServerBookDialog>();
    QtPrompter::registerWindow<Tfrmopensqlserver, OpenServerBookDialog>();
    QtPrompter::registerWindow<Tfrmcreataccessbk, CreateAccessBookDialog>();
    // The creation server window is registered twice with explicit names, so each server kind
    // finds the same class under its own name. The open server windows use empty subclasses
    // instead.
    QtPrompter::registerWindow<Tfrmcreatserverbk, CreateServerBookDialog>(QStringLiteral("Tfrmcreatmysqlbk"));
    QtPrompter::registerWindow<Tfrmcreatserverbk, CreateServerBookDialog>(QStringLiteral("Tfrmcreatsqlserverbk"));
    QtPrompter::registerWindow<Tfrmcompinfo, CompanyInfoDialog>();
    QtPrompter::registerWindow<Tfrmclesebk, ClesebkController>();
    QtPrompter::registerWindow<Tfrmconnsqlserver, ConnU8Dialog>();
}
