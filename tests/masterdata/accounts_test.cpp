// The shared account routines: id fields, full names, loading accounts and building trees.
#include "app/worktable.h"
#include "masterdata/accounts.h"
#include "masterdata/catanew.h"
#include "storage/bookschema.h"
#include "storage/sqltext.h"
#include "support/testbooks.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace testbooks;

const QString S = QString(QChar(0x2534)); // "┴"

QString path(std::initializer_list<const char *> codes)
{
    QStringList parts;
    for (const char *code : codes)
        parts.append(QString::fromUtf8(code));
    return parts.join(S);
}

class AccountsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_db = std::make_unique<Db>(QStringLiteral("accounts-test"));
        DbParams params = accessParams(m_folder.file(QStringLiteral("accounts.mdb")));
        params.createFile = true;
        m_db->open(params);
        makeMinimalBook(*m_db);
    }

    // Adds an account below the parent id (empty for a root); returns its id.
    QString account(const QString &parent, const QString &code, const QString &name, bool detail,
                    const QString &a1208 = {}, const QString &a1209 = {})
    {
        const QString id = parent.isEmpty() ? code : parent + S + code;
        const int level = parent.isEmpty() ? 0 : int(parent.count(S)) + 1;
        m_db->exec(QStringLiteral("insert into a12 values(") + sqlText(parent) + ',' + sqlText(id) + ',' + sqlText(code)
                   + ",''," + sqlText(name) + ',' + QString::number(level) + ',' + (detail ? "1" : "0") + ','
                   + sqlText(a1208) + ',' + sqlText(a1209) + ",''," + m_db->dateLiteral(QDate(2015, 3, 1)) + ",0,'')");
        return id;
    }

    void itemRow(const QString &parent, const QString &code, const QString &name, int attribute, int level, int kind)
    {
        const QString id = parent.isEmpty() ? code : parent + S + code;
        QString sql = QStringLiteral("insert into a14 values(") + sqlText(parent) + ',' + sqlText(id) + ','
                      + sqlText(code) + ",''," + sqlText(name) + ',' + QString::number(attribute);
        for (int i = 7; i <= 21; ++i)
            sql += QStringLiteral(",''");
        sql += ',' + m_db->dateLiteral(QDate(2015, 3, 1)) + ',' + QString::number(level) + ',' + QString::number(kind)
               + ')';
        m_db->exec(sql);
    }

    QStringList texts(const DataTree &tree) const
    {
        QStringList result;
        for (const DataTreeNode &node : tree.nodes)
            result.append(QString(node.depth, QLatin1Char('-')) + node.text);
        return result;
    }

    TempFolder m_folder;
    std::unique_ptr<Db> m_db;
};

TEST(GetoutcodeTest, ReadsTheFieldsOfAnIdPath)
{
    struct Case {
        QString text;
        int g;
        QString expected;
    };
    const QString longTail = QString(300, QLatin1Char('x'));
    const Case cases[] = {
        {path({"1", "1001", "100101"}), 0, QStringLiteral("1")},
        {path({"1", "1001", "100101"}), 1, QStringLiteral("1001")},
        {path({"1", "1001", "100101"}), 2, QStringLiteral("100101")},
        {QStringLiteral("1"), 0, QString()},                   // no separator: nothing before it
        {QStringLiteral("1"), 1, QStringLiteral("1")},          // a root id read as its level-1 field
        {path({"1", "1001"}), 3, QStringLiteral("1001")},       // the fields run out
        {QStringLiteral("1") + S + QStringLiteral(" 1001 "), 1, QStringLiteral("1001")}, // the last field is trimmed
        {QStringLiteral("1") + S + longTail, 1, QString(255, QLatin1Char('x'))},
    };
    for (const Case &c : cases)
        EXPECT_EQ(getoutcode(S, c.text, c.g), c.expected) << c.text.toStdString() << " g=" << c.g;
    EXPECT_EQ(parentCodeOf(path({"2", "2221", "222101"})), QStringLiteral("222101"));
    EXPECT_EQ(parentCodeOf(QStringLiteral("2")), QStringLiteral("2"));
    EXPECT_EQ(parentCodeOf(QString()), QString());
}

