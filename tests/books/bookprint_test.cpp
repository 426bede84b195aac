// Printing the book and statistics grids (the print options dialog, the printed table's name,
// header, columns and rows), the statistics page's export and saved widths, the export of the
// "查看账簿" window, and corvane-cli book/stat writing the same workbook and printed pages.
#include "app/datamodule.h"
#include "app/scriptedprompter.h"
#include "app/session.h"
#include "app/worktablemodel.h"
#include "books/accountstat.h"
#include "books/bookpage.h"
#include "books/bookprint.h"
#include "books/bookview.h"
#include "books/itembookfixture.h"
#include "books/itembookpage.h"
#include "books/statbook.h"
#include "masterdata/catafilter.h"
#include "output/printoptions.h"
#include "output/spreadsheet.h"
#include "storage/bookidentity.h"
#include "support/clirun.h"
#include "support/testbooks.h"
#include "support/xlsxreader.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using namespace testbooks;

// The workbook holds the title in A1, the grid's captions in row 2 and its rows from row 3, each
// cell as the grid shows it (a figure as its number).
void expectWorkbookShowsGrid(const QString &path, const WorkTableModel &grid, const QString &title)
{
    // Covers printing and export of the book and statistics grids: the print name for each page
    // and layout, the print options dialog and its memory of the paper, the printed table's title,
    // header lines, columns and rows, the statistics export and saved widths, the export of the
    // book view window, and the command-line book and stat commands with --xlsx and --pdf. Output
    // is redirected: setPrintedTableOutput collects each PrintedTable into m_printed, exports go
    // to a folder inside the temp folder, and the opener does nothing but return true; TearDown
    // resets all three. Workbooks are read back with xlsxtest::Workbook and compared cell by cell
    // with the grid, while PDFs go through pdftotext, are split into pages at form feeds and are
    // normalised to NFKC before comparison.
    xlsxtest::Workbook book;
    // load returns an empty string on success, otherwise the reason, which the assertion prints
    // next to the path.
    ASSERT_EQ(book.load(path), QString()) << path.toStdString();
    EXPECT_EQ(book.text(QStringLiteral("A1")), title);
    for (int c = 0; c < grid.columnCount(); ++c)
        EXPECT_EQ(book.text(excelAddress(2, c + 1)), grid.headerData(c, Qt::Horizontal).toString());
    for (int r = 0; r < grid.rowCount(); ++r) {
        for (int c = 0; c < grid.columnCount(); ++c) {
            const QString shown = grid.displayText(r, c);
            const std::optional<xlsxtest::Cell> cell = book.cell(excelAddress(r + 3, c + 1));
            const std::string where = excelAddress(r + 3, c + 1).toStdString() + " " + shown.toStdString();
            // A blank grid cell must be absent or empty, a numeric cell must equal the shown text
            // as a number once thousands separators go, so 4,030.25 becomes 4030.25, and any other
            // cell must match the text exactly.
            if (shown.isEmpty())
                EXPECT_TRUE(!cell || cell->value.isEmpty()) << where;
            else if (cell && cell->isNumber())
                EXPECT_DOUBLE_EQ(cell->number(), QString(shown).remove(QLatin1Char(',')).toDouble()) << where;
            else
                EXPECT_EQ(cell ? cell->value : QString(), shown) << where;
        }
    }
    // Nothing may follow the last grid row in column A.
    EXPECT_FALSE(book.cell(excelAddress(grid.rowCount() + 3, 1)).has_value());
}

// pdftotext's text is compared in NFKC form (full-width punctuation becomes ASCII).
QString nfkc(const QString &text)
{
    return text.normalized(QString::NormalizationForm_KC);
}

