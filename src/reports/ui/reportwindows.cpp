/*
 * Tells QtPrompter which window class to build for each reports dialog controller, ten pairs in
 * all. For example, RepdateDialog is shown as Tfrmrepdate and StandardReportsDialog as Tfrmstdrep.
 * Each template pair is window class first, controller class second.
 */
#include "reports/ui/reportwindows.h"

#include "app/ui/qtprompter.h"
#include "reports/addrepcata.h"
#include "reports/formuladialogs.h"
#include "reports/repdate.h"
#include "reports/reportdialogs.h"
#include "reports/standardreportsdialog.h"
#include "reports/ui/formulawindows.h"
#include "reports/ui/frmaddrepcata.h"
#include "reports/ui/frmrepdate.h"
#include "reports/ui/frmstdrep.h"
#include "reports/ui/reportdialogs.h"

void registerReportsWindows()
{
    QtPrompter::registerWindow<Tfrmaddrepcata, AddrepcataDialog>();
    QtPrompter::registerWindow<Tfrmrepdate, RepdateDialog>();
    QtPrompter::registerWindow<Tfrmstdrep, StandardReportsDialog>();
    QtPrompter::registerWindow<Tfrmformulate1, FormulaEditorDialog>();
    QtPrompter::registerWindow<Tfrmformulate2, FunctionCallDialog>();
    QtPrompter::registerWindow<Tfrmformulate3, CellReferenceDialog>();
    QtPrompter::registerWindow<Tfrmrepfunc, RepfuncDialog>();
    QtPrompter::registerWindow<Tfrmrepformatopt, RepformatoptDialog>();
    QtPrompter::registerWindow<Tfrmprtrepopt, PrtrepoptDialog>();
    QtPrompter::registerWindow<Tfrmrepnote, RepnoteDialog>();
}
