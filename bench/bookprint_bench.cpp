// Prints how long a printed ledger takes: a ledger grid of 2,000 rows (the layout "monbook", rows
// as the books write them: dates, voucher numbers, summaries, counter accounts, amounts, running
// balances, month totals) turned into its printed table and painted into a PDF file, on A4 landscape
// and A4 portrait, with the pages it takes. Goal: under 3 s for the PDF. Computing the book itself
// is measured by books_bench.
// Usage: bookprint_bench [--rows N] [--runs R]   (defaults: 2000 rows, 3 runs; the median is shown)
#include "app/worktable.h"
#include "app/worktablemodel.h"
#include "books/booklayout.h"
#include "books/bookprint.h"
#include "common/money.h"
#include "output/print/tablepainter.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// Fills columns 0 to 8 of the ledger layout. Every 40th row (i = 39, 79 and so on) is a month
// total and moves the date on a month, so 2,000 rows span 50 months from January 2024. Other rows
// use day i%28 of the current month and a voucher number of the month plus i, so i = 5 gives
// "202401000005".
void fillLedger(WorkTable &vt, int rows)
{
    const QStringList notes = {QStringLiteral("收到货款"), QStringLiteral("支付办公用品采购款及运输费用"),
                               QStringLiteral("提取备用金"), QStringLiteral("报销差旅费")};
    const QStringList counters = {QStringLiteral("1122_应收账款"), QStringLiteral("6602_管理费用/660201_差旅费"),
                                  QStringLiteral("1002_银行存款/100201_工行"), QStringLiteral("2202_应付账款")};
    WorkTable::UpdateBlock block(vt);
    // The running balance starts at 10000 units and changes with each ordinary row.
    Money balance = Money::fromUnits(10000);
    QDate date(2024, 1, 1);
    for (int i = 0; i < rows; ++i) {
        const int row = vt.append();
        vt.setInteger(row, 0, i + 1);
        if (i % 40 == 39) { // a month's total
            vt.setText(row, 3, QStringLiteral("本月合计"));
            vt.setMoney(row, 5, Money::fromUnits(12000));
            vt.setMoney(row, 6, Money::fromUnits(9000));
            vt.setText(row, 7, QStringLiteral("借"));
            vt.setMoney(row, 8, balance);
            date = date.addMonths(1);
            continue;
        }
        vt.setDate(row, 1, date.addDays(i % 28));
        vt.setText(row, 2, QStringLiteral("%1%2").arg(date.toString(QStringLiteral("yyyyMM"))).arg(i, 6, 10, QLatin1Char('0')));
        vt.setText(row, 3, notes[i % notes.size()]);
        vt.setText(row, 4, counters[i % counters.size()]);
        // i = 5 gives 100 + 185 = 285 units. Rows where i%3 is 0 go to column 6 and lower the
        // balance; all others go to column 5 and raise it.
        const Money amount = Money::fromUnits(100 + (i * 37) % 9000);
        if (i % 3 == 0) {
            vt.setMoney(row, 6, amount);
            balance -= amount;
        } else {
            vt.setMoney(row, 5, amount);
            balance += amount;
        }
        // A negative balance is shown as its absolute value, marked 贷 instead of 借.
        vt.setText(row, 7, balance < Money() ? QStringLiteral("贷") : QStringLiteral("借"));
        vt.setMoney(row, 8, balance < Money() ? Money() - balance : balance);
    }
}

// Takes the upper middle of the sorted copy. {3,1,2} gives 2, {1,2,3,4} gives 3, and an empty list
// gives 0.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QGuiApplication is constructed so painting works without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int rows = 2000;
    int runs = 3;
    const QStringList args = QCoreApplication::arguments();
    // Each option takes the word after it, and an option in the last place is never read. A value
    // below 1 or not a number becomes 1.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--rows"))
            rows = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
    }
    // This one layout supplies the work table's fields, the grid's columns and the printed column
    // widths.
    const BookLayout &layout = *findBookLayout(QStringLiteral("monbook"));
    WorkTable vt(QStringLiteral("vtbk"), layout.fields());
    fillLedger(vt, rows);
    WorkTableModel grid(&vt);
    grid.setColumns(layout.gridColumns());
    QList<int> widths;
    for (const BookLayoutColumn &column : layout.columns)
        widths << column.width;
    QTemporaryDir dir;

    std::printf("%-14s %8s %12s %12s %8s %10s %s\n", "paper", "rows", "table (s)", "pdf (s)", "pages", "size (KB)", "goal");
    const struct {
        const char *name;
        PaperLayout paper;
    } papers[] = {{"A4 landscape", PaperLayout::A4Landscape}, {"A4 portrait", PaperLayout::A4Portrait}};
    for (const auto &p : papers) {
        QList<double> tableTimes;
        QList<double> pdfTimes;
        int pages = 0;
        qint64 size = 0;
        // Each run rebuilds the table and overwrites the same ledger.pdf. Building the table and
        // writing the PDF are timed separately.
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            const PrintedTable table = bookPrintedTable(BookPrintSource::AccountBooks, layout.key,
                                                        QStringLiteral("1001_库存现金[明细][2024-01-01至2024-12-31]"), grid,
                                                        widths, p.paper);
            tableTimes << timer.nsecsElapsed() / 1e9;
            const QString path = dir.filePath(QStringLiteral("ledger.pdf"));
            timer.restart();
            QString error;
            // Any PDF failure prints the error and ends the program with status 1.
            if (!writePrintedTablePdf(table, path, &error)) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                return 1;
            }
            pdfTimes << timer.nsecsElapsed() / 1e9;
            // A second writer at 300 dpi, using the table's own page layout, serves only to count
            // pages and is not timed. The page count and file size shown come from the last run.
            QPdfWriter counter(dir.filePath(QStringLiteral("count.pdf")));
            counter.setResolution(300);
            counter.setPageLayout(printedPageLayout(table.paper, table.marginMm));
            pages = printedPageCount(table, counter);
            size = QFileInfo(path).size();
        }
        const double pdf = median(pdfTimes);
        // The goal is judged on the median PDF time alone. The size is in whole kilobytes, rounded
        // down.
        std::printf("%-14s %8d %12.3f %12.3f %8d %10lld %s\n", p.name, rows, median(tableTimes), pdf, pages,
                    static_cast<long long>(size / 1024), pdf < 3.0 ? "< 3 s: met" : "< 3 s: MISSED");
    }
    return 0;
}
