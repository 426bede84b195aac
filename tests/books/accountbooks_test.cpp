// The books by account on the fixture book: the detailed ledger, the general ledger, the day book,
// the cash and bank journals and the single-account ledger, row by row as the grid shows them.
#include "app/datamodule.h"
#include "app/worktable.h"
#include "books/accountbooks.h"
#include "books/accountsums.h"
#include "books/bookentries.h"
#include "books/booklayout.h"
#include "books/bookfixture.h"
#include "masterdata/accounts.h"
#include "storage/bookschema.h"
#include "storage/sqltext.h"
#include "support/testbooks.h"

#include <QBuffer>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

using namespace testbooks;
using testbooks::pathId;

class AccountBooks : public ::testing::TestWithParam<BackendKind> {
protected:
    void SetUp() override
    {
        if (GetParam() == BackendKind::Access) {
            DbParams params = accessParams(m_folder.file(QStringLiteral("book.mdb")));
            params.createFile = true;
            m_db.open(params);
        } else {
            CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
            m_server = createMysqlDatabase(*login, serverDatabaseName(uniqueBookName()));
            m_db.open(serverParams(BackendKind::MySql, *login, m_server->name()));
        }
        makeMinimalBook(m_db);
        bookfixture::fill(m_db);
    }

    // The book's rows as the grid shows them, without the caption line.
    QStringList rows(const QString &layoutKey, const std::function<void(WorkTable &)> &fill)
    {
        const BookLayout *layout = findBookLayout(layoutKey);
        WorkTable vt(QStringLiteral("vtbk"), layout->fields());
        fill(vt);
        QStringList lines = bookGridLines(*layout, vt);
        lines.removeFirst();
        return lines;
    }

    QStringList ledger(const QString &cataid, const QDate &t1, const QDate &t2)
    {
        return rows(QStringLiteral("monbook"),
                    [&](WorkTable &vt) { lookcatabook(m_db, cataid, QString(), QString(), t1, t2, vt); });
    }

    TempFolder m_folder;
    std::unique_ptr<ServerDatabase> m_server;
    Db m_db{QStringLiteral("accountbooks")};
};

QString line(std::initializer_list<const char *> cells)
{
    QStringList parts;
    for (const char *cell : cells)
        parts << QString::fromUtf8(cell);
    return parts.join(QLatin1Char('\t'));
}

// Opening balances dated on the start date (1 March) count; the sibling 10021 whose key begins with
// 1┴1002 stays out; the voided voucher is ignored and the unchecked ones count; two months each end
// with 本月合计 and 本月累计 (the year to date, balance-row cumulative included).
TEST_P(AccountBooks, LedgerOfParentAccountOverTwoMonths)
{
    const QStringList expected = {
        line({"1", "2015-03-01", "", "期初余额", "", "2,000.00", "500.00", "借", "11,500.00"}),
        line({"2", "2015-03-05", "201503000001", "收货款", "对方", "1,000.00", "", "借", "12,500.00"}),
        line({"3", "2015-03-20", "201503000003", "付货款", "对方", "", "500.00", "借", "12,000.00"}),
        line({"4", "", "", "本月合计", "", "1,000.00", "500.00", "", ""}),
        line({"5", "", "", "本月累计", "", "3,000.00", "1,000.00", "", ""}),
        line({"6", "2015-04-08", "201504000001", "收款", "对方", "200.00", "", "借", "12,200.00"}),
        line({"7", "2015-04-15", "201504000002", "提现", "对方", "", "300.00", "借", "11,900.00"}),
        line({"8", "", "", "本月合计", "", "200.00", "300.00", "", ""}),
        line({"9", "", "", "本月累计", "", "3,200.00", "1,300.00", "", ""}),
    };
    EXPECT_EQ(ledger(pathId({"1", "1002"}), QDate(2015, 3, 1), QDate(2015, 4, 30)), expected);
    // The detail account alone gives the same book.
    EXPECT_EQ(ledger(pathId({"1", "1002", "100201"}), QDate(2015, 3, 1), QDate(2015, 4, 30)), expected);
}

// Starting mid-month: the entries before the start day move into the opening row; the first
// 本月合计 covers only the days from the start; 本月累计 stays the year to date.
TEST_P(AccountBooks, LedgerStartingMidMonth)
{
    EXPECT_EQ(ledger(pathId({"1", "1002"}), QDate(2015, 3, 15), QDate(2015, 3, 31)),
              QStringList({
                  line({"1", "2015-03-15", "", "期初余额", "", "3,000.00", "500.00", "借", "12,500.00"}),
                  line({"2", "2015-03-20", "201503000003", "付货款", "对方", "", "500.00", "借", "12,000.00"}),
                  line({"3", "", "", "本月合计", "", "", "500.00", "", ""}),
                  line({"4", "", "", "本月累计", "", "3,000.00", "1,000.00", "", ""}),
              }));
}

