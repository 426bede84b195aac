/*
 * Tests the in-memory Spreadsheet and its file side: address helpers, typed cells, ranges and
 * their one-based items, per-cell formats, merged areas, column fitting, page setup, save, and
 * saveAndOpen with its prompts and file names. Cells, formats and merges are first checked through
 * the sheet's own accessors, then saved and read back with xlsxtest::Workbook to show the file
 * carries the same content. The fixture points the export folder at an exports subfolder that no
 * one creates beforehand, so saveAndOpen has to make it. It also replaces the opener with a lambda
 * that records paths and returns openerAnswer, while roundTrip saves numbered files straight into
 * the temporary folder.
 */
#include "output/spreadsheet.h"

#include "app/scriptedprompter.h"
#include "support/testtext.h"
#include "support/xlsxreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every test saves into its own folder and opens through a recording opener.
class SpreadsheetTest : public ::testing::Test {
protected:
    // Folder and opener are global settings; TearDown restores their empty defaults so no other
    // test sees them.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        setSpreadsheetFolder(dir.filePath(QStringLiteral("exports")));
        setSpreadsheetOpener([this](const QString &path) {
            opened.append(path);
            return openerAnswer;
        });
    }
    void TearDown() override
    {
        setSpreadsheetOpener({});
        setSpreadsheetFolder(QString());
    }

    // Saves the sheet into the test folder and reads it back.
    xlsxtest::Workbook roundTrip(const Spreadsheet &sheet)
    {
        // saved numbers the files book1.xlsx, book2.xlsx and so on, so two round trips in one test
        // never share a file.
        const QString path = dir.filePath(QStringLiteral("book%1.xlsx").arg(++saved));
        QString error;
        EXPECT_TRUE(sheet.save(path, &error)) << error.toStdString();
        xlsxtest::Workbook book;
        const QString readError = book.load(path);
        EXPECT_TRUE(readError.isEmpty()) << readError.toStdString();
        return book;
    }

    QTemporaryDir dir;
    QStringList opened;
    bool openerAnswer = true;
    int saved = 0;
};

// excelcols takes a zero-based column: 0 is A, 25 is Z, and 26 wraps to AA. One and two letters
// name 26 + 26×26 = 702 columns, so index 701 is ZZ and 702 is the first three-letter name. 16383
// is XFD, the last xlsx column, and a negative index gives an empty text. excelAddress and
// excelRangeText take one-based values, row before column, so (12, 27) is AA12 and (2, 1, 7, 3)
// spans rows 2 to 7 and columns 1 to 3.
TEST(SpreadsheetAddressTest, ColumnLettersAndAddresses)
{
    const struct {
        int index;
        const char *letters;
    } cases[] = {{0, "A"},    {1, "B"},    {25, "Z"},     {26, "AA"},   {27, "AB"},  {51, "AZ"},
                 {52, "BA"},  {701, "ZZ"}, {702, "AAA"}, {703, "AAB"}, {16383, "XFD"}, {-1, ""}};
    for (const auto &c : cases)
        EXPECT_EQ(excelcols(c.index), u8(c.letters)) << c.index;

    EXPECT_EQ(excelAddress(1, 1), QStringLiteral("A1"));
    EXPECT_EQ(excelAddress(12, 27), QStringLiteral("AA12"));
    EXPECT_EQ(excelRangeText(2, 1, 7, 3), QStringLiteral("A2:C7"));
}

// Letters may be lower case and either part may carry a dollar sign; the largest accepted address
// is XFD1048576. Each rejected text either lacks a part, has row 0, reverses the parts, carries
// trailing text, contains a space or a minus, passes the column or row limit, or uses a non-Latin
// letter.
TEST(SpreadsheetAddressTest, ParsesAddressesAndRefusesOthers)
{
    const struct {
        const char *text;
        int row;
        int column;
    } good[] = {{"A1", 1, 1}, {"b12", 12, 2}, {"$C$3", 3, 3}, {"AA100", 100, 27}, {"XFD1048576", 1048576, 16384}};
    for (const auto &g : good) {
        int row = 0, column = 0;
        ASSERT_TRUE(parseExcelAddress(u8(g.text), row, column)) << g.text;
        EXPECT_EQ(row, g.row) << g.text;
        EXPECT_EQ(column, g.column) << g.text;
        // Letters and row number read back to the same address.
        EXPECT_EQ(excelAddress(row, column), u8(g.text).remove(QLatin1Char('$')).toUpper());
    }
    for (const char *bad : {"", "A", "1", "A0", "1A", "A1B", "A 1", "XFE1", "A1048577", "A-1", "甲1"}) {
        // Preset to -7 so the check shows that a refused parse leaves the outputs untouched.
        int row = -7, column = -7;
        EXPECT_FALSE(parseExcelAddress(u8(bad), row, column)) << bad;
        EXPECT_EQ(row, -7) << bad;
    }
}

