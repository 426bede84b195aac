#include "app/ui/gridcolumns.h"

#include "app/worktablemodel.h"

#include <QBrush>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

namespace {

const char *const kBoundProperty = "corvaneWorkGridBound";

void useLockedColour()
{
    if (!WorkTableModel::shadedBackground().isValid())
        WorkTableModel::setShadedBackground(QBrush(lockedCellColor()));
}

void syncHiddenColumns(QTableView *view, WorkTableModel *model)
{
    for (int column = 0; column < model->columnCount(); ++column)
        view->setColumnHidden(column, model->isColumnHidden(column));
}

void applyWidths(QTableView *view, WorkTableModel *model)
{
    const int charWidth = view->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int column = 0; column < model->columnCount(); ++column) {
        if (const int chars = model->column(column).displayWidth; chars > 0)
            view->setColumnWidth(column, chars * charWidth + 8);
    }
}

void selectCurrentRow(QTableView *view, WorkTableModel *model)
{
    const int row = model->table()->currentRow();
    QItemSelectionModel *selection = view->selectionModel();
    if (!selection)
        return;
    const QModelIndex current = selection->currentIndex();
    if (row < 0) {
        if (current.isValid())
            selection->clearCurrentIndex();
        return;
    }
    if (current.isValid() && current.row() == row)
        return;
    const int column = current.isValid() ? current.column() : std::max(0, view->horizontalHeader()->logicalIndexAt(0));
    // A list that selects whole rows shows the current row selected; every grid scrolls it into view.
    const QModelIndex index = model->index(row, column);
    const QItemSelectionModel::SelectionFlags flags = view->selectionBehavior() == QAbstractItemView::SelectRows
        ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
        : QItemSelectionModel::NoUpdate;
    selection->setCurrentIndex(index, flags);
    view->scrollTo(index);
}

bool isBound(QTableView *view, WorkTableModel *model)
{
    return view->property(kBoundProperty).value<QObject *>() == model;
}

WorkTableModel *boundModel(QTableView *view)
{
    auto *model = qobject_cast<WorkTableModel *>(view->model());
    if (model && !isBound(view, model))
        bindWorkGrid(view, model);
    return model;
}

} // namespace

void bindWorkGrid(QTableView *view, WorkTableModel *model)
{
    useLockedColour();
    if (view->model() != model)
        view->setModel(model);
    if (isBound(view, model)) {
        syncHiddenColumns(view, model);
        return;
    }
    view->setProperty(kBoundProperty, QVariant::fromValue<QObject *>(model));
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    syncHiddenColumns(view, model);
    applyWidths(view, model);

    QObject::connect(model, &WorkTableModel::columnStateChanged, view,
                     [view, model] { syncHiddenColumns(view, model); });
    QObject::connect(model, &QAbstractItemModel::modelReset, view, [view, model] {
        syncHiddenColumns(view, model);
        selectCurrentRow(view, model);
    });
    QObject::connect(model->table(), &WorkTable::currentRowChanged, view,
                     [view, model] { selectCurrentRow(view, model); });
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, model,
                     [model](const QModelIndex &current) {
                         if (current.isValid() && current.row() != model->table()->currentRow())
                             model->table()->setCurrentRow(current.row());
                     });
    selectCurrentRow(view, model);
}

void dbgrdcolvisible(QTableView *tmpgrd, const QString &tmp)
{
    if (WorkTableModel *model = boundModel(tmpgrd)) {
        model->setHiddenColumns(tmp);
        syncHiddenColumns(tmpgrd, model);
    }
}

void dbgrdcolreadonly(QTableView *tmpgrd, const QString &tmp)
{
    if (WorkTableModel *model = boundModel(tmpgrd))
        model->setLockedColumns(tmp);
}