TEST_P(AccountBooks, LedgerEdgeCases)
{
    // A credit balance: 贷 with a positive amount.
    EXPECT_EQ(ledger(pathId({"2", "2202"}), QDate(2015, 3, 1), QDate(2015, 3, 31)),
              QStringList({
                  line({"1", "2015-03-01", "", "期初余额", "", "", "", "贷", "3,000.00"}),
                  line({"2", "2015-03-20", "201503000003", "付货款", "对方", "500.00", "", "贷", "2,500.00"}),
                  line({"3", "", "", "本月合计", "", "500.00", "", "", ""}),
                  line({"4", "", "", "本月累计", "", "500.00", "", "", ""}),
              }));
    // No balance row and no entries before the period: 平 and empty amounts; no entries in the
    // period: the opening row alone.
    EXPECT_EQ(ledger(pathId({"1", "1001"}), QDate(2015, 3, 1), QDate(2015, 3, 31)),
              QStringList({line({"1", "2015-03-01", "", "期初余额", "", "", "", "平", ""})}));
    // The sibling whose key shares the prefix has its own figures only.
    EXPECT_EQ(ledger(pathId({"1", "10021"}), QDate(2015, 4, 1), QDate(2015, 4, 30)),
              QStringList({line({"1", "2015-04-01", "", "期初余额", "", "50.00", "", "借", "7,827.00"})}));
}

// Books converted from older versions may number a voucher in another month than its date: the
// books go by the date alone. 201503000009 is dated in April; 201504000003, numbered between April's
// vouchers, is dated in May; 201505000001 is dated in April. The cash vouchers make April's
// vouchers outnumber the bank account's entries, as in a large book.
TEST_P(AccountBooks, VoucherNumberMonthDisagreeingWithDate)
{
    using bookfixture::voucher;
    for (const char *no : {"201504000004", "201504000005", "201504000006"})
        voucher(m_db, no, QDate(2015, 4, 10), 0, false, "零星", {{"1/1001", "1", "0"}, {"6/6001", "0", "1"}});
    voucher(m_db, "201503000009", QDate(2015, 4, 25), 0, false, "补记", {{"1/1002/100201", "70", "0"}, {"6/6001", "0", "70"}});
    voucher(m_db, "201504000003", QDate(2015, 5, 2), 0, false, "五月", {{"1/1002/100201", "40", "0"}, {"6/6001", "0", "40"}});
    voucher(m_db, "201505000001", QDate(2015, 4, 28), 0, false, "迟号", {{"2/2202", "20", "0"}, {"1/1002/100201", "0", "20"}});

    const QStringList april = {
        line({"1", "2015-04-01", "", "期初余额", "", "3,000.00", "1,000.00", "借", "12,000.00"}),
        line({"2", "2015-04-25", "201503000009", "补记", "对方", "70.00", "", "借", "12,070.00"}),
        line({"3", "2015-04-08", "201504000001", "收款", "对方", "200.00", "", "借", "12,270.00"}),
        line({"4", "2015-04-15", "201504000002", "提现", "对方", "", "300.00", "借", "11,970.00"}),
        line({"5", "2015-04-28", "201505000001", "迟号", "对方", "", "20.00", "借", "11,950.00"}),
        line({"6", "", "", "本月合计", "", "270.00", "320.00", "", ""}),
        line({"7", "", "", "本月累计", "", "3,270.00", "1,320.00", "", ""}),
    };
    for (const QString &cataid : {pathId({"1", "1002"}), pathId({"1", "1002", "100201"})})
        EXPECT_EQ(ledger(cataid, QDate(2015, 4, 1), QDate(2015, 4, 30)), april) << cataid.toStdString();

    // From 20 April: the opening takes the entries dated before it, whatever their numbers.
    EXPECT_EQ(ledger(pathId({"1", "1002"}), QDate(2015, 4, 20), QDate(2015, 4, 30)),
              QStringList({
                  line({"1", "2015-04-20", "", "期初余额", "", "3,200.00", "1,300.00", "借", "11,900.00"}),
                  line({"2", "2015-04-25", "201503000009", "补记", "对方", "70.00", "", "借", "11,970.00"}),
                  line({"3", "2015-04-28", "201505000001", "迟号", "对方", "", "20.00", "借", "11,950.00"}),
                  line({"4", "", "", "本月合计", "", "70.00", "20.00", "", ""}),
                  line({"5", "", "", "本月累计", "", "3,270.00", "1,320.00", "", ""}),
              }));
    EXPECT_EQ(ledger(pathId({"1", "1002"}), QDate(2015, 5, 1), QDate(2015, 5, 31)),
              QStringList({
                  line({"1", "2015-05-01", "", "期初余额", "", "3,270.00", "1,320.00", "借", "11,950.00"}),
                  line({"2", "2015-05-02", "201504000003", "五月", "对方", "40.00", "", "借", "11,990.00"}),
                  line({"3", "", "", "本月合计", "", "40.00", "", "", ""}),
                  line({"4", "", "", "本月累计", "", "3,310.00", "1,320.00", "", ""}),
              }));
    // The general ledger and the single-account ledger count the same entries.
    const QStringList general = rows(QStringLiteral("zzbook"), [&](WorkTable &vt) {
        lookzzcatabook(m_db, pathId({"1", "1002"}), QDate(2015, 4, 1), QDate(2015, 5, 31), vt);
    });
    EXPECT_EQ(general, QStringList({
                           line({"1", "2015-04-01", "期初余额", "3,000.00", "1,000.00", "借", "12,000.00"}),
                           line({"2", "2015-04-01", "本月合计", "270.00", "320.00", "借", "11,950.00"}),
                           line({"3", "2015-04-01", "本月累计", "3,270.00", "1,320.00", "借", "11,950.00"}),
                           line({"4", "2015-05-01", "本月合计", "40.00", "", "借", "11,990.00"}),
                           line({"5", "2015-05-01", "本月累计", "3,310.00", "1,320.00", "借", "11,990.00"}),
                       }));
    WorkTable single(QStringLiteral("vtbook"), Tdmdata::workTableFields(QStringLiteral("vtbook")));
    lookbook(m_db, pathId({"1", "1002", "100201"}), QString(), QString(), QDate(2015, 4, 1), QDate(2015, 4, 30), single);
    QStringList numbers;
    for (int r = 0; r < single.rowCount(); ++r)
        numbers << single.text(r, "no");
    EXPECT_EQ(numbers, QStringList({"", "201503000009", "201504000001", "201504000002", "201505000001", "", ""}));
}

