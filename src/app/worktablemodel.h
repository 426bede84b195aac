#pragma once
// Shows a working table in a Qt view: one column per chosen field, with its caption and display form.
// The column state of the grid (hidden, locked, shaded) lives here so controllers can set it
// without a display; ui/gridcolumns.h applies it to a view.

#include "app/worktable.h"

#include <QAbstractTableModel>
#include <functional>

// One grid column over a field of the table.
struct WorkColumn {
    using DisplayText = std::function<QString(const WorkTable &table, int row)>;

    WorkColumn() = default;
    WorkColumn(const QString &field, const QString &caption = QString(), int displayWidth = 0)
        : field(field), caption(caption), displayWidth(displayWidth) {}

    QString field;
    QString caption;           // header text; the field name when empty
    int displayWidth = 0;      // initial width in characters; 0 leaves it to the view
    Qt::Alignment alignment{}; // cell alignment; by default numbers and amounts right, the rest left
    bool quantity = false;     // a money field shown as a quantity (plain number) instead of an amount
    DisplayText displayText;   // replaces the shown text, e.g. "√" for a flag
    QString rejectedChars;     // characters dropped from edited text, e.g. "'" for cells that feed SQL
};

class WorkTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // data() answers this role with true for a cell painted in the locked colour.
    static constexpr int ShadedRole = Qt::UserRole + 1;

    // What BackgroundRole answers for shaded cells. The core has no colours: the widget side
    // sets the brush once (gridcolumns does); until then BackgroundRole stays empty.
    static void setShadedBackground(const QVariant &brush);
    static QVariant shadedBackground();

    explicit WorkTableModel(WorkTable *table, QObject *parent = nullptr);

    WorkTable *table() const { return m_table; }

    // Grid columns, in order. Until set, every field of the table is a column captioned by its name.
    void setColumns(const QList<WorkColumn> &columns);
    const WorkColumn &column(int column) const { return m_columns[column].definition; }
    int columnOfField(const QString &field) const; // case-insensitive; -1 when no column shows it
    int fieldOfColumn(int column) const { return m_columns[column].field; }
    // Convenience for one column, addressed by its field name; ignored when no column shows the field.
    void setCaption(const QString &field, const QString &caption);
    void setQuantity(const QString &field, bool quantity = true);
    void setDisplayText(const QString &field, WorkColumn::DisplayText displayText);

    // Edit mode: the grid accepts edits (in columns that are not locked). Off is browse mode.
    bool isEditMode() const { return m_editMode; }
    void setEditMode(bool on);

    // Column lists "/a/b/" name fields; a column is listed when "/" + its field + "/" occurs.
    // Hidden columns: those listed are hidden, the others shown; every cell is shaded.
    void setHiddenColumns(const QString &list);
    // Locked columns: in browse mode every column is locked and shaded; in edit mode the listed
    // columns are locked and shaded and the others editable in the normal colour. The list is kept:
    // switching the mode later applies it again.
    void setLockedColumns(const QString &list);
    bool isColumnHidden(int column) const { return m_columns[column].hidden; }
    // How the column's cells are aligned (what TextAlignmentRole answers).
    Qt::Alignment columnAlignment(int column) const { return alignmentOf(column); }
    bool isColumnLocked(int column) const;
    bool isColumnShaded(int column) const;

    // The text a cell shows (what DisplayRole answers) and the text an editor starts with.
    QString displayText(int row, int column) const;
    QString editText(int row, int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Reads edited text into the field's type; false for unreadable text or a cell that is not editable.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

Q_SIGNALS:
    // Hidden, locked or shaded columns changed.
    void columnStateChanged();

private:
    struct Column {
        WorkColumn definition;
        int field = -1;
        bool hidden = false;
    };
    void connectTable();
    void refreshColumnState();
    int columnIndexForField(const QString &field) const;
    Qt::Alignment alignmentOf(int column) const;

    WorkTable *m_table;
    QList<Column> m_columns;
    QList<int> m_columnOfField; // by field index; -1 when not shown
    bool m_editMode = false;
    bool m_shadeAll = false;     // set by hidden columns, until locks are applied
    bool m_locksApplied = false;
    QString m_lockedList;
};
