// Rights: the catalogue, writing a user's rows, applying them to commands, granting subtrees and the
// rights tree.
#include "app/commandregistry.h"
#include "storage/sqltext.h"
#include "support/bookrows.h"
#include "users/rightscatalogue.h"
#include "users/userbooks.h"

#include <gtest/gtest.h>

namespace {

using namespace testbooks;
using testbooks::countRows;

// The main window's commands that rights govern, as the main window lists them.
const QStringList kMainCommands = QStringLiteral(
    "login logout user modselfpw newbk closebk unclosebk backbk restorebk cominfo inputoldbk inputU8 "
    "cata item bal "
    "addvouch modvouch addrow delrow undelrow savev refreshvouch delv undelv checkv checkvouchall checkvallzg "
    "uncheckv uncheckvouchall uncheckvallzg clearv filtervouch lookvouchbk lookvouch prtvouch prtvouchlist autv "
    "autvstandard vouchnote "
    "lookbk bkfindcata bkcatafilter bkrecatatree zzbook btxsbook bankxsbook cashxsbook dlbook dlmxbook "
    "cataitembook lookitembk itemcatabk itemcatadlbk bkfinditem bkitemfilter bkreitemtree bktoexcel "
    "itembktoexcel bkprint itembkprt savebkwidth "
    "catastat itemstat cataitemstat bookage stattoexcel statprt savestatwidth "
    "addrepcata delrepcata modrepcata refreshrepcata addrep delrep modrep addreprow delreprow addrepcol "
    "delrepcol addrepfunction saverep refreshrep01 importstdrep repdata exltorep reptoexl "
    "centerjustify leftrjustify rightrjustify percent permil savestyle reptoexcel repprt savereplist "
    "repdatarefresh "
    "oldrepeditnote olddelreport oldreptoexcel oldrepprt oldreprefresh")
                                      .split(QLatin1Char(' '));

// The 23 commands under the voucher node 102. Granting 102 enables exactly these, plus logout and
// about.
const QStringList kVoucherCommands = QStringLiteral(
    "addvouch modvouch addrow delrow undelrow savev autv vouchnote delv undelv clearv filtervouch checkv "
    "checkvouchall checkvallzg uncheckv uncheckvouchall uncheckvallzg prtvouch prtvouchlist lookvouchbk "
    "refreshvouch autvstandard")
                                         .split(QLatin1Char(' '));

// Registers each command with its own name as caption. It adds about, enabled here, which
// according to the tests below the rights never disable.
void addMainCommands(CommandRegistry &commands)
{
    for (const QString &name : kMainCommands)
        commands.add(name, name);
    commands.add(QStringLiteral("about"), QStringLiteral("关于软件及帮助"));
    commands.setEnabled(QStringLiteral("about"), true);
}

// Command sets as sorted, space-separated text: readable when an expectation fails.
QString setOf(QStringList names)
{
    // Sorting before removing duplicates makes the text independent of order and of repeats.
    names.sort();
    names.removeDuplicates();
    return names.join(u' ');
}

QString enabledCommands(const CommandRegistry &commands)
{
    QStringList enabled;
    for (const QString &name : commands.names()) {
        if (commands.isEnabled(name))
            enabled << name;
    }
    return setOf(enabled);
}

TEST(RightsCatalogue, IsOneTreeOfAllGovernedCommands)
{
    const QList<RightNode> &catalogue = rightscatalogue();
    // 146 nodes, which is also the number of r02 rows each user gets.
    ASSERT_EQ(catalogue.size(), 146);
    EXPECT_EQ(catalogue[0].id, QStringLiteral("1"));
    EXPECT_EQ(catalogue[0].caption, QStringLiteral("权限表"));
    EXPECT_TRUE(catalogue[0].parent.isEmpty());

    // Each node follows its parent (or a sibling subtree of it) and sits one level below it.
    QHash<QString, int> levelOf;
    // This only works if parents come before their children: levelOf then holds every earlier
    // node, and a parent listed later fails the ASSERT. Each id must also begin with its parent's
    // id.
    for (int i = 0; i < catalogue.size(); ++i) {
        const RightNode &node = catalogue[i];
        if (i > 0) {
            ASSERT_TRUE(levelOf.contains(node.parent)) << node.id.toStdString();
            EXPECT_EQ(node.level, levelOf[node.parent] + 1) << node.id.toStdString();
            EXPECT_TRUE(node.id.startsWith(node.parent)) << node.id.toStdString();
        }
        levelOf.insert(node.id, node.level);
    }

    // Every main-window command the rights govern, each named by the catalogue, nothing else.
    EXPECT_EQ(setOf(rightsMainWindowCommands()), setOf(kMainCommands));
    // Comparing sizes as well catches a command listed twice, which the duplicate removal in setOf
    // would hide.
    EXPECT_EQ(rightsMainWindowCommands().size(), kMainCommands.size());
    // Commands of the two sub-windows are written as window.command. Every other node names a
    // main-window command, or none, without a dot.
    int subWindowCommands = 0;
    for (const RightNode &node : catalogue) {
        if (node.command.startsWith(QStringLiteral("frmcatanew.")) || node.command.startsWith(QStringLiteral("frmitemnew.")))
            ++subWindowCommands;
        else
            EXPECT_FALSE(node.command.contains(QLatin1Char('.'))) << node.command.toStdString();
    }
    EXPECT_EQ(subWindowCommands, 27);

    // The id 1030110 appears twice, once for each command it governs; the tree test tells them
    // apart by caption.
    int shared = 0;
    for (const RightNode &node : catalogue)
        shared += node.id == QStringLiteral("1030110") ? 1 : 0;
    EXPECT_EQ(shared, 2);
}

// A new book with two users, 0001 and 0002, written without rights beside the administrator 0000.
// The registry starts with every main-window command and about enabled.
class RightsBook : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_db = userbooks::openNewBook(m_folder, QStringLiteral("rights"));
        writrightlist(*m_db, QStringLiteral("0001"), QStringLiteral("张三"), QStringLiteral("1"), QString(), false);
        writrightlist(*m_db, QStringLiteral("0002"), QStringLiteral("李四"), QStringLiteral("2"), QString(), false);
        addMainCommands(m_commands);
        m_commands.setEnabled(m_commands.names(), true);
    }

    // What a login of that user leaves enabled.
    QString enabledAfterLogin(const QString &user)
    {
        // Resetting to the no-book state first makes each call show only what this user's rows
        // enable, not what an earlier login left.
        disrightlist(m_commands);
        enrightlist(*m_db, m_commands, user);
        return enabledCommands(m_commands);
    }

    TempFolder m_folder;
    std::unique_ptr<Db> m_db;
    CommandRegistry m_commands;
};

