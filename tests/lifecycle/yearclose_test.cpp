// Year-end closing (the closing view, carry marks, the checks and the carried balances) and
// reopening, on the embedded store and once on MariaDB.
#include "app/scriptedprompter.h"
#include "lifecycle/yearclose.h"
#include "masterdata/bal.h"
#include "storage/bookidentity.h"
#include "storage/db.h"
#include "storage/sqltext.h"
#include "users/rights.h"
#include "support/bookrows.h"
#include "support/clirun.h"
#include "support/testbooks.h"
#include "support/testtext.h"
#include "support/voucherrows.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

using namespace testbooks;

// Injected as the controller's today, so the closing's date stamp in a1514 is predictable.
const QDate kToday(2016, 1, 5);

// Writes one opening row dated 1 March 2015. The amount is signed: positive is debit, negative is
// credit. debit and credit are the accumulated figures before the start date; quantity, received
// and issued fill the three quantity columns. The key comes from balanceKey with an empty second
// item.
void opening(Db &db, const char *accountPath, const char *item1, const char *amount, const char *debit, const char *credit,
             const char *quantity = "0", const char *received = "0", const char *issued = "0")
{
    const QDate start(2015, 3, 1);
    db.exec(QStringLiteral("insert into a15 (a1501,a1502,a1503,a1504,a1505,a1506,a1507,"
                           "a1508,a1509,a1510,a1511,a1512,a1513,a1514) "
                           "values(") + sqlText(balanceKey(start, pathOf(accountPath), pathOf(item1), QString()))
            + QLatin1Char(',') + db.dateLiteral(start) + QLatin1Char(',') + sqlText(pathOf(accountPath)) + QLatin1Char(',')
            + sqlText(pathOf(item1)) + QStringLiteral(",'','B1',") + QString::fromLatin1(amount) + QLatin1Char(',')
            + QString::fromLatin1(debit) + QLatin1Char(',') + QString::fromLatin1(credit) + QLatin1Char(',')
            + QString::fromLatin1(quantity) + QLatin1Char(',') + QString::fromLatin1(received) + QLatin1Char(',')
            + QString::fromLatin1(issued) + QStringLiteral(",''") + QLatin1Char(',') + db.dateLiteral(start)
            + QLatin1Char(')'));
}

// An empty checker leaves the voucher unchecked, and voided marks it void. Entry lines are
// numbered from 1.
void voucher(Db &db, const char *number, const QDate &date, QList<VoucherEntry> entries, const char *checker = "李四",
             int voided = 0)
{
    insertVoucher(db, {QString::fromLatin1(number), date, u8("张三"), u8(checker), {}, voided});
    int line = 0;
    for (const VoucherEntry &entry : entries)
        insertEntry(db, QString::fromLatin1(number), ++line, entry);
}

