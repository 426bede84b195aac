// The report data tab's display and layout: the row formats under the unit divisor, the title row,
// the format and alignment commands, "保存格式及宽度" and the question about unsaved changes, the
// export's workbook read back, the printout handed to the print output, and "从EXCEL粘贴报表".
#include "app/worktable.h"
#include "output/printedtable.h"
#include "output/spreadsheet.h"
#include "reports/repdate.h"
#include "reports/reportbook.h"
#include "reports/reportcompute.h"
#include "reports/reportdata.h"
#include "reports/reportdisplay.h"
#include "reports/reportoutput.h"
#include "storage/sqltext.h"
#include "support/xlsxreader.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each case runs the raw text through the divisor of its unit before the format character applies.
// Unit 1 turns 1234567 into 1234.567, which '5' rounds to 1,235. Unit 2 turns it into 123.4567. In
// a formatted column, zero, text and an unevaluated expression all come out empty.
TEST(ReportDisplayRules, CellTextFollowsTheFormatCharacterAndTheUnit)
{
    struct Case {
        const char *raw;
        char character;
        int unit;
        const char *shown;
    } const cases[] = {
        {"1234567", '5', 1, "1,235"},        // 千元, no decimals
        {"1234567", '7', 1, "1,234.57"},     // 千元, two decimals
        {"1234567", '9', 2, "123.4567"},     // 万元, four decimals
        {"-1234567.5", '6', 0, "-1,234,567.5"},
        {"0.1234", '2', 0, "12.34%"},
        {"0.1234", '0', 1, "0%"},            // the divisor applies to percentages too
        {"0", '7', 0, ""},                   // zero shows empty
        {"0", '2', 0, ""},
        {"合计", '7', 0, ""},                // text in a formatted column
        {"合计", '*', 0, "合计"},
        {"1234567", '*', 1, "1234567"},      // unformatted: as stored, not divided
        {"=1/0", '5', 0, ""},
    };
    // The streamed message names the failing case, since every case shares this one assertion
    // line.
    for (const Case &c : cases)
        EXPECT_EQ(formattedCellText(QString::fromUtf8(c.raw), QLatin1Char(c.character), reportUnitDivisor(c.unit)),
                  QString::fromUtf8(c.shown))
            << c.raw << " " << c.character << " unit " << c.unit;
}

// Formats and alignments are strings of 30 characters with one position per report column, and
// widths are a slash-separated list; each reader is checked against its writer.
TEST(ReportDisplayRules, FormatsAlignmentsAndWidthsReadAndWrite)
{
    // "当前列" on column 3 of a row without format: "*" everywhere but "2" at position 3.
    EXPECT_EQ(formatWithCharacter(QString(), 3, QLatin1Char('2')), QStringLiteral("**2") + QString(27, QLatin1Char('*')));
    // A shorter format keeps its own characters and is padded with '*' around the new one, so "57"
    // with '9' at position 4 becomes "57*9" followed by 26 stars.
    EXPECT_EQ(formatWithCharacter(QStringLiteral("57"), 4, QLatin1Char('9')), QStringLiteral("57*9") + QString(26, QLatin1Char('*')));
    // Positions are 1-based, so position 2 of "57" is '7', and a position past the stored text
    // reads as '*'.
    EXPECT_EQ(formatCharacter(QStringLiteral("57"), 2), QLatin1Char('7'));
    EXPECT_EQ(formatCharacter(QStringLiteral("57"), 3), QLatin1Char('*'));

    const QString aligned = QStringLiteral("LRC") + QString(27, QLatin1Char('L'));
    // L, R and C map to left, right and horizontal centre, and index 0 stands for column 1.
    const QList<Qt::Alignment> alignments = parseColumnAlignments(aligned);
    EXPECT_EQ(alignments[1], Qt::AlignRight);
    EXPECT_EQ(alignments[2], Qt::AlignHCenter);
    // Writing the parsed list back gives the same 30 letters, so a stored alignment survives a
    // load and a save unchanged.
    EXPECT_EQ(columnAlignmentText(alignments), aligned);
    EXPECT_EQ(parseColumnAlignments(QStringLiteral("RRC"))[0], Qt::AlignLeft); // not 30 letters: all left

    QList<int> widths(kReportColumns, 64);
    // The text starts with '/', so its first field is empty and field n sets column n-1. A
    // non-number ("x") or an empty field keeps the current 64, which gives 100, 64, 64, 70.
    applyColumnWidths(QStringLiteral("/100/x//70/"), widths);
    EXPECT_EQ(widths.mid(0, 5), (QList<int>{100, 64, 64, 70, 64}));
    // The written text has a leading and a trailing slash around one field per column, hence
    // kReportColumns + 2 pieces when split.
    EXPECT_EQ(columnWidthText(widths).split(QLatin1Char('/')).size(), kReportColumns + 2);
    // Starting from all 1s proves that every width comes from the text and not from the defaults.
    QList<int> back(kReportColumns, 1);
    applyColumnWidths(columnWidthText(widths), back);
    EXPECT_EQ(back, widths);
}