TEST_P(AccountBooks, GeneralLedgerHasOpeningAndMonthRows)
{
    const QStringList book = rows(QStringLiteral("zzbook"), [&](WorkTable &vt) {
        lookzzcatabook(m_db, pathId({"1", "1002"}), QDate(2015, 3, 1), QDate(2015, 4, 30), vt);
    });
    EXPECT_EQ(book, QStringList({
                        line({"1", "2015-03-01", "期初余额", "2,000.00", "500.00", "借", "11,500.00"}),
                        line({"2", "2015-03-01", "本月合计", "1,000.00", "500.00", "借", "12,000.00"}),
                        line({"3", "2015-03-01", "本月累计", "3,000.00", "1,000.00", "借", "12,000.00"}),
                        line({"4", "2015-04-01", "本月合计", "200.00", "300.00", "借", "11,900.00"}),
                        line({"5", "2015-04-01", "本月累计", "3,200.00", "1,300.00", "借", "11,900.00"}),
                    }));
    const QStringList empty = rows(QStringLiteral("zzbook"), [&](WorkTable &vt) {
        lookzzcatabook(m_db, pathId({"2", "2202"}), QDate(2015, 5, 1), QDate(2015, 5, 31), vt);
    });
    EXPECT_EQ(empty, QStringList({line({"1", "2015-05-01", "期初余额", "500.00", "", "贷", "2,500.00"})}));
}

TEST_P(AccountBooks, DayBookListsEveryValidEntryWithFullAccountNames)
{
    const QStringList book = rows(QStringLiteral("daybook"),
                                  [&](WorkTable &vt) { lookbtxsbook(m_db, QDate(2015, 3, 1), QDate(2015, 3, 31), vt); });
    EXPECT_EQ(book, QStringList({
                        line({"1", "2015-03-05", "201503000001", "1", "100201_银行存款/工行", "收货款", "1,000.00", ""}),
                        line({"2", "2015-03-05", "201503000001", "2", "6001_主营业务收入", "收货款", "", "1,000.00"}),
                        line({"3", "2015-03-20", "201503000003", "1", "2202_应付账款", "付货款", "500.00", ""}),
                        line({"4", "2015-03-20", "201503000003", "2", "100201_银行存款/工行", "付货款", "", "500.00"}),
                        line({"5", "2015-03-20", "201503000004", "1", "10021_其他存款", "其他", "50.00", ""}),
                        line({"6", "2015-03-20", "201503000004", "2", "6001_主营业务收入", "其他", "", "50.00"}),
                    }));
    EXPECT_TRUE(rows(QStringLiteral("daybook"), [&](WorkTable &vt) {
                    lookbtxsbook(m_db, QDate(2015, 5, 1), QDate(2015, 5, 31), vt);
                }).isEmpty());
}