// setCell keeps its value's type: qint32 and double become numbers, and a QString stays text even
// when it reads as a number or a formula. A leading quote is dropped once, the empty text clears
// the earlier value, a lone quote leaves the cell empty, and surrounding spaces are kept.
TEST_F(SpreadsheetTest, ValuesKeepTheirTypesInTheWorkbook)
{
    Spreadsheet sheet;
    sheet.setCell(1, 1, QStringLiteral("会计科目 <&> \"x\""));
    sheet.setCell(1, 2, qint32(-2147483647 - 1));
    sheet.setCell(1, 3, 1234.5);
    sheet.setCell(2, 1, QStringLiteral("'001"));        // quote: kept as text, quote dropped
    sheet.setCell(2, 2, QStringLiteral("''quoted"));    // only the first quote goes
    sheet.setCell(2, 3, QStringLiteral("=SUM(A1:A2)")); // never a formula
    sheet.setCell(3, 1, QStringLiteral("123"));         // a text stays a text
    sheet.setCell(3, 2, QStringLiteral("gone"));
    sheet.setCell(3, 2, QString());                     // the empty text empties the cell
    sheet.setCell(3, 3, QStringLiteral("'"));           // just the quote: empty
    sheet.setCell(4, 1, QStringLiteral("  lead and trail  "));

    EXPECT_EQ(sheet.value(1, 2), QVariant(int(-2147483647 - 1)));
    EXPECT_EQ(sheet.value(1, 3), QVariant(1234.5));
    EXPECT_EQ(sheet.value(2, 1), QVariant(QStringLiteral("001")));
    EXPECT_FALSE(sheet.value(3, 2).isValid());
    EXPECT_FALSE(sheet.value(9, 9).isValid());

    const xlsxtest::Workbook book = roundTrip(sheet);
    // The saved workbook has exactly one sheet, Sheet1.
    EXPECT_EQ(book.sheetNames, QStringList{QStringLiteral("Sheet1")});
    const struct {
        const char *address;
        bool number;
        const char *value;
    } expected[] = {{"A1", false, "会计科目 <&> \"x\""}, {"B1", true, "-2147483648"}, {"C1", true, "1234.5"},
                    {"A2", false, "001"},                {"B2", false, "'quoted"},     {"C2", false, "=SUM(A1:A2)"},
                    {"A3", false, "123"},                {"A4", false, "  lead and trail  "}};
    // The markup characters and quotes in A1 must survive the trip through the file unchanged.
    for (const auto &e : expected) {
        const auto cell = book.cell(u8(e.address));
        ASSERT_TRUE(cell.has_value()) << e.address;
        EXPECT_EQ(cell->isNumber(), e.number) << e.address;
        EXPECT_EQ(cell->isText(), !e.number) << e.address;
        if (e.number)
            EXPECT_DOUBLE_EQ(cell->number(), u8(e.value).toDouble()) << e.address;
        else
            EXPECT_EQ(cell->value, u8(e.value)) << e.address;
    }
    EXPECT_FALSE(book.cell(QStringLiteral("B3")).has_value()); // no value, no format: not written
    EXPECT_FALSE(book.cell(QStringLiteral("C3")).has_value());
}