TEST(ReportPaste, SplitsCellsAtTabsAndRowsAtAnyLineBreak)
{
    // A row may end in "\r\n", a lone "\r" or a lone "\n", and trailing empty lines are dropped.
    EXPECT_EQ(splitPastedCells(QStringLiteral("a\tb\r\nc\td\re\tf\ng\r\n\r\n")),
              (QList<QStringList>{{"a", "b"}, {"c", "d"}, {"e", "f"}, {"g"}}));
    // An empty line between rows stays as a row with one empty cell, and a leading tab gives an
    // empty first cell.
    EXPECT_EQ(splitPastedCells(QStringLiteral("\tx\r\n\r\ny")), (QList<QStringList>{{"", "x"}, {""}, {"y"}}));
    EXPECT_TRUE(splitPastedCells(QStringLiteral("\r\n")).isEmpty());
    // 40 tabs make 41 cells, which are cut down to the report's column count.
    const QStringList wide = splitPastedCells(QString(40, QLatin1Char('\t'))).value(0);
    EXPECT_EQ(wide.size(), kReportColumns);
}

// The fixture builds one computed report with a title row and three data rows. It records
// spreadsheet paths and printouts instead of opening or printing them.
class ReportDisplay : public ReportBook {
protected:
    void SetUp() override
    {
        ReportBook::SetUp();
        addCategory(nullptr, QStringLiteral("A"), QStringLiteral("月报"), true);
        m_page.treea08Click(0);
        // The first line becomes the title row; its "备用" sits in column 8, which no data row
        // reaches. "=1/0" stays an unevaluated expression, "合计" in column 3 is text in a numeric
        // column, and the entity carries a quote through to the outputs.
        ASSERT_TRUE(m_page.createReportFromText(QStringLiteral("项目\t金额\t比率\t=1/0\t\t\t\t备用\n"
                                                               "货币资金\t=1234567\t=0.1234\t=1/0\n"
                                                               "存货\t=0\t=0.5\t\t\t\t=7\n"
                                                               "合计\t=1234567\t合计\n"),
                                                QStringLiteral("BS01"), QStringLiteral("资产负债表"),
                                                QStringLiteral("甲公司'")))
            << m_prompter.transcript().toStdString();
        // The later update and computeReport select the report by this key, read from the current
        // row of the report list.
        m_key = m_page.vta06().text(m_page.vta06().currentRow(), QStringLiteral("a0601"));
        // Unit 1 is the one the outputs show as 千元, so figures are divided by 1000 from here on.
        db().exec(QStringLiteral("update a06 set a0602=1 where a0601=") + sqlText(m_key));
        // The report is computed for March 2026 before it is loaded, so the grid gets evaluated
        // figures.
        computeReport(db(), m_key, QDate(2026, 3, 1), QDate(2026, 3, 31));
        m_page.refreshrep01();
        m_data.loadValues();
        // Clearing the prompter leaves only each test's own prompts for last() and records().
        m_prompter.clear();
        ASSERT_TRUE(m_folder2.isValid());
        // Exports go to the temporary folder, and the opener only records the paths so the
        // workbooks can be read back.
        setSpreadsheetFolder(m_folder2.path());
        setSpreadsheetOpener([this](const QString &path) {
            m_opened << path;
            return true;
        });
        setPrintedTableOutput([this](const PrintedTable &table) { m_printed << table; });
    }
    // The installed hooks capture this fixture, so they are reset before the fixture and its lists
    // are destroyed.
    void TearDown() override
    {
        setSpreadsheetOpener({});
        setSpreadsheetFolder(QString());
        setPrintedTableOutput({});
    }

