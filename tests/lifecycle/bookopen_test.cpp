// Opening a book: every failure keeps the open book, and success remembers the connection.
#include "app/scriptedprompter.h"
#include "lifecycle/bookopen.h"
#include "storage/settingsfile.h"
#include "support/testbooks.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

using namespace testbooks;

// Creates a new store file at the path and fills it through makeMinimalBook with user id "1" and
// the given user and password. The path is returned for opening.
QString makeAccessBook(const TempFolder &folder, const QString &name, const QString &user = QStringLiteral("admin"),
                       const QString &password = QStringLiteral("739"))
{
    const QString path = folder.file(name);
    Db db(QStringLiteral("maker"));
    DbParams params = accessParams(path);
    params.createFile = true;
    db.open(params);
    makeMinimalBook(db, QStringLiteral("1"), user, password);
    return path;
}

class AccessOpen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file name has two dots. The test below expects the book name corp, so everything
        // from the first dot on is dropped.
        m_book = makeAccessBook(m_folder, QStringLiteral("corp.2015.mdb"));
        m_prompter.setFailureHandler([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
    }

    std::optional<OpenedBook> open(const QString &path, const QString &password, const QString &user = QStringLiteral("admin"))
    {
        // The wrapper keeps openaccessbook's order: password first, then user, defaulting to
        // admin.
        return openaccessbook(m_connections, m_prompter, m_settings, path, password, user);
    }

    TempFolder m_folder;
    QString m_book;
    BookConnections m_connections;
    ScriptedPrompter m_prompter;
    SettingsFile m_settings{m_folder.file(QStringLiteral("config/mycw.ini"))};
};

TEST_F(AccessOpen, OpensTheBookAndRemembersIt)
{
    const std::optional<OpenedBook> book = open(m_book, QStringLiteral("739"));
    ASSERT_TRUE(book) << m_prompter.transcript().toStdString();
    // A successful open shows no message at all.
    EXPECT_TRUE(m_prompter.records().isEmpty());
    EXPECT_EQ(book->userid, QStringLiteral("1"));
    EXPECT_EQ(book->username, QStringLiteral("admin"));
    EXPECT_EQ(book->bookname, QStringLiteral("corp"));
    EXPECT_EQ(book->servername, QStringLiteral("Access"));
    // For Access this is "#"; the MySQL test expects "'".
    EXPECT_EQ(book->sqm, QStringLiteral("#"));
    EXPECT_EQ(book->buildbookdate, QDate(2015, 3, 1));
    EXPECT_EQ(book->compname, QStringLiteral("测试公司"));
    EXPECT_TRUE(m_connections.mycon.isOpen());
    // The book is opened on mycon; mycontest stays closed.
    EXPECT_FALSE(m_connections.mycontest.isOpen());
    EXPECT_EQ(m_connections.mycon.params().database, m_book);
    // The full path and the user are remembered under accessbook.
    EXPECT_EQ(m_settings.read(QStringLiteral("accessbook"), QStringLiteral("bookname")), m_book);
    EXPECT_EQ(m_settings.read(QStringLiteral("accessbook"), QStringLiteral("username")), QStringLiteral("admin"));
}

