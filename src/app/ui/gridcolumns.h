#pragma once
// Grids over working tables: binding a view to a WorkTableModel and the two column operations
// that hide or lock the columns named in a column list "/a/b/".

#include <QColor>
#include <QList>
#include <QObject>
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

// Keeps the columns of a grid readable whatever the font: the layout's pixel widths (made for the
// classic 9-point font) are scaled to the view's font; a figure column (amounts, balances, numbers,
// dates: every text in it a figure) is at least as wide as its widest text in the rows; text columns
// share what is left of the view up to what their texts need. Widths the user saved or dragged are
// kept as they are. Refits when the model is reset or gets rows and when the view is resized; a
// width the user drags stays until the layout changes.
class GridColumnFitter : public QObject {
    Q_OBJECT
public:
    explicit GridColumnFitter(QTableView *view);

    // The layout's widths in pixels for the classic font, and which of them the user chose (kept).
    void setLayoutWidths(const QList<int> &widths, const QList<bool> &kept);
    // Fits the columns to the rows the model holds now.
    void fit();
    // Space a cell adds around its text in this view (both sides).
    static int cellPadding(const QTableView *view);
    // Whether the text is a figure: digits with separators, signs, percent, date and time marks.
    static bool isFigure(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch();
    void scheduleFit();

    QTableView *m_view;
    QObject *m_watched = nullptr;
    QList<int> m_widths;
    QList<bool> m_kept;
    bool m_fitting = false;
    bool m_scheduled = false;
};
