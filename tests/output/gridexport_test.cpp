/*
 * Tests the grid export. A WorkTable shown through a WorkTableModel, with captions, a hidden
 * column and a quantity column, is written by ExporttoExcel to an .xlsx file. An
 * xlsxtest::Workbook reads the file back so the tests can check values, types, number formats,
 * frames, font sizes and column widths. The fixture points the export folder at a temporary
 * directory and swaps the spreadsheet opener for a lambda that records each path and returns
 * openerAnswer, so no application starts and the no-application path can be forced. Other tests
 * pin down which texts count as numbers and how fillBookSheet turns a book grid of texts into
 * typed cells.
 */
#include "output/gridexport.h"

#include "app/scriptedprompter.h"
#include "app/worktable.h"
#include "app/worktablemodel.h"
#include "support/testtext.h"
#include "support/xlsxreader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A grid like the opening balances: texts, an amount, a quantity, an integer, a date, and a
// hidden column between them.
class GridExportTest : public ::testing::Test {
protected:
    // Seven fields, of which secret is hidden, so the export has six columns, A to F. num is
    // money-typed like mon but is marked as the quantity, which later gives it the general number
    // form instead of the amount format. level has an empty caption, so its field name heads the
    // column.
    GridExportTest()
        : table(QStringLiteral("vtbal"),
                {WorkField::text(QStringLiteral("code")), WorkField::text(QStringLiteral("secret")),
                 WorkField::text(QStringLiteral("name")), WorkField::money(QStringLiteral("mon")),
                 WorkField::money(QStringLiteral("num")), WorkField::integer(QStringLiteral("level")),
                 WorkField::date(QStringLiteral("day"))}),
          model(&table)
    {
        model.setColumns({{QStringLiteral("code"), u8("科目编码")},
                          {QStringLiteral("secret"), u8("隐藏")},
                          {QStringLiteral("name"), u8("科目名称")},
                          {QStringLiteral("mon"), u8("年初余额")},
                          {QStringLiteral("num"), u8("数量")},
                          {QStringLiteral("level"), QString()}, // captioned by its field name
                          {QStringLiteral("day"), u8("日期")}});
        model.setQuantity(QStringLiteral("num"));
        // Hidden columns are named in a slash-delimited list.
        model.setHiddenColumns(QStringLiteral("/secret/"));
    }

    // The opener and the folder are process-wide settings. SetUp installs them for each test and
    // TearDown puts back the empty defaults, so they do not carry into later tests.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        setSpreadsheetFolder(dir.path());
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

    // An empty mon or num text leaves that value unset, since only the first character is tested.
    // The default day is an invalid QDate, which exports as a blank cell. secret always gets the
    // same marker text, so the test can scan the whole workbook for it.
    void addRow(const char *code, const char *name, const char *mon, const char *num, qint64 level,
                QDate day = QDate())
    {
        const int r = table.append();
        table.setText(r, "code", u8(code));
        table.setText(r, "secret", QStringLiteral("never exported"));
        table.setText(r, "name", u8(name));
        if (*mon)
            table.setValue(r, "mon", u8(mon));
        if (*num)
            table.setValue(r, "num", u8(num));
        table.setInteger(r, "level", level);
        table.setDate(r, "day", day);
    }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros return from the function and
    // only work where the return type is void. A failed export still yields a workbook, and the
    // later checks fail on it.
    xlsxtest::Workbook exportAndRead(const QString &title)
    {
        const QString path = ExporttoExcel(prompter, table, model, title);
        EXPECT_FALSE(path.isEmpty());
        xlsxtest::Workbook book;
        const QString error = book.load(path);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return book;
    }

    QTemporaryDir dir;
    QStringList opened;
    bool openerAnswer = true;
    ScriptedPrompter prompter;
    WorkTable table;
    WorkTableModel model;
};

