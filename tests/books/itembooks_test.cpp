// The item books and item statistics on the item fixture: sections, opening rows, month rows,
// running balances and grand totals as the grid shows them; the quantity layouts' unit prices; each
// range of the account item book; item statistics against the account statistics.
#include "app/worktable.h"
#include "books/accountstat.h"
#include "books/booklayout.h"
#include "books/itembookfixture.h"
#include "books/itembooks.h"
#include "books/itemstat.h"
#include "masterdata/accounts.h"
#include "support/testbooks.h"

#include <gtest/gtest.h>

namespace {

using namespace testbooks;
using itembookfixture::key;
using itembookfixture::kFrom;
using itembookfixture::kTo;

// Each test opens a new book in its own temporary folder and fills it with the shared item
// fixture.
class ItemBooks : public ::testing::Test {
protected:
    void SetUp() override
    {
        DbParams params = accessParams(m_folder.file(QStringLiteral("book.mdb")));
        params.createFile = true;
        m_db.open(params);
        makeMinimalBook(m_db);
        itembookfixture::fill(m_db);
    }

    // The book's rows as the grid shows them, without the caption line.
    QStringList rows(const QString &layoutKey, const std::function<void(WorkTable &)> &fill)
    {
        const BookLayout *layout = findBookLayout(layoutKey);
        WorkTable vt(QStringLiteral("vtbk"), layout->fields());
        fill(vt);
        QStringList lines = bookGridLines(*layout, vt);
        // bookGridLines puts the caption line first, so dropping it leaves only the data rows,
        // numbered from 1.
        lines.removeFirst();
        return lines;
    }

