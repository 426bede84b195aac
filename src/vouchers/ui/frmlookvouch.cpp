/*
 * Builds the read-only voucher viewer: three grids, bound to a LookvouchWindow's header model and
 * its two entry models, stacked in a vertical splitter the user can drag.
 */
#include "vouchers/ui/frmlookvouch.h"

#include "app/ui/gridcolumns.h"
#include "vouchers/vouchlook.h"

#include <QHeaderView>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Each grid refuses every edit trigger, selects a single whole row at a time and hides its row
// header.
QTableView *readOnlyGrid(QWidget *parent, const QString &name, WorkTableModel *model)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    bindWorkGrid(grid, model);
    return grid;
}

} // namespace

Tfrmlookvouch::Tfrmlookvouch(LookvouchWindow &controller, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmlookvouch"));
    setWindowTitle(LookvouchWindow::caption());
    resize(900, 520);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    m_header = readOnlyGrid(splitter, QStringLiteral("dbgrda04"), controller.headerModel());
    m_entriesA = readOnlyGrid(splitter, QStringLiteral("dbgrda05a"), controller.entryModelA());
    m_entriesB = readOnlyGrid(splitter, QStringLiteral("dbgrda05b"), controller.entryModelB());
    splitter->addWidget(m_header);
    splitter->addWidget(m_entriesA);
    splitter->addWidget(m_entriesB);
    // Stretch factors 1, 3 and 2 out of 6 give the first entry grid half of the spare height, the
    // header a sixth and the second entry grid a third.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    splitter->setStretchFactor(2, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
}
