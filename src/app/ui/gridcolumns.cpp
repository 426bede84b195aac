/*
 * Ties a QTableView to a WorkTableModel and fits the view's column widths. bindWorkGrid records
 * the bound model in a dynamic property on the view, so a second call only resyncs hidden columns
 * and does not connect its signals again. Those connections keep hidden columns in step, and they
 * keep the current row in step both ways between the view's selection and the table. The column
 * helpers bind lazily through boundModel before handing the column list to the model.
 * GridColumnFitter scales layout widths to the font, widens figure columns to their widest text
 * and shares the viewport's leftover width among text columns, refitting through a queued call.
 */
#include "app/ui/gridcolumns.h"

#include "app/worktablemodel.h"

#include <QBrush>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QResizeEvent>
#include <QStyle>
#include <QTableView>

#include <algorithm>

namespace {

// Dynamic property on the view that holds the model it was bound to; isBound compares it by
// pointer.
const char *const kBoundProperty = "corvaneWorkGridBound";

void useLockedColour()
{
    // The shaded background is static on WorkTableModel, so it is set only while it is still
    // invalid, by the first grid that is bound.
    if (!WorkTableModel::shadedBackground().isValid())
        WorkTableModel::setShadedBackground(QBrush(lockedCellColor()));
}

void syncHiddenColumns(QTableView *view, WorkTableModel *model)
{
    // Copies the model's flag onto every column, so a column the model no longer hides is shown
    // again.
    for (int column = 0; column < model->columnCount(); ++column)
        view->setColumnHidden(column, model->isColumnHidden(column));
}

void applyWidths(QTableView *view, WorkTableModel *model)
{
    const int charWidth = view->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int column = 0; column < model->columnCount(); ++column) {
        // A display width of 0 or less leaves the column alone. Widths count characters of the
        // digit '0' plus 8 pixels: 10 characters at a 7-pixel digit give 78 pixels.
        if (const int chars = model->column(column).displayWidth; chars > 0)
            view->setColumnWidth(column, chars * charWidth + 8);
    }
}

void selectCurrentRow(QTableView *view, WorkTableModel *model)
{
    // The table's current row drives the view, and a negative row clears the view's current index.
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
    // When the view is already on that row nothing is set, so a change that came from the view is
    // not applied back to it.
    if (current.isValid() && current.row() == row)
        return;
    // The current column is kept; with no current index, the column at the header's left edge is
    // used, or 0 when the header reports -1.
    const int column = current.isValid() ? current.column() : std::max(0, view->horizontalHeader()->logicalIndexAt(0));
    // A list that selects whole rows shows the current row selected; every grid scrolls it into view.
    const QModelIndex index = model->index(row, column);
    // NoUpdate moves the current index without touching the selection in grids that select cells.
    const QItemSelectionModel::SelectionFlags flags = view->selectionBehavior() == QAbstractItemView::SelectRows
        ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
        : QItemSelectionModel::NoUpdate;
    selection->setCurrentIndex(index, flags);
    view->scrollTo(index);
}

bool isBound(QTableView *view, WorkTableModel *model)
{
    // A view counts as bound only to the exact model recorded in its property, so a view given
    // another model is bound afresh.
    return view->property(kBoundProperty).value<QObject *>() == model;
}

WorkTableModel *boundModel(QTableView *view)
{
    // A view whose model is not a WorkTableModel yields nullptr, and the column helpers then do
    // nothing.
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
    // Binding twice to the same model must not connect the signals twice, so it only refreshes the
    // hidden columns.
    if (isBound(view, model)) {
        syncHiddenColumns(view, model);
        return;
    }
    view->setProperty(kBoundProperty, QVariant::fromValue<QObject *>(model));
    // Row height is the font's line height plus 6 pixels.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    syncHiddenColumns(view, model);
    // Display widths are applied only on the first binding, so widths set later survive a
    // rebinding.
    applyWidths(view, model);

    QObject::connect(model, &WorkTableModel::columnStateChanged, view,
                     [view, model] { syncHiddenColumns(view, model); });
    QObject::connect(model, &QAbstractItemModel::modelReset, view, [view, model] {
        syncHiddenColumns(view, model);
        selectCurrentRow(view, model);
    });
    // Each connection uses the view or the model as its context, so it is dropped when that object
    // is destroyed.
    QObject::connect(model->table(), &WorkTable::currentRowChanged, view,
                     [view, model] { selectCurrentRow(view, model); });
    // The selection model is taken after setModel, because setModel gives the view a new one.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, model,
                     [model](const QModelIndex &current) {
                         // The row check keeps the table from being set to the row it already has.
                         if (current.isValid() && current.row() != model->table()->currentRow())
                             model->table()->setCurrentRow(current.row());
                     });
    selectCurrentRow(view, model);
}

