#include "reports/ui/reportdialogs.h"

#include "app/ui/qtprompter.h"
#include "reports/formuladialogs.h"
#include "reports/ui/formulawindows.h"

void registerReportDialogs()
{
    QtPrompter::registerDialog(QStringLiteral("Tfrmformulate1"), [](DialogController &dialog, QWidget *parent) {
        return static_cast<QDialog *>(new Tfrmformulate1(static_cast<FormulaEditorDialog &>(dialog), parent));
    });
    QtPrompter::registerDialog(QStringLiteral("Tfrmformulate2"), [](DialogController &dialog, QWidget *parent) {
        return static_cast<QDialog *>(new Tfrmformulate2(static_cast<FunctionCallDialog &>(dialog), parent));
    });
    QtPrompter::registerDialog(QStringLiteral("Tfrmformulate3"), [](DialogController &dialog, QWidget *parent) {
        return static_cast<QDialog *>(new Tfrmformulate3(static_cast<CellReferenceDialog &>(dialog), parent));
    });
    QtPrompter::registerDialog(QStringLiteral("Tfrmrepfunc"), [](DialogController &dialog, QWidget *parent) {
        return static_cast<QDialog *>(new Tfrmrepfunc(static_cast<RepfuncDialog &>(dialog), parent));
    });
}
