// The shared account routines: id fields, full names, loading accounts and building trees.
#include "app/worktable.h"
#include "masterdata/accounts.h"
#include "masterdata/catanew.h"
#include "storage/bookschema.h"
#include "storage/sqltext.h"
#include "support/bookrows.h"
#include "support/testbooks.h"
#include "support/testtext.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace testbooks;

// Fixture giving each test its own Access book file in a temporary folder, seeded by
// makeMinimalBook before any account is inserted.
class AccountsTest : public ::testing::Test {
protected:
    // The Db is opened with createFile set because the file does not exist yet in the fresh
    // folder, and makeMinimalBook needs an open connection, so the order of these steps matters.
    void SetUp() override
    {
        m_db = std::make_unique<Db>(QStringLiteral("accounts-test"));
        DbParams params = accessParams(m_folder.file(QStringLiteral("accounts.mdb")));
        params.createFile = true;
        m_db->open(params);
        makeMinimalBook(*m_db);
    }

    // Turns a tree into one string per node, in stored order, with one dash per depth level. A
    // whole tree shape can then be compared with one QStringList: a root shows no dash and a
    // grandchild shows two.
    QStringList texts(const DataTree &tree) const
    {
        QStringList result;
        for (const DataTreeNode &node : tree.nodes)
            result.append(QString(node.depth, QLatin1Char('-')) + node.text);
        return result;
    }

    // m_folder is declared before m_db, so members are destroyed in reverse order and the Db is
    // closed before the folder holding its file is removed.
    TempFolder m_folder;
    std::unique_ptr<Db> m_db;
};

// Each case gives an id path, a field index g and the field text getoutcode should return.
TEST(GetoutcodeTest, ReadsTheFieldsOfAnIdPath)
{
    struct Case {
        QString text;
        int g;
        QString expected;
    };
    // 300 characters is longer than the 255 the last case expects, so that case checks that an
    // over-long field is cut to 255 characters.
    const QString longTail = QString(300, QLatin1Char('x'));
    // The cases show that g counts from 0 at the root. Asking past the last field returns the last
    // field, and an id with no separator gives nothing at g 0 but the whole id at g 1.
    const Case cases[] = {
        {pathId({"1", "1001", "100101"}), 0, QStringLiteral("1")},
        {pathId({"1", "1001", "100101"}), 1, QStringLiteral("1001")},
        {pathId({"1", "1001", "100101"}), 2, QStringLiteral("100101")},
        {QStringLiteral("1"), 0, QString()},                   // no separator: nothing before it
        {QStringLiteral("1"), 1, QStringLiteral("1")},          // a root id read as its level-1 field
        {pathId({"1", "1001"}), 3, QStringLiteral("1001")},       // the fields run out
        {QStringLiteral("1") + kPathSeparator + QStringLiteral(" 1001 "), 1, QStringLiteral("1001")}, // the last field is trimmed
        {QStringLiteral("1") + kPathSeparator + longTail, 1, QString(255, QLatin1Char('x'))},
    };
    for (const Case &c : cases)
        EXPECT_EQ(getoutcode(kPathSeparator, c.text, c.g), c.expected) << c.text.toStdString() << " g=" << c.g;
    // The expected values show parentCodeOf returning the last field of a path: 222101 for a
    // three-level id. A bare root gives itself, and an empty id gives an empty string.
    EXPECT_EQ(parentCodeOf(pathId({"2", "2221", "222101"})), QStringLiteral("222101"));
    EXPECT_EQ(parentCodeOf(QStringLiteral("2")), QStringLiteral("2"));
    EXPECT_EQ(parentCodeOf(QString()), QString());
}

// The four-level chain under root 2 shows the full name as the account's own code, an underscore,
// then the names from level 1 down joined by '/'. The root's name is left out as soon as a level-1
// account exists, while the root alone gives 2_负债.
TEST_F(AccountsTest, FullAndFirstLevelNamesFollowTheParentLinks)
{
    const QString root = insertAccount(*m_db, {.code = "2", .name = "负债", .detail = false});
    const QString tax = insertAccount(*m_db, {.parent = root, .code = "2221", .name = "应交税费", .detail = false});
    const QString vat = insertAccount(*m_db, {.parent = tax, .code = "222101", .name = "应交增值税", .detail = false});
    const QString input = insertAccount(*m_db, {.parent = vat, .code = "22210101", .name = "进项税额"});

    EXPECT_EQ(getfullcataname(*m_db, input), QStringLiteral("22210101_应交税费/应交增值税/进项税额"));
    EXPECT_EQ(getfullcataname(*m_db, vat), QStringLiteral("222101_应交税费/应交增值税"));
    EXPECT_EQ(getfullcataname(*m_db, tax), QStringLiteral("2221_应交税费"));
    EXPECT_EQ(getfullcataname(*m_db, root), QStringLiteral("2_负债"));
    // An id with no stored account gives an empty name rather than a partial one.
    EXPECT_EQ(getfullcataname(*m_db, pathId({"2", "9999"})), QString());
    // A broken parent link ends the name there.
    const QString orphan = insertAccount(*m_db, {.parent = pathId({"2", "2299"}), .code = "229901", .name = "孤儿"});
    EXPECT_EQ(getfullcataname(*m_db, orphan), QStringLiteral("229901_孤儿"));
    // The chart read at once names every account alike.
    const AccountFullNames names(*m_db);
    for (const QString &id : {input, vat, tax, root, orphan, pathId({"2", "9999"}), QString()})
        EXPECT_EQ(names(id), getfullcataname(*m_db, id)) << id.toStdString();

    // getfirstcataname returns the name of the level-1 ancestor, or the account's own name when it
    // is level 1 itself. A root returns its own name.
    EXPECT_EQ(getfirstcataname(*m_db, input), QStringLiteral("应交税费"));
    EXPECT_EQ(getfirstcataname(*m_db, tax), QStringLiteral("应交税费"));
    EXPECT_EQ(getfirstcataname(*m_db, root), QStringLiteral("负债"));
}