// A voucher's entries come by their line number whatever order the book stores them in.
TEST_P(AccountBooks, DayBookOrdersEachVouchersEntriesByLine)
{
    m_db.exec(QStringLiteral("update a05 set a0501=3-a0501 where a0503='201503000001'"));
    const QStringList book = rows(QStringLiteral("daybook"),
                                  [&](WorkTable &vt) { lookbtxsbook(m_db, QDate(2015, 3, 1), QDate(2015, 3, 5), vt); });
    EXPECT_EQ(book, QStringList({
                        line({"1", "2015-03-05", "201503000001", "1", "6001_主营业务收入", "收货款", "", "1,000.00"}),
                        line({"2", "2015-03-05", "201503000001", "2", "100201_银行存款/工行", "收货款", "1,000.00", ""}),
                    }));
}

// The names come from the chart read before the entries. An account id the chart does not hold
// byte for byte is named as the book itself looks it up (a server's collation ignores trailing
// blanks; the embedded store finds nothing), and the rows after it keep their order.
TEST_P(AccountBooks, DayBookNamesEveryAccountAsTheBookLooksItUp)
{
    const QString padded = pathId({"2", "2202"}) + QLatin1Char(' ');
    m_db.exec(QStringLiteral("update a05 set a0505=") + sqlText(padded) + QStringLiteral(" where a0503='201503000003' and a0501=1"));
    m_db.exec(QStringLiteral("update a05 set a0505=") + sqlText(pathId({"1", "1099"}))
              + QStringLiteral(" where a0503='201503000004' and a0501=1"));
    const QString paddedName = getfullcataname(m_db, padded);
    const QByteArray paddedCell = paddedName.toUtf8();
    EXPECT_EQ(paddedName, GetParam() == BackendKind::MySql ? QStringLiteral("2202_应付账款") : QString());
    const QStringList book = rows(QStringLiteral("daybook"),
                                  [&](WorkTable &vt) { lookbtxsbook(m_db, QDate(2015, 3, 1), QDate(2015, 3, 31), vt); });
    EXPECT_EQ(book, QStringList({
                        line({"1", "2015-03-05", "201503000001", "1", "100201_银行存款/工行", "收货款", "1,000.00", ""}),
                        line({"2", "2015-03-05", "201503000001", "2", "6001_主营业务收入", "收货款", "", "1,000.00"}),
                        line({"3", "2015-03-20", "201503000003", "1", paddedCell.constData(), "付货款", "500.00", ""}),
                        line({"4", "2015-03-20", "201503000003", "2", "100201_银行存款/工行", "付货款", "", "500.00"}),
                        line({"5", "2015-03-20", "201503000004", "1", "", "其他", "50.00", ""}),
                        line({"6", "2015-03-20", "201503000004", "2", "6001_主营业务收入", "其他", "", "50.00"}),
                    }));
}

// Daily subtotals after each day, the month rows once after the last day's subtotal, the signed
// balance (a minus sign for a credit balance) and no direction column.
TEST_P(AccountBooks, CashJournal)
{
    const QStringList book = rows(QStringLiteral("cashbook"), [&](WorkTable &vt) {
        lookcashbook(m_db, pathId({"1", "1002", "100201"}), QDate(2015, 3, 1), QDate(2015, 4, 30), vt);
    });
    EXPECT_EQ(book, QStringList({
                        line({"1", "2015-03-01", "", "期初余额", "", "2,000.00", "500.00", "11,500.00"}),
                        line({"2", "2015-03-05", "201503000001", "收货款", "对方", "1,000.00", "", "12,500.00"}),
                        line({"3", "", "", "日小计", "", "1,000.00", "", "12,500.00"}),
                        line({"4", "2015-03-20", "201503000003", "付货款", "对方", "", "500.00", "12,000.00"}),
                        line({"5", "", "", "日小计", "", "", "500.00", "12,000.00"}),
                        line({"6", "", "", "本月合计", "", "1,000.00", "500.00", ""}),
                        line({"7", "", "", "本月累计", "", "3,000.00", "1,000.00", ""}),
                        line({"8", "2015-04-08", "201504000001", "收款", "对方", "200.00", "", "12,200.00"}),
                        line({"9", "", "", "日小计", "", "200.00", "", "12,200.00"}),
                        line({"10", "2015-04-15", "201504000002", "提现", "对方", "", "300.00", "11,900.00"}),
                        line({"11", "", "", "日小计", "", "", "300.00", "11,900.00"}),
                        line({"12", "", "", "本月合计", "", "200.00", "300.00", ""}),
                        line({"13", "", "", "本月累计", "", "3,200.00", "1,300.00", ""}),
                    }));
    const QStringList credit = rows(QStringLiteral("cashbook"), [&](WorkTable &vt) {
        lookcashbook(m_db, pathId({"2", "2202"}), QDate(2015, 3, 1), QDate(2015, 3, 19), vt);
    });
    EXPECT_EQ(credit, QStringList({line({"1", "2015-03-01", "", "期初余额", "", "", "", "-3,000.00"})}));
}

