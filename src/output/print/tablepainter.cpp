#include "output/print/tablepainter.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>

namespace {

// The first installed font family that shows Chinese text; the default font when none is there.
QString cjkFamily()
{
    const QStringList families = QFontDatabase::families();
    for (const QString &wanted : {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                                  QStringLiteral("Noto Serif CJK SC")}) {
        if (families.contains(wanted))
            return wanted;
    }
    for (const QString &family : families) {
        if (QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese))
            return family;
    }
    return QString();
}

struct PageGeometry {
    QRectF area;     // the printable area in device pixels
    double lineHeight = 0;
    double rowHeight = 0;
    double headerHeight = 0; // title, subtitle and header lines
    double footerHeight = 0;
    int rowsPerPage = 1;
    QList<double> columnWidths;
};

PageGeometry measure(const PrintedTable &table, QPagedPaintDevice &device)
{
    PageGeometry g;
    const QRect paintRect = device.pageLayout().paintRectPixels(device.logicalDpiX());
    g.area = QRectF(0, 0, paintRect.width(), paintRect.height());
    const QFontMetricsF body(printFont(device, 10));
    const QFontMetricsF title(printFont(device, 16, true));
    g.lineHeight = body.height() * 1.3;
    g.rowHeight = body.height() * 1.6;
    g.headerHeight = title.height() * 1.5 + (table.subtitle.isEmpty() ? 0 : g.lineHeight)
                     + g.lineHeight * table.headerLines.size() + g.lineHeight * 0.3;
    g.footerHeight = g.lineHeight * 1.5;
    const double forRows = g.area.height() - g.headerHeight - g.footerHeight - g.rowHeight;
    g.rowsPerPage = std::max(1, int(std::floor(forRows / g.rowHeight)));
    double total = 0;
    for (const PrintedColumn &column : table.columns)
        total += std::max(1, column.width);
    for (const PrintedColumn &column : table.columns)
        g.columnWidths << g.area.width() * std::max(1, column.width) / std::max(1.0, total);
    return g;
}

void drawCell(QPainter &painter, const QRectF &cell, const QString &text, Qt::Alignment alignment, double padding)
{
    painter.drawRect(cell);
    const QRectF inside = cell.adjusted(padding, 0, -padding, 0);
    painter.save();
    painter.setClipRect(inside);
    painter.drawText(inside, int(alignment | Qt::AlignVCenter) | Qt::TextSingleLine, text);
    painter.restore();
}

void paintPage(QPainter &painter, const PrintedTable &table, const PageGeometry &g, QPaintDevice &device, int page,
               int pages)
{
    double y = 0;
    const double width = g.area.width();
    painter.setFont(printFont(device, 16, true));
    const double titleHeight = QFontMetricsF(painter.font()).height() * 1.5;
    painter.drawText(QRectF(0, y, width, titleHeight), Qt::AlignCenter, table.title);
    y += titleHeight;
    painter.setFont(printFont(device, 10));
    if (!table.subtitle.isEmpty()) {
        painter.drawText(QRectF(0, y, width, g.lineHeight), Qt::AlignCenter, table.subtitle);
        y += g.lineHeight;
    }
    for (const PrintedHeaderLine &line : table.headerLines) {
        const QRectF band(0, y, width, g.lineHeight);
        painter.drawText(band, Qt::AlignLeft | Qt::AlignVCenter, line.left);
        painter.drawText(band, Qt::AlignHCenter | Qt::AlignVCenter, line.centre);
        painter.drawText(band, Qt::AlignRight | Qt::AlignVCenter, line.right);
        y += g.lineHeight;
    }
    y = g.headerHeight;

    const double padding = g.lineHeight * 0.2;
    double x = 0;
    for (int column = 0; column < int(table.columns.size()); ++column) {
        drawCell(painter, QRectF(x, y, g.columnWidths[column], g.rowHeight), table.columns[column].title,
                 Qt::AlignHCenter, padding);
        x += g.columnWidths[column];
    }
    y += g.rowHeight;
    const int first = page * g.rowsPerPage;
    const int last = std::min(int(table.rows.size()), first + g.rowsPerPage);
    for (int row = first; row < last; ++row) {
        x = 0;
        for (int column = 0; column < int(table.columns.size()); ++column) {
            drawCell(painter, QRectF(x, y, g.columnWidths[column], g.rowHeight),
                     table.rows[row].value(column).text, table.columns[column].alignment, padding);
            x += g.columnWidths[column];
        }
        y += g.rowHeight;
    }
    painter.drawText(QRectF(0, g.area.height() - g.footerHeight, width, g.footerHeight), Qt::AlignCenter,
                     QStringLiteral("第 %1 页 共 %2 页").arg(page + 1).arg(pages));
}

} // namespace

QFont printFont(QPaintDevice &device, double points, bool bold)
{
    QFont font(cjkFamily());
    font.setPointSizeF(points);
    font.setBold(bold);
    return QFont(font, &device);
}

QPageLayout printedPageLayout(PaperLayout paper)
{
    const bool a3 = paper == PaperLayout::A3Portrait || paper == PaperLayout::A3Landscape;
    const bool landscape = paper == PaperLayout::A4Landscape || paper == PaperLayout::A3Landscape;
    if (paper == PaperLayout::LetterPortrait)
        return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                           QPageLayout::Millimeter);
    return QPageLayout(QPageSize(a3 ? QPageSize::A3 : QPageSize::A4),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(12, 12, 12, 12),
                       QPageLayout::Millimeter);
}

int paintPrintedTable(const PrintedTable &table, QPagedPaintDevice &device)
{
    const PageGeometry g = measure(table, device);
    const int pages = std::max<int>(1, int((table.rows.size() + g.rowsPerPage - 1) / g.rowsPerPage));
    QPainter painter(&device);
    if (!painter.isActive())
        return 0;
    painter.setPen(QPen(Qt::black, std::max(1.0, device.logicalDpiX() / 150.0)));
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            device.newPage();
        paintPage(painter, table, g, device, page, pages);
    }
    return pages;
}

bool writePrintedTablePdf(const PrintedTable &table, const QString &path, QString *error)
{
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
    writer.setPageLayout(printedPageLayout(table.paper));
    if (paintPrintedTable(table, writer) == 0) {
        if (error)
            *error = QStringLiteral("无法写入文件：") + path;
        return false;
    }
    return true;
}
