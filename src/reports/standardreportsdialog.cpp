/*
 * Stores the chosen set, emitting changed only when it differs.
 */
#include "reports/standardreportsdialog.h"

void StandardReportsDialog::setSet(StandardReportSet set)
{
    if (m_set == set)
        return;
    m_set = set;
    Q_EMIT changed();
}