TEST_P(AccountBooks, BankJournal)
{
    const QStringList book = rows(QStringLiteral("bankbook"), [&](WorkTable &vt) {
        lookbankbook(m_db, pathId({"1", "1002", "100201"}), QDate(2015, 4, 1), QDate(2015, 4, 30), vt);
    });
    EXPECT_EQ(book, QStringList({
                        line({"1", "2015-04-01", "", "", "", "期初余额", "", "3,000.00", "", "1,000.00", "", "12,000.00"}),
                        line({"2", "2015-04-08", "201504000001", "支票", "0012", "收款", "对方", "200.00", "", "", "",
                              "12,200.00"}),
                        line({"3", "2015-04-15", "201504000002", "", "", "提现", "对方", "", "", "300.00", "", "11,900.00"}),
                        line({"4", "", "", "", "", "本月合计", "", "200.00", "", "300.00", "", ""}),
                        line({"5", "", "", "", "", "本月累计", "", "3,200.00", "", "1,300.00", "", ""}),
                    }));
}

// A subtree is whole path segments: 1┴1002 takes in 1┴1002┴x but not 1┴10021, and wildcard
// characters in codes are plain characters.
TEST_P(AccountBooks, SubtreeConditionMatchesWholeSegments)
{
    const QStringList keys = {pathId({"1", "1002"}), pathId({"1", "1002", "100201"}), pathId({"1", "10021"}), pathId({"1", "100"}),
                              pathId({"1", "10_2"}), pathId({"1", "10%2"}), pathId({"1", "10_2", "x"}), QStringLiteral("1")};
    m_db.exec(QStringLiteral("delete from a05"));
    for (int i = 0; i < keys.size(); ++i)
        m_db.exec(QStringLiteral("insert into a05 (a0501,a0502,a0503,a0505,a0507,a0508,a0514,a0515) values(1,'k%1','v',")
                      .arg(i)
                  + sqlText(keys[i]) + QStringLiteral(",0,0,0,0)"));
    const auto matched = [&](const QString &key) {
        QStringList found;
        for (const DbRow &row : m_db.query(QStringLiteral("select a0505 from a05 where ")
                                           + pathSubtreeCondition(m_db, QStringLiteral("a0505"), key)
                                           + QStringLiteral(" order by a0502")))
            found << row.text(QStringLiteral("a0505"));
        return found;
    };
    EXPECT_EQ(matched(pathId({"1", "1002"})), QStringList({pathId({"1", "1002"}), pathId({"1", "1002", "100201"})}));
    EXPECT_EQ(matched(pathId({"1", "100"})), QStringList({pathId({"1", "100"})}));
    EXPECT_EQ(matched(pathId({"1", "10_2"})), QStringList({pathId({"1", "10_2"}), pathId({"1", "10_2", "x"})}));
    EXPECT_EQ(matched(pathId({"1", "10%2"})), QStringList({pathId({"1", "10%2"})}));
    EXPECT_EQ(matched(QStringLiteral("1")).size(), keys.size());
    EXPECT_EQ(pathSubtreeCondition(m_db, QStringLiteral("a0505"), QString()), QString());
}