// Pins the number rules case by case: an optional sign, digits with at most one decimal point (one
// side of it may be empty, but not both), and an optional exponent that must have digits. Spaces,
// thousands separators, hex, inf, nan, full-width digits, percent and currency signs are refused,
// and so is 1e999, which lies beyond double range. An integer also has no point or exponent and
// fits in 32 signed bits: 2147483647 passes, while 2147483648 is a number but not an integer.
TEST(GridExportNumberTest, WhatCountsAsANumber)
{
    const struct {
        const char *text;
        bool number;
        bool integer;
    } cases[] = {
        {"500.00", true, false},   {"-12", true, true},       {"+7", true, true},          {"001", true, true},
        {"1.", true, false},       {".5", true, false},       {"1e5", true, false},        {"1.5E-3", true, false},
        {"2147483647", true, true}, {"-2147483648", true, true}, {"2147483648", true, false},
        {"", false, false},        {"1,234.50", false, false}, {" 12", false, false},      {"12 ", false, false},
        {".", false, false},       {"-", false, false},       {"e5", false, false},        {"1e", false, false},
        {"1e+", false, false},     {"1.2.3", false, false},   {"0x1F", false, false},      {"inf", false, false},
        {"nan", false, false},     {"1e999", false, false},   {"１２", false, false},      {"12%", false, false},
        {"¥12", false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(isSpreadsheetNumber(u8(c.text)), c.number) << c.text;
        EXPECT_EQ(isSpreadsheetInteger(u8(c.text)), c.integer) << c.text;
    }
}

// Three rows cover the typing rules. 001 and 12e3 look like numbers but sit in a text column, so
// they stay texts, and 12.50 in the name column stays text too. The zero amount in row 5 shows
// blank, and level 5000000000, beyond 32 bits, still lands as a number. The title is row 1, the
// captions row 2 and the data rows 3 to 5.
TEST_F(GridExportTest, WritesTitleVisibleColumnsAndTypedValues)
{
    addRow("001", "库存现金", "500", "1.5", 1, QDate(2024, 1, 31));
    addRow("1002", "'quoted", "1234.5", "", 2);   // amount shown as 1,234.50; no quantity, no date
    addRow("12e3", "12.50", "0", "", 5000000000); // zero amount shown empty; integer beyond 32 bits
    const QString title = u8("科目建账余额明细表 with a title longer than any cell");

    const xlsxtest::Workbook book = exportAndRead(title);

    // Title in A1, captions in row 2 without the hidden column and without gaps.
    EXPECT_EQ(book.text(QStringLiteral("A1")), title);
    const QStringList header = {u8("科目编码"), u8("科目名称"), u8("年初余额"), u8("数量"), QStringLiteral("level"), u8("日期")};
    // Captions run across row 2 in visible order; i + 1 turns the zero-based index into the
    // one-based column.
    for (int i = 0; i < header.size(); ++i)
        EXPECT_EQ(book.text(excelAddress(2, i + 1)), header[i]) << i;
    EXPECT_FALSE(book.cell(QStringLiteral("G2")).has_value());
    // The hidden column's marker text must appear in no cell at all, not merely be absent from
    // column B.
    for (const auto &[address, cell] : book.cells.asKeyValueRange())
        EXPECT_NE(cell.value, QStringLiteral("never exported")) << address.toStdString();

    // Values: numbers only where the column is numeric and the shown text is a figure.
    enum Kind { Text, Number, Blank };
    const struct {
        const char *address;
        Kind kind;
        const char *value;
    } expected[] = {
        {"A3", Text, "001"},   {"B3", Text, "库存现金"}, {"C3", Number, "500"},      {"D3", Number, "1.5"},
        {"E3", Number, "1"},   {"F3", Text, "2024-01-31"},
        {"A4", Text, "1002"},  {"B4", Text, "'quoted"},  {"C4", Number, "1234.5"},   {"D4", Blank, ""},
        {"E4", Number, "2"},   {"F4", Blank, ""},
        {"A5", Text, "12e3"},  {"B5", Text, "12.50"},    {"C5", Blank, ""},          {"D5", Blank, ""},
        {"E5", Number, "5000000000"},
    };
    for (const auto &e : expected) {
        const auto cell = book.cell(u8(e.address));
        // Blank cells of the body still exist in the file because the body is framed.
        ASSERT_TRUE(cell.has_value()) << e.address; // every cell of the body is framed
        switch (e.kind) {
        case Text:
            EXPECT_TRUE(cell->isText()) << e.address;
            EXPECT_EQ(cell->value, u8(e.value)) << e.address;
            break;
        case Number:
            EXPECT_TRUE(cell->isNumber()) << e.address;
            EXPECT_DOUBLE_EQ(cell->number(), u8(e.value).toDouble()) << e.address;
            break;
        case Blank:
            EXPECT_TRUE(cell->value.isEmpty()) << e.address;
            break;
        }
    }

    // Amounts show as the grid shows them, so a spreadsheet sums what the user sees.
    EXPECT_EQ(book.style(QStringLiteral("C3")).numberFormat, QStringLiteral("#,##0.00"));
    EXPECT_EQ(book.style(QStringLiteral("C4")).numberFormat, QStringLiteral("#,##0.00"));
    EXPECT_TRUE(book.style(QStringLiteral("D3")).numberFormat.isEmpty()) << "a quantity in the general form";

    // Header and rows A2:F5 framed in font size 10; the title keeps the default look.
    for (int row = 2; row <= 5; ++row)
        for (int column = 1; column <= 6; ++column) {
            const QString address = excelAddress(row, column);
            EXPECT_EQ(book.style(address).fontSize, 10) << address.toStdString();
            EXPECT_TRUE(book.style(address).thinBorders) << address.toStdString();
        }
    // The title row keeps size 11 and no frame; the smaller font and the frame begin at the
    // caption row.
    EXPECT_EQ(book.style(QStringLiteral("A1")).fontSize, 11);
    EXPECT_FALSE(book.style(QStringLiteral("A1")).thinBorders);
    EXPECT_FALSE(book.cell(QStringLiteral("A6")).has_value());

    // Widths fitted to the body: the long title does not widen column A.
    for (int column = 1; column <= 6; ++column)
        EXPECT_GT(book.width(column), 0.0) << column;
    // If the title were measured it would make column A far wider than 15; only the captions and
    // the body count.
    EXPECT_LT(book.width(1), 15.0);
    // Four wide characters (科目编码, 科目名称) weigh eight: more than "'quoted" in column B.
    EXPECT_DOUBLE_EQ(book.width(1), book.width(2));
    EXPECT_GT(book.width(1), book.width(4)); // 数量
    // There is no seventh visible column, so column G has no width.
    EXPECT_EQ(book.width(7), 0.0);

    // One open request, for the exported file, and since it succeeded the prompter holds a single
    // status message naming it.
    EXPECT_EQ(opened.size(), 1);
    // Opened: the status bar alone says where it went.
    ASSERT_EQ(prompter.records().size(), 1) << prompter.transcript().toStdString();
    EXPECT_EQ(prompter.last().kind, PromptKind::Status);
    EXPECT_EQ(prompter.last().text, QStringLiteral("已导出到：") + QDir::toNativeSeparators(opened.last()));
}

// With an empty title nothing is written above the captions: they start in A1, the frame starts
// there, and the single data row is row 2, so row 3 is empty.
TEST_F(GridExportTest, WithoutTitleTheHeaderIsRowOneAndFramedFromA1)
{
    addRow("1001", "库存现金", "500", "", 1);
    const xlsxtest::Workbook book = exportAndRead(QString());
    EXPECT_EQ(book.text(QStringLiteral("A1")), u8("科目编码"));
    EXPECT_EQ(book.style(QStringLiteral("A1")).fontSize, 10);
    EXPECT_TRUE(book.style(QStringLiteral("A1")).thinBorders);
    EXPECT_TRUE(book.style(QStringLiteral("F2")).thinBorders);
    EXPECT_TRUE(book.cell(QStringLiteral("C2"))->isNumber());
    EXPECT_FALSE(book.cell(QStringLiteral("A3")).has_value());
}

// With no rows only the title row 1 and the caption row 2 are written; the frame on F2 shows the
// header frame spans all six columns even without data.
TEST_F(GridExportTest, EmptyTableGivesTitleAndHeaderOnly)
{
    const xlsxtest::Workbook book = exportAndRead(u8("会计科目明细表"));
    EXPECT_EQ(book.text(QStringLiteral("A1")), u8("会计科目明细表"));
    EXPECT_EQ(book.text(QStringLiteral("A2")), u8("科目编码"));
    EXPECT_TRUE(book.style(QStringLiteral("F2")).thinBorders);
    for (const auto &address : book.cells.keys())
        EXPECT_TRUE(address.endsWith(QLatin1Char('1')) || address.endsWith(QLatin1Char('2'))) << address.toStdString();
}

// With every column hidden there is no caption and no value to write, so the workbook holds the
// title cell alone.
TEST_F(GridExportTest, GridWithEveryColumnHiddenExportsTheTitleOnly)
{
    addRow("1001", "库存现金", "500", "", 1);
    model.setHiddenColumns(QStringLiteral("/code/secret/name/mon/num/level/day/"));
    const xlsxtest::Workbook book = exportAndRead(u8("试算平衡表"));
    EXPECT_EQ(book.cells.keys(), QStringList{QStringLiteral("A1")});
    EXPECT_EQ(book.text(QStringLiteral("A1")), u8("试算平衡表"));
}

// With openerAnswer false the export finds no application, and the scripted choice 2 dismisses the
// notice, so the file itself is the only open request. The four leading spaces of the title are
// trimmed from the file name: its first ten characters are 1001, a space, the four-character
// account name and the dash before the time stamp. Cell A1 keeps the spaces.
TEST_F(GridExportTest, WithoutASpreadsheetApplicationTheUserLearnsWhereTheFileIs)
{
    addRow("1001", "库存现金", "500", "", 1);
    openerAnswer = false;
    prompter.answerChoice(2); // 关闭
    const QString path = ExporttoExcel(prompter, table, model, QStringLiteral("    1001 库存现金"));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(QFileInfo(path).fileName().left(10), QStringLiteral("1001 库存现金-"));
    EXPECT_EQ(opened, QStringList{path});
    const QList<PromptRecord> told = prompter.records(PromptKind::Choose);
    ASSERT_EQ(told.size(), 1) << prompter.transcript().toStdString();
    EXPECT_EQ(told[0].title, QStringLiteral("信息提示"));
    EXPECT_EQ(told[0].text, QStringLiteral("没有安装EXCEL软件！\n工作簿已保存到：\n") + QDir::toNativeSeparators(path));

    xlsxtest::Workbook book;
    ASSERT_TRUE(book.load(path).isEmpty());
    EXPECT_EQ(book.text(QStringLiteral("A1")), QStringLiteral("    1001 库存现金")); // the title as given
}

// The model was built for the fixture's table, so the export rejects a different table with
// invalid_argument before anything is opened.
TEST_F(GridExportTest, TheGridMustShowTheTable)
{
    WorkTable other(QStringLiteral("other"), {WorkField::text(QStringLiteral("code"))});
    EXPECT_THROW(ExporttoExcel(prompter, other, model, QString()), std::invalid_argument);
    EXPECT_TRUE(opened.isEmpty());
}

} // namespace

