/*
 * Adapts a WorkTable to Qt's table model. Each grid column maps to one table field, and the
 * table's row, reset and cell signals are forwarded as the matching model notifications, so the
 * model holds no row data of its own. Per-column settings live in m_columns, and m_columnOfField
 * maps a field index back to its column. Edit mode, the hidden list and the locked list together
 * decide whether a column is editable and whether it is shaded; every change to them re-announces
 * the shading roles and emits columnStateChanged. Edits go through setData into
 * WorkTable::setValue, which does the type conversion.
 */
#include "app/worktablemodel.h"

#include "common/text.h"

#include <stdexcept>

namespace {

QVariant &shadedBrush()
{
    // One brush shared by every model. It stays an empty QVariant until setShadedBackground is
    // called, so BackgroundRole answers nothing before then.
    static QVariant brush;
    return brush;
}

bool isNumeric(WorkFieldType type)
{
    // Integer and money columns align right by default; text and date columns align left.
    return type == WorkFieldType::Integer || type == WorkFieldType::Money;
}

} // namespace

void WorkTableModel::setShadedBackground(const QVariant &brush)
{
    shadedBrush() = brush;
}

QVariant WorkTableModel::shadedBackground()
{
    return shadedBrush();
}

WorkTableModel::WorkTableModel(WorkTable *table, QObject *parent)
    : QAbstractTableModel(parent), m_table(table)
{
    QList<WorkColumn> columns;
    // The default layout is one column per table field, in field order; callers may replace it
    // with setColumns.
    for (const WorkField &f : table->fields())
        columns.append(WorkColumn(f.name));
    setColumns(columns);
    connectTable();
}

void WorkTableModel::connectTable()
{
    // The table announces its row changes in begin/end pairs, and these map directly onto the
    // model's begin/end calls, so views are told before and after each insertion, removal or
    // reset.
    connect(m_table, &WorkTable::rowsAboutToBeInserted, this,
            [this](int first, int last) { beginInsertRows(QModelIndex(), first, last); });
    connect(m_table, &WorkTable::rowsInserted, this, [this] { endInsertRows(); });
    connect(m_table, &WorkTable::rowsAboutToBeRemoved, this,
            [this](int first, int last) { beginRemoveRows(QModelIndex(), first, last); });
    connect(m_table, &WorkTable::rowsRemoved, this, [this] { endRemoveRows(); });
    connect(m_table, &WorkTable::aboutToReset, this, [this] { beginResetModel(); });
    connect(m_table, &WorkTable::resetDone, this, [this] { endResetModel(); });
    connect(m_table, &WorkTable::cellChanged, this, [this](int row, int field) {
        // With no columns, index(row, 0) would be invalid and columnCount() - 1 would be -1, so
        // nothing is announced.
        if (m_columns.isEmpty())
            return;
        // Calculated fields read other cells of the row, so any change may alter them, and the
        // whole row is refreshed instead of tracking dependencies. Otherwise only the field's own
        // column is refreshed, and only if a column shows it.
        if (m_table->hasCalculatedFields()) {
            // calculated columns may depend on the changed field
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
        } else if (const int column = m_columnOfField.value(field, -1); column >= 0) {
            Q_EMIT dataChanged(index(row, column), index(row, column));
        }
    });
}

void WorkTableModel::setColumns(const QList<WorkColumn> &columns)
{
    beginResetModel();
    m_columns.clear();
    // Every field starts unmapped. A field listed in two columns maps to the later one.
    m_columnOfField = QList<int>(m_table->fieldCount(), -1);
    for (const WorkColumn &column : columns) {
        const int field = m_table->fieldIndex(column.field);
        if (field < 0)
            throw std::invalid_argument("working table " + m_table->name().toStdString() + " has no field "
                                        + column.field.toStdString() + " for a grid column");
        m_columnOfField[field] = int(m_columns.size());
        m_columns.append(Column{column, field, false});
    }
    endResetModel();
}

int WorkTableModel::columnIndexForField(const QString &field) const
{
    const int f = m_table->fieldIndex(field);
    // A field absent from the table gives -1 without indexing m_columnOfField; value() also yields
    // -1 for an index past its end.
    return f < 0 ? -1 : m_columnOfField.value(f, -1);
}

int WorkTableModel::columnOfField(const QString &field) const
{
    return columnIndexForField(field);
}

void WorkTableModel::setCaption(const QString &field, const QString &caption)
{
    if (const int column = columnIndexForField(field); column >= 0) {
        m_columns[column].definition.caption = caption;
        // Only the header changes, so the cells are not re-announced.
        Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
    }
}

void WorkTableModel::setQuantity(const QString &field, bool quantity)
{
    if (const int column = columnIndexForField(field); column >= 0) {
        m_columns[column].definition.quantity = quantity;
        // With no rows, index(0, column) is invalid, so the refresh is skipped; setDisplayText and
        // refreshColumnState use the same guard.
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0, column), index(rowCount() - 1, column));
    }
}

void WorkTableModel::setDisplayText(const QString &field, WorkColumn::DisplayText displayText)
{
    if (const int column = columnIndexForField(field); column >= 0) {
        m_columns[column].definition.displayText = std::move(displayText);
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0, column), index(rowCount() - 1, column));
    }
}

// ---- column state