TEST_F(AccountsTest, FullAndFirstLevelNamesFollowTheParentLinks)
{
    const QString root = account({}, "2", "负债", false);
    const QString tax = account(root, "2221", "应交税费", false);
    const QString vat = account(tax, "222101", "应交增值税", false);
    const QString input = account(vat, "22210101", "进项税额", true);

    EXPECT_EQ(getfullcataname(*m_db, input), QStringLiteral("22210101_应交税费/应交增值税/进项税额"));
    EXPECT_EQ(getfullcataname(*m_db, vat), QStringLiteral("222101_应交税费/应交增值税"));
    EXPECT_EQ(getfullcataname(*m_db, tax), QStringLiteral("2221_应交税费"));
    EXPECT_EQ(getfullcataname(*m_db, root), QStringLiteral("2_负债"));
    EXPECT_EQ(getfullcataname(*m_db, path({"2", "9999"})), QString());

    EXPECT_EQ(getfirstcataname(*m_db, input), QStringLiteral("应交税费"));
    EXPECT_EQ(getfirstcataname(*m_db, tax), QStringLiteral("应交税费"));
    EXPECT_EQ(getfirstcataname(*m_db, root), QStringLiteral("负债"));
}

TEST_F(AccountsTest, TreesHangOnParentLinksSoAPrefixSiblingHidesNothing)
{
    const QString root = account({}, "1", "资产", false);
    const QString cash = account(root, "1001", "库存现金", false);
    account(root, "10011", "备用金", true);
    account(cash, "100101", "人民币现金", true);
    account(cash, "100102", "美元现金", true);
    account({}, "2", "负债", false);
    // An account whose parent is gone stays out, with everything below it.
    m_db->exec(QStringLiteral("insert into a12 values(") + sqlText(path({"1", "1999"})) + ','
               + sqlText(path({"1", "1999", "199901"})) + ",'199901','','孤儿',2,0,'','','',"
               + m_db->dateLiteral(QDate(2015, 3, 1)) + ",0,'')");
    account(path({"1", "1999", "199901"}), "19990101", "孤儿下级", true);

    const DataTree tree = retree(*m_db, QStringLiteral("10011_"), QStringLiteral("a12"));
    EXPECT_EQ(texts(tree), QStringList({QStringLiteral("1_资产"), QStringLiteral("-1001_库存现金"),
                                        QStringLiteral("--100101_人民币现金"), QStringLiteral("--100102_美元现金"),
                                        QStringLiteral("-10011_备用金"), QStringLiteral("2_负债")}));
    const int cashNode = tree.indexOfPid(cash);
    ASSERT_GE(cashNode, 0);
    EXPECT_EQ(tree.children(cashNode).size(), 2);
    EXPECT_EQ(tree.at(tree.indexOfPid(path({"1", "1001", "100101"}))).parent, cashNode);
    EXPECT_TRUE(tree.at(tree.indexOfPid(path({"1", "10011"}))).isDetail());
    EXPECT_FALSE(tree.at(cashNode).isDetail());
    EXPECT_EQ(tree.at(cashNode).grade, 1);
    ASSERT_GE(tree.selected, 0);
    EXPECT_EQ(tree.at(tree.selected).pid, path({"1", "10011"}));
    EXPECT_EQ(retree(*m_db, QString(), QStringLiteral("a12")).selected, -1);

    // Removing a node takes its subtree and keeps the selection on its node.
    DataTree copy = tree;
    copy.removeNode(cashNode);
    EXPECT_EQ(texts(copy), QStringList({QStringLiteral("1_资产"), QStringLiteral("-10011_备用金"),
                                        QStringLiteral("2_负债")}));
    EXPECT_EQ(copy.at(copy.selected).pid, path({"1", "10011"}));
    EXPECT_EQ(copy.at(copy.indexOfPid(QStringLiteral("2"))).parent, -1);
}