// A book started on 1 March 2015. First-level accounts, in a1202 order: 1001, 10011 (a code that
// begins with 1001), 1122 (with 112201 requiring item class 02), 4001, 6001. Opening balances
// 1001 100 借; 112201/0201 200 借 with 50 debit and 20 credit accumulated and a quantity of
// 5 + 2 − 1; 4001 300 贷 with 30 credit accumulated. Checked 2015 vouchers: 1001 50 / 4001;
// 112201/0202 30 / 1001; 10011 7 / 4001; 10011 10 / 112201/0201 (1 issued); a voided one on 1001.
void fillBook(Db &db)
{
    makeMinimalBook(db);
    const struct {
        const char *path; // "┴" written as "/"
        const char *name;
        bool detail;
        const char *item1;
    } accounts[] = {
        {"1", "资产", false, ""},
        {"1/1001", "库存现金", true, ""},
        {"1/10011", "备用金", true, ""},
        {"1/1122", "应收账款", false, ""},
        {"1/1122/112201", "客户", true, "02"},
        {"4", "权益", false, ""},
        {"4/4001", "实收资本", true, ""},
        {"6", "损益", false, ""},
        {"6/6001", "主营业务收入", true, ""},
    };
    for (const auto &a : accounts) {
        const QString id = pathOf(a.path);
        insertAccount(db, {.parent = parentId(id),
                           .code = codeOf(id),
                           .name = u8(a.name),
                           .detail = a.detail,
                           .item1 = pathOf(a.item1)});
    }
    // Year-start amounts 100 + 200 − 300 = 0, so the carried accounts' openings balance when all
    // three are marked.
    opening(db, "1/1001", "", "100", "0", "0");
    opening(db, "1/1122/112201", "02/0201", "200", "50", "20", "5", "2", "1");
    opening(db, "4/4001", "", "-300", "0", "30");
    // Pass an empty string for the side an entry does not use.
    const auto entry = [](const char *path, const char *debit, const char *credit, const char *item1 = "",
                          const char *issued = "") {
        return VoucherEntry{.account = pathOf(path), .debit = u8(debit), .credit = u8(credit), .item1 = pathOf(item1),
                            .issued = u8(issued)};
    };
    voucher(db, "201504000001", QDate(2015, 4, 10), {entry("1/1001", "50", ""), entry("4/4001", "", "50")});
    voucher(db, "201506000001", QDate(2015, 6, 1), {entry("1/1122/112201", "30", "", "02/0202"), entry("1/1001", "", "30")});
    voucher(db, "201508000001", QDate(2015, 8, 1), {entry("1/10011", "7", ""), entry("4/4001", "", "7")});
    voucher(db, "201509000001", QDate(2015, 9, 1),
            {entry("1/10011", "10", ""), entry("1/1122/112201", "", "10", "02/0201", "1")});
    // Voided after checking, as a book of the earlier version may hold it: counts nowhere.
    voucher(db, "201510000001", QDate(2015, 10, 1), {entry("1/1001", "999", ""), entry("4/4001", "", "999")}, "李四", 1);
}

// Columns 1 to 9 of the model in order: code, name, opening side, opening balance, debit, credit,
// year-end side, year-end balance, carry mark.
struct ViewRow {
    QString cataid, cataname, fdorc, fbal, jf, df, edorc, bal, iszz;
};

class YearClose : public ::testing::Test {
protected:
    // Each test gets a new book file and a controller whose today is kToday.
    void SetUp() override
    {
        DbParams params = accessParams(m_folder.file(QStringLiteral("book.mdb")));
        params.createFile = true;
        m_db = std::make_unique<Db>(QStringLiteral("yearclose-test"));
        m_db->open(params);
        fillBook(*m_db);
        m_window = std::make_unique<ClesebkController>(*m_db, m_prompter);
        m_window->setToday([] { return kToday; });
    }

    // Reads display text, so a zero amount comes back empty, as the 6001 row shows.
    ViewRow viewRow(int row)
    {
        const WorkTableModel &model = *m_window->model();
        QStringList cells;
        for (int column = 1; column <= 9; ++column)
            cells << model.displayText(row, column);
        return {cells[0], cells[1], cells[2], cells[3], cells[4], cells[5], cells[6], cells[7], cells[8]};
    }

    int rowOf(const char *path) { return m_window->rowOfAccount(pathOf(path)); }

    // carry and nocarry act on the current row, so the row is set first.
    void mark(const char *path, bool carry)
    {
        m_window->vtjz().setCurrentRow(rowOf(path));
        carry ? m_window->carry() : m_window->nocarry();
    }

    // account|item1|item2|amount|quantity of every stored opening row of the date.
    QStringList balances(const QDate &date)
    {
        QStringList rows;
        // Ordered by account and then item, with the path separator turned into "/" so rows
        // compare against readable paths.
        for (const DbRow &row : m_db->query(QStringLiteral("select * from a15 where a1502=") + m_db->dateLiteral(date)
                                            + QStringLiteral(" order by a1503,a1504")))
            rows << QStringList({row.text("a1503"), row.text("a1504"), row.text("a1505"), row.money("a1507").plainText(),
                                 row.money("a1510").plainText()})
                        .join(QLatin1Char('|'))
                        .replace(kPathSeparator, QStringLiteral("/"));
        return rows;
    }

    TempFolder m_folder;
    std::unique_ptr<Db> m_db;
    ScriptedPrompter m_prompter;
    std::unique_ptr<ClesebkController> m_window;
};