namespace {

// A book grid holds texts as shown; its columns carry their alignment.
TEST(BookExportTest, FiguresBecomeNumbersShownAsInTheGridAndCodesStayTexts)
{
    // Every field is a text, as in a book grid that holds values as displayed, and the columns
    // carry different alignments: amount and quantity right, code and dorc centred, no left at the
    // default.
    WorkTable table(QStringLiteral("vtbk"), {WorkField::text(QStringLiteral("no")), WorkField::text(QStringLiteral("amount")),
                                             WorkField::text(QStringLiteral("quantity")), WorkField::text(QStringLiteral("code")),
                                             WorkField::text(QStringLiteral("dorc"))});
    WorkTableModel model(&table);
    WorkColumn no(QStringLiteral("no"), u8("凭证编号"));
    WorkColumn amount(QStringLiteral("amount"), u8("余额"));
    amount.alignment = Qt::AlignRight;
    WorkColumn quantity(QStringLiteral("quantity"), u8("数量"));
    quantity.alignment = Qt::AlignRight;
    WorkColumn code(QStringLiteral("code"), u8("月"));
    code.alignment = Qt::AlignHCenter;
    WorkColumn dorc(QStringLiteral("dorc"), u8("方向"));
    dorc.alignment = Qt::AlignHCenter;
    model.setColumns({no, amount, quantity, code, dorc});
    struct Case {
        const char *no, *amount, *quantity, *code, *dorc;
    };
    // The texts include thousands separators, a negative amount, a four-decimal quantity, codes
    // with and without a leading zero, a misplaced separator and empty cells.
    const QList<Case> rows = {{"201503000001", "29,060,868.25", "12.5", "03", "借"},
                              {"", "-1,000.00", "3.3333", "12", "贷"},
                              {"", "100.00", "", "1,23", ""}};
    for (const Case &c : rows) {
        const int r = table.append();
        table.setText(r, "no", QString::fromUtf8(c.no));
        table.setText(r, "amount", QString::fromUtf8(c.amount));
        table.setText(r, "quantity", QString::fromUtf8(c.quantity));
        table.setText(r, "code", QString::fromUtf8(c.code));
        table.setText(r, "dorc", QString::fromUtf8(c.dorc));
    }
    Spreadsheet sheet;
    // With an empty title the captions fill row 1 and the three rows land in rows 2 to 4, so
    // sheet.value(2, 2) is the first row's amount.
    fillBookSheet(sheet, table, model, QString());
    // The header is row 1; the rows follow.
    EXPECT_EQ(sheet.value(2, 1), QVariant(QStringLiteral("201503000001"))) << "a voucher number stays a text";
    // 29,060,868.25 loses its separators and becomes 29060868.25 with the amount format, while the
    // quantity 12.5 below becomes a number in the general form.
    EXPECT_EQ(sheet.value(2, 2), QVariant(29060868.25));
    EXPECT_EQ(sheet.format(2, 2).numberFormat, QStringLiteral("#,##0.00"));
    EXPECT_EQ(sheet.value(3, 2), QVariant(-1000.0));
    EXPECT_EQ(sheet.value(4, 2), QVariant(100.0));
    EXPECT_EQ(sheet.format(4, 2).numberFormat, QStringLiteral("#,##0.00"));
    EXPECT_EQ(sheet.value(2, 3), QVariant(12.5));
    EXPECT_TRUE(sheet.format(2, 3).numberFormat.isEmpty());
    EXPECT_EQ(sheet.value(3, 3), QVariant(3.3333));
    EXPECT_EQ(sheet.value(2, 4), QVariant(QStringLiteral("03"))) << "a code with a leading zero stays a text";
    // 12 in the code column becomes 12.0, while 03 above it stays text.
    EXPECT_EQ(sheet.value(3, 4), QVariant(12.0));
    EXPECT_EQ(sheet.value(4, 4), QVariant(QStringLiteral("1,23"))) << "misplaced separators are no figure";
    EXPECT_EQ(sheet.value(2, 5), QVariant(u8("借")));

    // The saved workbook carries the number format, so a spreadsheet shows and sums the figures.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    QString why;
    ASSERT_TRUE(sheet.save(path, &why)) << why.toStdString();
    xlsxtest::Workbook read;
    ASSERT_TRUE(read.load(path).isEmpty());
    // Read back, the cell holds the plain figure; the separators come only from the number format.
    EXPECT_EQ(read.text(QStringLiteral("B2")), QStringLiteral("29060868.25"));
    EXPECT_EQ(read.style(QStringLiteral("B2")).numberFormat, QStringLiteral("#,##0.00"));
    EXPECT_TRUE(read.style(QStringLiteral("C2")).numberFormat.isEmpty());
}

} // namespace