void dbgrdcolvisible(QTableView *tmpgrd, const QString &tmp)
{
    if (WorkTableModel *model = boundModel(tmpgrd)) {
        // The view is synced right away, not only through the model's signals.
        model->setHiddenColumns(tmp);
        syncHiddenColumns(tmpgrd, model);
    }
}

void dbgrdcolreadonly(QTableView *tmpgrd, const QString &tmp)
{
    if (WorkTableModel *model = boundModel(tmpgrd))
        model->setLockedColumns(tmp);
}

// ---- fitting columns to the font and the rows

namespace {

// The digit width of the font the layouts' widths were made for (9 points at 96 dpi).
constexpr double kLayoutDigitWidth = 6.0;
// Rows looked at when sharing out the space of text columns; figure columns look at every row.
constexpr int kTextColumnSampleRows = 2000;

int textUnits(const QString &text)
{
    // Characters from U+1100 upward count as two units and all others as one. The count only picks
    // the texts worth measuring: "ab中" is 4 units.
    int units = 0;
    for (const QChar c : text)
        units += c.unicode() >= 0x1100 ? 2 : 1;
    return units;
}

} // namespace

GridColumnFitter::GridColumnFitter(QTableView *view) : QObject(view), m_view(view)
{
    // m_fitting filters out the resizes fit() makes itself, so only the user's drags mark a column
    // as kept.
    connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int) {
        if (m_fitting || column < 0)
            return;
        // A width the user dragged stays until the layout changes.
        if (column >= m_kept.size())
            m_kept.resize(column + 1, false);
        m_kept[column] = true;
    });
    // The viewport's resize events let a change in its width trigger a refit.
    view->viewport()->installEventFilter(this);
}

bool GridColumnFitter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        auto *resize = static_cast<QResizeEvent *>(event);
        // A change in height alone does not refit.
        if (resize->size().width() != resize->oldSize().width())
            scheduleFit();
    }
    return QObject::eventFilter(watched, event);
}

void GridColumnFitter::setLayoutWidths(const QList<int> &widths, const QList<bool> &kept)
{
    m_widths = widths;
    m_kept = kept;
    // kept is padded with false, or cut, to the number of widths.
    m_kept.resize(widths.size(), false);
    // The model is watched first so that its later changes schedule refits.
    watch();
    fit();
}

int GridColumnFitter::cellPadding(const QTableView *view)
{
    // The item view leaves the focus frame margin plus one pixel on each side of a cell's text.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    // With a style margin of 2, each side gets 3 pixels; 6 plus 4 gives a padding of 10.
    return 2 * margin + 4;
}

bool GridColumnFitter::isFigure(const QString &text)
{
    // The text needs at least one digit and nothing but digits, ",.-+%/:" and space, so an empty
    // text is not a figure. "1,234.50" is a figure; "-" alone and "12 kg" are not.
    bool digit = false;
    for (const QChar c : text) {
        if (c.isDigit())
            digit = true;
        else if (!QStringView(u",.-+%/: ").contains(c))
            return false;
    }
    return digit;
}

void GridColumnFitter::watch()
{
    QAbstractItemModel *model = m_view->model();
    // Nothing changes while the view still shows the model already watched.
    if (model == m_watched)
        return;
    if (m_watched)
        disconnect(m_watched, nullptr, this, nullptr);
    m_watched = model;
    if (!model)
        return;
    connect(model, &QAbstractItemModel::modelReset, this, &GridColumnFitter::scheduleFit);
    connect(model, &QAbstractItemModel::rowsInserted, this, &GridColumnFitter::scheduleFit);
    connect(model, &QAbstractItemModel::dataChanged, this, &GridColumnFitter::scheduleFit);
    // The pointer is cleared when the model dies, so watch() never disconnects a destroyed object.
    connect(model, &QObject::destroyed, this, [this] { m_watched = nullptr; });
}