TEST_F(AccountsTest, ItemAndCatalogueTrees)
{
    itemRow({}, "01", "客户", 2, 0, 0);
    itemRow("01", "0101", "华东", 2, 1, 0);
    itemRow("01" + S + "0101", "010101", "甲公司", 2, 2, 1); // detail items are not in the tree
    itemRow({}, "02", "材料", 3, 0, 0);
    const DataTree items = retree(*m_db, QStringLiteral("02"), QStringLiteral("a14"));
    EXPECT_EQ(texts(items), QStringList({QStringLiteral("01_客户[往来]"), QStringLiteral("-0101_华东"),
                                         QStringLiteral("02_材料[存货]")}));
    EXPECT_EQ(items.selected, 2);

    // The catalogue stores no parent column: the parent is the id without its last segment. Root
    // categories carry the type of type 0, "[通用]".
    const QString date = m_db->dateLiteral(QDate(2015, 3, 1));
    m_db->exec("insert into a08 values('1','1','','月报',0,0,''," + date + ")");
    m_db->exec("insert into a08 values('1" + S + "11','11','','资产类',1,0,''," + date + ")");
    m_db->exec("insert into a08 values('2" + S + "21','21','','无上级',1,0,''," + date + ")");
    EXPECT_EQ(texts(retree(*m_db, {}, QStringLiteral("a08"))),
              QStringList({QStringLiteral("1_月报[通用]"), QStringLiteral("-11_资产类")}));
}

TEST_F(AccountsTest, RecataLoadsLabelsParentCodesAndFullNames)
{
    itemRow({}, "02", "往来", 2, 0, 0);
    const QString root = account({}, "1", "资产", false);
    const QString ar = account(root, "1122", "应收账款", false);
    account(ar, "112201", "应收工程款", true, QStringLiteral("02"), QStringLiteral("99"));
    account(ar, "112202", "应收销货款", true);

    WorkTable vt(QStringLiteral("vtlookcata"), CatanewController::vta12Fields());
    recata(vt, *m_db, QStringLiteral("select * from a12 where a1201=") + sqlText(ar) + " order by a1202", false);
    ASSERT_EQ(vt.rowCount(), 2);
    EXPECT_EQ(vt.integer(0, "sn"), 1);
    EXPECT_EQ(vt.integer(1, "sn"), 2);
    EXPECT_EQ(vt.text(0, "a1201fid"), QStringLiteral("1122"));
    EXPECT_EQ(vt.text(0, "item1"), QStringLiteral("02_往来[往来]"));
    EXPECT_EQ(vt.text(0, "item2"), QString()); // the class no longer exists
    EXPECT_EQ(vt.text(0, "a1209"), QStringLiteral("99"));
    EXPECT_EQ(vt.text(0, "a1205"), QStringLiteral("应收工程款"));
    EXPECT_EQ(vt.integer(0, "a1206"), 2);
    EXPECT_EQ(vt.integer(0, "a1207"), 1);
    EXPECT_EQ(vt.date(0, "a1211"), QDate(2015, 3, 1));

    // Reloading keeps the current account; full names for the picker.
    vt.setCurrentRow(1);
    recata(vt, *m_db, QStringLiteral("select * from a12 where a1207=1 order by a1202 desc"), true);
    ASSERT_EQ(vt.rowCount(), 2);
    EXPECT_EQ(vt.currentRow(), 0);
    EXPECT_EQ(vt.text(0, "a1205"), QStringLiteral("112202_应收账款/应收销货款"));
    EXPECT_EQ(vt.text(0, "a1201fid"), QStringLiteral("1122"));
    EXPECT_EQ(vt.text(1, "a1205"), QStringLiteral("112201_应收账款/应收工程款"));
}

} // namespace
