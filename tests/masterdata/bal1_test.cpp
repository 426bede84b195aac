// The trial balance: per level-1 account sums of the stored opening balances, the total row and
// the error rows that say why the book does not balance.
#include "app/scriptedprompter.h"
#include "app/worktable.h"
#include "masterdata/bal.h"
#include "masterdata/bal1.h"
#include "storage/bookidentity.h"
#include "storage/bookschema.h"
#include "storage/sqltext.h"
#include "support/testbooks.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

using namespace testbooks;

const QString S = QString(QChar(0x2534));

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

class TrialBalance : public ::testing::Test {
protected:
    void SetUp() override
    {
        DbParams params = accessParams(m_folder.file(QStringLiteral("book.mdb")));
        params.createFile = true;
        m_db.open(params);
        makeMinimalBook(m_db);
        account(QString(), "1", "资产", 0);
        account(QStringLiteral("1"), "1001", "库存现金", 1);
        account(QStringLiteral("1") + S + QStringLiteral("1001"), "100101", "人民币", 2);
        account(QStringLiteral("1"), "10011", "备用金", 1);
        account(QString(), "2", "负债", 0);
        account(QStringLiteral("2"), "2202", "应付账款", 1);
    }

    void account(const QString &parent, const char *code, const char *name, int level)
    {
        const QString self = parent.isEmpty() ? u8(code) : parent + S + u8(code);
        const QMap<QString, QString> values = {{"a1201", parent}, {"a1202", self}, {"a1203", u8(code)}, {"a1205", u8(name)},
                                               {"a1206", QString::number(level)}, {"a1207", level == 0 ? "0" : "1"}};
        QStringList literals;
        for (const BookColumn &c : findBookTable(u"a12")->columns) {
            const QString type = c.access.section(QLatin1Char(' '), 0, 0).toUpper();
            const QString value = values.value(c.name);
            if (type == QLatin1String("INT") || type == QLatin1String("MONEY"))
                literals.append(value.isEmpty() ? QStringLiteral("0") : value);
            else if (type == QLatin1String("DATETIME"))
                literals.append(m_db.dateLiteral(QDate(2015, 3, 1)));
            else
                literals.append(sqlText(value));
        }
        m_db.exec(QStringLiteral("insert into a12 values(") + literals.join(QLatin1Char(',')) + ')');
    }

    void balance(const QString &accountId, int opening, int debit = 0, int credit = 0)
    {
        const QString key = balanceKey(QDate(2015, 3, 1), accountId, QString(), QString());
        m_db.exec(QStringLiteral("insert into a15 values(") + sqlText(key) + ',' + m_db.dateLiteral(QDate(2015, 3, 1)) + ','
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

TEST_F(TrialBalance, TotalRowAndErrorRowsFollowTheSums)
{
    const QString cash = QStringLiteral("1") + S + QStringLiteral("1001") + S + QStringLiteral("100101");
    const QString payable = QStringLiteral("2") + S + QStringLiteral("2202");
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
        m_db.exec(QStringLiteral("delete from a15"));
        balance(cash, c.assets, c.assetsDebit);
        balance(payable, c.liabilities, 0, c.liabilitiesCredit);
        m_window.trialbal();
        ASSERT_TRUE(m_trial.isFilled());
        EXPECT_EQ(m_trial.isBalanced(), c.balanced);
        const QStringList expected = QStringList{u8("1001|库存现金|0"), u8("2202|应付账款|0"),
                                                 QString(u8("合计：|") + (c.balanced ? u8("试算平衡") : u8("试算不平衡")) + u8("|1"))}
                                     + c.errors;
        EXPECT_EQ(labels(), expected);
        const WorkTable &t = m_trial.vtbal();
        EXPECT_EQ(t.money(2, "a1507"), Money::fromUnits(c.assets + c.liabilities));
        EXPECT_EQ(t.money(2, "a1508"), Money::fromUnits(c.assetsDebit));
        EXPECT_EQ(t.money(2, "a1509"), Money::fromUnits(c.liabilitiesCredit));
        EXPECT_EQ(t.integer(t.rowCount() - 1, "sn"), t.rowCount());
    }
}

TEST_F(TrialBalance, RowsShowDirectionsAndSkipEmptyAccounts)
{
    const QString cash = QStringLiteral("1") + S + QStringLiteral("1001") + S + QStringLiteral("100101");
    const QString petty = QStringLiteral("1") + S + QStringLiteral("10011");
    balance(cash, 100, 0, 130);
    balance(petty, 5); // beside 1001, never summed into it
    m_trial.fill();
    const QStringList lines = m_trial.lines();
    ASSERT_EQ(lines.size(), 1 + 2 + 1 + 3);
    EXPECT_EQ(lines[0], u8("序号\t科目编码\t科目名称\t借/贷\t年初余额\t借方累计\t贷方累计\t借/贷\t期末余额"));
    EXPECT_EQ(lines[1], u8("1\t1001\t库存现金\t借\t100.00\t\t130.00\t贷\t30.00"));
    EXPECT_EQ(lines[2], u8("2\t10011\t备用金\t借\t5.00\t\t\t借\t5.00"));
    EXPECT_EQ(lines[3], u8("3\t合计：\t试算不平衡\t借\t105.00\t\t130.00\t贷\t25.00"));
    EXPECT_EQ(lines[4], u8("4\t错误1：\t年初借方余额合计不等于贷方合计\t\t\t\t\t\t"));
}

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
