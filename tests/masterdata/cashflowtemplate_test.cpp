// The cash-flow item template and its import under a new root class.
#include "app/scriptedprompter.h"
#include "masterdata/cashflowtemplate.h"
#include "storage/bookidentity.h"
#include "storage/db.h"
#include "storage/sqltext.h"
#include "support/bookrows.h"
#include "support/testbooks.h"
#include "support/testtext.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace testbooks;

// cashFlowRows builds the whole template for one root code; for root "9" it yields 31 rows, listed
// parent before child in the order checked below.
TEST(CashFlowTemplate, RowsForARootCode)
{
    const QList<CashFlowRow> rows = cashFlowRows(QStringLiteral("9"));
    ASSERT_EQ(rows.size(), 31);

    // Every id is its parent's id + "┴" + its code; levels follow the tree.
    for (const CashFlowRow &row : rows) {
        // The root row has an empty a1401, so its a1402 is its code alone; every other row's a1402
        // is a1401, the separator, then a1403, e.g. "9┴91" + "┴" + "911".
        const QString expectedId = row.a1401.isEmpty() ? row.a1403 : row.a1401 + kPathSeparator + row.a1403;
        EXPECT_EQ(row.a1402, expectedId) << row.a1403.toStdString();
        // Each level appends one digit to the code here, so level = code length - 1, e.g. "9111"
        // has 4 characters and level 3; for root "9" this also equals the number of separators in
        // the id.
        EXPECT_EQ(row.a1423, row.a1403.size() - 1) << row.a1403.toStdString();
        EXPECT_EQ(row.a1423, int(row.a1402.count(kPathSeparator))) << row.a1403.toStdString();
    }
    // The braces list a1401, a1402, a1403, the name, the level a1423 and the detail flag a1424, in
    // that order.
    EXPECT_EQ(rows.first(), (CashFlowRow{QString(), QStringLiteral("9"), QStringLiteral("9"), u8("现金流量"), 0, 0}));
    EXPECT_EQ(rows[1], (CashFlowRow{QStringLiteral("9"), u8("9┴91"), QStringLiteral("91"), u8("经营活动产生的现金流量"), 1, 0}));
    EXPECT_EQ(rows[3], (CashFlowRow{u8("9┴91┴911"), u8("9┴91┴911┴9111"), QStringLiteral("9111"),
                                    u8("销售商品、提供劳务收到的现金："), 3, 1}));
    // The last row sits directly under the root at level 1, yet it is flagged as a detail item.
    EXPECT_EQ(rows.last(), (CashFlowRow{QStringLiteral("9"), u8("9┴94"), QStringLiteral("94"), u8("不涉及现金流量项目"), 1, 1}));

    QStringList codes;
    int details = 0;
    for (const CashFlowRow &row : rows) {
        codes.append(row.a1403);
        details += row.a1424;
        // Only the level-3 rows and x4 are detail items.
        EXPECT_EQ(row.a1424 == 1, row.a1423 == 3 || row.a1403 == QLatin1String("94")) << row.a1403.toStdString();
    }
    // 20 level-3 codes (9111 to 9113, 9121 to 9124, 9211 to 9214, 9221 to 9223, 9311 to 9313, 9321
    // to 9323) plus 94 give 21.
    EXPECT_EQ(details, 21);
    EXPECT_EQ(codes.mid(0, 12).join(' '), QStringLiteral("9 91 911 9111 9112 9113 912 9121 9122 9123 9124 92"));
    EXPECT_EQ(codes.mid(12).join(' '),
              QStringLiteral("921 9211 9212 9213 9214 922 9221 9222 9223 93 931 9311 9312 9313 932 9321 9322 9323 94"));

    // A longer code goes everywhere the template has its placeholder.
    const QList<CashFlowRow> long_ = cashFlowRows(QStringLiteral("102"));
    // The root code replaces the template's leading "9": row 4 is 9112 for root "9", so for root
    // "102" its code becomes 102112 and every ancestor is rebuilt the same way.
    EXPECT_EQ(long_[4].a1402, u8("102┴1021┴10211┴102112"));
    EXPECT_EQ(long_[4].a1401, u8("102┴1021┴10211"));
}

// Each import test gets a fresh book file in its own temp folder, so the a14 table starts empty;
// any failure the scripted prompter reports through the handler fails the test.
class CashFlowImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_db = std::make_unique<Db>(QStringLiteral("cashflow-test"));
        DbParams params = accessParams(m_folder.file(QStringLiteral("cashflow.mdb")));
        params.createFile = true;
        m_db->open(params);
        makeMinimalBook(*m_db);
        m_prompter.setFailureHandler([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
    }

    // Counts every row of a14, which is where the import writes its items.
    int itemCount() { return int(countRows(*m_db, QStringLiteral("select count(*) from a14"))); }

    TempFolder m_folder;
    std::unique_ptr<Db> m_db;
    ScriptedPrompter m_prompter;
};