// 10011 begins with the same four characters as 1001 but is its sibling. The tree must place it
// under 1, so nodes are hung by their stored parent id and not by code prefix.
TEST_F(AccountsTest, TreesHangOnParentLinksSoAPrefixSiblingHidesNothing)
{
    const QString root = insertAccount(*m_db, {.code = "1", .name = "资产", .detail = false});
    const QString cash = insertAccount(*m_db, {.parent = root, .code = "1001", .name = "库存现金", .detail = false});
    insertAccount(*m_db, {.parent = root, .code = "10011", .name = "备用金"});
    insertAccount(*m_db, {.parent = cash, .code = "100101", .name = "人民币现金"});
    insertAccount(*m_db, {.parent = cash, .code = "100102", .name = "美元现金"});
    insertAccount(*m_db, {.code = "2", .name = "负债", .detail = false});
    // An account whose parent is gone stays out, with everything below it.
    insertAccount(*m_db, {.parent = pathId({"1", "1999"}), .code = "199901", .name = "孤儿", .detail = false});
    // This grandchild of the missing 1999 is left out as well, so exclusion carries down the whole
    // subtree.
    insertAccount(*m_db, {.parent = pathId({"1", "1999", "199901"}), .code = "19990101", .name = "孤儿下级"});

    // The first argument picks the node to select. Here it is given as code plus underscore, and
    // the node it selects is checked below as pid 1┴10011.
    const DataTree tree = retree(*m_db, QStringLiteral("10011_"), QStringLiteral("a12"));
    // The order is depth-first: 1001's children come before its sibling 10011, and both orphans
    // are absent.
    EXPECT_EQ(texts(tree), QStringList({QStringLiteral("1_资产"), QStringLiteral("-1001_库存现金"),
                                        QStringLiteral("--100101_人民币现金"), QStringLiteral("--100102_美元现金"),
                                        QStringLiteral("-10011_备用金"), QStringLiteral("2_负债")}));
    const int cashNode = tree.indexOfPid(cash);
    ASSERT_GE(cashNode, 0);
    // Exactly two children: 100101 and 100102, with 10011 not among them.
    EXPECT_EQ(tree.children(cashNode).size(), 2);
    EXPECT_EQ(tree.at(tree.indexOfPid(pathId({"1", "1001", "100101"}))).parent, cashNode);
    EXPECT_TRUE(tree.at(tree.indexOfPid(pathId({"1", "10011"}))).isDetail());
    EXPECT_FALSE(tree.at(cashNode).isDetail());
    // cash, one level below the root, has grade 1.
    EXPECT_EQ(tree.at(cashNode).grade, 1);
    ASSERT_GE(tree.selected, 0);
    EXPECT_EQ(tree.at(tree.selected).pid, pathId({"1", "10011"}));
    // With an empty selection key, no node is selected and selected stays at -1.
    EXPECT_EQ(retree(*m_db, QString(), QStringLiteral("a12")).selected, -1);

    // Removing a node takes its subtree and keeps the selection on its node.
    DataTree copy = tree;
    // Removing 1001 also drops its two children. The selected index is remapped, so it still
    // points at 10011 even though that node moved from position 4 to position 1.
    copy.removeNode(cashNode);
    EXPECT_EQ(texts(copy), QStringList({QStringLiteral("1_资产"), QStringLiteral("-10011_备用金"),
                                        QStringLiteral("2_负债")}));
    EXPECT_EQ(copy.at(copy.selected).pid, pathId({"1", "10011"}));
    // Root nodes carry parent -1, which keeps them at the top after the removal.
    EXPECT_EQ(copy.at(copy.indexOfPid(QStringLiteral("2"))).parent, -1);
}

