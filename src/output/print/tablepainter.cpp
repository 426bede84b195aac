/*
 * Lays out and paints a PrintedTable onto a paged device such as a printer or a PdfWriter. measure
 * computes a single PageGeometry: fonts, title and footer heights, column widths (stretched to the
 * page or shrunk down to a smallest scale), bands of columns across pages, row heights, and where
 * pages break down the rows. printedPageCount and paintPrintedTable both call measure, so the
 * count always matches the pages painted. Pages run down the row groups, and for each group every
 * band of columns is painted in turn. writePrintedTablePdf checks that the path can be written,
 * sets up a 300-dpi PdfWriter and paints.
 */
#include "output/print/tablepainter.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>
#include <utility>

namespace {

// Point sizes; the body size is further multiplied by the shrink scale in measure.
constexpr double kBodyPoints = 10;
constexpr double kTitlePoints = 16;
// Column widths are screen pixels of this resolution.
constexpr double kScreenDpi = 96;
// A table wider than the page is shrunk, text and columns alike, down to this share of its size;
// beyond it the columns that do not fit continue on further pages.
constexpr double kSmallestScale = 0.6;

// The first installed font family that shows Chinese text; the default font when none is there.
QString cjkFamily()
{
    const QStringList families = QFontDatabase::families();
    for (const QString &wanted : {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                                  QStringLiteral("Noto Serif CJK SC")}) {
        if (families.contains(wanted))
            return wanted;
    }
    // When none of the listed families is installed, any family that supports Simplified Chinese
    // is accepted.
    for (const QString &family : families) {
        if (QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese))
            return family;
    }
    return QString();
}

// How a cell's text is laid out in its width: on one line when it fits, else wrapped at words
// (between hanzi too), else anywhere.
int textFlags(const QFontMetricsF &metrics, const QString &text, double width)
{
    // A text with a line break is never treated as single-line, even when it is short.
    if (metrics.horizontalAdvance(text) <= width && !text.contains(QLatin1Char('\n')))
        return Qt::TextSingleLine;
    // The height is left practically unbounded so that only the width decides; a measured width
    // above the cell width means a single word is too long, so wrapping anywhere is used.
    const QRectF words = metrics.boundingRect(QRectF(0, 0, width, 1e9), Qt::TextWordWrap, text);
    return words.width() <= width + 0.5 ? int(Qt::TextWordWrap) : int(Qt::TextWrapAnywhere);
}

struct Cell {
    QString text;
    Qt::Alignment alignment;
};

struct PageGeometry {
    QRectF area; // the printable area in device pixels
    QFont body;  // column titles and cells
    double lineHeight = 0;
    double minRowHeight = 0;
    double padding = 0;
    double headerHeight = 0; // title, subtitle and header lines
    double footerHeight = 0;
    double titleRowHeight = 0;
    QList<double> columnWidths;
    // Example: seven columns of which only four fit give {0,4} and {4,7}.
    QList<std::pair<int, int>> bands; // the columns of each page across: [first, end)
    QList<double> rowHeights;
    // Example: 25 rows breaking after row 19 give {0,20,25}, which is two pages down.
    QList<int> pageRows; // the first row of each page down, then the row count
};

double cellHeight(const QFontMetricsF &metrics, const PageGeometry &g, const QString &text, double width)
{
    // The width is kept at least 1 so that a column narrower than its padding still measures.
    const double inner = std::max(1.0, width - 2 * g.padding);
    const int flags = textFlags(metrics, text, inner);
    if (flags == Qt::TextSingleLine)
        return g.minRowHeight;
    const double textHeight = metrics.boundingRect(QRectF(0, 0, inner, 1e9), flags, text).height();
    // The single-line row's spare height (minRowHeight minus one text line) stays around wrapped
    // text; for example a line height of 12 and minRowHeight 19.2 make a 36-high three-line text
    // 43.2.
    return std::max(g.minRowHeight, textHeight + g.minRowHeight - metrics.height());
}

