// Importing vouchers from a tab-separated file (each voucher checked and saved on its own) and
// corvane-cli vouchers import/list.
#include "app/scriptedprompter.h"
#include "masterdata/builtincharts.h"
#include "storage/bookidentity.h"
#include "storage/db.h"
#include "storage/sqltext.h"
#include "support/bookrows.h"
#include "support/clirun.h"
#include "support/testbooks.h"
#include "support/testtext.h"
#include "vouchers/voucherimport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using namespace testbooks;

// Start date 2015-03-01. 112202 requires item class 02, 1403 requires class 03 (stock in 吨).
void fillBook(Db &db)
{
    makeMinimalBook(db);
    ScriptedPrompter prompter;
    prompter.answer(true);
    ASSERT_TRUE(importBuiltinChart(db, prompter, BuiltinChart::Enterprise, QDate(2015, 3, 1)));
    const auto item = [&](const QString &parent, const QString &code, const QString &name, int attribute, int detail,
                          const QString &unit) {
        const QString id = childId(parent, code);
        db.exec(QStringLiteral("insert into a14 (a1401,a1402,a1403,a1405,a1406,a1418,a1423,a1424) values(")
                + sqlText(parent) + QLatin1Char(',') + sqlText(id) + QLatin1Char(',') + sqlText(code) + QLatin1Char(',')
                + sqlText(name) + QLatin1Char(',') + QString::number(attribute) + QLatin1Char(',') + sqlText(unit)
                + QLatin1Char(',') + QString::number(parent.isEmpty() ? 0 : 1) + QLatin1Char(',')
                + QString::number(detail) + QLatin1Char(')'));
    };
    item({}, QStringLiteral("02"), u8("往来单位"), 2, 0, {});
    item(QStringLiteral("02"), QStringLiteral("0201"), u8("客户甲"), 2, 1, {});
    item({}, QStringLiteral("03"), u8("材料"), 3, 0, {});
    item(QStringLiteral("03"), QStringLiteral("0301"), u8("钢材"), 3, 1, u8("吨"));
    db.exec(QStringLiteral("update a12 set a1208='02' where a1203='112202'"));
    db.exec(QStringLiteral("update a12 set a1208='03' where a1203='1403'"));
}

// Lines 1 … 12 of a file with a good voucher (V1, its lines apart), an unbalanced one (V2), one with
// an unreadable number and two dates (V3), one before the start date (V4) and a good one whose
// account is typed as pinyin, with Windows line ends (V5).
const char *const kFile =
    "# vouchers of March\n"
    "V1\t2015-03-05\t购钢材\t1403\t1000\t\t0301\t\t2.5\t\t\t\n"
    "V2\t2015-03-06\t收款\t1002\t100\n"
    "V1\t2015-03-05\t付款\t1002\t\t1000\t\t\t\t\t支票\t0012\n"
    "V2\t2015-03-06\t收款\t112202\t\t90\t0201\n"
    "\n"
    "V3\t2015-03-07\tx\t1002\tabc\n"
    "V3\t2015-03-08\tx\t100101\t\t10\n"
    "V4\t2015-02-28\told\t1002\t5\n"
    "V4\t2015-02-28\told\t100101\t\t5\n"
    "V5\t2015-03-31\t转账\tyxck\t7\r\n"
    "V5\t2015-03-31\t转账\t100101\t\t7\r\n";

class VoucherImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        DbParams params = accessParams(m_path);
        params.createFile = true;
        m_db = std::make_unique<Db>(QStringLiteral("voucher-import-test"));
        m_db->open(params);
        fillBook(*m_db);
    }

    TempFolder m_folder;
    QString m_path = m_folder.file(QStringLiteral("book.mdb"));
    std::unique_ptr<Db> m_db;
};

TEST_F(VoucherImport, SavesTheGoodVouchersAndRefusesTheOthersWhole)
{
    const QList<VoucherImportOutcome> outcomes =
        importVouchers(*m_db, QStringLiteral("admin"), u8(kFile), QDate(2015, 3, 1));
    ASSERT_EQ(outcomes.size(), 5);
    const QStringList keys = {"V1", "V2", "V3", "V4", "V5"};
    const QStringList ids = {"201503000001", "", "", "", "201503000002"};
    const QList<QStringList> messages = {
        {},
        {u8("借贷不相等！")},
        {u8("行7:第5列不是数字！"), u8("行8:同一凭证的日期不一致！"), u8("分录1:借贷方没有录入金额！"), u8("借贷不相等！")},
        {u8("凭证日期不能早于建账日期2015-03-01！")},
        {},
    };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(outcomes[i].key, keys[i]);
        EXPECT_EQ(outcomes[i].id, ids[i]) << i;
        EXPECT_EQ(outcomes[i].messages, messages[i]) << i;
    }
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from a04")), 2);
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from a05")), 4);

    const auto h = m_db->queryOne(QStringLiteral("select * from a04 where a0401='201503000001'"));
    EXPECT_EQ(h->text("a0403"), QStringLiteral("admin"));
    EXPECT_EQ(h->date("a0402"), QDate(2015, 3, 5));
    EXPECT_EQ(h->money("a0409"), Money::fromUnits(1000));
    const DbRows rows = m_db->query(QStringLiteral("select * from a05 where a0503='201503000001' order by a0501"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text("a0504"), u8("购钢材"));
    EXPECT_EQ(rows[0].text("a0512"), pathId({"03", "0301"}));
    EXPECT_EQ(rows[0].money("a0514"), Money::parse(u8("2.5")));
    EXPECT_EQ(rows[0].text("a0506"), u8("银行存款"));
    EXPECT_EQ(rows[0].text("a0517"), u8("1403_原材料"));
    EXPECT_EQ(rows[0].text("a0518"), u8("0301_材料/钢材"));
    EXPECT_EQ(rows[1].text("a0505"), pathId({"1", "1002"}));
    EXPECT_EQ(rows[1].text("a0509"), u8("支票"));
    EXPECT_EQ(rows[1].text("a0510"), QStringLiteral("0012"));
    EXPECT_EQ(rows[1].text("a0506"), u8("原材料"));
}

