#include "reports/ui/reportdialogs.h"

#include "app/ui/qtprompter.h"
#include "reports/formuladialogs.h"
#include "reports/ui/formulawindows.h"

void registerReportDialogs()
{
    QtPrompter::registerWindow<Tfrmformulate1, FormulaEditorDialog>();
    QtPrompter::registerWindow<Tfrmformulate2, FunctionCallDialog>();
    QtPrompter::registerWindow<Tfrmformulate3, CellReferenceDialog>();
    QtPrompter::registerWindow<Tfrmrepfunc, RepfuncDialog>();
}