PageGeometry measure(const PrintedTable &table, QPagedPaintDevice &device)
{
    PageGeometry g;
    // The area starts at 0,0 because a painter on a paged device has its origin at the paint
    // rect's corner.
    const QRect paintRect = device.pageLayout().paintRectPixels(device.logicalDpiX());
    g.area = QRectF(0, 0, paintRect.width(), paintRect.height());
    const QFontMetricsF header(printFont(device, kBodyPoints));
    const QFontMetricsF title(printFont(device, kTitlePoints, true));
    g.lineHeight = header.height() * 1.3;
    g.headerHeight = title.height() * 1.5 + (table.subtitle.isEmpty() ? 0 : g.lineHeight)
                     + g.lineHeight * table.headerLines.size() + g.lineHeight * 0.3;
    g.footerHeight = g.lineHeight * 1.5;

    // Columns: a table narrower than the page is stretched to its width; a wider one is shrunk
    // with its text, and below the smallest scale its columns continue on pages to the right.
    const double natural = device.logicalDpiX() / kScreenDpi;
    double total = 0;
    for (const PrintedColumn &column : table.columns)
        total += std::max(1, column.width) * natural;
    // Example: a 2200-wide area and columns totalling 3000 give a scale of 0.733; a total of 4000
    // would give 0.55, which is raised to 0.6, leaving 2400 wide, so the columns split into bands.
    double scale = 1;
    double stretch = 1;
    if (total <= g.area.width())
        stretch = g.area.width() / std::max(1.0, total);
    else
        scale = std::max(kSmallestScale, g.area.width() / total);
    double across = 0;
    int first = 0;
    for (int i = 0; i < int(table.columns.size()); ++i) {
        // A single column is never wider than the page.
        const double width = std::min(g.area.width(), std::max(1, table.columns[i].width) * natural * scale * stretch);
        // The i > first test keeps at least one column in each band, and 0.5 absorbs rounding.
        if (i > first && across + width > g.area.width() + 0.5) {
            g.bands.append({first, i});
            first = i;
            across = 0;
        }
        g.columnWidths << width;
        across += width;
    }
    g.bands.append({first, int(table.columns.size())});

    // Only shrinking changes the text size; stretching widens the columns alone.
    g.body = printFont(device, kBodyPoints * scale);
    const QFontMetricsF body(g.body);
    g.minRowHeight = body.height() * 1.6;
    g.padding = body.height() * 0.26;

    // Every line grows to its tallest cell (of all columns, so a line keeps its height on every
    // page across); a line taller than a page is cut at the page.
    const double forRows = std::max(g.minRowHeight, g.area.height() - g.headerHeight - g.footerHeight - g.minRowHeight);
    g.titleRowHeight = g.minRowHeight;
    for (int i = 0; i < int(table.columns.size()); ++i)
        g.titleRowHeight = std::max(g.titleRowHeight, cellHeight(body, g, table.columns[i].title, g.columnWidths[i]));
    g.titleRowHeight = std::min(g.titleRowHeight, forRows / 2);
    // Row heights are capped to this room, so a single row can never need more than one page.
    const double pageRoom = std::max(g.minRowHeight, g.area.height() - g.headerHeight - g.footerHeight - g.titleRowHeight);
    g.rowHeights.reserve(table.rows.size());
    double used = 0;
    g.pageRows << 0;
    for (int row = 0; row < int(table.rows.size()); ++row) {
        double height = g.minRowHeight;
        const QList<PrintedCell> &cells = table.rows[row];
        // Cells beyond the column count are ignored; a row with fewer cells is simply shorter.
        for (int i = 0; i < int(cells.size()) && i < int(table.columns.size()); ++i) {
            if (!cells[i].text.isEmpty())
                height = std::max(height, cellHeight(body, g, cells[i].text, g.columnWidths[i]));
        }
        height = std::min(height, pageRoom);
        // The used > 0 test puts at least one row on each page; an empty table yields {0,0}, one
        // page with titles only.
        if (used > 0 && used + height > pageRoom + 0.01) {
            g.pageRows << row;
            used = 0;
        }
        g.rowHeights << height;
        used += height;
    }
    g.pageRows << int(table.rows.size());
    return g;
}

void drawCell(QPainter &painter, const QRectF &cell, const QString &text, Qt::Alignment alignment, double padding)
{
    // The border is drawn even around an empty cell, so the grid lines stay complete.
    painter.drawRect(cell);
    if (text.isEmpty())
        return;
    const QRectF inside = cell.adjusted(padding, 0, -padding, 0);
    painter.save();
    // The clip cuts off text of a row that was capped at the page room.
    painter.setClipRect(inside);
    const int flags = textFlags(QFontMetricsF(painter.font()), text, inside.width());
    painter.drawText(inside, int(alignment | Qt::AlignVCenter) | flags, text);
    painter.restore();
}

