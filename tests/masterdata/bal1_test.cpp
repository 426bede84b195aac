// The trial balance: per level-1 account sums of the stored opening balances, the total row and
// the error rows that say why the book does not balance.
#include "app/scriptedprompter.h"
#include "app/worktable.h"
#include "masterdata/bal.h"
#include "masterdata/bal1.h"
#include "storage/bookidentity.h"
#include "storage/bookschema.h"
#include "storage/sqltext.h"
#include "support/bookrows.h"
#include "support/testbooks.h"
#include "support/testtext.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

using namespace testbooks;

// Fixture around a BalController whose trial() sub-controller is under test. m_trial is a
// reference into m_window, so it has to be declared after it.
class TrialBalance : public ::testing::Test {
protected:
    void SetUp() override
    {
        DbParams params = accessParams(m_folder.file(QStringLiteral("book.mdb")));
        params.createFile = true;
        m_db.open(params);
        makeMinimalBook(m_db);
        // Every account but the roots is a detail account here.
        for (const auto &[path, name] : {std::pair{"1", "资产"}, std::pair{"1/1001", "库存现金"},
                                         std::pair{"1/1001/100101", "人民币"}, std::pair{"1/10011", "备用金"},
                                         std::pair{"2", "负债"}, std::pair{"2/2202", "应付账款"}}) {
            const QString id = pathOf(path);
            insertAccount(m_db, {.parent = parentId(id), .code = codeOf(id), .name = u8(name),
                                 .detail = id.contains(kPathSeparator)});
        }
    }

    // Writes one a15 row for the start date with empty item fields, keyed by balanceKey. opening,
    // debit and credit go to a1507, a1508 and a1509; a credit opening is passed as a negative
    // number.
    void balance(const QString &accountId, int opening, int debit = 0, int credit = 0)
    {
        const QString key = balanceKey(QDate(2015, 3, 1), accountId, QString(), QString());
        m_db.exec(QStringLiteral("insert into a15 (a1501,a1502,a1503,a1504,a1505,a1506,a1507,"
                                 "a1508,a1509,a1510,a1511,a1512,a1513,a1514) "
                                 "values(") + sqlText(key) + ',' + m_db.dateLiteral(QDate(2015, 3, 1)) + ','
                  + sqlText(accountId) + QStringLiteral(",'','',''") + QStringLiteral(",%1,%2,%3,0,0,0,'',").arg(opening).arg(debit).arg(credit)
                  + m_db.dateLiteral(QDate(2015, 3, 1)) + ')');
    }

    // Each row as "a1503|a1503name|issumrow".
    QStringList labels()
    {
        QStringList result;
        const WorkTable &t = m_trial.vtbal();
        for (int row = 0; row < t.rowCount(); ++row)
            result.append(t.text(row, "a1503") + '|' + t.text(row, "a1503name") + '|' + QString::number(t.integer(row, "issumrow")));
        return result;
    }

    TempFolder m_folder;
    Db m_db{QStringLiteral("bal1-test")};
    ScriptedPrompter m_prompter;
    BalController m_window{m_db, m_prompter};
    Bal1Controller &m_trial = m_window.trial();
};