TEST_F(RightsBook, WritesTheUserAndOneRowPerNode)
{
    // Quotes in every field check that each written value is escaped.
    writrightlist(*m_db, QStringLiteral("O'1"), QStringLiteral("O'Brien"), QStringLiteral("p'w"),
                  QStringLiteral("备'注"), true);
    const auto user = m_db->queryOne(QString(QStringLiteral("select * from r01 where r0101=") + sqlText(u"O'1")));
    ASSERT_TRUE(user);
    EXPECT_EQ(user->text(QStringLiteral("r0102")), QStringLiteral("O'Brien"));
    EXPECT_EQ(user->text(QStringLiteral("r0103")), QStringLiteral("p'w"));
    EXPECT_EQ(user->text(QStringLiteral("r0104")), QStringLiteral("备'注"));

    const DbRows rows = m_db->query(QString(QStringLiteral("select * from r02 where r0202=") + sqlText(u"O'1")
                                            + QStringLiteral(" order by r0204,r0205")));
    // One r02 row per catalogue node, each with its own r0201. r0208 is 1 on all of them because
    // this user was written with the last argument true.
    ASSERT_EQ(rows.size(), 146u);
    QSet<QString> guids;
    for (const DbRow &row : rows) {
        guids.insert(row.text(QStringLiteral("r0201")));
        EXPECT_EQ(row.integer(QStringLiteral("r0208")), 1);
    }
    EXPECT_EQ(guids.size(), 146);
    // Ordered by r0204, the first row is the root node 1, with an empty r0203 and level r0207 0.
    EXPECT_EQ(rows[0].text(QStringLiteral("r0204")), QStringLiteral("1"));
    EXPECT_EQ(rows[0].text(QStringLiteral("r0203")), QString());
    EXPECT_EQ(rows[0].integer(QStringLiteral("r0207")), 0);

    // 0001 was written with false, so every one of its flags is 0.
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from r02 where r0202='0001' and r0208=0")), 146);
    // 16 of the user's nodes name no command, since their r0206 is empty.
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from r02 where r0202='0001' and r0206=''")), 16);
    // One row per user of this sub-window node: 0000, 0001, 0002 and O'1 make 4.
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from r02 where r0204='101040106' and "
                                          "r0206='frmcatanew.savecata' and r0203='1010401' and r0207=4")),
              4);
}