void paintPage(QPainter &painter, const PrintedTable &table, const PageGeometry &g, QPaintDevice &device, int down,
               int band, int page, int pages)
{
    double y = 0;
    const double width = g.area.width();
    painter.setFont(printFont(device, kTitlePoints, true));
    // The same title height measure reserved, recomputed from the same font.
    const double titleHeight = QFontMetricsF(painter.font()).height() * 1.5;
    painter.drawText(QRectF(0, y, width, titleHeight), Qt::AlignCenter, table.title);
    y += titleHeight;
    painter.setFont(printFont(device, kBodyPoints));
    if (!table.subtitle.isEmpty()) {
        painter.drawText(QRectF(0, y, width, g.lineHeight), Qt::AlignCenter, table.subtitle);
        y += g.lineHeight;
    }
    for (const PrintedHeaderLine &line : table.headerLines) {
        const QRectF strip(0, y, width, g.lineHeight);
        painter.drawText(strip, Qt::AlignLeft | Qt::AlignVCenter, line.left);
        painter.drawText(strip, Qt::AlignHCenter | Qt::AlignVCenter, line.centre);
        painter.drawText(strip, Qt::AlignRight | Qt::AlignVCenter, line.right);
        y += g.lineHeight;
    }
    painter.drawText(QRectF(0, g.area.height() - g.footerHeight, width, g.footerHeight), Qt::AlignCenter,
                     QStringLiteral("第 %1 页 共 %2 页").arg(page + 1).arg(pages));

    // The column titles start at the reserved header height, so the rows line up on every page
    // whatever the subtitle or header lines take.
    y = g.headerHeight;
    painter.setFont(g.body);
    // Each band starts again at the left edge of the page.
    const auto [firstColumn, endColumn] = g.bands[band];
    double x = 0;
    for (int column = firstColumn; column < endColumn; ++column) {
        drawCell(painter, QRectF(x, y, g.columnWidths[column], g.titleRowHeight), table.columns[column].title,
                 Qt::AlignHCenter, g.padding);
        x += g.columnWidths[column];
    }
    y += g.titleRowHeight;
    for (int row = g.pageRows[down]; row < g.pageRows[down + 1]; ++row) {
        x = 0;
        const double height = g.rowHeights[row];
        for (int column = firstColumn; column < endColumn; ++column) {
            // value gives an empty cell for a row shorter than the column list.
            drawCell(painter, QRectF(x, y, g.columnWidths[column], height), table.rows[row].value(column).text,
                     table.columns[column].alignment, g.padding);
            x += g.columnWidths[column];
        }
        y += height;
    }
}

} // namespace

QFont printFont(QPaintDevice &device, double points, bool bold)
{
    // Binding the font to the device makes its metrics use the device's resolution rather than the
    // screen's.
    QFont font(cjkFamily());
    font.setPointSizeF(points);
    font.setBold(bold);
    return QFont(font, &device);
}

QPageLayout printedPageLayout(PaperLayout paper, std::optional<double> marginMm)
{
    const bool a3 = paper == PaperLayout::A3Portrait || paper == PaperLayout::A3Landscape;
    const bool landscape = paper == PaperLayout::A4Landscape || paper == PaperLayout::A3Landscape;
    // Letter is laid out in portrait only and has a 10 mm default margin; A4 and A3 default to 12
    // mm.
    if (paper == PaperLayout::LetterPortrait) {
        const double m = marginMm.value_or(10);
        return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(m, m, m, m),
                           QPageLayout::Millimeter);
    }
    const double m = marginMm.value_or(12);
    return QPageLayout(QPageSize(a3 ? QPageSize::A3 : QPageSize::A4),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(m, m, m, m),
                       QPageLayout::Millimeter);
}

int printedPageCount(const PrintedTable &table, QPagedPaintDevice &device)
{
    const PageGeometry g = measure(table, device);
    // Rows-down pages times bands across, the same product paintPrintedTable paints.
    return int(g.pageRows.size() - 1) * int(g.bands.size());
}

int paintPrintedTable(const PrintedTable &table, QPagedPaintDevice &device)
{
    const PageGeometry g = measure(table, device);
    const int down = int(g.pageRows.size() - 1);
    const int pages = down * int(g.bands.size());
    QPainter painter(&device);
    // Zero pages signals that painting could not start; measure always yields at least one page
    // otherwise.
    if (!painter.isActive())
        return 0;
    // The pen scales with resolution: 2 device pixels at 300 dpi, 1 at 96.
    painter.setPen(QPen(Qt::black, std::max(1.0, device.logicalDpiX() / 150.0)));
    // Page by page down the rows; the columns of a wide table continue on the pages that follow.
    int page = 0;
    for (int d = 0; d < down; ++d) {
        for (int band = 0; band < int(g.bands.size()); ++band, ++page) {
            // The painter begins on the first page, so only later pages need newPage.
            if (page > 0)
                device.newPage();
            paintPage(painter, table, g, device, d, band, page, pages);
        }
    }
    return pages;
}

bool writePrintedTablePdf(const PrintedTable &table, const QString &path, QString *error)
{
    // Opening the file first supplies a file error text before any painting starts.
    QFile probe(path);
    if (!probe.open(QIODevice::WriteOnly)) {
        if (error)
            *error = probe.errorString();
        return false;
    }
    probe.close();
    QPdfWriter writer(path);
    writer.setResolution(300);
    writer.setTitle(table.title);
    writer.setCreator(QStringLiteral("Corvane"));
    writer.setPageLayout(printedPageLayout(table.paper, table.marginMm));
    // Zero pages can only mean that the painter did not start on the writer.
    if (paintPrintedTable(table, writer) == 0) {
        if (error)
            *error = QStringLiteral("无法写入文件：") + path;
        return false;
    }
    return true;
}