// Each case stores one cash and one payable balance. Error 1 appears when the openings do not
// cancel, error 2 when debit and credit totals differ, and error 3 when the end balances do not
// cancel. In the last case, the opening is 100 − 90 = 10 and the end is 10 + 0 − 10 = 0, so error
// 3 is absent.
TEST_F(TrialBalance, TotalRowAndErrorRowsFollowTheSums)
{
    const QString cash = pathId({"1", "1001", "100101"});
    const QString payable = pathId({"2", "2202"});
    struct Case {
        int assets, assetsDebit, liabilities, liabilitiesCredit;
        bool balanced;
        QStringList errors;
    };
    const Case cases[] = {
        {100, 0, -100, 0, true, {}},
        {100, 0, -90, 0, false, {u8("错误1：|年初借方余额合计不等于贷方合计|2"), u8("错误3：|期末借方余额合计不等于贷方合计|2")}},
        {100, 40, -100, 40, true, {}},
        {100, 40, -100, 0, false, {u8("错误2：|借方累计不等于贷方累计|2"), u8("错误3：|期末借方余额合计不等于贷方合计|2")}},
        // Both unequal but cancelling at the end of the period.
        {100, 0, -90, 10, false, {u8("错误1：|年初借方余额合计不等于贷方合计|2"), u8("错误2：|借方累计不等于贷方累计|2")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.liabilities);
        // Clearing a15 means each case is computed from its own two rows only.
        m_db.exec(QStringLiteral("delete from a15"));
        balance(cash, c.assets, c.assetsDebit);
        balance(payable, c.liabilities, 0, c.liabilitiesCredit);
        m_window.trialbal();
        ASSERT_TRUE(m_trial.isFilled());
        EXPECT_EQ(m_trial.isBalanced(), c.balanced);
        // Level-1 account rows come first, then the total row, then any error rows. Every row is
        // marked through issumrow as either an account row (0) or a summary row (1).
        const QStringList expected = QStringList{u8("1001|库存现金|0"), u8("2202|应付账款|0"),
                                                 QString(u8("合计：|") + (c.balanced ? u8("试算平衡") : u8("试算不平衡")) + u8("|1"))}
                                     + c.errors;
        EXPECT_EQ(labels(), expected);
        const WorkTable &t = m_trial.vtbal();
        // Row 2 is the total row. Its opening is the signed sum, for example 100 + (−90) = 10.
        EXPECT_EQ(t.money(2, "a1507"), Money::fromUnits(c.assets + c.liabilities));
        EXPECT_EQ(t.money(2, "a1508"), Money::fromUnits(c.assetsDebit));
        EXPECT_EQ(t.money(2, "a1509"), Money::fromUnits(c.liabilitiesCredit));
        // sn numbers every row, error rows included, so the last sn equals the row count.
        EXPECT_EQ(t.integer(t.rowCount() - 1, "sn"), t.rowCount());
    }
}

// cash ends at 100 − 130 = −30, shown as 30.00 贷. The total ends at 105 − 130 = −25, shown as
// 25.00 贷. Zero amounts print as blank cells.
TEST_F(TrialBalance, RowsShowDirectionsAndSkipEmptyAccounts)
{
    const QString cash = pathId({"1", "1001", "100101"});
    const QString petty = pathId({"1", "10011"});
    balance(cash, 100, 0, 130);
    balance(petty, 5); // beside 1001, never summed into it
    m_trial.fill();
    const QStringList lines = m_trial.lines();
    // One header, two account rows, the total row, and three error rows, since the openings, the
    // debit-against-credit totals and the end balances all fail to cancel.
    ASSERT_EQ(lines.size(), 1 + 2 + 1 + 3);
    EXPECT_EQ(lines[0], u8("序号\t科目编码\t科目名称\t借/贷\t年初余额\t借方累计\t贷方累计\t借/贷\t期末余额"));
    EXPECT_EQ(lines[1], u8("1\t1001\t库存现金\t借\t100.00\t\t130.00\t贷\t30.00"));
    EXPECT_EQ(lines[2], u8("2\t10011\t备用金\t借\t5.00\t\t\t借\t5.00"));
    EXPECT_EQ(lines[3], u8("3\t合计：\t试算不平衡\t借\t105.00\t\t130.00\t贷\t25.00"));
    EXPECT_EQ(lines[4], u8("4\t错误1：\t年初借方余额合计不等于贷方合计\t\t\t\t\t\t"));
}

// Without any account, trialbal fills nothing and never emits trialRequested.
TEST_F(TrialBalance, WithoutLevelOneAccountsNothingIsShown)
{
    m_db.exec(QStringLiteral("delete from a12"));
    bool shown = false;
    QObject::connect(&m_window, &BalController::trialRequested, [&shown] { shown = true; });
    m_window.trialbal();
    EXPECT_FALSE(m_trial.isFilled());
    EXPECT_FALSE(shown);
    EXPECT_EQ(m_trial.vtbal().rowCount(), 0);
}

} // namespace