    TempFolder m_folder;
    Db m_db{QStringLiteral("itembooks")};
};

// Builds one expected grid row from UTF-8 cells joined with tabs; an empty literal stands for a
// blank cell.
QString line(std::initializer_list<const char *> cells)
{
    QStringList list;
    for (const char *cell : cells)
        list.append(QString::fromUtf8(cell));
    return list.join(QLatin1Char('\t'));
}

TEST_F(ItemBooks, ItemLedgerHasASectionPerAccountInCodeOrderAndAGrandTotal)
{
    // 0101 is used in 1122 (slot 1), 2203 (slot 1) and 660201 (slot 2); the voided voucher's 999
    // counts nowhere; 1122's entry of 03-05 is before the period and enters its opening row.
    const QStringList expected = {
        line({"1", "2015-03-15", "", "期初余额", "1122_应收账款", "500.00", "", "借", "1,500.00"}),
        line({"2", "2015-04-08", "201504000001", "收款", "1122_应收账款", "", "300.00", "借", "1,200.00"}),
        line({"3", "", "", "本月合计", "1122_应收账款", "", "300.00", "", ""}),
        line({"4", "", "", "本月累计", "1122_应收账款", "500.00", "300.00", "", ""}),
        line({"5", "2015-03-15", "", "期初余额", "2203_预收账款", "", "", "贷", "300.00"}),
        line({"6", "2015-03-20", "201503000004", "预收", "2203_预收账款", "", "200.00", "贷", "500.00"}),
        line({"7", "", "", "本月合计", "2203_预收账款", "", "200.00", "", ""}),
        line({"8", "", "", "本月累计", "2203_预收账款", "", "200.00", "", ""}),
        line({"9", "2015-03-15", "", "期初余额", "660201_管理费用/差旅费", "", "", "平", ""}),
        line({"10", "2015-04-20", "201504000003", "领用", "660201_管理费用/差旅费", "500.00", "", "借", "500.00"}),
        line({"11", "", "", "本月合计", "660201_管理费用/差旅费", "500.00", "", "", ""}),
        line({"12", "", "", "本月累计", "660201_管理费用/差旅费", "500.00", "", "", ""}),
        line({"13", "", "", "总计：", "", "1,000.00", "500.00", "借", "1,200.00"}),
    };
    EXPECT_EQ(rows(QStringLiteral("itembook"),
                   [&](WorkTable &vt) { lookitembook(m_db, key("01/0101"), false, kFrom, kTo, vt); }),
              expected);
    // itemBookAccounts lists the accounts in which the item appears, in code order, matching the
    // order of the sections.
    EXPECT_EQ(itemBookAccounts(m_db, key("01/0101"), kFrom, kTo),
              QStringList({key("1/1122"), key("2/2203"), key("6/6602/660201")}));
}

TEST_F(ItemBooks, MonthsWithEntriesEachCloseWithTheirRows)
{
    // From 1 March the 1122 section of 0101 has a March and an April group.
    const QStringList book = rows(QStringLiteral("itemcatabook"), [&](WorkTable &vt) {
        itemcatabook(m_db, key("01/0101"), key("1/1122"), false, QDate(2015, 3, 1), kTo, vt);
    });
    // Starting on 1 March, the opening is the raw 1,000. The 03-05 entry makes 1,500, the voided
    // 999 is absent, and April's cumulative row still carries March's 500 debit.
    const QStringList expected = {
        line({"1", "2015-03-01", "", "期初余额", "", "", "借", "1,000.00"}),
        line({"2", "2015-03-05", "201503000002", "赊销", "500.00", "", "借", "1,500.00"}),
        line({"3", "", "", "本月合计", "500.00", "", "", ""}),
        line({"4", "", "", "本月累计", "500.00", "", "", ""}),
        line({"5", "2015-04-08", "201504000001", "收款", "", "300.00", "借", "1,200.00"}),
        line({"6", "", "", "本月合计", "", "300.00", "", ""}),
        line({"7", "", "", "本月累计", "500.00", "300.00", "", ""}),
    };
    EXPECT_EQ(book, expected);
}

TEST_F(ItemBooks, StockItemsShowQuantitiesBatchesAndUnitPrices)
{
    // 2,000 for 10 吨; 3 吨 received for 600 (200.00); 2 吨 issued for 500 (250.00); 11 吨 left
    // worth 2,100 (190.9090… shown 190.91).
    const QStringList expected = {
        line({"1", "2015-03-15", "", "期初余额", "1403_原材料", "", "", "", "", "", "", "", "10.00", "200.00", "2,000.00"}),
        line({"2", "2015-04-12", "201504000002", "采购", "1403_原材料", "B01", "3.00", "200.00", "600.00", "", "", "",
              "13.00", "200.00", "2,600.00"}),
        line({"3", "2015-04-20", "201504000003", "领用", "1403_原材料", "B02", "", "", "", "2.00", "250.00", "500.00",
              "11.00", "190.91", "2,100.00"}),
        line({"4", "", "", "本月合计", "1403_原材料", "", "3.00", "200.00", "600.00", "2.00", "250.00", "500.00", "", "", ""}),
        line({"5", "", "", "本月累计", "1403_原材料", "", "3.00", "200.00", "600.00", "2.00", "250.00", "500.00", "", "", ""}),
        line({"6", "", "", "总计：", "", "", "3.00", "200.00", "600.00", "2.00", "250.00", "500.00", "11.00", "190.91",
              "2,100.00"}),
    };
    EXPECT_EQ(rows(QStringLiteral("itembooknum"),
                   [&](WorkTable &vt) { lookitembook(m_db, key("03/0301"), true, kFrom, kTo, vt); }),
              expected);
}

TEST_F(ItemBooks, AnItemUsedNowhereGivesNoRows)
{
    EXPECT_TRUE(rows(QStringLiteral("itembook"), [&](WorkTable &vt) {
                    // 0501 is only used on 04-20, outside this March window, so even the opening
                    // and total rows are left out.
                    lookitembook(m_db, key("05/0501"), false, QDate(2015, 3, 1), QDate(2015, 3, 31), vt);
                }).isEmpty());
}

TEST_F(ItemBooks, EachRangeOfTheAccountItemBook)
{
    // 660201 carries 部门 (05) in its first item column and 客户 (01) in its second.
    struct Case {
        const char *name;
        CataItemRange range;
        const char *layout;
        QStringList sectionNames; // b4 (and b5) of each opening row
    };
    const Case cases[] = {
        {"辅助1", CataItemRange::Item1, "cataitem1", {QStringLiteral("0501_部门/行政部"), QStringLiteral("0502_部门/销售部")}},
        {"辅助2", CataItemRange::Item2, "cataitem1", {QStringLiteral("0101_客户/甲公司"), QStringLiteral("0102_客户/乙公司")}},
        {"辅助1及辅助2",
         CataItemRange::Both,
         "cataitem2",
         {QStringLiteral("0501_部门/行政部|0101_客户/甲公司"), QStringLiteral("0502_部门/销售部|0102_客户/乙公司")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CataItemBookOptions options;
        options.range = c.range;
        options.itemid1 = key("05");
        options.itemid2 = key("01");
        options.item1type = 4;
        options.item2type = 2;
        // Either single-item range uses the one-item layout; Both uses the two-item layout.
        ASSERT_EQ(cataItemBookLayoutKey(options), QString::fromLatin1(c.layout));
        const QStringList book = rows(QString::fromLatin1(c.layout), [&](WorkTable &vt) {
            cataitembook(m_db, key("6/6602/660201"), options, kFrom, kTo, vt);
        });
        // In the Both layout the second item name takes cell 5, which pushes every amount one
        // column to the right.
        const bool both = c.range == CataItemRange::Both;
        QStringList sections;
        for (const QString &row : book) {
            const QStringList cells = row.split(QLatin1Char('\t'));
            if (cells[3] == QStringLiteral("期初余额"))
                sections.append(both ? cells[4] + QLatin1Char('|') + cells[5] : cells[4]);
        }
        EXPECT_EQ(sections, c.sectionNames);
        // Two sections of opening, entry and two month rows, then the total of 600.
        ASSERT_EQ(book.size(), 9);
        const QStringList total = book.last().split(QLatin1Char('\t'));
        EXPECT_EQ(total[0], QStringLiteral("9"));
        EXPECT_EQ(total[3], QStringLiteral("总计："));
        const int debit = both ? 7 : 6;
        EXPECT_EQ(total[debit], QStringLiteral("600.00"));
        // After the debit cell come the credit, the direction and the balance.
        EXPECT_EQ(total[debit + 2], QStringLiteral("借"));
        EXPECT_EQ(total[debit + 3], QStringLiteral("600.00"));
    }
}

TEST_F(ItemBooks, AccountItemBookOfOneItemAndOfAStockCategory)
{
    // One item of the first class: one section; a range run after "both" is not narrowed by it.
    CataItemBookOptions options;
    options.range = CataItemRange::Item1;
    options.itemid1 = key("01/0101");
    options.itemid2 = key("01/0102"); // outside the range: not looked at
    options.item1type = 2;
    const QStringList book = rows(QStringLiteral("cataitem1"),
                                  [&](WorkTable &vt) { cataitembook(m_db, key("1/1122"), options, kFrom, kTo, vt); });
    // Five rows: opening, the 04-08 entry, the two month rows and the total. 0102 is left out
    // because itemid1 names one item, not the class.
    ASSERT_EQ(book.size(), 5);
    // The opening row's debit cell holds the 500 posted before the period, and the balance is
    // 1,000 + 500.
    EXPECT_EQ(book.first(), line({"1", "2015-03-15", "", "期初余额", "0101_客户/甲公司", "", "500.00", "", "借", "1,500.00"}));
    EXPECT_EQ(book[1], line({"2", "2015-04-08", "201504000001", "收款", "0101_客户/甲公司", "对方", "", "300.00", "借",
                             "1,200.00"}));

    // The stock class of 1403: quantities with the unit.
    CataItemBookOptions stock;
    stock.itemid1 = key("03");
    stock.item1type = 3;
    // range is left at its default; item1type 3, the stock attribute, selects the quantity layout.
    ASSERT_EQ(cataItemBookLayoutKey(stock), QStringLiteral("cataitemnum1"));
    const QStringList stockBook = rows(QStringLiteral("cataitemnum1"),
                                       [&](WorkTable &vt) { cataitembook(m_db, key("1/1403"), stock, kFrom, kTo, vt); });
    // Six rows: opening, the receipt, the issue, the two month rows and the total.
    ASSERT_EQ(stockBook.size(), 6);
    EXPECT_EQ(stockBook[2], line({"3", "2015-04-20", "201504000003", "领用", "0301_存货/钢板", "吨", "B02", "", "", "", "2.00",
                                  "250.00", "500.00", "11.00", "190.91", "2,100.00"}));
}

TEST_F(ItemBooks, ItemStatisticsTotalEqualsTheAccountStatisticsOfTheAccountsInvolved)
{
    // The class row takes in its items; the total counts it once.
    const ItemStatistics stat =
        itemStatistics(m_db, key("01"), subtreeCondition(QStringLiteral("a1402"), key("01")), kFrom, kTo);
    EXPECT_EQ(stat.layoutKey, QStringLiteral("itemstat"));
    // 0101 opens at 1,500 debit − 300 credit = 1,200, takes 500 debit and 500 credit (300 + 200),
    // and ends at 1,200. 0102 opens at 50, adds 100 and ends at 150. The class row sums both:
    // 1,250 + 600 − 500 = 1,350.
    const QList<QStringList> expected = {
        {"1", "01_客户", "借", "1,250.00", "600.00", "500.00", "借", "1,350.00"},
        {"2", "0101_客户/甲公司", "借", "1,200.00", "500.00", "500.00", "借", "1,200.00"},
        {"3", "0102_客户/乙公司", "借", "50.00", "100.00", "", "借", "150.00"},
        {"4", "总计：", "借", "1,250.00", "600.00", "500.00", "借", "1,350.00"},
    };
    EXPECT_EQ(stat.rows, expected);

    const AccountStatistics accounts =
        accountStatistics(m_db, kFrom, kTo, QStringLiteral("a1203 in ('1122','2203','660201')"));
    ASSERT_FALSE(accounts.rows.isEmpty());
    // mid(2) drops the number and name cells, so only direction and amounts are compared.
    EXPECT_EQ(accounts.rows.last().mid(2), stat.rows.last().mid(2));
}

TEST_F(ItemBooks, AccountItemStatisticsByOneClassOrBoth)
{
    const ItemStatistics byDepartment = cataItemStatistics(m_db, key("6/6602/660201"), true, false, false, kFrom, kTo);
    EXPECT_EQ(byDepartment.layoutKey, QStringLiteral("itemstat"));
    // 660201 has no opening balance, so the opening direction shows as balanced with a blank
    // amount; 500 + 100 = 600.
    const QList<QStringList> departments = {
        {"1", "0501_部门/行政部", "平", "", "500.00", "", "借", "500.00"},
        {"2", "0502_部门/销售部", "平", "", "100.00", "", "借", "100.00"},
        {"3", "总计：", "平", "", "600.00", "", "借", "600.00"},
    };
    EXPECT_EQ(byDepartment.rows, departments);

    // This differs from the call above only in its fifth argument, and the result switches to the
    // two-item layout.
    const ItemStatistics byPair = cataItemStatistics(m_db, key("6/6602/660201"), true, true, false, kFrom, kTo);
    EXPECT_EQ(byPair.layoutKey, QStringLiteral("item2stat"));
    // Two item pairs plus the total. Cells 1 and 2 of a pair row hold the two item names.
    ASSERT_EQ(byPair.rows.size(), 3);
    EXPECT_EQ(byPair.rows[1].mid(1, 2), QStringList({QStringLiteral("0502_部门/销售部"), QStringLiteral("0102_客户/乙公司")}));

    // The stock account: quantities and prices, the total row with the prices of the totals.
    const ItemStatistics stock = cataItemStatistics(m_db, key("1/1403"), true, false, true, kFrom, kTo);
    EXPECT_EQ(stock.layoutKey, QStringLiteral("itemstatnum"));
    const QList<QStringList> stockRows = {
        {"1", "0301_存货/钢板", "Q235", "吨", "10.00", "200.00", "2,000.00", "3.00", "200.00", "600.00", "2.00", "250.00",
         "500.00", "11.00", "190.91", "2,100.00"},
        {"2", "总计：", "", "", "10.00", "200.00", "2,000.00", "3.00", "200.00", "600.00", "2.00", "250.00", "500.00", "11.00",
         "190.91", "2,100.00"},
    };
    EXPECT_EQ(stock.rows, stockRows);
}

TEST_F(ItemBooks, AnEntryOnTheStartDateCountsInThePeriodOnly)
{
    // 0101's 03-20 credit on 2203, from 03-20 on: in the period, not in the opening balance.
    const ItemStatistics stat = cataItemStatistics(m_db, key("2/2203"), true, false, false, QDate(2015, 3, 20), kTo);
    ASSERT_EQ(stat.rows.size(), 2);
    // The opening stays at the 300 credit, the 200 of 03-20 shows as period credit, and the end
    // balance is 500 credit.
    EXPECT_EQ(stat.rows[0], QStringList({"1", "0101_客户/甲公司", "贷", "300.00", "", "200.00", "贷", "500.00"}));
}

} // namespace

namespace {

// Many items in one book: the item statistics and the account item book list them in code order
// (the codes are cached while sorting; a cache that grows must not move what a comparison holds).
TEST_F(ItemBooks, ManyItemsComeInCodeOrder)
{
    constexpr int kCustomers = 300;
    m_db.transaction([&] {
        for (int i = 0; i < kCustomers; ++i) {
            // Inserted in the reverse of their code order.
            const QString code = QStringLiteral("01%1").arg(kCustomers + 99 - i);
            testbooks::insertItem(m_db, {.parent = key("01"), .code = code, .name = QStringLiteral("客户") + code,
                                         .attribute = 2, .detail = true});
        }
    });
    std::vector<itembookfixture::Entry> entries;
    std::vector<QByteArray> items;
    for (int i = 0; i < kCustomers; ++i)
        items.push_back(QStringLiteral("01/01%1").arg(100 + i).toLatin1());
    m_db.transaction([&] {
        int n = 0;
        for (const QByteArray &item : items) {
            // Numbers are 2015049 followed by n padded to five digits, e.g. 201504900001, so every
            // voucher number is distinct.
            itembookfixture::voucher(m_db, QStringLiteral("2015049%1").arg(++n, 5, 10, QLatin1Char('0')).toLatin1().constData(),
                                     QDate(2015, 4, 28), false, "销售",
                                     {{"1/1122", "10", "0", item.constData()}, {"6/6001", "0", "10"}});
        }
    });

    const ItemStatistics stat = cataItemStatistics(m_db, key("1/1122"), true, false, false, kFrom, kTo);
    QStringList codes;
    for (const QStringList &row : stat.rows)
        codes.append(row[1].section(QLatin1Char('_'), 0, 0));
    // The last row is the total and is left out of the order check.
    QStringList sorted = codes.mid(0, codes.size() - 1);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(codes.mid(0, codes.size() - 1), sorted);
    // 300 new customers, plus 0101 and 0102, plus the total row: 303.
    EXPECT_EQ(codes.size(), kCustomers + 3); // and 0101, 0102, then the total row

    CataItemBookOptions options;
    options.range = CataItemRange::Item1;
    options.itemid1 = key("01");
    options.item1type = 2;
    const QStringList book = rows(QStringLiteral("cataitem1"), [&](WorkTable &vt) {
        cataitembook(m_db, key("1/1122"), options, kFrom, kTo, vt);
    });
    QStringList sections;
    for (const QString &row : book) {
        const QStringList cells = row.split(QLatin1Char('\t'));
        if (cells[3] == QStringLiteral("期初余额"))
            sections.append(cells[4].section(QLatin1Char('_'), 0, 0));
    }
    // The 300 new customers plus 0101 and 0102, which already have balances or entries on 1122.
    ASSERT_EQ(sections.size(), kCustomers + 2);
    EXPECT_TRUE(std::is_sorted(sections.begin(), sections.end()));
}

} // namespace