// A book with no accounts shows only the total row, and its year is the start year.
TEST(YearCloseView, EmptyBookShowsTheStartYear)
{
    TempFolder folder;
    DbParams params = accessParams(folder.file(QStringLiteral("empty.mdb")));
    params.createFile = true;
    Db db(QStringLiteral("yearclose-empty"));
    db.open(params);
    makeMinimalBook(db);
    EXPECT_EQ(jzyear(db, QDate(2015, 3, 1)), 2015);
    ScriptedPrompter prompter;
    ClesebkController window(db, prompter);
    ASSERT_TRUE(window.closebkExecute(QDate(2015, 3, 1)));
    EXPECT_EQ(window.year(), 2015);
    ASSERT_EQ(window.vtjz().rowCount(), 1); // the total row alone
    EXPECT_EQ(window.model()->displayText(0, 2), u8("合计"));
    // Marking and closing do nothing on the total row.
    window.carry();
    prompter.answer(true);
    window.closeyear();
    // Two records: the confirmation, then noMarkMessage, because marking the total row stored
    // nothing.
    EXPECT_EQ(prompter.records().size(), 2) << qPrintable(prompter.transcript());
    EXPECT_EQ(prompter.last().text, ClesebkController::noMarkMessage());
}

// The 1122 row sums its subtree 112201 over both items. Debit is 50 accumulated + 30 from June =
// 80; credit is 20 + 10 = 30; year-end is 200 + 80 − 30 = 250. 4001's credit is 30 + 50 + 7 = 87.
// The total row's sides are 50 + 17 + 80 = 147 and 30 + 30 + 87 = 147. The voided 999 shows
// nowhere.
TEST_F(YearClose, ViewSumsAndMarksMatchEachAccountsOwnSubtree)
{
    ASSERT_TRUE(m_window->closebkExecute(QDate(2015, 3, 1)));
    EXPECT_EQ(m_window->year(), 2015);
    ASSERT_EQ(m_window->vtjz().rowCount(), 6);
    const QList<ViewRow> expected = {
        {"1001", u8("库存现金"), u8("借"), "100.00", "50.00", "30.00", u8("借"), "120.00", u8("×")},
        {"10011", u8("备用金"), u8("平"), "", "17.00", "", u8("借"), "17.00", u8("×")},
        {"1122", u8("应收账款"), u8("借"), "200.00", "80.00", "30.00", u8("借"), "250.00", u8("×")},
        {"4001", u8("实收资本"), u8("贷"), "300.00", "", "87.00", u8("贷"), "387.00", u8("×")},
        {"6001", u8("主营业务收入"), u8("平"), "", "", "", u8("平"), "", u8("×")},
        {"", u8("合计"), u8("平"), "", "147.00", "147.00", u8("平"), "", ""},
    };
    for (int row = 0; row < expected.size(); ++row) {
        SCOPED_TRACE(row);
        const ViewRow got = viewRow(row);
        const ViewRow &want = expected[row];
        EXPECT_EQ(got.cataid, want.cataid);
        EXPECT_EQ(got.cataname, want.cataname);
        EXPECT_EQ(got.fdorc, want.fdorc);
        EXPECT_EQ(got.fbal, want.fbal);
        EXPECT_EQ(got.jf, want.jf);
        EXPECT_EQ(got.df, want.df);
        EXPECT_EQ(got.edorc, want.edorc);
        EXPECT_EQ(got.bal, want.bal);
        EXPECT_EQ(got.iszz, want.iszz);
    }
    EXPECT_EQ(m_window->vtjz().integer(5, "iszz"), 3);

    // The mark is stored on the account and its subtree, never on 10011 beside 1001.
    mark("1/1001", true);
    mark("1/1122", true);
    const auto stored = [&](const char *path) {
        return m_db->queryOne(QStringLiteral("select a1212 from a12 where a1202=") + sqlText(pathOf(path)))->integer("a1212");
    };
    EXPECT_EQ(stored("1/1001"), 1);
    EXPECT_EQ(stored("1/10011"), 0);
    EXPECT_EQ(stored("1/1122/112201"), 1);
    EXPECT_EQ(viewRow(0).iszz, u8("√"));
    EXPECT_EQ(viewRow(1).iszz, u8("×"));
    mark("1/1122", false);
    EXPECT_EQ(stored("1/1122/112201"), 0);
    m_window->carryall();
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from a12 where a1212=1")), 6); // every account but the class nodes
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(viewRow(row).iszz, u8("√"));
    EXPECT_EQ(viewRow(5).iszz, QString());
    // The marks survive the window.
    ASSERT_TRUE(m_window->closebkExecute(QDate(2015, 3, 1)));
    EXPECT_EQ(viewRow(3).iszz, u8("√"));
    // Marking and rebuilding raise no prompt at all.
    EXPECT_TRUE(m_prompter.records().isEmpty()) << qPrintable(m_prompter.transcript());
}

