#pragma once
// Grids over working tables: binding a view to a WorkTableModel and the two column operations
// that hide or lock the columns named in a column list "/a/b/".

#include <QColor>
#include <QString>

class QTableView;
class WorkTableModel;

// The colour of locked (read-only) cells.
inline QColor lockedCellColor() { return QColor(223, 231, 222); }

// Shows the model in the view and keeps the view in step with it: hidden columns, the locked cell
// colour, initial column widths (display width in characters) and the table's current row.
void bindWorkGrid(QTableView *view, WorkTableModel *model);

// Hides the listed columns, shows the others, and paints every cell in the locked colour.
void dbgrdcolvisible(QTableView *tmpgrd, const QString &tmp);
// In browse mode every column becomes read-only in the locked colour; in edit mode every column
// becomes editable in the normal colour, except the listed ones, read-only in the locked colour.
void dbgrdcolreadonly(QTableView *tmpgrd, const QString &tmp);
