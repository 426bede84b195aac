/*
 * Turns a page's grid model into a PrintedTable and hands it to printTable. bookPrintName picks
 * the title from the page and layout key, and bookPrintedTable copies column captions, widths,
 * alignment and every row's display text. printBookGrid shows the options dialog before printing.
 * bookPeriodText builds the bracketed period used in the pages' captions.
 */
#include "books/bookprint.h"

#include "app/prompter.h"
#include "app/worktable.h"
#include "app/worktablemodel.h"
#include "common/dates.h"
#include "output/printoptions.h"

namespace {

// A column without a width of its own: its display width in characters, at the grid's average
// character width.
constexpr int kPixelsPerCharacter = 7;
// This width is used when a column has neither a saved width nor a display width.
constexpr int kFallbackWidth = 80;

} // namespace

QString bookPrintName(BookPrintSource source, const QString &layoutKey)
{
    switch (source) {
    case BookPrintSource::AccountBooks:
        if (layoutKey == QLatin1String("dlbook"))
            return QStringLiteral("多  栏  账");
        if (layoutKey == QLatin1String("daybook"))
            return QStringLiteral("序  时  账");
        if (layoutKey == QLatin1String("bankbook"))
            return QStringLiteral("银行日记账");
        if (layoutKey == QLatin1String("cashbook"))
            return QStringLiteral("现金日记账");
        if (layoutKey == QLatin1String("zzbook"))
            return QStringLiteral("总      账");
        return QStringLiteral("三  栏  账");
    case BookPrintSource::ItemBooks:
        return layoutKey == QLatin1String("itembooknum") ? QStringLiteral("辅助数量金额明细账")
                                                         : QStringLiteral("辅助金额明细账");
    case BookPrintSource::Statistics:
        return layoutKey == QLatin1String("catastat") ? QStringLiteral("科目统计明细表") : QString();
    }
    // Reached only for a value outside the three enumerators.
    return QString();
}

PrintedTable bookPrintedTable(BookPrintSource source, const QString &layoutKey, const QString &caption,
                              const WorkTableModel &grid, const QList<int> &widths, PaperLayout paper)
{
    PrintedTable table;
    table.title = bookPrintName(source, layoutKey);
    // The first header line stays empty; the second carries the caption at the left and the
    // currency unit at the right.
    table.headerLines = {PrintedHeaderLine{}, PrintedHeaderLine{caption, QString(), QStringLiteral("货币单位：元")}};
    table.paper = paper;
    table.marginMm = 10;
    const int columns = grid.columnCount();
    for (int column = 0; column < columns; ++column) {
        PrintedColumn printed;
        printed.title = grid.headerData(column, Qt::Horizontal).toString();
        // QList::value returns 0 past the end, so a shorter widths list falls back like a zero
        // width. For example, display width 17 prints 17 × 7 = 119 pixels, and no display width
        // prints 80.
        int width = widths.value(column);
        if (width <= 0)
            width = grid.column(column).displayWidth > 0 ? grid.column(column).displayWidth * kPixelsPerCharacter
                                                         : kFallbackWidth;
        printed.width = width;
        // Only the horizontal alignment bits are kept.
        printed.alignment = grid.columnAlignment(column) & Qt::AlignHorizontal_Mask;
        table.columns << printed;
    }
    // Table order: every row once, whatever its number cell holds (statistics leave it empty for
    // accounts whose figures add up to nothing).
    const int rows = grid.rowCount();
    table.rows.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        QList<PrintedCell> cells;
        cells.reserve(columns);
        for (int column = 0; column < columns; ++column)
            cells << PrintedCell{grid.displayText(row, column), std::nullopt, QString()};
        table.rows << cells;
    }
    return table;
}

void printBookGrid(Prompter &prompter, PrtrepoptDialog &options, BookPrintSource source, const QString &layoutKey,
                   const QString &caption, const WorkTableModel *grid, const QList<int> &widths)
{
    // An empty grid returns before the options dialog is ever shown.
    if (!grid || grid->rowCount() == 0)
        return;
    if (!prompter.execDialog(options))
        return;
    printTable(bookPrintedTable(source, layoutKey, caption, *grid, widths, options.paper()));
}

QString bookPeriodText(const QDate &from, const QDate &to)
{
    return QLatin1Char('[') + dateText(from) + QStringLiteral("至") + dateText(to) + QLatin1Char(']');
}