TEST_F(AccountsTest, ItemAndCatalogueTrees)
{
    // Attributes 2 and 3 show up as bracketed class labels, and only on root items.
    insertItem(*m_db, {.code = "01", .name = "客户", .attribute = 2, .detail = false});
    insertItem(*m_db, {.parent = "01", .code = "0101", .name = "华东", .attribute = 2, .detail = false});
    // Detail items are not in the tree.
    insertItem(*m_db, {.parent = pathId({"01", "0101"}), .code = "010101", .name = "甲公司", .attribute = 2});
    insertItem(*m_db, {.code = "02", .name = "材料", .attribute = 3, .detail = false});
    // Selecting 02 gives index 2: the detail item 010101 is not a node, so 02 is the third row.
    const DataTree items = retree(*m_db, QStringLiteral("02"), QStringLiteral("a14"));
    EXPECT_EQ(texts(items), QStringList({QStringLiteral("01_客户[往来]"), QStringLiteral("-0101_华东"),
                                         QStringLiteral("02_材料[存货]")}));
    EXPECT_EQ(items.selected, 2);

    // The catalogue stores no parent column: the parent is the id without its last segment. Root
    // categories carry the type of type 0, "[通用]".
    const QString date = m_db->dateLiteral(QDate(2015, 3, 1));
    m_db->exec("insert into a08 (a0801,a0802,a0803,a0804,a0805,a0806,a0807,a0808) "
               "values('1','1','','月报',0,0,''," + date + ")");
    m_db->exec("insert into a08 (a0801,a0802,a0803,a0804,a0805,a0806,a0807,a0808) "
               "values('1" + kPathSeparator + "11','11','','资产类',1,0,''," + date + ")");
    // This category's id points at parent 2, which is never inserted, so it is left out of the
    // tree just as orphan accounts are.
    m_db->exec("insert into a08 (a0801,a0802,a0803,a0804,a0805,a0806,a0807,a0808) "
               "values('2" + kPathSeparator + "21','21','','无上级',1,0,''," + date + ")");
    EXPECT_EQ(texts(retree(*m_db, {}, QStringLiteral("a08"))),
              QStringList({QStringLiteral("1_月报[通用]"), QStringLiteral("-11_资产类")}));
}

// recata fills a WorkTable from a query on a12. It adds a running sn, the parent's code in
// a1201fid, and labels for the item classes.
TEST_F(AccountsTest, RecataLoadsLabelsParentCodesAndFullNames)
{
    insertItem(*m_db, {.code = "02", .name = "往来", .attribute = 2, .detail = false});
    const QString root = insertAccount(*m_db, {.code = "1", .name = "资产", .detail = false});
    const QString ar = insertAccount(*m_db, {.parent = root, .code = "1122", .name = "应收账款", .detail = false});
    insertAccount(*m_db, {.parent = ar, .code = "112201", .name = "应收工程款", .item1 = QStringLiteral("02"),
                          .item2 = QStringLiteral("99")});
    insertAccount(*m_db, {.parent = ar, .code = "112202", .name = "应收销货款"});

    WorkTable vt(QStringLiteral("vtlookcata"), CatanewController::vta12Fields());
    // sqlText turns the parent id into a quoted SQL literal.
    recata(vt, *m_db, QStringLiteral("select * from a12 where a1201=") + sqlText(ar) + " order by a1202", false);
    ASSERT_EQ(vt.rowCount(), 2);
    EXPECT_EQ(vt.integer(0, "sn"), 1);
    EXPECT_EQ(vt.integer(1, "sn"), 2);
    EXPECT_EQ(vt.text(0, "a1201fid"), QStringLiteral("1122"));
    EXPECT_EQ(vt.text(0, "item1"), QStringLiteral("02_往来[往来]"));
    // The account stores 99 as item 2, which matches no item class. The label comes out empty
    // while the raw a1209 keeps 99.
    EXPECT_EQ(vt.text(0, "item2"), QString()); // the class no longer exists
    EXPECT_EQ(vt.text(0, "a1209"), QStringLiteral("99"));
    EXPECT_EQ(vt.text(0, "a1205"), QStringLiteral("应收工程款"));
    EXPECT_EQ(vt.integer(0, "a1206"), 2);
    EXPECT_EQ(vt.integer(0, "a1207"), 1);
    EXPECT_EQ(vt.date(0, "a1211"), QDate(2015, 3, 1));

    // Reloading keeps the current account; full names for the picker.
    vt.setCurrentRow(1);
    // With the last argument true, a1205 holds the full name instead of the bare one. The reversed
    // order moves 112202 from row 1 to row 0, and the current row follows the account rather than
    // the row number.
    recata(vt, *m_db, QStringLiteral("select * from a12 where a1207=1 order by a1202 desc"), true);
    ASSERT_EQ(vt.rowCount(), 2);
    EXPECT_EQ(vt.currentRow(), 0);
    EXPECT_EQ(vt.text(0, "a1205"), QStringLiteral("112202_应收账款/应收销货款"));
    EXPECT_EQ(vt.text(0, "a1201fid"), QStringLiteral("1122"));
    EXPECT_EQ(vt.text(1, "a1205"), QStringLiteral("112201_应收账款/应收工程款"));
}

} // namespace