TEST_F(YearClose, ClosingChecksComeInOrderAndWriteNothing)
{
    // Rebuilds the view, clears old records and, when given, scripts one answer for the
    // confirmation.
    const auto close = [&](std::optional<bool> answer = std::nullopt) {
        ASSERT_TRUE(m_window->closebkExecute(QDate(2015, 3, 1)));
        m_prompter.clear();
        if (answer)
            m_prompter.answer(*answer);
        m_window->closeyear();
    };
    // An unchecked voucher dated 31 December blocks before anything is asked.
    voucher(*m_db, "201512000001", QDate(2015, 12, 31), {}, "");
    close();
    // The check runs before the confirmation, so this message is the only record.
    EXPECT_EQ(m_prompter.texts(), QStringList({ClesebkController::unreviewedMessage()}));
    EXPECT_EQ(m_prompter.last().title, u8("提示信息"));

    // One dated 1 January of the next year does not: the question comes, and Cancel stops.
    m_db->exec(QStringLiteral("delete from a04 where a0401='201512000001'"));
    voucher(*m_db, "201601000001", QDate(2016, 1, 1), {}, "");
    close(false);
    ASSERT_EQ(m_prompter.records().size(), 1);
    // The scripted answer was used, so the prompt was answered with Cancel and closing stopped
    // there.
    EXPECT_FALSE(m_prompter.records().first().unanswered);
    EXPECT_EQ(m_prompter.last().kind, PromptKind::Confirm);
    EXPECT_EQ(m_prompter.last().text, u8("确定要结转年度余额吗？结转前要对科目余额是否结转下年进行设置！"));
    EXPECT_EQ(m_prompter.last().title, u8("信息提示"));

    const struct {
        const char *name;
        QList<const char *> carried;
        QString message;
    } cases[] = {
        {"no account marked", {}, ClesebkController::noMarkMessage()},
        {"opening balances of the carried accounts unbalanced", {"1/1001"}, ClesebkController::openingUnbalancedMessage()},
        {"debit and credit of the carried accounts unbalanced",
         {"1/1001", "1/1122", "4/4001"},
         ClesebkController::turnoverUnbalancedMessage()},
    };
    // The message sits at index 1, after the confirmation. With only 1001 marked the openings sum
    // to 100. With 1001, 1122 and 4001 the openings sum to 0, but debits are 50 + 80 = 130 against
    // credits 30 + 30 + 87 = 147. The gap is 10011's 17, which is not carried.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears every stored mark so each case starts from its own set.
        m_db->exec(QStringLiteral("update a12 set a1212=0"));
        ASSERT_TRUE(m_window->closebkExecute(QDate(2015, 3, 1)));
        for (const char *path : c.carried)
            mark(path, true);
        m_prompter.clear();
        m_prompter.answer(true);
        m_window->closeyear();
        EXPECT_EQ(m_prompter.texts().value(1), c.message) << qPrintable(m_prompter.transcript());
        EXPECT_EQ(m_prompter.last().title, u8("提示信息"));
    }
    // Only the three opening rows remain after all the refusals.
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from a15")), 3);
}

