#pragma once
// Checks on how a grid shows its cells.

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStringList>
#include <QStyle>
#include <QTableView>

// Whether the text is a figure: digits with separators, signs, percent, date and time marks.
inline bool looksLikeFigure(const QString &text)
{
    bool digit = false;
    for (const QChar c : text) {
        if (c.isDigit())
            digit = true;
        else if (!QStringView(u",.-+%/: ").contains(c))
            return false;
    }
    return digit;
}

// The figure cells of the visible columns that the view would cut off ("…"), as "row,column: text":
// an item view leaves the focus frame margin plus one pixel on each side of a cell's text.
inline QStringList cutFigures(const QTableView *grid)
{
    QStringList cut;
    const QAbstractItemModel *model = grid->model();
    if (!model)
        return cut;
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    const QFontMetrics metrics = grid->fontMetrics();
    for (int column = 0; column < model->columnCount(); ++column) {
        if (grid->isColumnHidden(column))
            continue;
        const int room = grid->columnWidth(column) - 2 * margin;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QString text = model->index(row, column).data().toString();
            if (looksLikeFigure(text) && metrics.horizontalAdvance(text) > room)
                cut << QStringLiteral("%1,%2: %3").arg(row).arg(column).arg(text);
        }
    }
    return cut;
}