    ReportDisplayModel &display() { return *m_data.valuesModel(); }
    // Returns the display text of a grid position; column 0 is the row number and column n is
    // report column n.
    QString shown(int row, int column) { return display().data(display().index(row, column)).toString(); }
    // Returns the format stored for row sn of this report, which is empty until a format is saved.
    QString storedFormat(int sn)
    {
        return db().queryOne(QStringLiteral("select format from a07 where repid=") + sqlText(m_key)
                             + QStringLiteral(" and sn=") + QString::number(sn))
            ->text(0);
    }
    // Queues the answer for the next format dialog, so it must be called before the command that
    // opens it. It also checks that the dialog opens with whole column unchecked and 2 decimals.
    void answerFormat(bool wholeColumn, int decimals)
    {
        m_prompter.answerDialog([=](DialogController &shown) {
            auto &dialog = static_cast<RepformatoptDialog &>(shown);
            EXPECT_FALSE(dialog.wholeColumn());
            EXPECT_EQ(dialog.decimals(), 2);
            dialog.setWholeColumn(wholeColumn);
            dialog.setDecimals(decimals);
            dialog.pressOk();
        });
    }

    RepdateDialog m_dialog{QDate(2020, 1, 1), QDate(2026, 5, 20)};
    // The controller reaches the date dialog through this lambda, which always returns the same
    // instance.
    ReportDataController m_data{m_page, m_dmdata, m_prompter, [this]() -> RepdateDialog & { return m_dialog; }};
    QString m_key;
    QTemporaryDir m_folder2;
    QStringList m_opened;
    QList<PrintedTable> m_printed;
};

TEST_F(ReportDisplay, TitleRowGivesColumnTitlesAndDataStartsWithRowTwo)
{
    // With the title row on, its texts become the column headers and only the three data rows
    // remain as grid rows.
    ASSERT_EQ(display().rowCount(), 3);
    EXPECT_EQ(display().headerData(0, Qt::Horizontal).toString(), QStringLiteral("行"));
    EXPECT_EQ(display().headerData(2, Qt::Horizontal).toString(), QStringLiteral("金额"));
    EXPECT_EQ(display().headerData(8, Qt::Horizontal).toString(), QStringLiteral("备用"));
    // Rows keep their report sn, so the first grid row shows 2.
    EXPECT_EQ(shown(0, 0), QStringLiteral("2"));
    EXPECT_EQ(shown(0, 2), QStringLiteral("1234567")); // no format: as stored
    // Data rows reach column 7 (the "=7" of 存货), and the title text in column 8 does not count.
    EXPECT_EQ(display().lastFilledColumn(), 7);         // the title row does not count

    // a0603=0 turns the title row off, so it returns as grid row 0 and the headers fall back to
    // column numbers.
    db().exec(QStringLiteral("update a06 set a0603=0"));
    m_data.loadValues();
    ASSERT_EQ(display().rowCount(), 4);
    EXPECT_EQ(display().headerData(2, Qt::Horizontal).toString(), QStringLiteral("2"));
    EXPECT_EQ(shown(0, 1), QStringLiteral("项目"));
}