QString pdfText(const QString &pdf)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // If pdftotext does not finish within 30 seconds the text is empty, so the page checks fail
    // instead of hanging.
    if (!pdftotext.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(pdftotext.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

QStringList pdfPages(const QString &pdf)
{
    // pdftotext ends each page with a form feed, so empty pieces at the end are dropped to make
    // the count match the pages.
    QStringList pages = pdfText(pdf).split(QLatin1Char('\f'));
    while (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The April cash ledger runs over more than one A4 page once these vouchers are in.
void addCashVouchers(Db &db, int count)
{
    const QString cash = pathId({"1", "1001"});
    const QString icbc = pathId({"1", "1002", "100201"});
    // Each voucher debits cash and credits the bank account with 1.50. The number gets i
    // zero-padded to five digits, and the day cycles through 1 to 29, so i = 30 gives suffix 00030
    // on day 2.
    for (int i = 0; i < count; ++i)
        statbook::voucher(db, QStringLiteral("2026047%1").arg(i, 5, 10, QLatin1Char('0')), QDate(2026, 4, 1 + i % 29),
                          false, true, {{cash, "1.50", "0"}, {icbc, "0", "1.50"}});
}

class BookPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        DbParams params = accessParams(m_path);
        params.createFile = true;
        m_dmdata.mycon().open(params);
        makeMinimalBook(m_dmdata.mycon());
        statbook::fill(m_dmdata.mycon());
        m_dmdata.activetable();
        // Book and statistics pickers get the same period, so the two pages cover the same
        // vouchers.
        for (const char *picker : {"dtpbk1", "dtpstat1"})
            m_session.setPickerValue(QString::fromLatin1(picker), QDate(2026, 4, 1));
        for (const char *picker : {"dtpbk2", "dtpstat2"})
            m_session.setPickerValue(QString::fromLatin1(picker), QDate(2026, 4, 30));
        // Captures this, so each print appends to the fixture's list instead of going to a
        // printer.
        setPrintedTableOutput([this](const PrintedTable &table) { m_printed << table; });
        setSpreadsheetFolder(m_folder.file(QStringLiteral("exports")));
        setSpreadsheetOpener([](const QString &) { return true; });
    }
    void TearDown() override
    {
        // Resetting the three hooks keeps the capture and the folder from outliving this fixture.
        setPrintedTableOutput({});
        setSpreadsheetOpener({});
        setSpreadsheetFolder(QString());
    }

    void ledgerOfCash()
    {
        m_page.bkrecatatreeExecute();
        m_page.selectNode(m_page.tree().findText(QStringLiteral("1001_")));
        m_page.lookbkExecute();
        ASSERT_GT(m_page.vtbk().rowCount(), 0);
    }

    void levelOneStatistics()
    {
        // Filtering at level 1 gives the six statistics rows the tests below check.
        m_prompter.answerDialog([](DialogController &d) {
            auto &dialog = static_cast<CatafilterDialog &>(d);
            dialog.setLevel(QStringLiteral("1"));
            dialog.pressOk();
        });
        m_stat.catastatExecute();
        ASSERT_EQ(m_stat.vtstat().rowCount(), 6);
    }

    void answerPrint(bool ok, std::optional<PaperLayout> paper = std::nullopt, PaperLayout *shown = nullptr)
    {
        // Captures by value; the dialog's paper is read before any new one is set, so *shown
        // reports what the dialog offered.
        m_prompter.answerDialog([=](DialogController &d) {
            auto &dialog = static_cast<PrtrepoptDialog &>(d);
            if (shown)
                *shown = dialog.paper();
            if (paper)
                dialog.setPaper(*paper);
            // The ok flag picks the button, which decides whether the print goes ahead.
            ok ? dialog.pressOk() : dialog.pressCancel();
        });
    }

    // Counts only dialog records, not messages.
    int dialogsShown() const { return int(m_prompter.records(PromptKind::Dialog).size()); }

    TempFolder m_folder;
    QString m_path = m_folder.file(QStringLiteral("book.mdb"));
    ScriptedPrompter m_prompter;
    Tdmdata m_dmdata;
    Session m_session;
    BookPageController m_page{m_dmdata, m_session, m_prompter};
    StatController m_stat{m_dmdata, m_session, m_prompter};
    // One options dialog is passed to every print, so the paper chosen in one print is offered in
    // the next.
    PrtrepoptDialog m_options;
    QList<PrintedTable> m_printed;
};

// The name follows both the page and the layout key: itemcatabooknum gets the plain item name,
// cataitem1 the three-column name, and itemstat an empty one.
TEST(BookPrintName, FollowsThePageAndTheLayout)
{
    const struct {
        BookPrintSource source;
        const char *key;
        const char *name;
    } cases[] = {
        {BookPrintSource::AccountBooks, "dlbook", "多  栏  账"},
        {BookPrintSource::AccountBooks, "daybook", "序  时  账"},
        {BookPrintSource::AccountBooks, "bankbook", "银行日记账"},
        {BookPrintSource::AccountBooks, "cashbook", "现金日记账"},
        {BookPrintSource::AccountBooks, "zzbook", "总      账"},
        {BookPrintSource::AccountBooks, "monbook", "三  栏  账"},
        {BookPrintSource::AccountBooks, "cataitem1", "三  栏  账"},
        {BookPrintSource::ItemBooks, "itembooknum", "辅助数量金额明细账"},
        {BookPrintSource::ItemBooks, "itembook", "辅助金额明细账"},
        {BookPrintSource::ItemBooks, "itemcatabooknum", "辅助金额明细账"},
        {BookPrintSource::Statistics, "catastat", "科目统计明细表"},
        {BookPrintSource::Statistics, "itemstat", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(bookPrintName(c.source, QString::fromLatin1(c.key)), QString::fromUtf8(c.name)) << c.key;
}

// Nothing without rows or with a cancelled dialog; otherwise the grid as the page shows it, in the
// paper chosen, which the dialog keeps for the next print.
TEST_F(BookPrint, LedgerPrintsTheGridInTheChosenPaper)
{
    // Without a grid the print command opens no dialog.
    m_page.bkprintExecute(m_options);
    EXPECT_EQ(dialogsShown(), 0);

    ledgerOfCash();
    // A width changed on the page must reach the printed column.
    m_page.setColumnWidth(3, 260);
    // A cancelled dialog still counts as shown but prints nothing.
    answerPrint(false, PaperLayout::A3Portrait);
    m_page.bkprintExecute(m_options);
    EXPECT_EQ(dialogsShown(), 1);
    EXPECT_TRUE(m_printed.isEmpty());

    // Starts as a paper no step sets, so only the dialog's own value can make the check pass.
    PaperLayout preset = PaperLayout::LetterPortrait;
    m_options.setPaper(PaperLayout::A4Landscape);
    answerPrint(true, PaperLayout::A3Portrait, &preset);
    m_page.bkprintExecute(m_options);
    // The dialog offered the A4 landscape paper set beforehand, while the table goes out in the A3
    // portrait chosen in it.
    EXPECT_EQ(preset, PaperLayout::A4Landscape);
    ASSERT_EQ(m_printed.size(), 1);
    const PrintedTable &table = m_printed[0];
    EXPECT_EQ(m_prompter.records(PromptKind::Dialog).last().title, QStringLiteral("报表打印选项"));
    EXPECT_EQ(table.title, QStringLiteral("三  栏  账"));
    ASSERT_EQ(table.headerLines.size(), 2);
    EXPECT_EQ(table.headerLines[0].centre, QString());
    EXPECT_EQ(table.headerLines[0].right, QString());
    EXPECT_EQ(table.headerLines[1].left, m_page.caption());
    EXPECT_EQ(table.headerLines[1].right, QStringLiteral("货币单位：元"));
    EXPECT_EQ(table.paper, PaperLayout::A3Portrait);
    EXPECT_EQ(table.marginMm, std::optional<double>(10));

    const WorkTableModel &grid = *m_page.model();
    ASSERT_EQ(table.columns.size(), grid.columnCount());
    for (int c = 0; c < grid.columnCount(); ++c) {
        EXPECT_EQ(table.columns[c].title, grid.headerData(c, Qt::Horizontal).toString());
        EXPECT_EQ(table.columns[c].width, m_page.columnWidths()[c]);
        EXPECT_EQ(table.columns[c].alignment, grid.columnAlignment(c) & Qt::AlignHorizontal_Mask);
    }
    EXPECT_EQ(table.columns[3].width, 260);
    EXPECT_EQ(table.columns[0].alignment, Qt::AlignHCenter);
    EXPECT_EQ(table.columns.last().alignment, Qt::AlignRight);
    // gridLines starts with the caption line, so the printed rows are joined by tabs under it to
    // rebuild the same list.
    QStringList printed{m_page.gridLines().first()};
    for (const QList<PrintedCell> &row : table.rows) {
        QStringList cells;
        for (const PrintedCell &cell : row)
            cells << cell.text;
        printed << cells.join(QLatin1Char('\t'));
    }
    EXPECT_EQ(printed, m_page.gridLines());

    // The next print offers the paper chosen last.
    answerPrint(true, std::nullopt, &preset);
    m_page.bkprintExecute(m_options);
    EXPECT_EQ(preset, PaperLayout::A3Portrait);
    ASSERT_EQ(m_printed.size(), 2);
    EXPECT_EQ(m_printed[1].paper, PaperLayout::A3Portrait);
}

TEST_F(BookPrint, JournalsAndGeneralLedgerCarryTheirNames)
{
    m_page.bkrecatatreeExecute();
    const struct {
        const char *node;
        void (BookPageController::*command)();
        const char *name;
    } cases[] = {
        {"100201", &BookPageController::bankxsbookExecute, "银行日记账"},
        {"1001_", &BookPageController::cashxsbookExecute, "现金日记账"},
        {"1002_", &BookPageController::zzbookExecute, "总      账"},
        {"1001_", &BookPageController::btxsbookExecute, "序  时  账"},
    };
    for (const auto &c : cases) {
        m_page.selectNode(m_page.tree().findText(QString::fromLatin1(c.node)));
        (m_page.*c.command)();
        answerPrint(true);
        m_page.bkprintExecute(m_options);
        ASSERT_FALSE(m_printed.isEmpty()) << c.name;
        EXPECT_EQ(m_printed.last().title, QString::fromUtf8(c.name));
        // Every table row goes out as one printed row.
        EXPECT_EQ(m_printed.last().rows.size(), m_page.vtbk().rowCount()) << c.name;
    }
}

// Statistics rows go out in table order, one line each, whatever their number cell holds.
TEST_F(BookPrint, StatisticsPrintEveryRowInTableOrder)
{
    m_stat.statprtExecute(m_options);
    EXPECT_EQ(dialogsShown(), 0);
    levelOneStatistics();
    // Blanking row 3's first cell checks that a row is printed in its place even with an empty
    // number cell.
    m_stat.vtstat().setText(3, 0, QString());

    answerPrint(false);
    m_stat.statprtExecute(m_options);
    EXPECT_TRUE(m_printed.isEmpty());
    answerPrint(true);
    m_stat.statprtExecute(m_options);
    ASSERT_EQ(m_printed.size(), 1);
    const PrintedTable &table = m_printed[0];
    EXPECT_EQ(table.title, QStringLiteral("科目统计明细表"));
    EXPECT_EQ(table.headerLines.value(1).left, QStringLiteral("科目统计[2026-04-01]-[2026-04-30]"));
    // No paper was chosen in the dialog, so the statistics go out in the landscape paper.
    EXPECT_EQ(table.paper, PaperLayout::A4Landscape);
    QList<QStringList> rows;
    for (const QList<PrintedCell> &row : table.rows) {
        QStringList cells;
        for (const PrintedCell &cell : row)
            cells << cell.text;
        rows << cells;
    }
    QList<QStringList> expected = statbook::aprilLevelOne();
    expected[3][0] = QString();
    EXPECT_EQ(rows, expected);
}

TEST_F(BookPrint, StatisticsExportWritesTheGrid)
{
    m_stat.stattoexcelExecute(); // no grid yet: nothing
    EXPECT_TRUE(m_stat.lastExport().isEmpty());
    levelOneStatistics();
    m_stat.stattoexcelExecute();
    ASSERT_FALSE(m_stat.lastExport().isEmpty());
    // The page's label is the workbook title in A1.
    expectWorkbookShowsGrid(m_stat.lastExport(), *m_stat.model(), m_stat.lbstat());
}

// Saving twice updates the rows of the first save; the widths go under the statistics layout even
// when a book page built a layout since.
TEST_F(BookPrint, StatisticsWidthsAreSavedUnderTheirOwnLayout)
{
    Db &db = m_dmdata.mycon();
    // With no statistics grid, saving says nothing.
    m_stat.savestatwidthExecute();
    EXPECT_TRUE(m_prompter.records().isEmpty());

    levelOneStatistics();
    const QList<int> initial = m_stat.columnWidths();
    // Building the ledger makes the session's booktype monbook, yet the statistics widths below
    // must still go under catastat.
    ledgerOfCash();
    EXPECT_EQ(m_session.booktype, QStringLiteral("monbook"));
    m_stat.setColumnWidth(1, 250);
    m_stat.savestatwidthExecute();
    m_stat.setColumnWidth(7, 99);
    m_stat.savestatwidthExecute();
    EXPECT_EQ(m_prompter.texts().mid(m_prompter.texts().size() - 2),
              QStringList({QStringLiteral("保存完毕！"), QStringLiteral("保存完毕！")}));
    EXPECT_EQ(m_prompter.last().title, QStringLiteral("信息提示"));
    // Eight rows after two saves, one per statistics column, so the second save updated the first;
    // monbook gets none.
    EXPECT_EQ(db.query(QStringLiteral("select * from a13 where a1302='catastat'")).size(), 8u);
    EXPECT_TRUE(db.query(QStringLiteral("select * from a13 where a1302='monbook'")).empty());

    QList<int> expected = initial;
    expected[1] = 250;
    expected[7] = 99;
    // Rebuilding the statistics reads the saved widths back into both the page and its layout.
    levelOneStatistics();
    EXPECT_EQ(m_stat.columnWidths(), expected);
    EXPECT_EQ(m_stat.layout().columns[1].width, 250);
}

TEST_F(BookPrint, BookViewExportsTheVisibleColumnsUnderItsLabel)
{
    // The window fills the data module's vtbook table, which its model then shows.
    BookViewWindow view(m_dmdata.mycon(), m_prompter, m_dmdata.vtbook());
    view.open(pathId({"1", "1001"}), QString(), QString(), QStringLiteral("1001_库存现金"), QString(), QString(), QString(),
              QString(), QDate(2026, 4, 1), QDate(2026, 4, 30));
    ASSERT_GT(view.vtbook().rowCount(), 0);
    const QString path = view.exportToExcel();
    ASSERT_FALSE(path.isEmpty());
    xlsxtest::Workbook book;
    ASSERT_EQ(book.load(path), QString());
    // The window's label, with its leading spaces, is the title.
    EXPECT_EQ(book.text(QStringLiteral("A1")), QStringLiteral("    1001_库存现金"));
    const QStringList captions{QStringLiteral("日期"), QStringLiteral("凭证编号"), QStringLiteral("摘要"), QStringLiteral("借方金额"),
                               QStringLiteral("贷方金额"), QStringLiteral("借/贷"), QStringLiteral("余额")};
    for (int c = 0; c < captions.size(); ++c)
        EXPECT_EQ(book.text(excelAddress(2, c + 1)), captions[c]);
    // Only seven captions: hidden columns are left out, so nothing follows them in row 2.
    EXPECT_FALSE(book.cell(excelAddress(2, captions.size() + 1)).has_value());
    const WorkTableModel &grid = *view.model();
    for (int r = 0; r < grid.rowCount(); ++r) {
        // written counts visible columns only, so the nth visible column is checked in sheet
        // column n.
        int written = 0;
        for (int c = 0; c < grid.columnCount(); ++c) {
            if (grid.isColumnHidden(c))
                continue;
            ++written;
            const QString shown = grid.displayText(r, c);
            const std::optional<xlsxtest::Cell> cell = book.cell(excelAddress(r + 3, written));
            if (shown.isEmpty())
                EXPECT_TRUE(!cell || cell->value.isEmpty());
            else if (cell && cell->isNumber())
                EXPECT_DOUBLE_EQ(cell->number(), QString(shown).remove(QLatin1Char(',')).toDouble());
            else
                EXPECT_EQ(cell ? cell->value : QString(), shown);
        }
    }
}

class ItemBookPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        DbParams params = accessParams(m_folder.file(QStringLiteral("items.mdb")));
        params.createFile = true;
        m_dmdata.mycon().open(params);
        makeMinimalBook(m_dmdata.mycon());
        itembookfixture::fill(m_dmdata.mycon());
        m_dmdata.activetable();
        // The item page reads its period from these picker keys, set to the fixture's range.
        m_session.setPickerValue(QStringLiteral("dtpbkitem1"), itembookfixture::kFrom);
        m_session.setPickerValue(QStringLiteral("dtpbkitem2"), itembookfixture::kTo);
        setPrintedTableOutput([this](const PrintedTable &table) { m_printed << table; });
    }
    void TearDown() override { setPrintedTableOutput({}); }

    TempFolder m_folder;
    ScriptedPrompter m_prompter;
    Tdmdata m_dmdata;
    Session m_session;
    ItemBookPageController m_page{m_dmdata, m_session, m_prompter};
    PrtrepoptDialog m_options;
    QList<PrintedTable> m_printed;
};

TEST_F(ItemBookPrint, ItemBooksPrintUnderTheirNames)
{
    // Without an item grid the print command prompts nothing.
    m_page.itembkprtExecute(m_options);
    EXPECT_TRUE(m_prompter.records().isEmpty());

    m_page.bkreitemtreeExecute();
    const struct {
        const char *item;
        const char *name;
    } cases[] = {{"0301", "辅助数量金额明细账"}, {"0101", "辅助金额明细账"}};
    for (const auto &c : cases) {
        m_page.selectNode(m_page.tree().findText(QString::fromLatin1(c.item)));
        m_page.lookitembkExecute();
        ASSERT_GT(m_page.vtbk().rowCount(), 0) << c.item << m_prompter.transcript().toStdString();
        // The count before each case lets the check see that a cancel adds no table and an ok adds
        // one.
        const qsizetype before = m_printed.size();
        m_prompter.answerDialog([](DialogController &d) { static_cast<PrtrepoptDialog &>(d).pressCancel(); });
        m_page.itembkprtExecute(m_options);
        EXPECT_EQ(m_printed.size(), before);
        m_prompter.answerDialog([](DialogController &d) { static_cast<PrtrepoptDialog &>(d).pressOk(); });
        m_page.itembkprtExecute(m_options);
        ASSERT_EQ(m_printed.size(), before + 1);
        EXPECT_EQ(m_printed.last().title, QString::fromUtf8(c.name));
        EXPECT_EQ(m_printed.last().headerLines.value(1).left, m_page.caption());
        EXPECT_EQ(m_printed.last().rows.size(), m_page.vtbk().rowCount());
        EXPECT_EQ(m_printed.last().columns.size(), m_page.model()->columnCount());
    }
}

// corvane-cli book and stat with --xlsx and --pdf: the page's workbook and printed pages.
class BookPrintCli : public BookPrint {
protected:
    // Appends the book file and login after the given arguments.
    CliRun run(const QStringList &arguments)
    {
        return runCli(arguments + QStringList{QStringLiteral("--book"), m_path, QStringLiteral("--user"),
                                              QStringLiteral("admin"), QStringLiteral("--password"), QStringLiteral("739")},
                      m_folder.file(QStringLiteral("mycw.ini")));
    }
    QString file(const char *name) const { return m_folder.file(QString::fromLatin1(name)); }
};

TEST_F(BookPrintCli, LedgerGoesIntoTheWorkbookAndTwoPrintedPages)
{
    // Seventy extra vouchers make the cash ledger long enough to need more than one page.
    addCashVouchers(m_dmdata.mycon(), 70);
    ledgerOfCash();
    const CliRun result = run({QStringLiteral("book"), QStringLiteral("ledger"), QStringLiteral("--account"),
                               QStringLiteral("1001"), QStringLiteral("--from"), QStringLiteral("2026-04-01"),
                               QStringLiteral("--to"), QStringLiteral("2026-04-30"), QStringLiteral("--xlsx"),
                               file("ledger.xlsx"), QStringLiteral("--pdf"), file("ledger.pdf"), QStringLiteral("--paper"),
                               QStringLiteral("A4纵项")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, m_page.gridLines().join(QLatin1Char('\n')) + QLatin1Char('\n'));
    expectWorkbookShowsGrid(file("ledger.xlsx"), *m_page.model(), m_page.caption());

    const QStringList pages = pdfPages(file("ledger.pdf"));
    ASSERT_GE(pages.size(), 2);
    // Whitespace is allowed between the title's characters, since the printed name is spaced and
    // the layout text may space it differently.
    const QRegularExpression name(QStringLiteral("三\\s*栏\\s*账"));
    for (int p = 0; p < pages.size(); ++p) {
        const QString &page = pages[p];
        EXPECT_TRUE(page.contains(name)) << p;
        // Compared in NFKC form, because the page text was normalised and the full-width colon
        // became ASCII.
        EXPECT_TRUE(page.contains(nfkc(QStringLiteral("货币单位：元")))) << p;
        EXPECT_TRUE(page.contains(QStringLiteral("1001_库存现金[明细]"))) << p;
        for (const char *title : {"日期", "凭证编号", "摘要", "借方金额", "贷方金额", "余额"})
            EXPECT_TRUE(page.contains(QString::fromUtf8(title))) << p << title;
        // Each page must carry its own number and the page total in its footer.
        EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("第\\s*%1\\s*页\\s*共\\s*%2\\s*页").arg(p + 1).arg(pages.size()))))
            << p;
    }
    // Every voucher's line once, on one of the pages.
    const QString all = pages.join(QLatin1Char('\f'));
    const WorkTable &vt = m_page.vtbk();
    int vouchers = 0;
    for (int r = 0; r < vt.rowCount(); ++r) {
        // Rows with an empty b2 carry no voucher number and are skipped.
        const QString number = vt.text(r, QStringLiteral("b2")).trimmed();
        if (number.isEmpty())
            continue;
        ++vouchers;
        // Counting in the joined text shows no voucher line was lost or repeated across a page
        // break.
        EXPECT_EQ(all.count(number), 1) << number.toStdString();
    }
    // The 70 added vouchers plus one already in the book from statbook::fill.
    EXPECT_EQ(vouchers, 71);
}