// Rows and columns are one-based and bounded by kMaxRows and kMaxColumns, so 0 or one past a limit
// throws out_of_range, and a range text that does not parse throws invalid_argument. item(0, -1)
// on B2 points at row 2 + 0 − 1 = 1 and column 2 − 1 − 1 = 0, which is outside the sheet. A font
// size of 0 is refused too.
TEST_F(SpreadsheetTest, CellsOutsideTheSheetAndUnreadableRangesThrow)
{
    Spreadsheet sheet;
    EXPECT_THROW(sheet.setCell(0, 1, QStringLiteral("x")), std::out_of_range);
    EXPECT_THROW(sheet.setCell(1, 0, 1), std::out_of_range);
    EXPECT_THROW(sheet.setCell(Spreadsheet::kMaxRows + 1, 1, 1.0), std::out_of_range);
    EXPECT_THROW(sheet.setCell(1, Spreadsheet::kMaxColumns + 1, 1), std::out_of_range);
    EXPECT_THROW(sheet.range(QStringLiteral("A1:")), std::invalid_argument);
    EXPECT_THROW(sheet.range(QStringLiteral("1A"), QStringLiteral("B2")), std::invalid_argument);
    EXPECT_THROW(sheet.range(QStringLiteral("B2")).item(0, -1), std::out_of_range);
    EXPECT_THROW(sheet.range(QStringLiteral("A1")).setFontSize(0), std::out_of_range);
}

// A range text may give its corners in any order or case and with dollar signs, and a single
// address gives a one-cell range. Items count from the top-left corner starting at 1 and may reach
// outside the range: in B3:D6, item(2, 3) is row 3 + 2 − 1 = 4 and column 2 + 3 − 1 = 4, which is
// D4, and item(6, 6) is row 8, column 7, which is G8.
TEST_F(SpreadsheetTest, RangesTakeAddressesAndItemsCountFromTheTopLeftCell)
{
    Spreadsheet sheet;
    // Corners in any order give the same range.
    EXPECT_EQ(sheet.range(QStringLiteral("C5"), QStringLiteral("A2")).address(), QStringLiteral("A2:C5"));
    EXPECT_EQ(sheet.range(QStringLiteral("$b$3:a1")).address(), QStringLiteral("A1:B3"));
    EXPECT_EQ(sheet.range(QStringLiteral("D4")).address(), QStringLiteral("D4:D4"));

    Spreadsheet::Range r = sheet.range(QStringLiteral("B3"), QStringLiteral("D6"));
    r.item(1, 1).setValue(QStringLiteral("top-left"));
    r.item(2, 3).setValue(QStringLiteral("'42"));
    r.item(0, 1).setValue(QStringLiteral("above"));
    r.item(1, 0).setValue(QStringLiteral("left of"));
    r.item(6, 6).setValue(QStringLiteral("outside")); // items may lie beyond the range
    EXPECT_EQ(sheet.value(3, 2).toString(), QStringLiteral("top-left"));
    EXPECT_EQ(sheet.value(4, 4).toString(), QStringLiteral("42"));
    EXPECT_EQ(sheet.value(2, 2).toString(), QStringLiteral("above"));
    EXPECT_EQ(sheet.value(3, 1).toString(), QStringLiteral("left of"));
    EXPECT_EQ(sheet.value(8, 7).toString(), QStringLiteral("outside"));

    // A value for a whole range goes into every cell.
    sheet.range(QStringLiteral("F1:G2")).setValue(QStringLiteral("all"));
    for (int row : {1, 2})
        for (int column : {6, 7})
            EXPECT_EQ(sheet.value(row, column).toString(), QStringLiteral("all")) << row << column;
    // F3, just below the range, stays empty.
    EXPECT_FALSE(sheet.value(3, 6).isValid());
}