TEST_F(RightsBook, AFailedWriteLeavesNoUserBehind)
{
    // With r02 dropped, the rights rows cannot be written, and the r01 row written for the user
    // must not remain either.
    m_db->exec(QStringLiteral("drop table r02"));
    EXPECT_THROW(writrightlist(*m_db, QStringLiteral("0009"), QStringLiteral("x"), QStringLiteral("x"), QString(), true),
                 DbError);
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from r01 where r0101='0009'")), 0);
}

TEST_F(RightsBook, NoBookLeavesOnlyLoginNewBookAndAbout)
{
    disrightlist(m_commands);
    EXPECT_EQ(enabledCommands(m_commands), QStringLiteral("about login newbk"));
}

TEST_F(RightsBook, LoginAppliesTheUsersRows)
{
    // A user added without rights can still log out; about is never restricted.
    EXPECT_EQ(enabledAfterLogin(QStringLiteral("0001")),
              QStringLiteral("about logout"));

    // The administrator gets every governed command except login, plus about.
    QStringList all = kMainCommands;
    all.removeAll(QStringLiteral("login"));
    EXPECT_EQ(enabledAfterLogin(QStringLiteral("0000")), setOf(all << QStringLiteral("about")));

    // Logging in as another user replaces the first user's state entirely.
    EXPECT_EQ(enabledAfterLogin(QStringLiteral("0002")),
              QStringLiteral("about logout"));
}

TEST_F(RightsBook, GrantingANodeGrantsItsSubtreeToThatUserOnly)
{
    // Granting 102 flags the node itself and its 23 command nodes, 24 rows in all, all for 0001.
    setrightflag(*m_db, QStringLiteral("0001"), QStringLiteral("102"), true);
    const QString expected = setOf(kVoucherCommands + QStringList{QStringLiteral("logout"), QStringLiteral("about")});
    EXPECT_EQ(kVoucherCommands.size(), 23);
    EXPECT_EQ(enabledAfterLogin(QStringLiteral("0001")), expected);
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from r02 where r0202='0001' and r0208=1")), 24);
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from r02 where r0202='0002' and r0208=1")), 0);

    // Node 1030110 is shared by two commands; its prefix does not reach 1030111.
    setrightflag(*m_db, QStringLiteral("0002"), QStringLiteral("1030110"), true);
    EXPECT_EQ(enabledAfterLogin(QStringLiteral("0002")),
              QStringLiteral("about cataitembook logout zzbook"));

    // Clearing the root 1 for the administrator clears all 146 of its flags. What remains is the
    // 24 flags of 0001 and the 2 of 0002.
    setrightflag(*m_db, QStringLiteral("0000"), QStringLiteral("1"), false);
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from r02 where r0208=1")), 24 + 2);
}

// A book made before "导入常用结转模板" and "导入标准报表" had nodes (or restored from the earlier
// program) lacks their rows: they are added with the flag of the parent node, so the administrator
// can use the commands and a clerk gets them only with the group he holds.
TEST_F(RightsBook, NodesAddedSinceTheBookWasMadeFollowTheirGroup)
{
    setrightflag(*m_db, QStringLiteral("0001"), QStringLiteral("102"), true); // the voucher group
    // Removes the rows of nodes 10223 and 1040514 for all three users.
    m_db->exec(QStringLiteral("delete from r02 where r0204 in ('10223','1040514')"));
    EXPECT_FALSE(enabledAfterLogin(QStringLiteral("0000")).contains(QStringLiteral("autvstandard")));

    // Two nodes for three users make six added rows; a second run finds nothing missing.
    EXPECT_EQ(addMissingRightRows(*m_db), 3 * 2);
    EXPECT_EQ(addMissingRightRows(*m_db), 0);
    const QString admin = enabledAfterLogin(QStringLiteral("0000"));
    EXPECT_TRUE(admin.contains(QStringLiteral("autvstandard")));
    EXPECT_TRUE(admin.contains(QStringLiteral("importstdrep")));
    const QString clerk = enabledAfterLogin(QStringLiteral("0001"));
    // The clerk holds 102, the parent of 10223, so autvstandard comes with it, while
    // importstdrep's parent group was never granted to him.
    EXPECT_TRUE(clerk.contains(QStringLiteral("autvstandard")));
    EXPECT_FALSE(clerk.contains(QStringLiteral("importstdrep")));
    EXPECT_EQ(enabledAfterLogin(QStringLiteral("0002")), QStringLiteral("about logout"));
    // The rows are the catalogue's, as a new user's.
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from r02 where r0204='10223' and r0203='102' and "
                                          "r0206='autvstandard' and r0205='导入常用结转模板'")),
              3);
}