TEST_F(CashFlowImport, WritesTheTemplateOnceAndRefusesItsRootCodeAgain)
{
    QList<int> progress;
    // The code and name carry surrounding spaces that must be trimmed; the progress callback runs
    // once per written row, always with a total of 31.
    ASSERT_TRUE(importCashFlowItems(*m_db, m_prompter, QStringLiteral(" 9 "), u8(" 现金流量表 "), QDate(2016, 7, 9),
                                    [&progress](int done, int total) {
                                        EXPECT_EQ(total, 31);
                                        progress.append(done);
                                    }));
    // A successful import shows no prompt at all.
    EXPECT_EQ(m_prompter.records().size(), 0);
    EXPECT_EQ(progress.size(), 31);
    EXPECT_EQ(progress.last(), 31);
    EXPECT_EQ(itemCount(), 31);

    const DbRows rows = m_db->query(QStringLiteral("select * from a14 order by a1402"));
    const QList<CashFlowRow> expected = cashFlowRows(QStringLiteral("9"));
    for (const DbRow &row : rows) {
        // Every imported row, root and leaves alike, gets a1406 = 1, the import date in a1422 and
        // an empty a1407.
        EXPECT_EQ(row.integer("a1406"), 1);
        EXPECT_EQ(row.date("a1422"), QDate(2016, 7, 9));
        EXPECT_EQ(row.text("a1407"), QString());
    }
    const DbRow root = *m_db->queryOne(QStringLiteral("select * from a14 where a1402='9'"));
    // Only the root takes the typed name; the leaves keep the template's names, as checked for row
    // 3 below.
    EXPECT_EQ(root.text("a1405"), u8("现金流量表")) << "the class takes the typed name";
    EXPECT_EQ(root.text("a1404"), QStringLiteral("xjllb"));
    EXPECT_EQ(root.text("a1401"), QString());
    EXPECT_EQ(root.integer("a1423"), 0);
    const DbRow leaf = *m_db->queryOne(QStringLiteral("select * from a14 where a1402=") + sqlText(expected[3].a1402));
    EXPECT_EQ(leaf.text("a1405"), expected[3].name);
    EXPECT_EQ(leaf.text("a1401"), expected[3].a1401);
    EXPECT_EQ(leaf.integer("a1423"), 3);
    EXPECT_EQ(leaf.integer("a1424"), 1);

    // A second import under the same root is refused with a prompt, and the count stays 31, so
    // nothing of it was written.
    EXPECT_FALSE(importCashFlowItems(*m_db, m_prompter, QStringLiteral("9"), u8("现金流量"), QDate(2016, 7, 9)));
    EXPECT_EQ(m_prompter.last().text, u8("根编码重复！"));
    EXPECT_EQ(m_prompter.last().title, u8("提示信息"));
    EXPECT_EQ(itemCount(), 31);
}

// The row inserted first is the only stored item, so a count of 1 after each case proves the
// refusal came before any write.
TEST_F(CashFlowImport, RefusesBeforeWritingAnything)
{
    // A stored item already uses one of the template codes of root 8.
    m_db->exec(QStringLiteral("insert into a14 (a1401,a1402,a1403,a1404,a1405,a1406,a1407,a1408,a1409,a1410,a1411,a1412,"
                              "a1413,a1414,a1415,a1416,a1417,a1418,a1419,a1420,a1421,a1422,a1423,a1424) "
                              "values('','812','812','','x',0,'','','','','','','','','','','','','','','',")
               + m_db->dateLiteral(QDate(2015, 1, 1)) + QStringLiteral(",0,0)"));
    struct Case {
        const char *code;
        const char *name;
        const char *message;
        const char *title;
    };
    // The checks run in this order: blank code, blank name, non-digit root code, then codes
    // already in use. Template code 912 becomes 812 under root 8, which clashes with the stored
    // row. The first two messages use a different title from the last two.
    const Case cases[] = {
        {" ", "现金流量", "编码不能为空！", "信息提示"},
        {"8", "  ", "名称不能为空！", "信息提示"},
        {"8a", "现金流量", "根分类编码只能录入数字！", "提示信息"},
        {"8", "现金流量", "以下编码已被其他项目使用，不能导入：812", "提示信息"},
    };
    for (const Case &c : cases) {
        // Clearing the prompter makes last() refer to this case's prompt only.
        m_prompter.clear();
        EXPECT_FALSE(importCashFlowItems(*m_db, m_prompter, u8(c.code), u8(c.name), QDate(2016, 7, 9))) << c.code;
        EXPECT_EQ(m_prompter.last().text, u8(c.message));
        EXPECT_EQ(m_prompter.last().title, u8(c.title));
        EXPECT_EQ(itemCount(), 1);
    }
}

} // namespace