void WorkTableModel::setEditMode(bool on)
{
    // An unchanged mode returns early, which spares views a full shading refresh.
    if (m_editMode == on)
        return;
    m_editMode = on;
    refreshColumnState();
}

void WorkTableModel::setHiddenColumns(const QString &list)
{
    for (Column &column : m_columns)
        column.hidden = inColumnList(list, column.definition.field);
    // Hiding columns shades every cell until setLockedColumns is called, which clears this flag.
    m_shadeAll = true;
    refreshColumnState();
}

void WorkTableModel::setLockedColumns(const QString &list)
{
    // The list is stored rather than applied once, so isColumnLocked and isColumnShaded read it
    // again whenever edit mode changes.
    m_lockedList = list;
    m_locksApplied = true;
    m_shadeAll = false;
    refreshColumnState();
}

bool WorkTableModel::isColumnLocked(int column) const
{
    const Column &c = m_columns[column];
    // Browse mode and calculated fields lock a column whatever the lists say. A calculated field
    // stays read-only even in edit mode, matching setValue's refusal to write it.
    if (!m_editMode || m_table->field(c.field).isCalculated())
        return true;
    return m_locksApplied && inColumnList(m_lockedList, c.definition.field);
}

bool WorkTableModel::isColumnShaded(int column) const
{
    if (m_shadeAll)
        return true;
    // Before any lock list is set, no column is shaded, even in browse mode. After one is set,
    // browse mode shades every column and edit mode shades only the listed ones; for example, the
    // list "/a/" in edit mode shades column a and leaves b in the normal colour.
    return m_locksApplied && (!m_editMode || inColumnList(m_lockedList, m_columns[column].definition.field));
}

void WorkTableModel::refreshColumnState()
{
    // Only the shading roles change here, so the texts are not re-announced. Views that hide or
    // lock columns follow columnStateChanged instead.
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                           {ShadedRole, Qt::BackgroundRole});
    Q_EMIT columnStateChanged();
}

// ---- texts

QString WorkTableModel::displayText(int row, int column) const
{
    const Column &c = m_columns[column];
    // A column's own display function takes precedence, even for null cells.
    if (c.definition.displayText)
        return c.definition.displayText(*m_table, row);
    // A null cell shows blank in every type, instead of 0, zero or the text of an invalid date.
    if (m_table->isNull(row, c.field))
        return QString();
    switch (m_table->field(c.field).type) {
    case WorkFieldType::Money: {
        const Money m = m_table->money(row, c.field);
        return c.definition.quantity ? m.quantityText() : m.amountText();
    }
    case WorkFieldType::Date:
        return worktypes::dateText(m_table->date(row, c.field));
    case WorkFieldType::Integer:
        return QString::number(m_table->integer(row, c.field));
    case WorkFieldType::Text:
        break;
    }
    return m_table->text(row, c.field);
}

QString WorkTableModel::editText(int row, int column) const
{
    const Column &c = m_columns[column];
    // Money edits start from the plain number form, so the editor never holds the separators of
    // the amount form; the other types start from the table's text.
    if (m_table->field(c.field).type == WorkFieldType::Money)
        return m_table->money(row, c.field).quantityText();
    return m_table->text(row, c.field);
}

Qt::Alignment WorkTableModel::alignmentOf(int column) const
{
    const Column &c = m_columns[column];
    if (c.definition.alignment)
        return c.definition.alignment;
    return (isNumeric(m_table->field(c.field).type) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

// ---- model interface

int WorkTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table->rowCount();
}

int WorkTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant WorkTableModel::data(const QModelIndex &index, int role) const
{
    // Rejects indexes left over from before a row removal or a column reset.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), index.column());
    case Qt::EditRole:
        return editText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return int(alignmentOf(index.column()));
    case ShadedRole:
        return isColumnShaded(index.column());
    case Qt::BackgroundRole:
        return isColumnShaded(index.column()) ? shadedBrush() : QVariant();
    default:
        return QVariant();
    }
}

QVariant WorkTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // Rows are numbered from 1 in the vertical header.
        if (role == Qt::DisplayRole)
            return section + 1;
        return QVariant();
    }
    if (section < 0 || section >= columnCount())
        return QVariant();
    if (role == Qt::DisplayRole) {
        const WorkColumn &column = m_columns[section].definition;
        return column.caption.isEmpty() ? column.field : column.caption;
    }
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return QVariant();
}

Qt::ItemFlags WorkTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (!isColumnLocked(index.column()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool WorkTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Locked cells are refused here as well as through the flags, so a direct setData call cannot
    // write them either.
    if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const Column &c = m_columns[index.column()];
    QVariant stored = value;
    // Only text values have the column's rejected characters removed; numbers and dates pass to
    // setValue unchanged.
    if (value.metaType().id() == QMetaType::QString) {
        QString text = value.toString();
        for (const QChar ch : c.definition.rejectedChars)
            text.remove(ch);
        stored = text;
    }
    // setValue returns false and leaves the cell unchanged for unreadable text. A successful write
    // comes back to the views through cellChanged.
    return m_table->setValue(index.row(), c.field, stored);
}

void WorkTableModel::sort(int column, Qt::SortOrder order)
{
    // The table sorts its own rows, and the current row moves with its record. Out-of-range
    // columns are ignored.
    if (column >= 0 && column < columnCount())
        m_table->sort(m_columns[column].field, order);
}