TEST_F(ReportDisplay, FormatCommandsShowAtOnceAndSaveLayoutRoundTrips)
{
    // 千分号 with no decimals on the whole column 2 (unit 千元), 百分号 with 2 decimals on the cell of
    // row 2 in column 3, column 2 right-aligned, column 1 centred and wider.
    m_data.setSelectedColumn(2);
    // A whole-column format on column 2 with no decimals shows 1234567 ÷ 1000 as 1,235 in every
    // data row.
    answerFormat(true, 0);
    m_data.permil();
    EXPECT_EQ(shown(0, 2), QStringLiteral("1,235"));
    EXPECT_EQ(shown(1, 2), QString()); // zero
    m_data.rightrjustify();
    m_data.setSelectedColumn(3);
    // Grid row 0 is report row 2, the only row the cell-only percent format reaches.
    display().rows().setCurrentRow(0);
    answerFormat(false, 2);
    m_data.percent();
    EXPECT_EQ(shown(0, 3), QStringLiteral("0.01%")); // 12.34 % ÷ 1000
    EXPECT_EQ(shown(1, 3), QStringLiteral("0.5"));    // another row: unchanged
    m_data.setSelectedColumn(1);
    m_data.centerjustify();
    display().setWidth(1, 120);
    // Format, alignment and width changes mark the grid as modified but write nothing yet.
    EXPECT_TRUE(display().isModified());
    // Nothing stored before "保存格式及宽度".
    EXPECT_EQ(storedFormat(2), QString());

    // Saving writes one format per data row, the alignments into a0610 and the widths into a0611,
    // then clears the modified flag.
    m_data.savestyle();
    EXPECT_FALSE(display().isModified());
    // Row 2 gets '5' at position 2 from the whole column and '2' at position 3 from the cell
    // format; row 3 gets only the column's '5'.
    EXPECT_EQ(storedFormat(2), QStringLiteral("*52") + QString(27, QLatin1Char('*')));
    EXPECT_EQ(storedFormat(3), QStringLiteral("*5") + QString(28, QLatin1Char('*')));
    EXPECT_EQ(storedFormat(1), QString()); // the title row keeps its format
    const DbRow header = *db().queryOne(QStringLiteral("select a0610,a0611 from a06"));
    EXPECT_EQ(header.text(0), QStringLiteral("CR") + QString(28, QLatin1Char('L')));
    EXPECT_TRUE(header.text(1).startsWith(QStringLiteral("/120/64/")));

    // Another grid state, then the stored layout back.
    display().setAlignment(2, Qt::AlignLeft);
    // Clearing the flag lets the reload run without the unsaved-layout question, so the grid must
    // come back from the stored layout.
    display().setModified(false);
    m_data.loadValues();
    EXPECT_EQ(display().alignment(2), Qt::AlignRight);
    EXPECT_EQ(display().alignment(1), Qt::AlignHCenter);
    EXPECT_EQ(display().width(1), 120);
    EXPECT_EQ(shown(0, 2), QStringLiteral("1,235"));
    // Grid row 2 (合计) also shows 1,235, because the whole-column format was stored for every data
    // row.
    EXPECT_EQ(shown(2, 2), QStringLiteral("1,235"));
    EXPECT_TRUE(m_prompter.failures().isEmpty());
}

