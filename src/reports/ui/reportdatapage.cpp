#include "reports/ui/reportdatapage.h"

#include "reports/reportdata.h"

#include <QHeaderView>
#include <QLayout>
#include <QTableView>

ReportDataPage::ReportDataPage(ReportDataController &controller, QWidget *dataParent, QObject *parent) : QObject(parent)
{
    m_values = new QTableView(dataParent);
    m_values->setObjectName(QStringLiteral("dbgrdrepd2"));
    m_values->setModel(controller.valuesModel());
    m_values->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_values->verticalHeader()->hide();
    if (dataParent->layout())
        dataParent->layout()->addWidget(m_values);
}