void GridColumnFitter::scheduleFit()
{
    // Any number of triggers before the event loop runs make one fit; the flag is cleared before
    // fitting, so changes made during the fit schedule another.
    if (m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(this, [this] {
        m_scheduled = false;
        fit();
    }, Qt::QueuedConnection);
}

void GridColumnFitter::fit()
{
    // Picks up a model set on the view since the last fit.
    watch();
    QAbstractItemModel *model = m_view->model();
    if (!model)
        return;
    const int columns = model->columnCount();
    const int rows = model->rowCount();
    const QFontMetrics metrics = m_view->fontMetrics();
    const QFontMetrics headerMetrics = m_view->horizontalHeader()->fontMetrics();
    const int padding = cellPadding(m_view);
    // The scale is the font's digit width over 6 pixels and never below 1, so widths only grow: a
    // 9-pixel digit gives 1.5, and a layout width of 80 becomes 120.
    const double scale = std::max(1.0, metrics.horizontalAdvance(QLatin1Char('0')) / kLayoutDigitWidth);

    QList<int> widths(columns, 0);
    QList<int> needs(columns, 0); // what a text column's widest text needs
    QList<bool> textColumn(columns, false);
    int used = 0;
    for (int column = 0; column < columns; ++column) {
        if (m_view->isColumnHidden(column))
            continue;
        // A column without a layout width starts from its current width.
        const int layoutWidth = column < m_widths.size() ? m_widths[column] : m_view->columnWidth(column);
        // Kept widths are used unscaled and still count against the room left.
        if (column < m_kept.size() && m_kept[column]) {
            widths[column] = layoutWidth;
            used += layoutWidth;
            continue;
        }
        // Find the texts with the most width units, then measure only those.
        bool figures = true;
        int mostUnits = 0;
        QStringList widest;
        for (int row = 0; row < rows; ++row) {
            // Figure columns scan every row; once a column is known to hold text, the scan stops
            // at row 2000.
            if (!figures && row >= kTextColumnSampleRows)
                break;
            const QString text = model->index(row, column).data(Qt::DisplayRole).toString();
            // Empty cells neither count nor make a column text, so a column of only empty cells
            // stays a figure column whose need is 0.
            if (text.isEmpty())
                continue;
            if (figures && !isFigure(text))
                figures = false;
            const int units = textUnits(text);
            // Up to 8 texts tied on the most units are measured, because equal units can still
            // differ in pixels.
            if (units > mostUnits) {
                mostUnits = units;
                widest = {text};
            } else if (units == mostUnits && widest.size() < 8) {
                widest << text;
            }
        }
        int need = 0;
        for (const QString &text : std::as_const(widest))
            need = std::max(need, metrics.horizontalAdvance(text) + padding);
        const int caption = headerMetrics.horizontalAdvance(model->headerData(column, Qt::Horizontal).toString()) + padding;
        // Adding 0.5 rounds to the nearest pixel.
        int width = int(layoutWidth * scale + 0.5);
        // Figure columns grow at once to their widest text and their caption; text columns keep
        // the scaled width for now and remember what they need.
        if (figures)
            width = std::max({width, need, caption});
        else {
            textColumn[column] = true;
            needs[column] = std::max(need, caption);
        }
        widths[column] = width;
        used += width;
    }

    // Text columns that cut their texts share the room the view has left, up to what they need.
    int room = m_view->viewport()->width() - used;
    // room is negative when the other widths exceed the viewport, and then text columns keep their
    // scaled widths. Each round gives every short column an equal share, capped by its shortfall
    // and by the room left. With 100 pixels and two columns short by 30 and 200, the first takes
    // 30 and the second 50, and the next round gives the second the last 20.
    while (room > 0) {
        int wanting = 0;
        for (int column = 0; column < columns; ++column)
            if (textColumn[column] && needs[column] > widths[column])
                ++wanting;
        if (wanting == 0)
            break;
        // The share is at least 1, so room smaller than the number of short columns is still
        // handed out, one pixel at a time from the left.
        const int share = std::max(1, room / wanting);
        for (int column = 0; column < columns && room > 0; ++column) {
            if (!textColumn[column] || needs[column] <= widths[column])
                continue;
            const int grow = std::min({share, needs[column] - widths[column], room});
            widths[column] += grow;
            room -= grow;
        }
    }

    // Setting m_fitting makes the sectionResized handler ignore these widths instead of marking
    // them as user drags.
    m_fitting = true;
    for (int column = 0; column < columns; ++column)
        if (!m_view->isColumnHidden(column) && widths[column] > 0)
            m_view->setColumnWidth(column, widths[column]);
    m_fitting = false;
}