TEST_F(BookPrintCli, StatisticsGoIntoTheWorkbookAndThePrintedPage)
{
    levelOneStatistics();
    const CliRun result = run({QStringLiteral("stat"), QStringLiteral("accounts"), QStringLiteral("--level"),
                               QStringLiteral("1"), QStringLiteral("--from"), QStringLiteral("2026-04-01"),
                               QStringLiteral("--to"), QStringLiteral("2026-04-30"), QStringLiteral("--xlsx"),
                               file("stat.xlsx"), QStringLiteral("--pdf"), file("stat.pdf")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    expectWorkbookShowsGrid(file("stat.xlsx"), *m_stat.model(), m_stat.lbstat());
    const QStringList pages = pdfPages(file("stat.pdf"));
    // The six level-one rows fit on one printed page.
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("科目统计明细表")));
    EXPECT_TRUE(pages[0].contains(m_stat.lbstat()));
    for (const QStringList &row : statbook::aprilLevelOne())
        EXPECT_EQ(pages[0].count(nfkc(row[1])), 1) << row[1].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("4,030.25")));
}

TEST_F(BookPrintCli, RefusesUnusableFileOptions)
{
    const QStringList period{QStringLiteral("--from"), QStringLiteral("2026-04-01"), QStringLiteral("--to"),
                             QStringLiteral("2026-04-30")};
    // An unknown paper, an empty --xlsx path and a --pdf with no file are usage errors with exit
    // code 2 and no output.
    const QList<QStringList> cases = {
        QStringList{QStringLiteral("book"), QStringLiteral("daybook"), QStringLiteral("--pdf"), file("a.pdf"),
                    QStringLiteral("--paper"), QStringLiteral("A5")},
        QStringList{QStringLiteral("stat"), QStringLiteral("accounts"), QStringLiteral("--xlsx"), QString()},
        QStringList{QStringLiteral("book"), QStringLiteral("daybook"), QStringLiteral("--pdf")},
    };
    for (const QStringList &arguments : cases) {
        const CliRun result = run(arguments + period);
        EXPECT_EQ(result.exitCode, 2) << arguments.join(' ').toStdString() << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty());
    }
    // A refused run writes no file.
    EXPECT_FALSE(QFile::exists(file("a.pdf")));
    // A file that cannot be written: the reason, exit code 1.
    const CliRun blocked = run(QStringList{QStringLiteral("book"), QStringLiteral("daybook"), QStringLiteral("--xlsx"),
                                           file("missing/dir/a.xlsx")} + period);
    // A target folder that does not exist is a failed run rather than a usage error, so it exits
    // with 1 and states the reason.
    EXPECT_EQ(blocked.exitCode, 1);
    EXPECT_FALSE(blocked.err.isEmpty());
}

} // namespace