// A year of many vouchers (every fiftieth void). The rows handed on in batches, as the command line
// prints them, are the grid's rows; and a ledger starting on any day opens with the year's debit and
// credit and the balance that the ledger from 1 January shows on the day before.
TEST_P(AccountBooks, LargeYearStreamsItsRowsAndOpensOnTheBalanceOfTheDayBefore)
{
    using bookfixture::voucher;
    m_db.transaction([&] {
        for (int k = 1; k <= 700; ++k) {
            const QDate date = QDate(2015, 5, 1).addDays(k % 200);
            const QByteArray no =
                QStringLiteral("2015%1%2").arg(date.month(), 2, 10, QLatin1Char('0')).arg(100 + k, 6, 10, QLatin1Char('0')).toLatin1();
            const QByteArray amount = QByteArray::number(k % 37 + 1) + ".25";
            voucher(m_db, no.constData(), date, k % 50 == 0 ? 1 : 0, false, k % 3 ? "货款" : "费用",
                    {{k % 2 ? "1/1002/100201" : "1/10021", amount.constData(), "0"}, {"6/6001", "0", amount.constData()}});
        }
    });

    const BookLayout &daybook = *findBookLayout(QStringLiteral("daybook"));
    WorkTable batch(QStringLiteral("vtbk"), daybook.fields());
    QStringList streamed;
    int batches = 0;
    // As the command line prints them: the stream's own text, then each batch's lines as bytes.
    QBuffer printed;
    printed.open(QIODevice::WriteOnly);
    QTextStream printer(&printed);
    printer << bookGridCaptionLine(daybook) << '\n';
    BookSink out(batch, [&](const WorkTable &rows) {
        ++batches;
        for (int r = 0; r < rows.rowCount(); ++r)
            streamed << bookGridLine(daybook, rows, r);
        writeBookGridRows(printer, daybook, rows);
    });
    lookbtxsbook(m_db, QDate(2015, 1, 1), QDate(2015, 12, 31), out);
    printer << QStringLiteral("完") << '\n';
    printer.flush();
    const QStringList whole = rows(QStringLiteral("daybook"),
                                   [&](WorkTable &vt) { lookbtxsbook(m_db, QDate(2015, 1, 1), QDate(2015, 12, 31), vt); });
    EXPECT_GT(whole.size(), 1024);
    EXPECT_GT(batches, 1);
    EXPECT_EQ(batch.rowCount(), 0);
    EXPECT_EQ(streamed, whole);
    EXPECT_EQ(printed.data(), (bookGridCaptionLine(daybook) + QLatin1Char('\n') + whole.join(QLatin1Char('\n')) + QStringLiteral("\n完\n")).toUtf8());

    const QDate yearStart(2015, 1, 1);
    const QDate yearEnd(2015, 12, 31);
    for (const QString &cataid : {pathId({"1", "1002"}), pathId({"6", "6001"}), pathId({"1", "10021"})}) {
        for (const QDate &day : {QDate(2015, 3, 2), QDate(2015, 5, 1), QDate(2015, 6, 17), QDate(2015, 9, 1),
                                 QDate(2015, 11, 17), QDate(2015, 11, 18), QDate(2015, 12, 31)}) {
            const QStringList before = ledger(cataid, yearStart, day.addDays(-1));
            // The balance after the last entry (or the opening), the year's sums from the last 本月累计.
            QStringList expected = before.first().split(QLatin1Char('\t')).mid(5, 4);
            for (const QString &row : before) {
                const QStringList cells = row.split(QLatin1Char('\t'));
                if (cells[3] == QStringLiteral("本月累计")) {
                    expected[0] = cells[5];
                    expected[1] = cells[6];
                } else if (!cells[7].isEmpty()) {
                    expected[2] = cells[7];
                    expected[3] = cells[8];
                }
            }
            const QStringList opening = ledger(cataid, day, yearEnd).first().split(QLatin1Char('\t'));
            EXPECT_EQ(opening.mid(5, 4), expected) << cataid.toStdString() << " " << day.toString(Qt::ISODate).toStdString();
        }
    }
}