// Formats stack per cell instead of replacing each other. All of A2:B3 get size 10 and borders,
// B2:B3 also get right alignment, A3 gets left, and A2 keeps the general alignment. B3 has formats
// but no value, so it is written as a framed empty cell, while cells with neither value nor format
// are not written at all.
TEST_F(SpreadsheetTest, FormatsAppliedAfterTheValuesCombinePerCell)
{
    Spreadsheet sheet;
    sheet.setCell(1, 1, QStringLiteral("title"));
    sheet.setCell(2, 1, QStringLiteral("head"));
    sheet.setCell(2, 2, 7);
    sheet.setCell(3, 1, 2.5);
    // B3 gets formats but no value.
    sheet.range(QStringLiteral("A2:B3")).setFontSize(10);
    sheet.range(QStringLiteral("A2:B3")).setBorders();
    sheet.range(QStringLiteral("B2:B3")).setHorizontalAlignment(SpreadsheetAlign::Right);
    sheet.range(QStringLiteral("A1")).setFontSize(14);
    sheet.range(QStringLiteral("A1")).setHorizontalAlignment(SpreadsheetAlign::Center);
    sheet.range(QStringLiteral("A3")).setHorizontalAlignment(SpreadsheetAlign::Left);
    // A value written after the formats keeps them.
    sheet.setCell(2, 1, QStringLiteral("head again"));
    // The three values are the font size, the borders and the horizontal alignment, in that order.
    EXPECT_EQ(sheet.format(2, 1), (SpreadsheetFormat{10, true, SpreadsheetAlign::General}));

    const xlsxtest::Workbook book = roundTrip(sheet);
    const struct {
        const char *address;
        double size;
        bool borders;
        const char *align;
    } expected[] = {{"A1", 14, false, "center"}, {"A2", 10, true, ""},     {"B2", 10, true, "right"},
                    {"A3", 10, true, "left"},    {"B3", 10, true, "right"}};
    // General alignment is expected to read back as the empty text.
    for (const auto &e : expected) {
        ASSERT_TRUE(book.cell(u8(e.address)).has_value()) << e.address;
        const xlsxtest::Style s = book.style(u8(e.address));
        EXPECT_EQ(s.fontSize, e.size) << e.address;
        EXPECT_EQ(s.thinBorders, e.borders) << e.address;
        EXPECT_EQ(s.horizontal, u8(e.align)) << e.address;
    }
    EXPECT_EQ(book.text(QStringLiteral("A2")), QStringLiteral("head again"));
    EXPECT_TRUE(book.cell(QStringLiteral("B2"))->isNumber());
    EXPECT_TRUE(book.cell(QStringLiteral("B3"))->value.isEmpty()); // framed, but empty
}

// Merging keeps only the top-left value and clears the other covered cells, and later writes to a
// covered cell are dropped. A merge that meets an existing area joins it into their bounding
// rectangle: A2:B2 and B2:B3 become A2:B3, which clears the x in B3 and keeps the 5 in A2. A
// one-cell merge records nothing, so two areas remain, in the order made.
TEST_F(SpreadsheetTest, MergingKeepsTheTopLeftValueAndTakesInMergedAreasItMeets)
{
    Spreadsheet sheet;
    sheet.range(QStringLiteral("A1:D1")).setValue(QStringLiteral("报表名称"));
    sheet.range(QStringLiteral("A1:D1")).merge();
    sheet.range(QStringLiteral("A1:D1")).setFontSize(14);
    EXPECT_EQ(sheet.value(1, 1).toString(), QStringLiteral("报表名称"));
    for (int column : {2, 3, 4})
        EXPECT_FALSE(sheet.value(1, column).isValid()) << column;
    sheet.setCell(1, 3, QStringLiteral("hidden under the merge")); // not the top-left: ignored
    EXPECT_FALSE(sheet.value(1, 3).isValid());

    sheet.setCell(2, 1, 5);
    sheet.setCell(3, 2, QStringLiteral("x"));
    sheet.range(QStringLiteral("A2:B2")).merge();
    sheet.range(QStringLiteral("B2:B3")).merge(); // meets A2:B2: one area A2:B3
    sheet.range(QStringLiteral("F9")).merge();    // a single cell: nothing
    ASSERT_EQ(sheet.mergedAreas().size(), 2);
    EXPECT_EQ(sheet.mergedAreas()[0].text(), QStringLiteral("A1:D1"));
    EXPECT_EQ(sheet.mergedAreas()[1].text(), QStringLiteral("A2:B3"));
    EXPECT_EQ(sheet.value(2, 1), QVariant(5));
    EXPECT_FALSE(sheet.value(3, 2).isValid());

    const xlsxtest::Workbook book = roundTrip(sheet);
    EXPECT_EQ(book.merges, (QStringList{QStringLiteral("A1:D1"), QStringLiteral("A2:B3")}));
    EXPECT_EQ(book.text(QStringLiteral("A1")), QStringLiteral("报表名称"));
    EXPECT_EQ(book.style(QStringLiteral("A1")).fontSize, 14);
    EXPECT_TRUE(book.cell(QStringLiteral("A2"))->isNumber()); // a number survives the merge
    EXPECT_EQ(book.text(QStringLiteral("A2")), QStringLiteral("5"));
    EXPECT_TRUE(book.text(QStringLiteral("C1")).isEmpty());
}

