/*
 * Lays vouchers and the binding cover out on a paged device. VoucherPage derives its fonts and row
 * heights once from the device's paint rectangle and DPI. It reports how many entry rows fit
 * between head and foot, and paints one page. paintVouchers splits each voucher's entries into
 * pages of that size and asks the device for a new page before every page but the first. The
 * layout functions choose page sizes and margins, and the PDF writer applies them before painting.
 */
#include "vouchers/print/voucherpainter.h"

#include "common/capitalnumerals.h"
#include "output/print/tablepainter.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace {

// The columns of a voucher's entries as parts of the page width.
constexpr double kColumnShares[] = {0.28, 0.36, 0.18, 0.18};

class VoucherPage {
public:
    // tallHead gives the title 1.9 line heights instead of 1.4; paintVouchers sets it for A4Half
    // only.
    VoucherPage(QPainter &painter, QPagedPaintDevice &device, bool tallHead)
        : m_painter(painter), m_device(device), m_tallHead(tallHead)
    {
        // Only the size of the paint rectangle in device pixels is kept; drawing uses 0,0 as the
        // top-left corner of the printable area.
        const QRect paint = device.pageLayout().paintRectPixels(device.logicalDpiX());
        m_area = QRectF(0, 0, paint.width(), paint.height());
        m_body = printFont(device, 9);
        m_title = printFont(device, 15, true);
        m_title.setUnderline(true);
        m_row = QFontMetricsF(m_body).height() * 1.5;
        m_line = QFontMetricsF(m_body).height() * 1.25;
    }

    // Entry rows that fit under the head and above the foot.
    int rowsPerPage() const
    {
        const double free = m_area.height() - headHeight() - footHeight();
        // At least one row per page even when head and foot leave no room, so the page loop in
        // paintVouchers always advances.
        return std::max(1, int(free / m_row));
    }

    void paint(const PrintedVoucher &voucher, const QString &compname, int from, int count, bool last, int pageNumber)
    {
        double y = 0;
        // Head.
        m_painter.setFont(m_title);
        // The same factor as in headHeight, so the rows rowsPerPage counted really fit.
        const double titleHeight = QFontMetricsF(m_title).height() * (m_tallHead ? 1.9 : 1.4);
        m_painter.drawText(QRectF(0, 0, m_area.width(), titleHeight), Qt::AlignCenter, QStringLiteral("通用会计凭证"));
        m_painter.setFont(m_body);
        // The 作废 mark shares the title's band, aligned to the right.
        if (voucher.voided)
            m_painter.drawText(QRectF(0, 0, m_area.width(), m_line), Qt::AlignRight | Qt::AlignTop, QStringLiteral("作废"));
        y += titleHeight;
        const QRectF info(0, y, m_area.width(), m_line);
        m_painter.drawText(info, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("编号:") + voucher.id);
        m_painter.drawText(info, Qt::AlignCenter, voucher.date.toString(QStringLiteral("yyyy-MM-dd")));
        m_painter.drawText(info, Qt::AlignRight | Qt::AlignVCenter,
                           QStringLiteral("附件数:") + QString::number(voucher.attachments));
        y += m_line * 1.2;
        y = row(y, {QStringLiteral("摘要"), QStringLiteral("科目名称及编码"), QStringLiteral("借方金额"),
                    QStringLiteral("贷方金额")},
                true);
        // Entries.
        for (int i = from; i < from + count && i < int(voucher.entries.size()); ++i) {
            const PrintedVoucherEntry &e = voucher.entries[i];
            y = row(y, {e.summary, e.account, e.debit.amountText(), e.credit.amountText()}, false);
        }
        // Foot.
        if (last) {
            const Money debit = voucher.debitTotal();
            y = row(y, {QStringLiteral("合计"), QString(), debit.amountText(), voucher.creditTotal().amountText()}, true);
            m_painter.drawText(QRectF(0, y, m_area.width(), m_line), Qt::AlignLeft | Qt::AlignVCenter,
                               QStringLiteral("人民币（大写）：") + capitalNumerals(debit));
            y += m_line;
            const QString signatures = QStringLiteral("制单:") + voucher.preparer + QStringLiteral("    审核:")
                                       + voucher.checker + QStringLiteral("    主管:") + voucher.supervisor
                                       + QStringLiteral("    出纳:        经办:");
            m_painter.drawText(QRectF(0, y, m_area.width(), m_line), Qt::AlignLeft | Qt::AlignVCenter, signatures);
        }
        // The company and page number always sit on the page's bottom line, however far the
        // entries reached.
        const QRectF foot(0, m_area.height() - m_line, m_area.width(), m_line);
        m_painter.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter, compname);
        m_painter.drawText(foot, Qt::AlignRight | Qt::AlignVCenter, QString::number(pageNumber) + QStringLiteral("页"));
    }