// lookvouch is named by two nodes, 1030111 and 1030207. Granting either enables it, and the
// neighbouring node 1030112 does not.
TEST_F(RightsBook, ACommandOfTwoNodesIsUsableWhenEitherIsGranted)
{
    const struct {
        const char16_t *granted;
        bool lookvouch;
    } cases[] = {{u"1030111", true}, {u"1030207", true}, {u"1030112", false}};
    for (const auto &c : cases) {
        // Clears the whole tree for 0001 first, so each case starts with no rights.
        setrightflag(*m_db, QStringLiteral("0001"), QStringLiteral("1"), false);
        setrightflag(*m_db, QStringLiteral("0001"), QString::fromUtf16(c.granted), true);
        EXPECT_EQ(enabledAfterLogin(QStringLiteral("0001")).split(u' ').contains(QStringLiteral("lookvouch")), c.lookvouch)
            << QString::fromUtf16(c.granted).toStdString();
    }
}

TEST_F(RightsBook, SubWindowRightsNameTheWindowsOwnCommands)
{
    // Grants the frmcatanew node of savecata, 101040106.
    setrightflag(*m_db, QStringLiteral("0001"), QStringLiteral("101040106"), true);
    setrightflag(*m_db, QStringLiteral("0001"), QStringLiteral("1010402"), true); // item window, not asked for
    QHash<QString, bool> applied;
    // The callback form reports each frmcatanew command with its flag, 14 in all, and no command
    // of the item window or of the main window.
    enrightlist(*m_db, QStringLiteral("0001"), QStringLiteral("frmcatanew"),
                [&](const QString &command, bool enabled) { applied.insert(command, enabled); });
    EXPECT_EQ(applied.size(), 14);
    EXPECT_TRUE(applied.value(QStringLiteral("savecata")));
    EXPECT_TRUE(applied.contains(QStringLiteral("catacecal")));
    EXPECT_FALSE(applied.value(QStringLiteral("catacecal")));
    EXPECT_FALSE(applied.contains(QStringLiteral("cata")));

    CommandRegistry itemWindow;
    for (const QString &name : {QStringLiteral("additem"), QStringLiteral("itemsave"), QStringLiteral("cacel")})
        itemWindow.add(name, name);
    // A text after the dot is trimmed.
    m_db->exec(QStringLiteral("update r02 set r0206='frmitemnew. additem ' where r0206='frmitemnew.additem'"));
    // The registry form sets this window's commands. cacel is enabled through the earlier grant of
    // node 1010402 and its subtree.
    enrightlist(*m_db, QStringLiteral("0001"), QStringLiteral("frmitemnew"), itemWindow);
    EXPECT_TRUE(itemWindow.isEnabled(QStringLiteral("additem")));
    EXPECT_TRUE(itemWindow.isEnabled(QStringLiteral("cacel")));

    // Clearing one node inside the granted subtree disables only its own command.
    setrightflag(*m_db, QStringLiteral("0001"), QStringLiteral("101040213"), false);
    enrightlist(*m_db, QStringLiteral("0001"), QStringLiteral("frmitemnew"), itemWindow);
    EXPECT_FALSE(itemWindow.isEnabled(QStringLiteral("cacel")));
    EXPECT_TRUE(itemWindow.isEnabled(QStringLiteral("itemsave")));
}