TEST_F(ReportDisplay, UnsavedLayoutIsNotLostSilently)
{
    // A reload asks; No drops the change.
    m_data.setSelectedColumn(2);
    m_data.rightrjustify();
    // The queued No is the answer to the question the reload asks.
    m_prompter.answer(false);
    m_data.repdatarefresh();
    EXPECT_EQ(m_prompter.last().text, ReportDataController::unsavedLayoutQuestion());
    // After No, the stored layout comes back, where column 2 is still left, and a0610 stays empty.
    EXPECT_EQ(display().alignment(2), Qt::AlignLeft);
    EXPECT_EQ(db().queryOne(QStringLiteral("select a0610 from a06"))->text(0), QString());

    // Leaving the tab asks; Yes saves.
    m_data.rightrjustify();
    m_prompter.answer(true);
    // Answering Yes on leaving the tab saves first, giving column 1 left and column 2 right.
    m_data.leaveDataTab();
    EXPECT_EQ(db().queryOne(QStringLiteral("select a0610 from a06"))->text(0), QStringLiteral("LR") + QString(28, QLatin1Char('L')));
    EXPECT_EQ(display().alignment(2), Qt::AlignRight);

    // Nothing changed: no question.
    m_prompter.clear();
    // With nothing changed since the save, neither call asks.
    m_data.repdatarefresh();
    m_data.leaveDataTab();
    EXPECT_TRUE(m_prompter.records(PromptKind::Ask).isEmpty());
}

TEST_F(ReportDisplay, ExportWritesTheReportSheet)
{
    m_data.setSelectedColumn(2);
    answerFormat(true, 2);
    m_data.permil();
    m_data.setSelectedColumn(3);
    display().rows().setCurrentRow(0);
    answerFormat(false, 2);
    m_data.percent();
    m_data.rightrjustify();
    // The export goes through the recording opener, so exactly one path must be recorded.
    m_data.reptoexcel();
    ASSERT_EQ(m_opened.size(), 1) << m_prompter.transcript().toStdString();
    xlsxtest::Workbook book;
    ASSERT_EQ(book.load(m_opened.front()), QString());

    // Seven columns: the last filled one.
    EXPECT_TRUE(book.merges.contains(QStringLiteral("A1:G1")));
    // Rows 1 and 2, the title and the end date, are merged across the seven columns.
    EXPECT_TRUE(book.merges.contains(QStringLiteral("A2:G2")));
    EXPECT_EQ(book.text(QStringLiteral("A1")), QStringLiteral("资产负债表"));
    EXPECT_EQ(book.style(QStringLiteral("A1")).fontSize, 14);
    EXPECT_EQ(book.text(QStringLiteral("A2")), QStringLiteral("2026-03-31"));
    // Row 3 holds the report number at the right edge; row 4 holds the entity on the left and the
    // unit on the right.
    EXPECT_EQ(book.text(QStringLiteral("G3")), QStringLiteral("BS01"));
    EXPECT_EQ(book.style(QStringLiteral("G3")).horizontal, QStringLiteral("right"));
    EXPECT_EQ(book.text(QStringLiteral("A4")), QStringLiteral("甲公司'"));
    EXPECT_EQ(book.text(QStringLiteral("G4")), QStringLiteral("货币：千元"));
    // Column titles, then the rows with borders; figures as numbers with their format.
    EXPECT_EQ(book.text(QStringLiteral("B5")), QStringLiteral("金额"));
    // Column A is report column 1, so the amount title lands in B5, and column titles are centred.
    EXPECT_EQ(book.style(QStringLiteral("B5")).horizontal, QStringLiteral("center"));
    EXPECT_TRUE(book.style(QStringLiteral("A5")).thinBorders);
    // Borders run from title row 5 down to row 8, the last of the three data rows.
    EXPECT_TRUE(book.style(QStringLiteral("G8")).thinBorders);
    const std::optional<xlsxtest::Cell> amount = book.cell(QStringLiteral("B6"));
    ASSERT_TRUE(amount && amount->isNumber());
    // The value is divided by 1000 and written as a number, with the two decimals chosen in the
    // dialog as its format.
    EXPECT_DOUBLE_EQ(amount->number(), 1234.567);
    EXPECT_EQ(book.style(QStringLiteral("B6")).numberFormat, QStringLiteral("#,##0.00"));
    const std::optional<xlsxtest::Cell> rate = book.cell(QStringLiteral("C6"));
    ASSERT_TRUE(rate && rate->isNumber());
    // The cell-only percent with two decimals becomes the "0.00%" number format, and the column's
    // right alignment is kept.
    EXPECT_EQ(book.style(QStringLiteral("C6")).numberFormat, QStringLiteral("0.00%"));
    EXPECT_EQ(book.style(QStringLiteral("C6")).horizontal, QStringLiteral("right"));
    // An unevaluated expression stays a text.
    const std::optional<xlsxtest::Cell> expression = book.cell(QStringLiteral("D6"));
    ASSERT_TRUE(expression && expression->isText());
    EXPECT_EQ(expression->value, QStringLiteral("=1/0"));
    // The page setup is landscape and horizontally centred, and the first five rows repeat on
    // every printed page.
    EXPECT_TRUE(book.landscape);
    EXPECT_TRUE(book.centeredHorizontally);
    EXPECT_TRUE(book.printTitles.endsWith(QStringLiteral("$1:$5")));
}

