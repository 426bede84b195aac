// corvane-cli users: logs in like the login window, then lists every user with the main-window
// commands he may use; passwords never appear.
#include "storage/bookidentity.h"
#include "storage/db.h"
#include "support/clirun.h"
#include "support/testbooks.h"
#include "users/rights.h"
#include "users/rightscatalogue.h"

#include <gtest/gtest.h>

namespace {

using namespace testbooks;

// Runs the users command of the command-line tool against books filled with three users, and
// checks the listing, the refusals and the exit codes. runUsers puts the command name first and
// points the tool at an ini file in the test folder; credentials adds the --user and --password
// pair. fillUsers writes the users so that expectedLines holds the exact output: code, name and
// comma-joined main-window commands, tab-separated, in code order. The Access fixture writes one
// book in SetUp and closes it, and each run opens it from the command line; the MySQL test does
// the same on a server database when a login is configured.
CliRun runUsers(const TempFolder &folder, const QStringList &arguments)
{
    return runCli(QStringList{QStringLiteral("users")} + arguments, folder.file(QStringLiteral("mycw.ini")));
}

QStringList credentials(const char *user, const char *password)
{
    // Arguments are read as UTF-8, so names such as 查账 pass through unchanged.
    return {QStringLiteral("--user"), QString::fromUtf8(user), QStringLiteral("--password"),
            QString::fromUtf8(password)};
}

// Three users, written out of code order: 0002 (no rights rows at all), 0001 (a few rights) and
// 0000 (every right).
void fillUsers(Db &db)
{
    makeMinimalBook(db, QStringLiteral("0002"), QStringLiteral("查账"), QStringLiteral("see'2"));
    // 0002 is left with no r02 rows at all, so his line ends after the name with an empty command
    // list.
    db.exec(QStringLiteral("delete from r02 where r0202='0002'"));
    writrightlist(db, QStringLiteral("0001"), QStringLiteral("O'Brien"), QStringLiteral("secret1"),
                  QStringLiteral("会计"), false);
    // Granted in an order other than the catalogue's; lookvouch through its second node only, and
    // one account-window command, which is no main-window command.
    for (const char *node : {"1030207", "101040101", "10206", "1010301"})
        setrightflag(db, QStringLiteral("0001"), QString::fromLatin1(node), true);
    writrightlist(db, QStringLiteral("0000"), QStringLiteral("admin"), QStringLiteral("739"), QString(), true);
}

QStringList expectedLines()
{
    // Four grants for 0001 yield three names, because the account-window grant lists nothing.
    return {QStringLiteral("0000\tadmin\t") + rightsMainWindowCommands().join(QLatin1Char(',')),
            QStringLiteral("0001\tO'Brien\tuser,savev,lookvouch"), QStringLiteral("0002\t查账\t")};
}

std::string expectedListing()
{
    // Every line, the last one included, ends in a newline.
    return QString(expectedLines().join(QLatin1Char('\n')) + QLatin1Char('\n')).toStdString();
}

class UsersCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_book = m_folder.file(QStringLiteral("users.mdb"));
        Db db(QStringLiteral("userscommand"));
        DbParams params = accessParams(m_book);
        params.createFile = true;
        db.open(params);
        fillUsers(db);
        // Closed before any run, so the book is open only in the command's own process.
        db.close();
    }

    CliRun run(const QStringList &arguments) { return runUsers(m_folder, arguments); }

    TempFolder m_folder;
    QString m_book;
};