private:
    double headHeight() const
    {
        return QFontMetricsF(m_title).height() * (m_tallHead ? 1.9 : 1.4) + m_line * 1.2 + m_row;
    }
    // The totals row plus three lines: numerals, signatures and the bottom line.
    double footHeight() const { return m_row + m_line * 3; }

    // Draws four bordered cells across the width and returns the y of the next row. Heading cells
    // are centred, and body amounts (columns 2 and 3) are right-aligned. Text is elided to the
    // cell width less 0.2 line heights of padding on each side.
    double row(double y, const QStringList &cells, bool heading)
    {
        double x = 0;
        for (int c = 0; c < 4; ++c) {
            const double width = m_area.width() * kColumnShares[c];
            const QRectF cell(x, y, width, m_row);
            m_painter.drawRect(cell);
            const Qt::Alignment align =
                heading ? Qt::AlignCenter : (c >= 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            const QString text = QFontMetricsF(m_body).elidedText(cells.value(c), Qt::ElideRight, width - m_line * 0.4);
            m_painter.drawText(cell.adjusted(m_line * 0.2, 0, -m_line * 0.2, 0), align, text);
            x += width;
        }
        return y + m_row;
    }

    QPainter &m_painter;
    QPagedPaintDevice &m_device;
    bool m_tallHead;
    QRectF m_area;
    QFont m_body;
    QFont m_title;
    double m_row = 0;
    double m_line = 0;
};

} // namespace

QPageLayout voucherPageLayout(VoucherPaper paper)
{
    // A4Half breaks out to the fallback below, which also serves any other value.
    switch (paper) {
    case VoucherPaper::A4Third:
        // A4 is 297 mm tall, so a 208.1 mm bottom margin leaves 297 − 10 − 208.1 = 78.9 mm to
        // paint; the fallback's 158.6 mm leaves 128.4 mm.
        return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 208.1),
                           QPageLayout::Millimeter);
    case VoucherPaper::LetterThird:
        // A custom page as wide as Letter; its margins leave 93.1 − 10 − 5 = 78.1 mm of height.
        return QPageLayout(QPageSize(QSizeF(215.9, 93.1), QPageSize::Millimeter, QStringLiteral("Letter 1/3")),
                           QPageLayout::Portrait, QMarginsF(10, 10, 10, 5), QPageLayout::Millimeter);
    case VoucherPaper::A4Half:
        break;
    }
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 158.6),
                       QPageLayout::Millimeter);
}

QPageLayout coverPageLayout(bool letter)
{
    if (letter)
        return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                           QPageLayout::Millimeter);
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 5, 10, 5), QPageLayout::Millimeter);
}

QPageLayout documentPageLayout(const VoucherDocument &document)
{
    if (const auto *printout = std::get_if<VoucherPrintout>(&document))
        return voucherPageLayout(printout->paper);
    return coverPageLayout(std::get<VoucherCover>(document).letter);
}

int paintVouchers(const VoucherPrintout &printout, QPagedPaintDevice &device)
{
    QPainter painter;
    // A device that cannot be painted on gives 0 pages, which writeVoucherDocumentPdf treats as
    // failure.
    if (!painter.begin(&device))
        return 0;
    // A pen of width 0 is cosmetic, so borders stay one pixel thin at any resolution.
    painter.setPen(QPen(Qt::black, 0));
    VoucherPage page(painter, device, printout.paper == VoucherPaper::A4Half);
    const int perPage = page.rowsPerPage();
    int pages = 0;
    for (const PrintedVoucher &voucher : printout.vouchers) {
        const int entries = int(voucher.entries.size());
        // from == 0 lets a voucher with no entries still get one page with its totals. Example: 25
        // entries at 10 rows a page give pages from 0, 10 and 20, and the last is flagged because
        // 20 + 10 >= 25.
        for (int from = 0; from == 0 || from < entries; from += perPage) {
            // begin() already opened the first page, so only later pages call newPage.
            if (pages > 0)
                device.newPage();
            ++pages;
            page.paint(voucher, printout.compname, from, perPage, from + perPage >= entries, pages);
        }
    }
    painter.end();
    return pages;
}

