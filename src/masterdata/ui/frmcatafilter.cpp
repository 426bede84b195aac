/*
 * Account filter window: one check box per CatafilterDialog criterion, labelled in enum order so
 * that check(i) is criterion i, laid out with only the shared criteria grid.
 */
#include "masterdata/ui/frmcatafilter.h"

#include "masterdata/catafilter.h"

#include <QGridLayout>

namespace {

QStringList accountLabels()
{
    QStringList labels;
    for (int i = 0; i < CatafilterDialog::CriterionCount; ++i)
        labels.append(CatafilterDialog::label(CatafilterDialog::Criterion(i)));
    return labels;
}

} // namespace

Tfrmcatafilter::Tfrmcatafilter(CatafilterDialog &controller, QWidget *parent)
    : FilterWindow(controller, QStringLiteral("frmcatafilter"), accountLabels(), parent)
{
    finish(criteria(), 420);
}
