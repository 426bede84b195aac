// corvane-cli book item / book account-items / stat items / stat account-items: the grid's rows as
// tab-separated lines after the title row, and the refusals.
#include "app/worktable.h"
#include "books/booklayout.h"
#include "books/itembookfixture.h"
#include "books/itembooks.h"
#include "books/itemstat.h"
#include "masterdata/accounts.h"
#include "support/clirun.h"
#include "support/testbooks.h"

#include <gtest/gtest.h>

namespace {

using namespace testbooks;
using itembookfixture::key;
using itembookfixture::kFrom;
using itembookfixture::kTo;

// Each test gets a fresh book file in its own temporary folder: makeMinimalBook creates the
// tables, then itembookfixture::fill adds the items, accounts, balances and vouchers that the
// command lines read.
class ItemBookCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        DbParams params = accessParams(m_path);
        params.createFile = true;
        m_db.open(params);
        makeMinimalBook(m_db);
        itembookfixture::fill(m_db);
    }

    // Appends the book path, login and the period 2015-03-15 … 2015-04-30 to every command. The
    // period must match kFrom/kTo, because the expected text is built in-process with those dates.
    // The settings file is kept inside the test's temporary folder.
    CliRun run(const QStringList &arguments)
    {
        const QStringList all = arguments
                                + QStringList{QStringLiteral("--book"), m_path, QStringLiteral("--user"), QStringLiteral("admin"),
                                              QStringLiteral("--password"), QStringLiteral("739"), QStringLiteral("--from"),
                                              QStringLiteral("2015-03-15"), QStringLiteral("--to"), QStringLiteral("2015-04-30")};
        return runCli(all, m_folder.file(QStringLiteral("mycw.ini")));
    }

    // The captions and rows of a book as the grid shows them, each line ended.
    QString grid(const QString &layoutKey, const std::function<void(WorkTable &)> &fill)
    {
        // Builds the expected output the way the grid does: the layout's fields shape the work
        // table, the book function fills it, and bookGridLines renders the caption line followed
        // by the rows.
        const BookLayout *layout = findBookLayout(layoutKey);
        WorkTable vt(QStringLiteral("vtbk"), layout->fields());
        fill(vt);
        // The rows are joined with newlines and a final newline is added, so the text matches
        // command output in which every line is ended.
        return bookGridLines(*layout, vt).join(QLatin1Char('\n')) + QLatin1Char('\n');
    }

    QString statGrid(const ItemStatistics &stat)
    {
        // A statistics result already holds its rows as cell lists, so the caption comes from the
        // statistics layout named by layoutKey and each row is joined with tabs.
        QString text = bookGridCaptionLine(*findItemStatLayout(stat.layoutKey)) + QLatin1Char('\n');
        for (const QStringList &row : stat.rows)
            text += row.join(QLatin1Char('\t')) + QLatin1Char('\n');
        return text;
    }

    TempFolder m_folder;
    // m_folder is declared above m_path, so the folder exists before its file path is taken.
    QString m_path = m_folder.file(QStringLiteral("book.mdb"));
    Db m_db{QStringLiteral("itembookcli")};
};

// For each command, stdout must equal the text produced by calling the same book or statistics
// function directly, with the same item or account and the same period.
TEST_F(ItemBookCli, PrintsTheRowsTheGridsShow)
{
    struct Case {
        QStringList arguments;
        QString expected;
    };
    // Mirrors `--range 12` on 660201: its first item column is class 05 (attribute 4 in the
    // fixture) and its second is class 01 (attribute 2).
    CataItemBookOptions both;
    both.range = CataItemRange::Both;
    both.itemid1 = key("05");
    both.itemid2 = key("01");
    both.item1type = 4;
    both.item2type = 2;
    const QList<Case> cases = {
        {{"book", "item", "--item", "0101"},
         grid(QStringLiteral("itembook"), [&](WorkTable &vt) { lookitembook(m_db, key("01/0101"), false, kFrom, kTo, vt); })},
        {{"book", "item", "--item", "0301"},
         grid(QStringLiteral("itembooknum"), [&](WorkTable &vt) { lookitembook(m_db, key("03/0301"), true, kFrom, kTo, vt); })},
        {{"book", "item", "--item", "0101", "--account", "2203"},
         grid(QStringLiteral("itemcatabook"),
              [&](WorkTable &vt) { itemcatabook(m_db, key("01/0101"), key("2/2203"), false, kFrom, kTo, vt); })},
        {{"book", "account-items", "--account", "660201", "--range", "12"},
         grid(QStringLiteral("cataitem2"), [&](WorkTable &vt) { cataitembook(m_db, key("6/6602/660201"), both, kFrom, kTo, vt); })},
        {{"stat", "items", "--class", "01"},
         statGrid(itemStatistics(m_db, key("01"), subtreeCondition(QStringLiteral("a1402"), key("01")), kFrom, kTo))},
        {{"stat", "account-items", "--account", "660201"},
         statGrid(cataItemStatistics(m_db, key("6/6602/660201"), true, true, false, kFrom, kTo))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CliRun result = run(c.arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ(result.out, c.expected);
        // Requiring at least three line ends keeps two nearly empty outputs from passing the
        // equality check.
        EXPECT_GT(result.out.count(QLatin1Char('\n')), 2);
    }
}

TEST_F(ItemBookCli, NarrowsTheAccountItemBookToOneItem)
{
    const CliRun result = run({"book", "account-items", "--account", "1122", "--item", "0102"});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // trimmed drops the last newline, so split yields no empty trailing line.
    const QStringList lines = result.out.trimmed().split(QLatin1Char('\n'));
    // Captions, the opening row of 0102 alone (its only entry is before the period), the total.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].contains(QStringLiteral("0102_客户/乙公司")));
    // The other customer's name must not appear at all, which shows the section for 0101 was
    // dropped.
    EXPECT_FALSE(result.out.contains(QStringLiteral("甲公司")));
}

// Exit code 2 marks commands whose options are missing or out of range; exit code 1 marks options
// the books refuse. In either case nothing may reach stdout.
TEST_F(ItemBookCli, RefusesWhatDoesNotSuit)
{
    struct Case {
        QStringList arguments;
        int exitCode;
        QString message; // empty: only the exit code is checked
    };
    const QList<Case> cases = {
        {{"book", "item"}, 2, {}},
        {{"book", "item", "--item", "9999"}, 1, QStringLiteral("没有这个辅助项目：9999")},
        {{"book", "item", "--item", "0101", "--account", "1403"}, 1, QStringLiteral("辅助项目没有科目核算！")},
        {{"book", "account-items"}, 2, {}},
        {{"book", "account-items", "--account", "1122", "--range", "3"}, 2, {}},
        {{"book", "account-items", "--account", "1122", "--range", "2"}, 1, QStringLiteral("会计科目没有要求辅助2核算！")},
        {{"book", "account-items", "--account", "1001"}, 1, QStringLiteral("明细科目没有辅助项目核算！")},
        {{"stat", "account-items", "--account", "1001"}, 1, QStringLiteral("科目没有设置辅助项目！")},
        {{"stat", "items", "--class", "99"}, 1, QStringLiteral("没有这个项目类别：99")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CliRun result = run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_TRUE(result.out.isEmpty());
        if (!c.message.isEmpty()) {
            EXPECT_EQ(result.err, c.message);
        }
    }
}

} // namespace