// A period of many vouchers is summed in two parts at once on the embedded store; the opening
// figures and the general ledger's months are those of one connection reading everything (as inside
// a transaction) and those of the SQL join.
TEST_P(AccountBooks, LongPeriodsSumAlikeInPartsAndWhole)
{
    using bookfixture::voucher;
    m_db.transaction([&] {
        for (int k = 1; k <= 3000; ++k) {
            const QDate date = QDate(2015, 1, 1).addDays(k % 360);
            // Every seventh number carries the month after its date's.
            const int month = k % 7 == 0 ? std::min(12, date.month() + 1) : date.month();
            const QByteArray no =
                QStringLiteral("2015%1%2").arg(month, 2, 10, QLatin1Char('0')).arg(500 + k, 6, 10, QLatin1Char('0')).toLatin1();
            const QByteArray amount = QByteArray::number(k % 41 + 1) + ".75";
            voucher(m_db, no.constData(), date, k % 29 == 0 ? 1 : 0, false, "货款",
                    {{"1/1002/100201", amount.constData(), "0"}, {"6/6001", "0", amount.constData()}});
        }
    });
    const QString bank = pathId({"1", "1002"});
    const AccountScope scope{bank, QString(), QString(), true};
    const QDate t1(2015, 10, 17);
    const AccountTotals parts = openingTotals(m_db, scope, t1);
    const QStringList generalParts = rows(QStringLiteral("zzbook"), [&](WorkTable &vt) {
        lookzzcatabook(m_db, bank, QDate(2015, 1, 1), QDate(2015, 12, 31), vt);
    });
    AccountTotals whole;
    QStringList generalWhole;
    m_db.transaction([&] {
        whole = openingTotals(m_db, scope, t1);
        generalWhole = rows(QStringLiteral("zzbook"), [&](WorkTable &vt) {
            lookzzcatabook(m_db, bank, QDate(2015, 1, 1), QDate(2015, 12, 31), vt);
        });
    });
    EXPECT_EQ(parts.debit, whole.debit);
    EXPECT_EQ(parts.credit, whole.credit);
    EXPECT_EQ(parts.balance, whole.balance);
    EXPECT_EQ(generalParts, generalWhole);
    EXPECT_GT(generalParts.size(), 20);

    const AccountTotals balanceRows = balanceRowTotals(m_db, scope, 2015);
    const std::optional<DbRow> joined = m_db.queryOne(
        QStringLiteral("select sum(a0507) as a0507 from a04,a05 where a0401=a0503 and a0408=0 and (a0505=") + sqlText(bank)
        + QStringLiteral(" or a0505 like ") + sqlText(QString(bank + QStringLiteral("┴%"))) + QStringLiteral(") and a0402>=")
        + m_db.dateLiteral(QDate(2015, 1, 1)) + QStringLiteral(" and a0402<") + m_db.dateLiteral(t1));
    ASSERT_TRUE(joined);
    EXPECT_EQ(parts.debit, balanceRows.debit + joined->money(0));
}

INSTANTIATE_TEST_SUITE_P(Backends, AccountBooks, ::testing::Values(BackendKind::Access, BackendKind::MySql),
                         [](const auto &info) { return info.param == BackendKind::Access ? "Embedded" : "MariaDB"; });

class SingleAccountBook : public ::testing::Test {
protected:
    void SetUp() override
    {
        DbParams params = accessParams(m_folder.file(QStringLiteral("book.mdb")));
        params.createFile = true;
        m_db.open(params);
        makeMinimalBook(m_db);
        bookfixture::fill(m_db);
    }
    TempFolder m_folder;
    Db m_db{QStringLiteral("lookbook")};
    WorkTable m_vtbook{QStringLiteral("vtbook"), Tdmdata::workTableFields(QStringLiteral("vtbook"))};
};

// Exact account: the parent 1┴1002 has no entries of its own; quantities, prices, the direction
// left empty for a zero opening balance and the month rows on the month's last day.
TEST_F(SingleAccountBook, QuantitiesPricesAndMonthRows)
{
    lookbook(m_db, pathId({"1", "1002"}), QString(), QString(), QDate(2015, 1, 1), QDate(2015, 12, 31), m_vtbook);
    ASSERT_EQ(m_vtbook.rowCount(), 1);
    EXPECT_EQ(m_vtbook.text(0, "dorc"), QString());

    lookbook(m_db, pathId({"1", "1002", "100201"}), QString(), QString(), QDate(2015, 4, 1), QDate(2015, 4, 30), m_vtbook);
    ASSERT_EQ(m_vtbook.rowCount(), 5);
    EXPECT_EQ(m_vtbook.text(0, "note"), QStringLiteral("期初余额"));
    EXPECT_EQ(m_vtbook.text(0, "dorc"), QStringLiteral("借"));
    EXPECT_EQ(m_vtbook.money(0, "mon1"), Money::fromUnits(3000));
    EXPECT_EQ(m_vtbook.money(0, "mon3"), Money::fromUnits(12000));
    EXPECT_EQ(m_vtbook.text(1, "no"), QStringLiteral("201504000001"));
    EXPECT_EQ(m_vtbook.money(1, "num1"), Money::fromUnits(4));
    EXPECT_EQ(m_vtbook.money(1, "price1"), Money::fromUnits(50));
    EXPECT_EQ(m_vtbook.money(1, "num3"), Money::fromUnits(4));
    EXPECT_EQ(m_vtbook.money(1, "price3"), Money::fromUnits(3050));
    EXPECT_EQ(m_vtbook.money(2, "price3"), Money::fromUnits(2975));
    EXPECT_EQ(m_vtbook.text(3, "note"), QStringLiteral("本月合计"));
    EXPECT_EQ(m_vtbook.date(3, "date"), QDate(2015, 4, 30));
    EXPECT_EQ(m_vtbook.money(3, "num1"), Money::fromUnits(4));
    EXPECT_EQ(m_vtbook.text(4, "note"), QStringLiteral("本月累计"));
    EXPECT_EQ(m_vtbook.money(4, "mon1"), Money::fromUnits(3200));
    EXPECT_EQ(m_vtbook.money(4, "mon2"), Money::fromUnits(1300));

    // Without balance rows the opening direction stays empty; entry rows always show one.
    lookbook(m_db, pathId({"1", "1001"}), QString(), QString(), QDate(2015, 4, 1), QDate(2015, 4, 30), m_vtbook);
    EXPECT_EQ(m_vtbook.text(0, "dorc"), QString());
    EXPECT_EQ(m_vtbook.text(1, "dorc"), QStringLiteral("借"));
}