TEST_F(ReportDisplay, ExportAndPrintNeedRowsAndValues)
{
    // This clears columns 1 to 8 of the data rows, which covers every column any row fills, so the
    // rows stay but have no values.
    db().exec(QStringLiteral("update a07 set a0801='',a0802='',a0803='',a0804='',a0805='',a0806='',a0807='',a0808=''"
                             " where sn>1"));
    m_data.loadValues();
    m_data.reptoexcel();
    EXPECT_EQ(m_prompter.last().text, QStringLiteral("报表明细没有数据！"));
    EXPECT_TRUE(m_opened.isEmpty());

    // With the data rows deleted, only the title row is left.
    db().exec(QStringLiteral("delete from a07 where sn>1"));
    m_data.loadValues();
    m_prompter.clear();
    m_data.reptoexcel();
    m_data.repprt();
    // With no data rows, neither export nor print prompts, writes or prints anything.
    EXPECT_TRUE(m_prompter.records().isEmpty());
    EXPECT_TRUE(m_printed.isEmpty());
}

TEST_F(ReportDisplay, PrintGoesOutInTheChosenLayoutWithTheVisibleColumns)
{
    m_prompter.answerDialog([](DialogController &shown) {
        auto &dialog = static_cast<PrtrepoptDialog &>(shown);
        // The dialog offers A4 landscape first, and A3 portrait is picked to show that the choice
        // reaches the printout.
        EXPECT_EQ(dialog.paper(), PaperLayout::A4Landscape);
        dialog.setPaper(PaperLayout::A3Portrait);
        dialog.pressOk();
    });
    m_data.repprt();
    ASSERT_EQ(m_printed.size(), 1);
    const PrintedTable &table = m_printed.front();
    EXPECT_EQ(table.paper, PaperLayout::A3Portrait);
    EXPECT_EQ(table.title, QStringLiteral("资产负债表"));
    // Seven columns reach the last filled one; report column 1 (项目) is index 0, so 金额 is at index
    // 1.
    ASSERT_EQ(table.columns.size(), 7);
    EXPECT_EQ(table.columns[1].title, QStringLiteral("金额"));
    ASSERT_EQ(table.rows.size(), 3);
    // Rows keep report order, so the third printed row is 合计.
    EXPECT_EQ(table.rows[2][0].text, QStringLiteral("合计"));
    QStringList header;
    // Header lines have a left and a right part, and both are gathered so the checks do not depend
    // on the side a text sits on.
    for (const PrintedHeaderLine &line : table.headerLines)
        header << line.left << line.right;
    EXPECT_TRUE(header.contains(QStringLiteral("编制单位：甲公司'")));
    EXPECT_TRUE(header.contains(QStringLiteral("货币单位：千元")));
    EXPECT_TRUE(header.contains(QStringLiteral("BS01")));

    // Cancel prints nothing, so the count stays at the earlier one printout.
    m_prompter.answerDialog([](DialogController &shown) { static_cast<PrtrepoptDialog &>(shown).pressCancel(); });
    m_data.repprt();
    EXPECT_EQ(m_printed.size(), 1);
}