TEST_F(VoucherImport, ResolvesItemsAgainstTheAccountsClasses)
{
    const QString file = u8("A\t2015-03-05\ts\t112202\t10\t\t0301\t\t1\n"  // an item of another class
                            "A\t2015-03-05\ts\t1002\t\t10\t0201\n"          // an item the account does not ask for
                            "B\t2015-03-05\ts\t112202\t10\t\t9999\n"        // no such item
                            "B\t2015-03-05\ts\tnope\t\t10\n");              // no such account
    const QList<VoucherImportOutcome> outcomes = importVouchers(*m_db, QStringLiteral("admin"), file);
    ASSERT_EQ(outcomes.size(), 2);
    EXPECT_EQ(outcomes[0].messages, (QStringList{u8("分录1:辅助1录入不符合科目的要求！辅助项目应是：02"),
                                                 u8("分录2:不要求辅助1核算！")}));
    EXPECT_EQ(outcomes[1].messages,
              (QStringList{u8("分录1:辅助1录入错误或没有录入！"), u8("分录2:会计科目没有录入或不正确！")}));
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from a04")), 0);
}

class VouchersCommand : public VoucherImport {
protected:
    CliRun run(const QStringList &arguments, bool withBook = true)
    {
        QStringList all = QStringList{QStringLiteral("vouchers")} + arguments;
        if (withBook)
            all += QStringList{QStringLiteral("--book"), m_path, QStringLiteral("--user"), QStringLiteral("admin"),
                               QStringLiteral("--password"), QStringLiteral("739")};
        return runCli(all, m_folder.file(QStringLiteral("mycw.ini")));
    }

    QString file(const QString &content)
    {
        const QString path = m_folder.file(QStringLiteral("vouchers.txt"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content.toUtf8());
        return path;
    }

    void SetUp() override
    {
        VoucherImport::SetUp();
        // The command line opens the book itself.
        m_db->close();
    }
};

TEST_F(VouchersCommand, ImportsReportsAndLists)
{
    const CliRun imported = run({QStringLiteral("import"), file(u8(kFile))});
    EXPECT_EQ(imported.exitCode, 1) << qPrintable(imported.err);
    EXPECT_EQ(imported.out, QStringLiteral("201503000001\n201503000002\n"));
    EXPECT_EQ(imported.err, u8("凭证V2:借贷不相等！\n"
                               "凭证V3:行7:第5列不是数字！\n"
                               "凭证V3:行8:同一凭证的日期不一致！\n"
                               "凭证V3:分录1:借贷方没有录入金额！\n"
                               "凭证V3:借贷不相等！\n"
                               "凭证V4:凭证日期不能早于建账日期2015-03-01！"));

    {
        Db db(QStringLiteral("vouchers-command-void"));
        db.open(accessParams(m_path));
        db.exec(QStringLiteral("update a04 set a0408=1 where a0401='201503000002'"));
    }
    const CliRun listed =
        run({QStringLiteral("list"), QStringLiteral("--from"), QStringLiteral("2015-03-01"), QStringLiteral("--to"),
             QStringLiteral("2015-03-31")});
    EXPECT_EQ(listed.exitCode, 0) << qPrintable(listed.err);
    EXPECT_EQ(listed.out, u8("201503000001\t2015-03-05\t\t1\t1403\t购钢材\t1000\t\t0301\t\t2.5\t\n"
                             "201503000001\t2015-03-05\t\t2\t1002\t付款\t\t1000\t\t\t\t\n"
                             "201503000002\t2015-03-31\t√\t1\t1002\t转账\t7\t\t\t\t\t\n"
                             "201503000002\t2015-03-31\t√\t2\t100101\t转账\t\t7\t\t\t\t\n"));
    const CliRun early = run({QStringLiteral("list"), QStringLiteral("--from"), QStringLiteral("2015-03-05"),
                              QStringLiteral("--to"), QStringLiteral("2015-03-30")});
    EXPECT_EQ(early.out.count(QLatin1Char('\n')), 2) << qPrintable(early.out);

    const CliRun good = run({QStringLiteral("import"),
                             file(u8("X\t2015-03-09\tok\t1002\t1\nX\t2015-03-09\tok\t100101\t\t1\n"))});
    EXPECT_EQ(good.exitCode, 0) << qPrintable(good.err);
    EXPECT_EQ(good.out, QStringLiteral("201503000003\n"));
}

TEST_F(VouchersCommand, RefusesUnusableArguments)
{
    EXPECT_EQ(run({QStringLiteral("import")}).exitCode, 2);
    EXPECT_EQ(run({QStringLiteral("list"), QStringLiteral("--from"), QStringLiteral("2015-03-01")}).exitCode, 2);
    EXPECT_EQ(run({QStringLiteral("list"), QStringLiteral("--from"), QStringLiteral("2015-13-01"), QStringLiteral("--to"),
                   QStringLiteral("2015-03-31")})
                  .exitCode,
              2);
    EXPECT_EQ(run({QStringLiteral("erase")}).exitCode, 2);
    const CliRun missing = run({QStringLiteral("import"), m_folder.file(QStringLiteral("none.txt"))});
    EXPECT_EQ(missing.exitCode, 1);
    const CliRun empty = run({QStringLiteral("import"), file(u8("# nothing\n\n"))});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_EQ(empty.err, u8("文件中没有凭证！"));
}

} // namespace