TEST_F(YearClose, ClosingCarriesTheYearEndBalancesOfTheMarkedAccounts)
{
    ASSERT_TRUE(m_window->closebkExecute(QDate(2015, 3, 1)));
    m_window->carryall();
    mark("6/6001", false);
    m_window->vtjz().setCurrentRow(0);
    m_prompter.answer(true);
    m_window->closeyear();
    EXPECT_EQ(m_prompter.last().text, ClesebkController::closedMessage()) << qPrintable(m_prompter.transcript());

    // The start date's balances (dated 1 March) are carried; 100 + 50 − 30 = 120 on 1001; 10011
    // keeps its own entries; the opening row and entry of 112201/0201 merge, 0202 is its own row;
    // 6001 is not carried; the voided voucher counts nowhere; the batch is dropped.
    EXPECT_EQ(balances(QDate(2016, 1, 1)), QStringList({
                                               u8("1/1001|||120|0"),
                                               u8("1/10011|||17|0"),
                                               u8("1/1122/112201|02/0201||220|5"),
                                               u8("1/1122/112201|02/0202||30|0"),
                                               u8("4/4001|||-387|0"),
                                           }));
    // On the 2016 rows, 112201/0201 carries 200 + 50 − 20 − 10 = 220 and quantity 5 + 2 − 1 − 1 =
    // 5, and 4001 carries −300 − 30 − 50 − 7 = −387. The 1001 row's key is rebuilt for the new
    // date. Its accumulated columns are zero, and it is stamped with the injected today.
    const auto row = m_db->queryOne(QStringLiteral("select * from a15 where a1503=") + sqlText(pathOf("1/1001"))
                                    + QStringLiteral(" and a1502=") + m_db->dateLiteral(QDate(2016, 1, 1)));
    EXPECT_EQ(row->text("a1501"), balanceKey(QDate(2016, 1, 1), pathOf("1/1001"), QString(), QString()));
    EXPECT_EQ(row->text("a1506"), QString());
    EXPECT_TRUE(row->money("a1508").isZero());
    EXPECT_TRUE(row->money("a1509").isZero());
    EXPECT_EQ(row->date("a1514"), kToday);
    // Rows 0–3 are the carried accounts and are flagged as closed. Row 4, 6001, is not.
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(m_window->vtjz().integer(r, "fjz"), 1) << r;
    EXPECT_EQ(m_window->model()->displayText(0, 10), QStringLiteral("1"));
    EXPECT_EQ(m_window->vtjz().integer(4, "fjz"), 0);

    // Closing the same year again is refused before anything is written.
    m_window->vtjz().setCurrentRow(4);
    m_prompter.clear();
    m_window->closeyear();
    EXPECT_EQ(m_prompter.texts(), QStringList({ClesebkController::alreadyClosedMessage(2015)}));
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from a15")), 8);

    // The next use shows the following year, opening with the carried balances.
    ASSERT_TRUE(m_window->closebkExecute(QDate(2015, 3, 1)));
    EXPECT_EQ(m_window->year(), 2016);
    EXPECT_EQ(viewRow(0).fbal, QStringLiteral("120.00"));
    EXPECT_EQ(viewRow(3).fdorc, u8("贷"));

    // The opening balances are frozen now.
    ScriptedPrompter balPrompter;
    // Once a year is closed, the opening-balance controller refuses to open.
    BalController bal(*m_db, balPrompter);
    EXPECT_FALSE(bal.balExecute());
    EXPECT_EQ(balPrompter.texts(), QStringList({BalController::closedMessage()}));
}

