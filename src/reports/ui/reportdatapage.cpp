/*
 * Builds the read-only grids that show report values over a ReportDisplayModel.
 * makeReportDisplayGrid attaches a WidthSync, which copies the model's stored column widths onto
 * the grid and sends user resizes back to the model. It also makes the grid's current cell set the
 * model's current row and pass on the selected column. ReportDataPage puts one such grid into the
 * data tab, and ReportArchivePage places the archive list above a second display grid in a
 * vertical splitter.
 */
#include "reports/ui/reportdatapage.h"

#include "app/ui/gridcolumns.h"
#include "app/worktable.h"
#include "reports/reportarchive.h"
#include "reports/reportdata.h"
#include "reports/reportdisplay.h"
#include "reports/reportgrid.h"

#include <QHeaderView>
#include <QLayout>
#include <QSplitter>
#include <QTableView>

namespace {

// Widths of the model's columns on the grid, without counting them as the user's changes.
class WidthSync : public QObject {
public:
    // Parented to the grid, so it lives as long as the grid. m_applying goes true on
    // modelAboutToBeReset and stays true until layoutShown runs apply, so section sizes Qt assigns
    // during the reset are not stored as user widths.
    WidthSync(QTableView *grid, ReportDisplayModel &model) : QObject(grid), m_grid(grid), m_model(model)
    {
        // A reset may give the sections other sizes until the report's widths are applied again.
        connect(&model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_applying = true; });
        connect(&model, &ReportDisplayModel::layoutShown, this, &WidthSync::apply);
        connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
            // Section 0 is the row column and is never stored; only columns 1 to kReportColumns
            // have widths that apply sets.
            if (!m_applying && section > 0)
                m_model.setWidth(section, size);
        });
        apply();
    }

private:
    void apply()
    {
        // Each setColumnWidth emits sectionResized, and the flag stops those signals from being
        // written back through setWidth.
        m_applying = true;
        for (int column = 1; column <= kReportColumns; ++column)
            m_grid->setColumnWidth(column, m_model.width(column));
        m_applying = false;
    }

    QTableView *m_grid;
    ReportDisplayModel &m_model;
    bool m_applying = false;
};

} // namespace

QTableView *makeReportDisplayGrid(QWidget *parent, const QString &name, ReportDisplayModel &model,
                                  std::function<void(int column)> selectColumn)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setModel(&model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    // Held by the grid as its QObject parent, so no variable keeps it.
    new WidthSync(grid, model);
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, grid,
                     [&model, selectColumn](const QModelIndex &current) {
                         // setCurrentRow only gets rows that exist in rows(); an index past
                         // rowCount() still reports its column below.
                         if (current.isValid() && current.row() < model.rows().rowCount())
                             model.rows().setCurrentRow(current.row());
                         if (selectColumn)
                             selectColumn(current.isValid() ? current.column() : 0);
                     });
    return grid;
}

ReportDataPage::ReportDataPage(ReportDataController &controller, QWidget *dataParent, QObject *parent) : QObject(parent)
{
    m_values = makeReportDisplayGrid(dataParent, QStringLiteral("dbgrdrepd2"), *controller.valuesModel(),
                                     [&controller](int column) { controller.setSelectedColumn(column); });
    // Without a layout on dataParent the grid is only parented to it and not placed.
    if (dataParent->layout())
        dataParent->layout()->addWidget(m_values);
}

ReportArchivePage::ReportArchivePage(ReportArchiveController &controller, QWidget *archiveParent, QObject *parent)
    : QObject(parent)
{
    auto *splitter = new QSplitter(Qt::Vertical, archiveParent);
    if (archiveParent->layout())
        archiveParent->layout()->addWidget(splitter);
    m_list = new QTableView(splitter);
    m_list->setObjectName(QStringLiteral("dbgrdrepo1"));
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->verticalHeader()->hide();
    bindWorkGrid(m_list, controller.listModel());
    // No selectColumn callback is passed here, so in the archive only the current row follows the
    // selection.
    m_rows = makeReportDisplayGrid(splitter, QStringLiteral("dbgrdrepo2"), *controller.rowsModel());
    splitter->addWidget(m_list);
    splitter->addWidget(m_rows);
    // Index 1 is m_rows, so extra height goes to the report rows rather than the archive list.
    splitter->setStretchFactor(1, 1);
}
