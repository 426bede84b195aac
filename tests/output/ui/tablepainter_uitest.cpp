// Printed tables on PDF pages, read back with pdftotext: a table wider than the page keeps every
// column (shrunk, or continued on the pages that follow, each with its titles), every row is
// printed once, and a cell too long for its column wraps instead of being cut.
#include "output/print/tablepainter.h"
#include "output/printedtable.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs pdftotext with -layout and "-" so the text comes back on standard output, then splits it at
// form feeds, one piece per page. Trailing blank pieces are dropped so that the list size is the
// number of printed pages. If the tool does not finish within 30 seconds, the list is empty and
// the tests fail on that.
QStringList pdfPages(const QString &pdf)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000))
        return {};
    QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(QLatin1Char('\f'));
    while (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// columns × rows cells "rRcC" under titles "colC", each column `width` pixels.
PrintedTable grid(int columns, int rows, int width, PaperLayout paper)
{
    PrintedTable table;
    table.title = QStringLiteral("宽表");
    table.headerLines = {PrintedHeaderLine{QStringLiteral("左边"), QString(), QStringLiteral("货币单位：元")}};
    table.paper = paper;
    // Titles are padded to two digits ("col03") and cells to "r005c03", so no title or cell text
    // is a substring of another and the counts below can only match the intended text.
    for (int c = 0; c < columns; ++c)
        table.columns << PrintedColumn{QStringLiteral("col%1").arg(c, 2, 10, QLatin1Char('0')), width, Qt::AlignRight};
    for (int r = 0; r < rows; ++r) {
        QList<PrintedCell> cells;
        for (int c = 0; c < columns; ++c)
            cells << PrintedCell{QStringLiteral("r%1c%2").arg(r, 3, 10, QLatin1Char('0')).arg(c, 2, 10, QLatin1Char('0')),
                                 std::nullopt, QString()};
        table.rows << cells;
    }
    return table;
}

} // namespace

class TablePainterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void wideTablesKeepEveryColumnAndRow_data();
    void wideTablesKeepEveryColumnAndRow();
    void longCellsWrap();

private:
    // One temporary directory serves every test; the wide PDFs are named by column count, which
    // differs in each data row.
    QTemporaryDir m_dir;
};

void TablePainterTest::wideTablesKeepEveryColumnAndRow_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("pagesAcross");
    // A4 portrait holds about 718 screen pixels across.
    QTest::newRow("narrow, stretched") << 4 << 5 << 80 << 1;
    QTest::newRow("a little wider, shrunk") << 10 << 5 << 90 << 1;
    QTest::newRow("far wider, continued across") << 24 << 5 << 120 << 3;
    QTest::newRow("wide and long") << 16 << 120 << 110 << 2;
}

void TablePainterTest::wideTablesKeepEveryColumnAndRow()
{
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(int, width);
    QFETCH(int, pagesAcross);
    const PrintedTable table = grid(columns, rows, width, PaperLayout::A4Portrait);
    const QString path = m_dir.filePath(QStringLiteral("wide%1.pdf").arg(columns));
    QString error;
    QVERIFY2(writePrintedTablePdf(table, path, &error), qPrintable(error));
    const QStringList pages = pdfPages(path);
    QVERIFY(!pages.isEmpty());
    // Every band of rows is printed on the same number of pages across, so the page count must be
    // a multiple of pagesAcross.
    QCOMPARE(pages.size() % pagesAcross, 0);
    const QString all = pages.join(QLatin1Char('\f'));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const QString cell = table.rows[r][c].text;
            // Exactly once means no cell was lost or repeated where the table was split into pages
            // across or down.
            QVERIFY2(all.count(cell) == 1, qPrintable(cell));
        }
    // Each page carries the header, its columns' titles and its number.
    int titles = 0;
    for (int p = 0; p < pages.size(); ++p) {
        const QString &page = pages[p];
        QVERIFY(page.contains(QStringLiteral("宽表")));
        // pdftotext may return the full-width colon in its compatibility form, so either form of
        // the text is accepted.
        QVERIFY(page.contains(QStringLiteral("货币单位：元").normalized(QString::NormalizationForm_KC))
                || page.contains(QStringLiteral("货币单位：元")));
        // \s* allows the spaces that layout mode can put between the glyphs of the page number.
        QVERIFY(page.contains(QRegularExpression(QStringLiteral("第\\s*%1\\s*页\\s*共\\s*%2\\s*页").arg(p + 1).arg(pages.size()))));
        for (int c = 0; c < columns; ++c)
            titles += page.count(table.columns[c].title);
    }
    // Each band shows every column title once, on whichever page across holds that column. With 24
    // columns on 3 pages across and 3 pages in all, the count is 24 × 3 / 3 = 24.
    QCOMPARE(titles, columns * pages.size() / pagesAcross);
}

void TablePainterTest::longCellsWrap()
{
    // Three 120 px columns fit on one page, so the only reason for extra lines is the long text
    // put into the middle cell of the second row.
    PrintedTable table = grid(3, 2, 120, PaperLayout::A4Portrait);
    const QString longText = QStringLiteral("支付第三季度办公用品采购款项及运输费用合计共计二十三项明细见附件清单");
    table.rows[1][1].text = longText;
    const QString path = m_dir.filePath(QStringLiteral("wrap.pdf"));
    QVERIFY(writePrintedTablePdf(table, path));
    const QStringList pages = pdfPages(path);
    QCOMPARE(pages.size(), 1);
    // The text is all there, over several lines of its cell.
    QString joined;
    int lines = 0;
    for (const QString &line : pages[0].split(QLatin1Char('\n'))) {
        // Matches runs of CJK ideographs. Runs of one character or runs not inside longText are
        // skipped, so header words and chance single-character matches are not counted.
        static const QRegularExpression hanzi(QStringLiteral("[\\x{4e00}-\\x{9fff}]+"));
        for (auto it = hanzi.globalMatch(line); it.hasNext();) {
            const QString run = it.next().captured();
            if (longText.contains(run) && run.size() > 1) {
                joined += run;
                ++lines;
            }
        }
    }
    // Joined in reading order, the runs must rebuild the whole text, so nothing was cut. The count
    // of more than one run shows that the text broke over several lines.
    QCOMPARE(joined, longText);
    QVERIFY(lines > 1);
}

QTEST_MAIN(TablePainterTest)
#include "tablepainter_uitest.moc"