// The window may stay open while the book changes: the checks and the closing take the figures as
// stored when "年度结账" is pressed, never the ones the window showed.
TEST_F(YearClose, ClosingChecksTheFiguresAsStoredWhenItRuns)
{
    const struct {
        const char *name;
        const char *change; // after the view was built and every account marked
        QString message;
    } cases[] = {
        {"an opening balance edited since", "update a15 set a1507=a1507+1000 where a1501 like '%1001%' and a1501 not like '%10011%'",
         ClesebkController::openingUnbalancedMessage()},
        {"a voucher between a carried and a not carried account since", "move 6001",
         ClesebkController::turnoverUnbalancedMessage()},
        {"the year closed by another user since", "close 2015", ClesebkController::alreadyClosedMessage(2015)},
        {"nothing", "", ClesebkController::closedMessage()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same state: no carried 2016 rows, and no leftover voucher
        // header or lines from the "move 6001" case.
        m_db->exec(QStringLiteral("delete from a15 where a1502=") + m_db->dateLiteral(QDate(2016, 1, 1)));
        m_db->exec(QStringLiteral("delete from a04 where a0401='201511000001'"));
        m_db->exec(QStringLiteral("delete from a05 where a0503='201511000001'"));
        ASSERT_TRUE(m_window->closebkExecute(QDate(2015, 3, 1)));
        m_window->carryall();
        mark("6/6001", false);
        const QString change = QString::fromUtf8(c.change);
        // Saves 1001's opening amount so the "update" case can put it back afterwards. Only the
        // opening row of 1001 exists at this point.
        const auto before = m_db->queryOne(QStringLiteral("select a1507 from a15 where a1503=") + sqlText(pathOf("1/1001")));
        if (change == QLatin1String("move 6001")) {
            // 1001 is carried and 6001 is not, so the carried debits exceed the carried credits by
            // 5.
            voucher(*m_db, "201511000001", QDate(2015, 11, 1),
                    {VoucherEntry{.account = pathOf("1/1001"), .debit = QStringLiteral("5")},
                     VoucherEntry{.account = pathOf("6/6001"), .credit = QStringLiteral("5")}});
        } else if (change == QLatin1String("close 2015")) {
            // A second controller on the same book closes 2015 between this view being built and
            // its closing running.
            ScriptedPrompter other;
            ClesebkController otherWindow(*m_db, other);
            ASSERT_TRUE(otherWindow.closebkExecute(QDate(2015, 3, 1)));
            other.answer(true);
            otherWindow.closeyear();
            ASSERT_EQ(other.last().text, ClesebkController::closedMessage()) << qPrintable(other.transcript());
        } else if (!change.isEmpty()) {
            m_db->exec(change);
        }
        const qint64 rowsBefore = countRows(*m_db, QStringLiteral("select count(*) from a15"));
        m_prompter.clear();
        m_prompter.answer(true);
        m_window->closeyear();
        EXPECT_EQ(m_prompter.last().text, c.message) << qPrintable(m_prompter.transcript());
        // A refused closing leaves the a15 row count unchanged.
        if (c.message != ClesebkController::closedMessage())
            EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from a15")), rowsBefore);
        if (change.startsWith(QLatin1String("update")))
            m_db->exec(QStringLiteral("update a15 set a1507=") + before->money(0).plainText() + QStringLiteral(" where a1503=")
                       + sqlText(pathOf("1/1001")));
    }
    // The closing that went through carried what was stored: 120 on 1001, as without any change.
    EXPECT_EQ(balances(QDate(2016, 1, 1)).value(0), u8("1/1001|||120|0"));

    // The window shows 2016 to close; another user reopens 2015 meanwhile: 2016 is not closed on
    // balances that no longer stand, and the window turns to 2015.
    ASSERT_TRUE(m_window->closebkExecute(QDate(2015, 3, 1)));
    // The "nothing" case closed 2015, so the view now offers 2016.
    ASSERT_EQ(m_window->year(), 2016);
    m_window->carryall();
    ScriptedPrompter other;
    other.answer(true);
    // Another prompter reopens 2015, deleting the carried rows that the 2016 view was built on.
    ASSERT_EQ(unclosebk(*m_db, other), 2015);
    const qint64 rowsBefore = countRows(*m_db, QStringLiteral("select count(*) from a15"));
    m_prompter.clear();
    m_prompter.answer(true);
    m_window->closeyear();
    EXPECT_EQ(m_prompter.last().text, ClesebkController::yearChangedMessage(2015)) << qPrintable(m_prompter.transcript());
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from a15")), rowsBefore);
    EXPECT_EQ(m_window->year(), 2015);
}

// After the failing insert only the 3 openings and the stray row remain. No account is listed as
// carried, and none is flagged closed.
TEST_F(YearClose, ClosingFailingPartWayWritesNothing)
{
    // A stray row that already holds the key 4001 is carried under (dated in 2015, so the year is
    // not closed and its zero amounts change no sum): the last insert fails.
    m_db->exec(QStringLiteral("insert into a15 (a1501,a1502,a1503,a1504,a1505,a1506,a1507,"
                              "a1508,a1509,a1510,a1511,a1512,a1513,a1514) "
                              "values(")
               + sqlText(balanceKey(QDate(2016, 1, 1), pathOf("4/4001"), QString(), QString())) + QLatin1Char(',')
               + m_db->dateLiteral(QDate(2015, 12, 31)) + QLatin1Char(',') + sqlText(pathOf("4/4001"))
               + QStringLiteral(",'','','',0,0,0,0,0,0,''") + QLatin1Char(',') + m_db->dateLiteral(QDate(2015, 12, 31))
               + QLatin1Char(')'));
    ASSERT_TRUE(m_window->closebkExecute(QDate(2015, 3, 1)));
    m_window->carryall();
    mark("6/6001", false);
    m_prompter.answer(true);
    m_window->closeyear();
    EXPECT_NE(m_prompter.last().text, ClesebkController::closedMessage());
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from a15")), 4);
    EXPECT_TRUE(m_window->carried().isEmpty());
    EXPECT_EQ(m_window->vtjz().integer(0, "fjz"), 0);
}

// Reopening removes only the rows of the newest carried date and keeps the marks.
TEST_F(YearClose, ReopeningDeletesExactlyTheNewestCarriedSet)
{
    // Only the initial balances: nothing to reopen.
    EXPECT_EQ(unclosebk(*m_db, m_prompter), 0);
    EXPECT_EQ(m_prompter.texts(), QStringList({u8("没有要反结转账的年度！")}));

    ASSERT_TRUE(m_window->closebkExecute(QDate(2015, 3, 1)));
    m_window->carryall();
    mark("6/6001", false);
    m_prompter.answer(true);
    m_window->closeyear();
    ASSERT_EQ(countRows(*m_db, QStringLiteral("select count(*) from a15")), 8);

    m_prompter.clear();
    m_prompter.answer(false);
    // No means nothing is deleted, and the call returns 0.
    EXPECT_EQ(unclosebk(*m_db, m_prompter), 0);
    EXPECT_EQ(m_prompter.last().text, u8("要取消2015年结账吗？"));
    EXPECT_EQ(m_prompter.last().title, u8("删除提示"));
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from a15")), 8);

    m_prompter.clear();
    m_prompter.answer(true);
    // Yes removes the five 2016 rows, leaves the three opening rows, and returns the reopened
    // year.
    EXPECT_EQ(unclosebk(*m_db, m_prompter), 2015);
    EXPECT_EQ(m_prompter.last().text, u8("反结转账完成！"));
    EXPECT_TRUE(balances(QDate(2016, 1, 1)).isEmpty());
    EXPECT_EQ(balances(QDate(2015, 3, 1)).size(), 3);
    // The marks stay; the balance window opens again.
    EXPECT_EQ(m_db->queryOne(QStringLiteral("select a1212 from a12 where a1202=") + sqlText(pathOf("4/4001")))->integer("a1212"), 1);
    ScriptedPrompter balPrompter;
    BalController bal(*m_db, balPrompter);
    EXPECT_TRUE(bal.balExecute()) << qPrintable(balPrompter.transcript());
}

// The same book, closing and reopening run on a MariaDB server. The test is skipped when no server
// login is available.
TEST(YearCloseMysql, CloseAndReopen)
{
    CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
    const auto database = createMysqlDatabase(*login, serverDatabaseName(uniqueBookName()));
    Db db(QStringLiteral("yearclose-mysql"));
    db.open(serverParams(BackendKind::MySql, *login, database->name()));
    fillBook(db);
    ScriptedPrompter prompter;
    ClesebkController window(db, prompter);
    window.setToday([] { return kToday; });
    ASSERT_TRUE(window.closebkExecute(QDate(2015, 3, 1)));
    // Column 8 is the year-end balance, so 1001's 100 + 50 − 30 shows as 120.00.
    EXPECT_EQ(window.model()->displayText(0, 8), QStringLiteral("120.00"));
    window.carryall();
    window.vtjz().setCurrentRow(window.rowOfAccount(pathOf("6/6001")));
    window.nocarry();
    prompter.answer(true);
    window.closeyear();
    ASSERT_EQ(prompter.last().text, ClesebkController::closedMessage()) << qPrintable(prompter.transcript());
    const auto carried = db.queryOne(QStringLiteral("select * from a15 where a1502='2016-01-01' and a1503=")
                                     + sqlText(pathOf("1/1122/112201")) + QStringLiteral(" and a1504=") + sqlText(pathOf("02/0201")));
    ASSERT_TRUE(carried);
    EXPECT_EQ(carried->money("a1507"), Money::fromUnits(220));
    EXPECT_EQ(carried->money("a1510"), Money::fromUnits(5));
    EXPECT_EQ(db.query(QStringLiteral("select * from a15 where a1502='2016-01-01'")).size(), 5u);

    // Closing again is refused with a message, not a duplicate-key error.
    window.vtjz().setCurrentRow(window.rowOfAccount(pathOf("6/6001")));
    prompter.clear();
    window.closeyear();
    EXPECT_EQ(prompter.texts(), QStringList({ClesebkController::alreadyClosedMessage(2015)}));

    prompter.clear();
    prompter.answer(true);
    EXPECT_EQ(unclosebk(db, prompter), 2015);
    EXPECT_TRUE(db.query(QStringLiteral("select * from a15 where a1502='2016-01-01'")).empty());
    EXPECT_EQ(db.query(QStringLiteral("select * from a15")).size(), 3u);
}

// Adds user 王五 with password pw and closes the book, so the command-line process can open the same
// file.
class YearCommand : public YearClose {
protected:
    void SetUp() override
    {
        YearClose::SetUp();
        writrightlist(*m_db, QStringLiteral("2"), u8("王五"), QStringLiteral("pw"), QString(), true);
        m_db->close();
    }

    // Every call runs the year command on the test book as that user, with an ini file inside the
    // test folder.
    CliRun run(const QStringList &arguments)
    {
        return runCli(QStringList{QStringLiteral("year")} + arguments
                          + QStringList{QStringLiteral("--book"), m_folder.file(QStringLiteral("book.mdb")),
                                        QStringLiteral("--user"), u8("王五"), QStringLiteral("--password"),
                                        QStringLiteral("pw")},
                      m_folder.file(QStringLiteral("mycw.ini")));
    }
};

TEST_F(YearCommand, ClosesWithTheChosenMarksAndReopens)
{
    // --carry takes first-level codes only. A lower-level code ends with exit code 2 and names the
    // code.
    const CliRun unknown = run({QStringLiteral("close"), QStringLiteral("--carry"), QStringLiteral("1001,112201")});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(unknown.err, u8("不是一级科目：112201"));

    // Carrying only 1001 leaves the openings at 100, so the command exits with 1 and prints
    // nothing on stdout.
    const CliRun unbalanced = run({QStringLiteral("close"), QStringLiteral("--carry"), QStringLiteral("1001")});
    EXPECT_EQ(unbalanced.exitCode, 1);
    EXPECT_TRUE(unbalanced.err.endsWith(ClesebkController::openingUnbalancedMessage())) << qPrintable(unbalanced.err);
    EXPECT_TRUE(unbalanced.out.isEmpty());

    // A space after a comma is accepted. Each carried row prints as code, item, second item,
    // amount and quantity, tab-separated, with the codes in place of full paths.
    const CliRun closed = run({QStringLiteral("close"), QStringLiteral("--carry"), QStringLiteral("1001, 10011,1122,4001")});
    EXPECT_EQ(closed.exitCode, 0) << qPrintable(closed.err);
    EXPECT_EQ(closed.out, QStringLiteral("1001\t\t\t120\t0\n"
                                         "10011\t\t\t17\t0\n"
                                         "112201\t0201\t\t220\t5\n"
                                         "112201\t0202\t\t30\t0\n"
                                         "4001\t\t\t-387\t0\n"));
    EXPECT_TRUE(closed.err.endsWith(ClesebkController::closedMessage())) << qPrintable(closed.err);

    // reopen prints the reopened year. A second reopen finds nothing and exits with 1.
    const CliRun reopened = run({QStringLiteral("reopen")});
    EXPECT_EQ(reopened.exitCode, 0) << qPrintable(reopened.err);
    EXPECT_EQ(reopened.out, QStringLiteral("2015\n"));
    EXPECT_TRUE(reopened.err.endsWith(u8("反结转账完成！"))) << qPrintable(reopened.err);
    const CliRun nothing = run({QStringLiteral("reopen")});
    EXPECT_EQ(nothing.exitCode, 1);
    EXPECT_EQ(nothing.err, u8("没有要反结转账的年度！"));
}

} // namespace