TEST_F(RightsBook, TreeMarksGrantedCommandsAndFollowsParentLinks)
{
    // For the administrator, every node is present and each command node ends in the " √" mark.
    const RightsTree admin = buildrighttree(*m_db, QStringLiteral("0000"));
    ASSERT_EQ(admin.size(), 146);
    for (const RightsTreeNode &node : admin) {
        EXPECT_EQ(node.text().endsWith(QStringLiteral(" √")), node.isCommand()) << node.text().toStdString();
        // Each node's parentIndex points at the node with its parentId; a node without a parent
        // index must be at level 0.
        if (node.parentIndex >= 0)
            EXPECT_EQ(admin[node.parentIndex].id, node.parentId);
        else
            EXPECT_EQ(node.level, 0);
    }
    EXPECT_EQ(admin[0].text(), QStringLiteral("1_权限表"));
    // A node is found by its id and caption joined with "_", without the mark, so the two nodes
    // sharing 1030110 are told apart by caption.
    const int ledger = findRightsNode(admin, QStringLiteral("1030110_会计总账"));
    const int itemBook = findRightsNode(admin, QStringLiteral("1030110_科目辅助账"));
    ASSERT_GE(ledger, 0);
    ASSERT_GE(itemBook, 0);
    EXPECT_EQ(admin[ledger].text(), QStringLiteral("1030110_会计总账 √"));
    EXPECT_EQ(admin[admin[itemBook].parentIndex].id, QStringLiteral("10301"));

    // Granting 10101 marks its command nodes, but not 10101 itself, because that node names no
    // command.
    setrightflag(*m_db, QStringLiteral("0001"), QStringLiteral("10101"), true);
    const RightsTree user = buildrighttree(*m_db, QStringLiteral("0001"));
    EXPECT_EQ(user[findRightsNode(user, QStringLiteral("10101_登录"))].text(), QStringLiteral("10101_登录"));
    EXPECT_EQ(user[findRightsNode(user, QStringLiteral("1010101_登录账簿"))].text(), QStringLiteral("1010101_登录账簿 √"));
    EXPECT_EQ(user[findRightsNode(user, QStringLiteral("10201_增加凭证"))].text(), QStringLiteral("10201_增加凭证"));

    // A row whose parent is missing is left out, and so is its whole subtree.
    m_db->exec(QStringLiteral("delete from r02 where r0202='0001' and r0204='10104'"));
    const RightsTree broken = buildrighttree(*m_db, QStringLiteral("0001"));
    EXPECT_EQ(broken.size(), 146 - 1 - 2 - 14 - 13);
    EXPECT_EQ(findRightsNode(broken, QStringLiteral("101040106_保存科目")), -1);
    EXPECT_GE(findRightsNode(broken, QStringLiteral("1010501_初始化余额")), 0);

    // An unknown user has no rows and gets an empty tree.
    EXPECT_TRUE(buildrighttree(*m_db, QStringLiteral("nobody")).isEmpty());
}

// The same grants run on a server book. The ids 0_1 and 0%1 contain SQL LIKE wildcards, and the
// counts show that a grant to one user reaches no row of the other.
TEST(RightsMysql, GrantAndApplyOnMariaDb)
{
    CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
    const QString name = uniqueBookName();
    const auto database = createMysqlDatabase(*login, serverDatabaseName(name));
    Db db(QStringLiteral("rights-mysql"));
    db.open(serverParams(BackendKind::MySql, *login, database->name()));
    creatmysqldata(db);
    writrightlist(db, QStringLiteral("0000"), QStringLiteral("admin"), QStringLiteral("739"), QString(), true);
    writrightlist(db, QStringLiteral("0_1"), QStringLiteral("O'Brien"), QStringLiteral("x"), QString(), false);
    writrightlist(db, QStringLiteral("0%1"), QStringLiteral("other"), QStringLiteral("x"), QString(), false);

    setrightflag(db, QStringLiteral("0_1"), QStringLiteral("102"), true);
    EXPECT_EQ(countRows(db, QStringLiteral("select count(*) from r02 where r0202='0_1' and r0208=1")), 24);
    EXPECT_EQ(countRows(db, QStringLiteral("select count(*) from r02 where r0202='0%1' and r0208=1")), 0);

    CommandRegistry commands;
    addMainCommands(commands);
    disrightlist(commands);
    enrightlist(db, commands, QStringLiteral("0_1"));
    EXPECT_EQ(enabledCommands(commands),
              setOf(kVoucherCommands + QStringList{QStringLiteral("logout"), QStringLiteral("about")}));

    // The server tree keeps all 146 nodes, including both nodes that share id 1030110.
    const RightsTree tree = buildrighttree(db, QStringLiteral("0000"));
    ASSERT_EQ(tree.size(), 146);
    EXPECT_EQ(tree[0].text(), QStringLiteral("1_权限表"));
    EXPECT_GE(findRightsNode(tree, QStringLiteral("1030110_科目辅助账")), 0);
    EXPECT_EQ(tree[findRightsNode(tree, QStringLiteral("1040607_报表数据输出Excel"))].text(),
              QStringLiteral("1040607_报表数据输出Excel √"));
}

} // namespace