// autoFit measures only the cells inside the range, in text units, where a Latin letter or digit
// counts one and a wide character two. Column A holds abcd (4 units) and its A1 title lies outside
// the range; B holds 会计科目 (8), C holds abcdefgh (8), and D holds a 9-digit number. The merged
// A4:E4 text is measured in no column, so A stays below 6 and E, with nothing else in it, gets no
// width.
TEST_F(SpreadsheetTest, AutoFitMeasuresTheValuesInsideTheRangeOnly)
{
    Spreadsheet sheet;
    sheet.setCell(1, 1, QStringLiteral("a title much longer than anything below it"));
    sheet.setCell(2, 1, QStringLiteral("abcd"));
    sheet.setCell(2, 2, QStringLiteral("会计科目"));    // four wide characters: eight units
    sheet.setCell(2, 3, QStringLiteral("abcdefgh"));
    sheet.setCell(3, 3, QStringLiteral("ab"));
    sheet.setCell(2, 4, 123456789);
    sheet.range(QStringLiteral("A4:E4")).setValue(QStringLiteral("merged across every column of the range"));
    sheet.range(QStringLiteral("A4:E4")).merge();
    // Column E has only the merged text: no width.
    sheet.range(QStringLiteral("A2:E4")).autoFit();

    const double a = sheet.columnWidth(1), b = sheet.columnWidth(2), c = sheet.columnWidth(3),
                 d = sheet.columnWidth(4);
    EXPECT_GE(a, 4.0);
    EXPECT_LT(a, 6.0); // the title in A1 lies outside the range
    EXPECT_GE(b, 8.0);
    EXPECT_DOUBLE_EQ(b, c); // "会计科目" is as wide as eight latin letters
    EXPECT_GE(d, 9.0);
    EXPECT_LT(d, 11.0);
    EXPECT_EQ(sheet.columnWidth(5), 0.0);

    // A smaller font makes the fitted column narrower; fitting again follows the new contents.
    sheet.range(QStringLiteral("C2:C3")).setFontSize(10);
    sheet.range(QStringLiteral("C2:C3")).autoFit();
    // At size 10 the fitted width is expected to shrink to no less than the size-11 width scaled
    // by 10/11, here 8 × 10 / 11 ≈ 7.27.
    EXPECT_LT(sheet.columnWidth(3), c);
    EXPECT_GE(sheet.columnWidth(3), 8.0 * 10 / 11);

    // a and b count one each, 会 and 计 two each, and the full-width comma two: 8 in all.
    EXPECT_EQ(spreadsheetTextUnits(QStringLiteral("ab会计，")), 2 + 2 + 2 + 2);
    // U+20000 takes two UTF-16 code units but counts as one wide character of two units; x adds
    // one, giving 3.
    EXPECT_EQ(spreadsheetTextUnits(QString::fromUcs4(U"\U00020000x")), 3); // beyond the BMP

    const xlsxtest::Workbook book = roundTrip(sheet);
    // The saved widths keep B wider than A, as the fit in memory did.
    EXPECT_GT(book.width(2), book.width(1));
    EXPECT_EQ(book.width(5), 0.0);
}

// setPrintTitleRows accepts only a $row:$row pair with rows from 1. Column letters, row 0 and a
// third part are refused, leaving (0, 0), which means no print titles. A fresh sheet saves in
// portrait, not centred and without print titles. After the setters the file carries landscape,
// horizontal centring and the print title range Sheet1!$1:$5.
TEST_F(SpreadsheetTest, PageSetupIsWrittenIntoTheWorkbook)
{
    Spreadsheet sheet;
    sheet.setCell(1, 1, QStringLiteral("x"));
    EXPECT_FALSE(sheet.setPrintTitleRows(QStringLiteral("$A:$5")));
    EXPECT_FALSE(sheet.setPrintTitleRows(QStringLiteral("$0:$5")));
    EXPECT_FALSE(sheet.setPrintTitleRows(QStringLiteral("1:2:3")));
    EXPECT_EQ(sheet.printTitleRows(), std::make_pair(0, 0));

    xlsxtest::Workbook plain = roundTrip(sheet);
    EXPECT_FALSE(plain.landscape);
    EXPECT_FALSE(plain.centeredHorizontally);
    EXPECT_TRUE(plain.printTitles.isEmpty());

    sheet.setCenterHorizontally(true);
    sheet.setLandscape(true);
    ASSERT_TRUE(sheet.setPrintTitleRows(QStringLiteral("$1:$5")));
    EXPECT_EQ(sheet.printTitleRows(), std::make_pair(1, 5));
    const xlsxtest::Workbook book = roundTrip(sheet);
    EXPECT_TRUE(book.landscape);
    EXPECT_TRUE(book.centeredHorizontally);
    EXPECT_EQ(book.printTitles, QStringLiteral("Sheet1!$1:$5"));
}