TEST_F(AccessOpen, EachFailureShowsItsMessageAndKeepsTheOpenBook)
{
    // A book is opened first, so each failure below can be checked against it still being open.
    ASSERT_TRUE(open(m_book, QStringLiteral("739")));
    m_prompter.clear();

    // A file with plain text in it, which does not connect as a database.
    QFile junk(m_folder.file(QStringLiteral("junk.mdb")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a book at all, just some text");
    junk.close();
    Db other(QStringLiteral("other"));
    // A valid store holding one unrelated table. It connects but is not a book.
    DbParams emptyStore = accessParams(m_folder.file(QStringLiteral("empty.mdb")));
    emptyStore.createFile = true;
    other.open(emptyStore);
    other.exec(QStringLiteral("CREATE TABLE x (a TEXT)"));
    other.close();

    const struct {
        QString path;
        QString password;
        QString user;
        QString message;
    } failures[] = {
        {m_folder.file(QStringLiteral("missing.mdb")), QStringLiteral("739"), QStringLiteral("admin"), QStringLiteral("Access数据库连接不成功！")},
        {junk.fileName(), QStringLiteral("739"), QStringLiteral("admin"), QStringLiteral("Access数据库连接不成功！")},
        {emptyStore.database, QStringLiteral("739"), QStringLiteral("admin"), QStringLiteral("不是财务账簿！")},
        {m_book, QStringLiteral("wrong"), QStringLiteral("admin"), QStringLiteral("口令错误！")},
        {m_book, QStringLiteral("739"), QStringLiteral("nobody"), QStringLiteral("口令错误！")},
        {m_book, QStringLiteral("' or '1'='1"), QStringLiteral("admin"), QStringLiteral("口令错误！")},
        {m_book, QStringLiteral("739"), QStringLiteral("admin' --"), QStringLiteral("口令错误！")},
        {m_book, QStringLiteral("739 "), QStringLiteral("admin"), QStringLiteral("口令错误！")},
    };
    for (const auto &f : failures) {
        m_prompter.clear();
        EXPECT_FALSE(open(f.path, f.password, f.user)) << f.path.toStdString();
        // Exactly one message for each failure.
        ASSERT_EQ(m_prompter.records().size(), 1) << m_prompter.transcript().toStdString();
        EXPECT_EQ(m_prompter.last().text, f.message) << f.path.toStdString() << " " << f.password.toStdString();
        EXPECT_EQ(m_prompter.last().title, QStringLiteral("提示信息"));
        EXPECT_FALSE(m_connections.mycontest.isOpen());
        // The previously open book is still the open one, and usable.
        EXPECT_EQ(m_connections.mycon.params().database, m_book);
        EXPECT_EQ(m_connections.mycon.query(QStringLiteral("select * from r01")).size(), 1u);
    }
    // Trying to open a missing path does not create the file.
    EXPECT_FALSE(QFile::exists(m_folder.file(QStringLiteral("missing.mdb"))));
}

TEST_F(AccessOpen, QuotesInNamesAndPasswordsMatchExactly)
{
    // Quotes in both the stored user and the stored password must match as written.
    const QString book = makeAccessBook(m_folder, QStringLiteral("quotes.mdb"), QStringLiteral("O'Neil"), QStringLiteral("p'w"));
    EXPECT_TRUE(open(book, QStringLiteral("p'w"), QStringLiteral("O'Neil"))) << m_prompter.transcript().toStdString();
    m_prompter.clear();
    // The password comparison is case-sensitive.
    EXPECT_FALSE(open(book, QStringLiteral("P'W"), QStringLiteral("O'Neil")));
    EXPECT_EQ(m_prompter.last().text, QStringLiteral("口令错误！"));
}

TEST_F(AccessOpen, UnwritableSettingsStopTheLogin)
{
    // The first book is open before the failing login and must still be open after it.
    ASSERT_TRUE(open(m_book, QStringLiteral("739")));
    const QString second = makeAccessBook(m_folder, QStringLiteral("second.mdb"));
    // A folder in the place of the settings file: it can be neither read nor written.
    QDir().mkpath(m_folder.file(QStringLiteral("blocked/mycw.ini")));
    SettingsFile blocked(m_folder.file(QStringLiteral("blocked/mycw.ini")));
    m_prompter.clear();
    // The second book is valid, so the only failure is the settings file. The prompter shows that
    // file's own failure message.
    EXPECT_FALSE(openaccessbook(m_connections, m_prompter, blocked, second, QStringLiteral("739"), QStringLiteral("admin")));
    EXPECT_EQ(m_prompter.last().text, blocked.failureMessage());
    EXPECT_EQ(blocked.failureMessage(), QStringLiteral("设置文件不是普通文件，没有读取：%1").arg(m_folder.file(QStringLiteral("blocked/mycw.ini"))));
    EXPECT_EQ(m_connections.mycon.params().database, m_book);
}

class MysqlOpen : public ::testing::Test {
protected:
    void SetUp() override
    {
        CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
        m_login = *login;
        m_bookName = uniqueBookName();
        // Each test gets a newly created, uniquely named database held in m_database. It is filled
        // with user id 7, a non-ASCII user and a password with a quote and a capital.
        m_database = createMysqlDatabase(m_login, serverDatabaseName(m_bookName));
        Db db(QStringLiteral("maker"));
        db.open(serverParams(BackendKind::MySql, m_login, m_database->name()));
        makeMinimalBook(db, QStringLiteral("7"), QStringLiteral("会计"), QStringLiteral("Pw'1"));
    }

    TempFolder m_folder;
    ServerLogin m_login;
    QString m_bookName;
    std::unique_ptr<ServerDatabase> m_database;
    BookConnections m_connections;
    ScriptedPrompter m_prompter;
    SettingsFile m_settings{m_folder.file(QStringLiteral("mycw.ini"))};
};

TEST_F(MysqlOpen, OpensListsAndRemembersTheServer)
{
    Db lister(QStringLiteral("lister"));
    // Returns book names rather than database names. The list has m_bookName itself, leaves out
    // the mysql system database, and has no name starting with zqvac_.
    const QStringList books = listServerBooks(lister, BackendKind::MySql, m_login);
    EXPECT_TRUE(books.contains(m_bookName)) << books.join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(books.contains(QStringLiteral("mysql")));
    for (const QString &book : books)
        EXPECT_FALSE(book.startsWith(QStringLiteral("zqvac_")));

    const std::optional<OpenedBook> book
        = openmysqlbook(m_connections, m_prompter, m_settings, m_login, m_bookName, QStringLiteral("会计"), QStringLiteral("Pw'1"));
    ASSERT_TRUE(book) << m_prompter.transcript().toStdString();
    EXPECT_EQ(book->userid, QStringLiteral("7"));
    EXPECT_EQ(book->bookname, m_bookName);
    EXPECT_EQ(book->servername, m_login.server);
    EXPECT_EQ(book->sqm, QStringLiteral("'"));
    EXPECT_EQ(book->buildbookdate, QDate(2015, 3, 1));
    // The server is saved as typed, with ":port" appended only when the port is above zero.
    const QString typedServer = m_login.port > 0 ? m_login.server + QStringLiteral(":%1").arg(m_login.port) : m_login.server;
    EXPECT_EQ(m_settings.read(QStringLiteral("mysqlserver"), QStringLiteral("mysqlserver")), typedServer);
    EXPECT_EQ(m_settings.read(QStringLiteral("mysqlname"), QStringLiteral("mysqlname")), m_login.user);
    // The password is stored encoded; decoding it must give back the login password.
    EXPECT_EQ(SettingsFile::decodePassword(*m_settings.read(QStringLiteral("mysqlpsw"), QStringLiteral("mysqlpsw"))),
              m_login.password);
    EXPECT_EQ(m_connections.mycon.params().database, m_database->name());
}

TEST_F(MysqlOpen, FailuresKeepTheOpenBook)
{
    ASSERT_TRUE(openmysqlbook(m_connections, m_prompter, m_settings, m_login, m_bookName, QStringLiteral("会计"),
                              QStringLiteral("Pw'1")));
    ServerLogin wrongServerPassword = m_login;
    wrongServerPassword.password += QStringLiteral("x");
    // A wrong server password and an unknown book name fail at connection. A wrong-case password
    // and an injection-shaped one fail at the login.
    const struct {
        ServerLogin login;
        QString book;
        QString password;
        QString message;
    } failures[] = {
        {wrongServerPassword, m_bookName, QStringLiteral("Pw'1"), QStringLiteral("MySQL数据库连接不成功！")},
        {m_login, QStringLiteral("nosuchbook") + m_bookName, QStringLiteral("Pw'1"), QStringLiteral("MySQL数据库连接不成功！")},
        // Case matters: the server's collation ignores it, the login does not.
        {m_login, m_bookName, QStringLiteral("pw'1"), QStringLiteral("口令错误！")},
        {m_login, m_bookName, QStringLiteral("x' or '1'='1"), QStringLiteral("口令错误！")},
    };
    for (const auto &f : failures) {
        m_prompter.clear();
        EXPECT_FALSE(openmysqlbook(m_connections, m_prompter, m_settings, f.login, f.book, QStringLiteral("会计"), f.password));
        EXPECT_EQ(m_prompter.last().text, f.message) << f.password.toStdString();
        EXPECT_EQ(m_connections.mycon.params().database, m_database->name());
        EXPECT_EQ(m_connections.mycon.query(QStringLiteral("select * from r01")).size(), 1u);
    }
}

TEST(SqlServerOpen, AnUnansweringServerFailsWithinTheLoginTimeout)
{
    // A listener that accepts connections and never answers them.
    QTcpServer silent;
    // Listens on loopback on a port the system picks.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    TempFolder folder;
    BookConnections connections;
    ScriptedPrompter prompter;
    SettingsFile settings(folder.file(QStringLiteral("mycw.ini")));
    // Uses the listener's port, so the attempt connects and then waits for an answer that never
    // comes.
    ServerLogin login{QStringLiteral("127.0.0.1"), int(silent.serverPort()), QStringLiteral("sa"), QStringLiteral("pw")};
    EXPECT_FALSE(opensqlserverbook(connections, prompter, settings, login, QStringLiteral("2015"), QStringLiteral("admin"),
                                   QStringLiteral("739")));
    // The open must give up and show the connection message, and no server name is saved to the
    // settings.
    EXPECT_EQ(prompter.last().text, QStringLiteral("SQLServer数据库连接不成功！"));
    EXPECT_EQ(settings.read(QStringLiteral("sqlserver"), QStringLiteral("sqlserver")), QString());
}

} // namespace