int paintVoucherCover(const VoucherCover &cover, QPagedPaintDevice &device)
{
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    painter.setPen(QPen(Qt::black, 0));
    const QRect paint = device.pageLayout().paintRectPixels(device.logicalDpiX());
    const QRectF area(0, 0, paint.width(), paint.height());
    QFont heading = printFont(device, 20, true);
    heading.setUnderline(true);
    const QFont body = printFont(device, 14);
    const double line = QFontMetricsF(body).height() * 1.8;
    // Content starts 8% of the height down the page.
    double y = area.height() * 0.08;
    painter.setFont(heading);
    const double headingLine = QFontMetricsF(heading).height() * 2;
    painter.drawText(QRectF(0, y, area.width(), headingLine), Qt::AlignCenter, cover.company);
    y += headingLine;
    painter.drawText(QRectF(0, y, area.width(), headingLine), Qt::AlignCenter, QStringLiteral("会计凭证装订封面"));
    y += headingLine * 1.5;
    painter.setFont(body);
    painter.drawText(QRectF(0, y, area.width(), line), Qt::AlignCenter, cover.vol);
    y += line;
    painter.drawText(QRectF(0, y, area.width(), line), Qt::AlignCenter, cover.strdate);
    y += line * 1.5;
    const double boxWidth = area.width() * 0.35;
    const double boxHeight = line * 4;
    // The two boxes are centred side by side, together 70% of the width.
    const double left = (area.width() - 2 * boxWidth) / 2;
    const QRectF infoBox(left, y, boxWidth, boxHeight);
    const QRectF numberBox(left + boxWidth, y, boxWidth, boxHeight);
    painter.drawRect(infoBox);
    painter.drawRect(numberBox);
    painter.drawText(infoBox, Qt::AlignCenter, QStringLiteral("会计凭证信息"));
    painter.drawText(numberBox, Qt::AlignCenter, cover.vno.trimmed());
    y += boxHeight + line * 2;
    painter.drawText(QRectF(left, y, 2 * boxWidth, line), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("会计主管:                装订人:"));
    y += line;
    painter.drawText(QRectF(left, y, 2 * boxWidth, line), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("打印日期:") + cover.printDate);
    painter.end();
    return 1;
}

int paintVoucherDocument(const VoucherDocument &document, QPagedPaintDevice &device)
{
    if (const auto *printout = std::get_if<VoucherPrintout>(&document))
        return paintVouchers(*printout, device);
    return paintVoucherCover(std::get<VoucherCover>(document), device);
}

bool writeVoucherDocumentPdf(const VoucherDocument &document, const QString &path, QString *error)
{
    // Opening the path first reports an unwritable path with QFile's error text before QPdfWriter
    // is created; the open also creates or empties the file.
    QFile probe(path);
    if (!probe.open(QIODevice::WriteOnly)) {
        if (error)
            *error = probe.errorString();
        return false;
    }
    probe.close();
    QPdfWriter writer(path);
    // The resolution sets the device pixels that VoucherPage and the cover measure in.
    writer.setResolution(300);
    writer.setCreator(QStringLiteral("Corvane"));
    writer.setTitle(std::holds_alternative<VoucherPrintout>(document) ? QStringLiteral("通用会计凭证")
                                                                       : QStringLiteral("会计凭证装订封面"));
    // The layout must be set before painting, since the painters read pageLayout for their area.
    writer.setPageLayout(documentPageLayout(document));
    if (paintVoucherDocument(document, writer) == 0) {
        if (error)
            *error = QStringLiteral("无法写入文件：") + path;
        return false;
    }
    return true;
}