// save makes no folders: a path under a missing folder fails, and error receives a reason.
TEST_F(SpreadsheetTest, SavingIntoAMissingFolderFailsWithAReason)
{
    Spreadsheet sheet;
    sheet.setCell(1, 1, QStringLiteral("x"));
    QString error;
    EXPECT_FALSE(sheet.save(dir.filePath(QStringLiteral("no/such/folder/book.xlsx")), &error));
    EXPECT_FALSE(error.isEmpty());
}

// saveAndOpen saves into the exports folder under a name made from the title, a dash and a time
// stamp, then asks the opener to open it; on success the only prompt is a status message. When the
// opener fails, the user gets a choice prompt whose title, 提示信息, is expected from the checkTitle
// argument. Answering 0 opens the folder, which is why the second call adds two entries to opened:
// the file, then its folder.
TEST_F(SpreadsheetTest, SaveAndOpenOpensTheFileAndTellsWhereItIsWhenNothingCanOpenIt)
{
    Spreadsheet sheet;
    sheet.setCell(1, 1, QStringLiteral("x"));
    ScriptedPrompter prompter;

    const QString first = sheet.saveAndOpen(prompter, QStringLiteral("试算平衡表"), Prompter::questionTitle());
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(opened, QStringList{first});
    // Opened: only the status bar says where it went.
    ASSERT_EQ(prompter.records().size(), 1) << prompter.transcript().toStdString();
    EXPECT_EQ(prompter.last().kind, PromptKind::Status);
    EXPECT_EQ(prompter.last().text, QStringLiteral("已导出到：") + QDir::toNativeSeparators(first));
    EXPECT_EQ(QFileInfo(first).absolutePath(), QDir(dir.filePath(QStringLiteral("exports"))).absolutePath());
    EXPECT_TRUE(QFileInfo(first).fileName().startsWith(QStringLiteral("试算平衡表-")));
    EXPECT_TRUE(first.endsWith(QStringLiteral(".xlsx")));

    // Nothing opens it: the user learns where it is and may open its folder.
    openerAnswer = false;
    prompter.clear();
    prompter.answerChoice(0);
    const QString second = sheet.saveAndOpen(prompter, QStringLiteral("试算平衡表"), Prompter::checkTitle());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(second, first); // the same title within the same second does not overwrite
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened[1], second);
    EXPECT_EQ(QDir(opened[2]).absolutePath(), QFileInfo(second).absolutePath()); // its folder
    ASSERT_EQ(prompter.records().size(), 2) << prompter.transcript().toStdString();
    EXPECT_EQ(prompter.last().kind, PromptKind::Choose);
    EXPECT_EQ(prompter.last().title, QStringLiteral("提示信息"));
    EXPECT_EQ(prompter.last().text, QStringLiteral("没有安装EXCEL软件！\n工作簿已保存到：\n") + QDir::toNativeSeparators(second));
    EXPECT_EQ(prompter.last().details,
              (QStringList{QStringLiteral("打开所在文件夹"), QStringLiteral("另存为…"), QStringLiteral("关闭")}));
    // Both files stay for the user.
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_TRUE(QFile::exists(second));
    xlsxtest::Workbook book;
    ASSERT_TRUE(book.load(second).isEmpty());
    EXPECT_EQ(book.text(QStringLiteral("A1")), QStringLiteral("x"));
}

