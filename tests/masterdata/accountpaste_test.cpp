// Pasting accounts from a spreadsheet: the column chooser, the checks and the reading of the text.
#include "app/scriptedprompter.h"
#include "masterdata/accountpaste.h"
#include "masterdata/duallist.h"
#include "support/testtext.h"

#include <gtest/gtest.h>

namespace {

// An account as the paste routine reads it from the clipboard.
PastedAccount pasted(const char *code, const char *name, const char *remark = "")
{
    // Builds the expected account from three narrow strings through u8; the remark defaults to
    // empty, so a two-argument call stands for a row that has no remark.
    return {u8(code), u8(name), u8(remark)};
}

// ---------------------------------------------------------------------------------------------
// The column chooser

TEST(DualList, ListsStaySortedAndGiveTheChosenNumbersInOrder)
{
    // The entries are passed in unsorted, yet the left list comes out ordered by leading number
    // and the right list starts empty.
    DualListDialog dialog(u8("从EXCEL粘贴明细项目"), {u8("03_备注"), u8("01_编码"), u8("02_名称")});
    EXPECT_EQ(dialog.dialogName(), QStringLiteral("TDualListDlg"));
    EXPECT_EQ(dialog.caption(), u8("从EXCEL粘贴明细项目"));
    EXPECT_EQ(dialog.sourceLabel(), u8("所有项目:"));
    EXPECT_EQ(dialog.destinationLabel(), u8("要粘贴项目:"));
    EXPECT_EQ(dialog.sourceItems(), (QStringList{u8("01_编码"), u8("02_名称"), u8("03_备注")}));
    // With three entries on the left and none on the right, only include is possible; once the
    // left list empties, include turns off as well.
    EXPECT_TRUE(dialog.canInclude());
    EXPECT_FALSE(dialog.canExclude());
    EXPECT_TRUE(dialog.chosenNumbers().isEmpty());

    // ">" without a selection moves nothing.
    dialog.pressInclude();
    // Include with no selection is a no-op, so the right list stays empty.
    EXPECT_TRUE(dialog.destinationItems().isEmpty());

    // Chosen in reverse order, they still come out ascending.
    dialog.setSourceSelection({u8("03_备注")});
    dialog.pressInclude();
    dialog.setSourceSelection({u8("01_编码")});
    dialog.pressInclude();
    EXPECT_EQ(dialog.destinationItems(), (QStringList{u8("01_编码"), u8("03_备注")}));
    EXPECT_EQ(dialog.sourceItems(), (QStringList{u8("02_名称")}));
    // The chosen numbers are the leading numbers of the right-hand entries: "01_" gives 1 and
    // "03_" gives 3. They come out ascending even though 3 was moved first.
    EXPECT_EQ(dialog.chosenNumbers(), (QList<int>{1, 3}));
    EXPECT_TRUE(dialog.canExclude());

    // "<" puts an entry back in its sorted place.
    dialog.setDestinationSelection({u8("01_编码")});
    // Excluding the 01 entry puts it back ahead of 02 on the left and leaves only 3 chosen.
    dialog.pressExclude();
    EXPECT_EQ(dialog.sourceItems(), (QStringList{u8("01_编码"), u8("02_名称")}));
    EXPECT_EQ(dialog.chosenNumbers(), (QList<int>{3}));

    // Include-all empties the left list, which disables include and makes every number chosen.
    dialog.pressIncludeAll();
    EXPECT_TRUE(dialog.sourceItems().isEmpty());
    EXPECT_FALSE(dialog.canInclude());
    EXPECT_EQ(dialog.chosenNumbers(), (QList<int>{1, 2, 3}));

    // Exclude-all returns all three entries to the left in their sorted order and clears the
    // chosen numbers.
    dialog.pressExcludeAll();
    EXPECT_EQ(dialog.sourceItems(), (QStringList{u8("01_编码"), u8("02_名称"), u8("03_备注")}));
    EXPECT_TRUE(dialog.chosenNumbers().isEmpty());
}

TEST(DualList, SelectionWalksDownAfterAMove)
{
    DualListDialog dialog(QStringLiteral("x"), {u8("01_a"), u8("02_b"), u8("03_c"), u8("04_d")});
    // Names that are not in the list are dropped, so only the two present entries stay selected.
    dialog.setSourceSelection({u8("02_b"), u8("03_c"), u8("99_not_there")});
    EXPECT_EQ(dialog.sourceSelection(), (QStringList{u8("02_b"), u8("03_c")}));
    // After 02_b and 03_c move, the left list is 01_a, 04_d. The selection goes to the entry now
    // at the first moved entry's old index, which is 1, giving 04_d.
    dialog.pressInclude();
    EXPECT_EQ(dialog.sourceItems(), (QStringList{u8("01_a"), u8("04_d")}));
    EXPECT_EQ(dialog.sourceSelection(), (QStringList{u8("04_d")})) << "the entry now in the place of 02_b";
    dialog.pressInclude(); // pressing again moves it
    // Once 04_d has moved, only 01_a remains. Index 1 is then past the end, so the selection falls
    // back to the last entry.
    EXPECT_EQ(dialog.sourceSelection(), (QStringList{u8("01_a")})) << "past the end: the last entry";
    dialog.pressInclude();
    EXPECT_TRUE(dialog.sourceItems().isEmpty());
    // Once the left list is empty, the selection is empty too.
    EXPECT_TRUE(dialog.sourceSelection().isEmpty());
    EXPECT_EQ(dialog.chosenNumbers(), (QList<int>{1, 2, 3, 4}));
}

TEST(DualList, NumbersAreComparedAsNumbers)
{
    // Sixteen columns, as the item window offers; "10_" sorts after "09_" and "2_" reads as 2.
    QStringList items;
    // Counts down from 16 with two-digit zero padding, so i = 9 gives "09_c09" and the input
    // arrives in descending order.
    for (int i = 16; i >= 1; --i)
        items << QStringLiteral("%1_c%1").arg(i, 2, 10, QLatin1Char('0'));
    DualListDialog dialog(QStringLiteral("x"), items << QStringLiteral("2_short") << QStringLiteral("nonumber"));
    // The left list sorts by number, not by text, so index 9 holds "10_c10" rather than a
    // text-ordered neighbour.
    EXPECT_EQ(dialog.sourceItems().first(), QStringLiteral("01_c01"));
    EXPECT_EQ(dialog.sourceItems().at(9), QStringLiteral("10_c10"));
    dialog.setSourceSelection({QStringLiteral("12_c12"), QStringLiteral("09_c09"), QStringLiteral("2_short"),
                               QStringLiteral("nonumber")});
    dialog.pressInclude();
    EXPECT_EQ(dialog.destinationItems(),
              (QStringList{QStringLiteral("09_c09"), QStringLiteral("12_c12"), QStringLiteral("2_short"),
                           QStringLiteral("nonumber")}));
    // The right list shows 2_short after 12_c12 and nonumber last. The chosen numbers still read
    // 2, 9, 12 in ascending order, and nonumber contributes no number.
    EXPECT_EQ(dialog.chosenNumbers(), (QList<int>{2, 9, 12}));
}

// ---------------------------------------------------------------------------------------------
// Reading the pasted text

TEST(PastedAccounts, CellsGoToTheChosenColumnsInAscendingOrder)
{
    // Cells are handed out in order to the chosen numbers sorted ascending, where 1 is code, 2 is
    // name and 3 is remark. For example, {1, 3} on "660232\t按月\t咨询费" puts the first cell in the
    // code and the second in the remark, and drops the third.
    const struct {
        const char *what;
        QString text;
        QList<int> columns;
        QList<PastedAccount> expected;
    } cases[] = {
        {"two lines, code and name; the third cell is ignored",
         u8("660232\t咨询费\t多余\r\n660233\t审计费\t多余\r\n"),
         {1, 2},
         {pasted("660232", "咨询费"), pasted("660233", "审计费")}},
        {"the chosen numbers are sorted first",
         u8("660232\t咨询费"),
         {2, 1},
         {pasted("660232", "咨询费")}},
        {"name only: the first cell is the name", u8("咨询费\t660232"), {2}, {pasted("", "咨询费")}},
        {"code and remark", u8("660232\t按月\t咨询费"), {1, 3}, {pasted("660232", "", "按月")}},
        {"all three; a fourth cell is never used",
         u8("660232\t咨询费\t按月\t第四"),
         {1, 2, 3},
         {pasted("660232", "咨询费", "按月")}},
        {"fewer cells than columns", u8("660232"), {1, 2, 3}, {pasted("660232", "")}},
        {"cells and the whole text are trimmed",
         u8("  \r\n 660232 \t 咨 询 费 \r\n\r\n"),
         {1, 2},
         {pasted("660232", "咨 询 费")}},
        {"blank rows are skipped",
         u8("1\ta\r\n\r\n \t \r\n2\tb\r\n\t\tonly a third cell"),
         {1, 2},
         {pasted("1", "a"), pasted("2", "b")}},
        {"codes, names and remarks are kept exactly (the save's check judges them)",
         u8("66'02┴32\tO'Brien┴费\t它's ┴"),
         {1, 2, 3},
         {pasted("66'02┴32", "O'Brien┴费", "它's ┴")}},
    };
    // The case description is printed on failure so a failing row can be identified.
    for (const auto &c : cases)
        EXPECT_EQ(parsePastedAccounts(c.text, c.columns), c.expected) << c.what;
}

TEST(PastedAccounts, EveryLineEndSplitsRows)
{
    // Every line-ending style must give the same three accounts, and a trailing break adds no row.
    const QList<PastedAccount> expected = {pasted("1", "a"), pasted("2", "b"), pasted("3", "c")};
    const struct {
        const char *what;
        const char *text;
    } cases[] = {
        {"CR LF", "1\ta\r\n2\tb\r\n3\tc"},
        {"LF", "1\ta\n2\tb\n3\tc\n"},
        {"CR", "1\ta\r2\tb\r3\tc\r"},
        {"mixed", "1\ta\r\n2\tb\n3\tc\r"},
    };
    // Only code and name are chosen, so each row's two cells fill exactly those fields.
    for (const auto &c : cases)
        EXPECT_EQ(parsePastedAccounts(u8(c.text), {1, 2}), expected) << c.what;
}

TEST(PastedAccounts, ChecksInTheCommandsOrder)
{
    // An empty expected message means the check passes.
    const struct {
        bool node;
        QList<int> columns;
        const char *text;
        QString message;
    } cases[] = {
        {false, {}, "", u8("请选择左边的分类科目！")},
        {true, {}, "", u8("没有选择要粘贴的项目！")},
        {true, {1}, " \r\n\t ", u8("没有从EXCEL复制内容！")},
        {true, {1}, "x", QString()},
    };
    // The node check comes before the column check, which comes before the text check. Text made
    // only of spaces, tabs and line breaks counts as blank.
    for (const auto &c : cases)
        EXPECT_EQ(pasteAccountsCheck(c.node, c.columns, u8(c.text)), c.message) << c.text;
}

// ---------------------------------------------------------------------------------------------
// The command's dialogue

class PasteDialogue : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Any prompt the script has not queued an answer for is turned into a test failure instead
        // of waiting for input.
        m_prompter.setFailureHandler([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
    }

    // Resets the counter and passes a reader that counts its calls, so tests can tell whether
    // askPastedAccounts touched the clipboard.
    std::optional<QList<PastedAccount>> run(bool nodeSelected, const QString &clipboard)
    {
        m_clipboardReads = 0;
        // The clipboard text is captured by value, so the reader returns the same text on every
        // call.
        return askPastedAccounts(m_prompter, nodeSelected, [this, clipboard] {
            ++m_clipboardReads;
            return clipboard;
        });
    }

    // Moves the entries named to the right and presses "确定".
    void choose(const QStringList &entries)
    {
        // Queues the answer for the next dialog shown. The reference dynamic_cast throws
        // std::bad_cast if that dialog is not a DualListDialog.
        m_prompter.answerDialog([entries](DialogController &shown) {
            auto &dialog = dynamic_cast<DualListDialog &>(shown);
            EXPECT_EQ(dialog.sourceItems(), (QStringList{u8("01_编码"), u8("02_名称"), u8("03_备注")}));
            for (const QString &entry : entries) {
                // Each entry is selected and included on its own, so the order of the entries
                // given does not change the chosen numbers.
                dialog.setSourceSelection({entry});
                dialog.pressInclude();
            }
            dialog.pressOk();
        });
    }

    // Holds the queued answers and records every prompt shown, in order.
    ScriptedPrompter m_prompter;
    int m_clipboardReads = 0;
};

TEST_F(PasteDialogue, ChosenColumnsReadTheClipboard)
{
    // The name column is chosen before the code column, yet cells still fill code then name,
    // because the numbers are sorted.
    choose({u8("02_名称"), u8("01_编码")});
    const auto rows = run(true, u8("660232\t咨询费\t多余\n660233\t审计费"));
    ASSERT_TRUE(rows);
    EXPECT_EQ(*rows, (QList<PastedAccount>{pasted("660232", "咨询费"), pasted("660233", "审计费")}));
    // A successful paste records only the chooser. Its record carries the dialog's name as its
    // text.
    ASSERT_EQ(m_prompter.records().size(), 1);
    EXPECT_EQ(m_prompter.last().kind, PromptKind::Dialog);
    EXPECT_EQ(m_prompter.last().title, u8("从EXCEL粘贴明细项目"));
    EXPECT_EQ(m_prompter.last().text, QStringLiteral("TDualListDlg"));
}

TEST_F(PasteDialogue, EachStopShowsItsMessage)
{
    // No node: nothing is shown but the message.
    EXPECT_FALSE(run(false, u8("1\ta")));
    // Without a node the function returns no value at once, and the message is the only prompt
    // recorded.
    EXPECT_EQ(m_prompter.texts(), QStringList{u8("请选择左边的分类科目！")});
    EXPECT_EQ(m_prompter.last().title, u8("提示信息"));

    // Cancel in the chooser stops silently, before the clipboard is read.
    m_prompter.clear();
    m_prompter.answerDialog([](DialogController &shown) {
        auto &dialog = dynamic_cast<DualListDialog &>(shown);
        // Even with every column moved across, cancel yields no value and leaves only the dialog
        // in the records.
        dialog.pressIncludeAll();
        dialog.pressCancel();
    });
    EXPECT_FALSE(run(true, u8("1\ta")));
    EXPECT_EQ(m_prompter.records().size(), 1);
    EXPECT_EQ(m_clipboardReads, 0);

    // OK with nothing on the right.
    m_prompter.clear();
    // An empty list presses OK without moving anything across.
    choose({});
    EXPECT_FALSE(run(true, u8("1\ta")));
    EXPECT_EQ(m_prompter.last().text, u8("没有选择要粘贴的项目！"));
    EXPECT_EQ(m_prompter.last().title, u8("提示信息"));
    EXPECT_EQ(m_clipboardReads, 0);

    // A blank clipboard.
    m_prompter.clear();
    choose({u8("01_编码")});
    EXPECT_FALSE(run(true, u8(" \r\n ")));
    EXPECT_EQ(m_prompter.last().text, u8("没有从EXCEL复制内容！"));
    EXPECT_EQ(m_prompter.last().title, u8("提示信息"));
    // The clipboard is read exactly once, and only after at least one column has been chosen.
    EXPECT_EQ(m_clipboardReads, 1);
}

// Texts the grid would cut or the book could not hold are named per pasted row and nothing is pasted;
// a quote stays as copied.
TEST_F(PasteDialogue, TextsThatDoNotFitAreReportedPerRow)
{
    choose({u8("01_编码"), u8("02_名称"), u8("03_备注")});
    // Row 2 has a name of 300 copies of one character and a remark whose second character is
    // U+0001. Row 1 holds a quote, which is not an error.
    const QString clipboard = u8("660232\tO'Brien公司\n660233\t") + QString(300, QChar(0x8D39)) + u8("\t备") + QChar(1) + u8("注");
    EXPECT_FALSE(run(true, clipboard));
    // Only row 2 is named, its two problems are joined into one line, and no accounts are
    // returned.
    EXPECT_EQ(m_prompter.reportText(), u8("第2行：名称超过长度限制：最多255个字符，现有300个；备注含有控制字符（第2个字符）"));

    // A fresh answer is queued for the second run, and the quote in the name survives unchanged.
    choose({u8("01_编码"), u8("02_名称")});
    const auto rows = run(true, u8("660232\tO'Brien公司"));
    ASSERT_TRUE(rows);
    EXPECT_EQ(*rows, (QList<PastedAccount>{pasted("660232", "O'Brien公司")}));
}

} // namespace