TEST_F(UsersCommandTest, ListsEveryUserWithHisMainWindowCommandsAndNoPassword)
{
    // A user who may manage users lists them; one without that right is refused.
    const CliRun refused = run(QStringList{QStringLiteral("--book"), m_book} + credentials("查账", "see'2"));
    // A refusal exits 1, writes the message to err and lists nothing.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, QStringLiteral("没有“用户管理”的权限！"));
    EXPECT_TRUE(refused.out.isEmpty());
    // 0001 lists too, since user is among his commands; both logins must give the same full
    // listing.
    for (const auto &[user, password] : {std::pair{"admin", "739"}, std::pair{"O'Brien", "secret1"}}) {
        const CliRun result = run(QStringList{QStringLiteral("--book"), m_book} + credentials(user, password));
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ(result.err, QString());
        EXPECT_EQ(result.out.toStdString(), expectedListing());
        // No user's password may appear, the one containing a quote included.
        for (const char *secret : {"739", "secret1", "see'2"})
            EXPECT_FALSE(result.out.contains(QString::fromUtf8(secret))) << secret;
    }

    // Every command once although lookvouch and savebkwidth have two nodes each.
    const QStringList all = expectedLines().first().section(QLatin1Char('\t'), 2).split(QLatin1Char(','));
    EXPECT_EQ(all.count(QStringLiteral("lookvouch")), 1);
    EXPECT_EQ(all.count(QStringLiteral("savebkwidth")), 1);
    EXPECT_EQ(all.first(), QStringLiteral("login"));
    EXPECT_EQ(all.last(), QStringLiteral("savestatwidth"));
}

TEST_F(UsersCommandTest, RefusedLoginsAndUnusableArguments)
{
    const QStringList book = {QStringLiteral("--book"), m_book};
    const QStringList missing = {QStringLiteral("--book"), m_folder.file(QStringLiteral("nosuch.mdb"))};
    const QStringList mysqlWithoutServer = {QStringLiteral("--backend"), QStringLiteral("mysql"),
                                            QStringLiteral("--server-user"), QStringLiteral("root"),
                                            QStringLiteral("--book"), QStringLiteral("b1")};
    // Exit code 1 is a login or connection refused after the arguments were accepted; 2 is
    // arguments that cannot be used. The or-clause password is refused like any other wrong one.
    const struct {
        QStringList arguments;
        int exitCode;
        const char *message;
    } cases[] = {
        {book + credentials("admin", "secret1"), 1, "口令错误！"}, // another user's password
        {book + credentials("nobody", "739"), 1, "口令错误！"},
        {book + credentials("admin", "x' or '1'='1"), 1, "口令错误！"},
        {missing + credentials("admin", "739"), 1, "Access数据库连接不成功！"},
        {book + QStringList{QStringLiteral("--password"), QStringLiteral("739")}, 2, "请用 --user 指定用户名"},
        {book + credentials("admin", "  "), 2, "口令不能为空！"},
        {credentials("admin", "739"), 2, "请用 --book 指定账簿"},
        {book + QStringList{QStringLiteral("--backend"), QStringLiteral("oracle")} + credentials("admin", "739"), 2,
         "未知的数据库类型：oracle（可用 access、mysql、sqlserver）"},
        {mysqlWithoutServer + credentials("admin", "739"), 2, "服务器名称或IP地址不能为空！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        const CliRun result = run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.err, QString::fromUtf8(c.message));
        // No case prints anything to out.
        EXPECT_EQ(result.out, QString());
    }
}

TEST(UsersCommandMysql, ListsTheUsersOfAServerBook)
{
    // Skips the test unless a MySQL login is configured; after this, login can be used.
    CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
    TempFolder folder;
    const QString name = uniqueBookName();
    // The database gets a server name derived from the book name, while the command is given the
    // plain name through --book.
    const auto database = createMysqlDatabase(*login, serverDatabaseName(name));
    {
        Db db(QStringLiteral("userscommand-mysql"));
        db.open(serverParams(BackendKind::MySql, *login, database->name()));
        // The inner scope ends this Db before the command runs.
        fillUsers(db);
    }
    QStringList server = {QStringLiteral("--backend"), QStringLiteral("mysql"),
                          QStringLiteral("--server"), login->server,
                          QStringLiteral("--server-user"), login->user,
                          QStringLiteral("--server-password"), login->password,
                          QStringLiteral("--book"), name};
    // --port is passed only when the login carries a non-zero port.
    if (login->port)
        server << QStringLiteral("--port") << QString::number(login->port);

    const CliRun listed = runUsers(folder, server + credentials("O'Brien", "secret1"));
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    EXPECT_EQ(listed.out.toStdString(), expectedListing());

    // The server ignores case in its comparisons; the login does not.
    const CliRun refused = runUsers(folder, server + credentials("O'Brien", "SECRET1"));
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, QStringLiteral("口令错误！"));
    EXPECT_EQ(refused.out, QString());
}

} // namespace