TEST_F(ReportDisplay, PasteStartsAnUnsavedReportFromTheClipboard)
{
    QString clipboard;
    // The page reads the clipboard through this function, so changing the local string changes
    // what the next paste sees.
    m_page.setClipboardText([&] { return clipboard; });
    // Counting a06 rows before and after shows that a paste stores no report until it is saved.
    const qint64 before = db().queryOne(QStringLiteral("select count(*) from a06"))->integer(0);

    // An empty clipboard gives a message and leaves the page browsing.
    m_page.exltorep();
    EXPECT_EQ(m_prompter.last().text, QStringLiteral("没有从EXCEL复制内容！"));
    EXPECT_FALSE(m_page.isEditMode());

    clipboard = QStringLiteral("项目\t金额\r\n货币资金\t=1+1\r\n合计\t=[2,2]\r\n");
    // Pasted rows go into the edit grid as they are: the title row is row 0, formulas stay texts,
    // and a cell the clipboard lacks is empty.
    m_page.exltorep();
    ASSERT_TRUE(m_page.isEditMode());
    ASSERT_EQ(m_page.vta07().rowCount(), 3);
    EXPECT_EQ(m_page.vta07().text(1, QStringLiteral("a0701")), QStringLiteral("货币资金"));
    EXPECT_EQ(m_page.vta07().text(2, QStringLiteral("a0702")), QStringLiteral("=[2,2]"));
    EXPECT_EQ(m_page.vta07().text(2, QStringLiteral("a0703")), QString());
    // A pasted report starts with the unit 元.
    EXPECT_EQ(m_page.vta06().text(0, QStringLiteral("a0602")), QStringLiteral("元"));
    EXPECT_EQ(db().queryOne(QStringLiteral("select count(*) from a06"))->integer(0), before);

    // A second paste while editing is refused.
    m_page.exltorep();
    EXPECT_EQ(m_prompter.last().text, QStringLiteral("报表须在浏览状态！"));

    // Refreshing an unsaved report asks first, and Yes discards the pasted report and returns to
    // browsing.
    m_prompter.answer(true); // "报表没有保存,确定刷新吗?"
    m_page.refreshrep01();
    // Selecting no category (-1) makes the paste ask for one.
    m_page.treea08Click(-1);
    m_page.exltorep();
    EXPECT_EQ(m_prompter.last().text, QStringLiteral("请选择左边的分类项目！"));
}

TEST_F(ReportDisplay, FormulaExportKeepsFormulasAsTexts)
{
    // This export writes the stored texts of the cells, not the computed values.
    m_page.reptoexl();
    ASSERT_EQ(m_opened.size(), 1) << m_prompter.transcript().toStdString();
    xlsxtest::Workbook book;
    ASSERT_EQ(book.load(m_opened.front()), QString());
    EXPECT_EQ(book.text(QStringLiteral("A1")), QStringLiteral("资产负债表"));
    // Here the title text in column 8 counts, so the sheet spans A to H.
    EXPECT_TRUE(book.merges.contains(QStringLiteral("A1:H1")));
    // Row 5 holds column numbers, which moves the title row down to row 6 and the first data row
    // to row 7.
    EXPECT_EQ(book.text(QStringLiteral("H5")), QStringLiteral("8"));
    EXPECT_EQ(book.text(QStringLiteral("H6")), QStringLiteral("备用"));
    const std::optional<xlsxtest::Cell> formula = book.cell(QStringLiteral("B7"));
    ASSERT_TRUE(formula && formula->isText());
    EXPECT_EQ(formula->value, QStringLiteral("=1234567"));
}

} // namespace