TEST(BookTexts, DirectionAmountAndSignedTexts)
{
    EXPECT_EQ(bookDirectionText(Money::fromUnits(1)), QStringLiteral("借"));
    EXPECT_EQ(bookDirectionText(Money()), QStringLiteral("平"));
    EXPECT_EQ(bookDirectionText(Money::fromUnits(-1)), QStringLiteral("贷"));
    EXPECT_EQ(bookAmountText(Money()), QString());
    EXPECT_EQ(bookAmountText(Money::fromTicks(12345678)), QStringLiteral("1,234.57"));
    EXPECT_EQ(bookSignedText(Money::fromUnits(-1500)), QStringLiteral("-1,500.00"));
}

TEST(BookRowMarks, OpeningMonthAndTotalRows)
{
    WorkTable vt(QStringLiteral("vtbk"), findBookLayout(QStringLiteral("bankbook"))->fields());
    const auto add = [&](int column, const QString &text) {
        const int row = vt.append();
        vt.setText(row, column, text);
    };
    add(3, QStringLiteral("期初余额"));
    add(5, QStringLiteral("期初余额"));
    add(5, QStringLiteral("本月累计"));
    add(3, QStringLiteral("本月合计"));
    add(3, QStringLiteral("总计："));
    add(5, QStringLiteral("总计："));
    add(3, QStringLiteral("收款"));
    EXPECT_EQ(bookRowMark(vt, 0), BookRowMark::Opening);
    EXPECT_EQ(bookRowMark(vt, 1), BookRowMark::Opening);
    EXPECT_EQ(bookRowMark(vt, 2), BookRowMark::MonthTotal);
    EXPECT_EQ(bookRowMark(vt, 3), BookRowMark::MonthTotal);
    EXPECT_EQ(bookRowMark(vt, 4), BookRowMark::GrandTotal);
    EXPECT_EQ(bookRowMark(vt, 5), BookRowMark::None);
    EXPECT_EQ(bookRowMark(vt, 6), BookRowMark::None);
    // The item-book grid looks at b3 alone.
    EXPECT_EQ(bookRowMark(vt, 1, true), BookRowMark::None);
}

TEST(StoredTexts, RecurringTextsAreSharedUpToTheirBound)
{
    bookentries::StoredTexts texts(2);
    const QByteArrayView first("发放工资"), second("收到货款"), third("第三");
    const QString a = texts(first);
    const QString b = texts(second);
    EXPECT_EQ(texts(first), QString::fromUtf8(first.toByteArray()));
    EXPECT_TRUE(texts(first).isSharedWith(a));
    EXPECT_TRUE(texts(second).isSharedWith(b));
    // Past the bound a text is decoded again each time it comes back, still the same text.
    const QString c = texts(third);
    texts(first);
    EXPECT_EQ(texts(third), QString::fromUtf8(third.toByteArray()));
    EXPECT_FALSE(texts(third).isSharedWith(c));
    // Without remembering, only the last text is kept.
    bookentries::StoredTexts last;
    const QString d = last(first);
    EXPECT_TRUE(last(first).isSharedWith(d));
    last(second);
    EXPECT_FALSE(last(first).isSharedWith(d));
    EXPECT_EQ(last(first), QString::fromUtf8(first.toByteArray()));
}

} // namespace