// Choice 1 is Save As. The scripted file answer names the target, the exported workbook replaces
// the stale file there, the call returns the target, and a status message reports it. An empty
// file answer stands for a cancelled chooser, and the call then returns the file left in the
// exports folder.
TEST_F(SpreadsheetTest, SaveAsKeepsACopyWhereTheUserChoseAndReplacesAnOlderFileThere)
{
    Spreadsheet sheet;
    sheet.setCell(1, 1, QStringLiteral("y"));
    ScriptedPrompter prompter;
    openerAnswer = false;
    const QString target = dir.filePath(QStringLiteral("我的报表.xlsx"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("stale");
    old.close();

    prompter.answerChoice(1).answerFile(target);
    EXPECT_EQ(sheet.saveAndOpen(prompter, QStringLiteral("余额表"), Prompter::checkTitle()), target);
    xlsxtest::Workbook book;
    ASSERT_TRUE(book.load(target).isEmpty());
    EXPECT_EQ(book.text(QStringLiteral("A1")), QStringLiteral("y"));
    EXPECT_EQ(prompter.last().kind, PromptKind::Status);
    EXPECT_EQ(prompter.last().text, QStringLiteral("已另存到：") + QDir::toNativeSeparators(target));

    // Cancelling the file chooser keeps the exported file only.
    prompter.clear();
    prompter.answerChoice(1).answerFile(QString());
    const QString kept = sheet.saveAndOpen(prompter, QStringLiteral("余额表"), Prompter::checkTitle());
    EXPECT_TRUE(kept.startsWith(dir.filePath(QStringLiteral("exports"))));
    EXPECT_TRUE(QFile::exists(kept));
}

// A plain file named blocker stands where the exports folder's parent should be, so the folder
// cannot be created. saveAndOpen returns an empty path, opens nothing and shows a single failure
// prompt.
TEST_F(SpreadsheetTest, SaveAndOpenReportsAFolderThatCannotBeMade)
{
    // A file where the folder should be.
    const QString blocker = dir.filePath(QStringLiteral("blocker"));
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    setSpreadsheetFolder(blocker + QStringLiteral("/exports"));

    Spreadsheet sheet;
    ScriptedPrompter prompter;
    EXPECT_TRUE(sheet.saveAndOpen(prompter, QStringLiteral("t"), Prompter::questionTitle()).isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(prompter.records().size(), 1);
    EXPECT_EQ(prompter.last().title, QStringLiteral("信息提示"));
    EXPECT_TRUE(prompter.last().text.startsWith(QStringLiteral("EXCEL文件保存失败！\n")));
}

// spreadsheetFileName trims leading spaces and falls back to export when nothing is left. It keeps
// braces and brackets, and turns the characters Windows forbids in file names, and the tab, into
// underscores. A leading ../ becomes a single underscore. The title is cut to 60 characters and
// followed by -yyyyMMdd-HHmmss and .xlsx.
TEST(SpreadsheetFileNameTest, TitlesBecomeSafeFileNames)
{
    const QDateTime when(QDate(2024, 1, 31), QTime(9, 5, 7));
    const QString longTitle(100, QChar(0x8D26)); // 账 × 100
    const struct {
        QString title;
        QString name;
    } cases[] = {
        {QStringLiteral("会计科目明细表"), QStringLiteral("会计科目明细表-20240131-090507.xlsx")},
        {QStringLiteral("    1001 库存现金{部门}[件]"), QStringLiteral("1001 库存现金{部门}[件]-20240131-090507.xlsx")},
        {QStringLiteral("a/b\\c:d*e?f\"g<h>i|j\tk"), QStringLiteral("a_b_c_d_e_f_g_h_i_j_k-20240131-090507.xlsx")},
        {QStringLiteral("../up"), QStringLiteral("_up-20240131-090507.xlsx")},
        {QString(), QStringLiteral("export-20240131-090507.xlsx")},
        {QStringLiteral("   "), QStringLiteral("export-20240131-090507.xlsx")},
        {longTitle, QString(60, QChar(0x8D26)) + QStringLiteral("-20240131-090507.xlsx")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(spreadsheetFileName(c.title, when), c.name) << c.title.toStdString();
    // 60 three-byte UTF-8 characters plus the 21-byte suffix make 201 bytes, under the common
    // 255-byte file name limit.
    EXPECT_LT(spreadsheetFileName(longTitle, when).toUtf8().size(), 255);
}

} // namespace
