#pragma once
// The dialog of "导入标准报表" (Tfrmstdrep): which set of ready-made statements to add.

#include "app/dialogcontroller.h"
#include "reports/standardreports.h"

class StandardReportsDialog : public DialogController {
    Q_OBJECT
public:
    using DialogController::DialogController;

    QString dialogName() const override { return QStringLiteral("Tfrmstdrep"); }
    QString caption() const override { return QStringLiteral("导入标准报表"); }
    static QString choiceLabel() { return QStringLiteral("报表种类："); }

    // The sets in the order listed; the first is chosen at first.
    static QList<StandardReportSet> sets() { return standardReportSets(); }
    StandardReportSet set() const { return m_set; }
    void setSet(StandardReportSet set);

    void pressOk() { accept(); }     // "确定"
    void pressCancel() { reject(); } // "取消"

private:
    StandardReportSet m_set = StandardReportSet::SmallEnterprise;
};
