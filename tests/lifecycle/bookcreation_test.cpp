// Making a new book: its exact contents, the checks and their order, duplicates, and the removal of a
// book that failed part way.
#include "app/scriptedprompter.h"
#include "lifecycle/bookcreation.h"
#include "lifecycle/bookopen.h"
#include "storage/bookschema.h"
#include "storage/settingsfile.h"
#include "storage/sqltext.h"
#include "support/testbooks.h"
#include "users/rightscatalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <gtest/gtest.h>

namespace {

using namespace testbooks;

const QString kCreated = QStringLiteral("账簿创建成功！可以用户名：admin；口令：739，打开账簿。");

// Lower-cases each name before sorting, so two table lists compare equal whatever case or order a
// backend reports them in. The list is taken by value, so the caller's list is left as it was.
QStringList sorted(QStringList list)
{
    for (QString &s : list)
        s = s.toLower();
    list.sort();
    return list;
}

// The expected set is every name that bookTables() declares, put into the same lower-cased, sorted
// form that tablesOf produces.
QStringList bookTableNames()
{
    QStringList names;
    for (const BookTable &table : bookTables())
        names << table.name;
    return sorted(names);
}

QStringList tablesOf(Db &db)
{
    QStringList names;
    // The Access kind is listed through sqlite_master and every other kind through show tables.
    // Either way the first column of each row is the table name.
    const QString sql = db.kind() == BackendKind::Access
        ? QStringLiteral("select name from sqlite_master where type='table'")
        : QStringLiteral("show tables");
    for (const DbRow &row : db.query(sql))
        names << row.value(0).toString();
    return sorted(names);
}

qint64 countOf(Db &db, const QString &sql)
{
    // Counts by fetching all rows and taking the size, so callers pass a plain select rather than
    // count(*).
    return qint64(db.query(sql).size());
}

// The book holds exactly the seventeen tables, the company row, admin and every right granted.
void expectFreshBook(Db &db, const QDate &start, const QString &company)
{
    // The comparison is exact, so a missing table and an extra table both fail it.
    EXPECT_EQ(tablesOf(db), bookTableNames());

    const DbRows a11 = db.query(QStringLiteral("select * from a11"));
    ASSERT_EQ(a11.size(), 1u);
    EXPECT_EQ(a11[0].date(QStringLiteral("a1101")), start);
    EXPECT_EQ(a11[0].text(QStringLiteral("a1102")), company);
    // Formats columns 3 to 12 with two-digit zero padding, e.g. 3 gives "a1103" and 12 gives
    // "a1112". Each must read back as an empty QString, and the column number goes into the
    // failure message.
    for (int column = 3; column <= 12; ++column)
        EXPECT_EQ(a11[0].text(QStringLiteral("a11%1").arg(column, 2, 10, QLatin1Char('0'))), QString()) << column;

    const DbRows users = db.query(QStringLiteral("select * from r01"));
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].text(QStringLiteral("r0101")), QStringLiteral("0000"));
    EXPECT_EQ(users[0].text(QStringLiteral("r0102")), QStringLiteral("admin"));
    EXPECT_EQ(users[0].text(QStringLiteral("r0103")), QStringLiteral("739"));
    EXPECT_EQ(users[0].text(QStringLiteral("r0104")), QString());

    // The catalogue size is checked on its own first, so a change in rightscatalogue shows up
    // there and not only as a wrong r02 count. All 146 rows of r02 must belong to user 0000 with
    // r0208 equal to 1.
    EXPECT_EQ(rightscatalogue().size(), 146);
    EXPECT_EQ(countOf(db, QStringLiteral("select * from r02")), 146);
    EXPECT_EQ(countOf(db, QStringLiteral("select * from r02 where r0202='0000' and r0208=1")), 146);

    // These tables must hold no rows in a new book.
    for (const QString &table : {QStringLiteral("a02"), QStringLiteral("a04"), QStringLiteral("a05"), QStringLiteral("a12"),
                                QStringLiteral("a14"), QStringLiteral("a15")})
        EXPECT_EQ(countOf(db, QStringLiteral("select * from ") + table), 0) << table.toStdString();
}

// Records the steps and fails the one named, if any.
struct StepProbe {
    // Every step createBook reports to the probe, in the order reported.
    QList<CreationStep> seen;
    // When empty, no step fails.
    std::optional<CreationStep> failAt;

    // The callable captures this, so the StepProbe must outlive the createBook call it is passed
    // to. Throwing DbError at the named step makes createBook take its failure path as if the
    // database had failed there.
    CreationProbe probe()
    {
        return [this](CreationStep step) {
            seen << step;
            if (failAt && *failAt == step)
                throw DbError(QStringLiteral("injected failure"));
        };
    }
};

class Creation : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Anything the scripted prompter reports through this handler becomes a non-fatal test
        // failure carrying its message.
        m_prompter.setFailureHandler([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
    }

    // Builds an Access NewBook inside the temporary folder, starting 2016-03-01. The default
    // company serves tests that do not care about the name.
    NewBook accessBook(const QString &fileName, const QString &company = QStringLiteral("远航贸易有限公司"))
    {
        NewBook book;
        book.kind = BackendKind::Access;
        book.path = m_folder.file(fileName);
        book.start = QDate(2016, 3, 1);
        book.company = company;
        return book;
    }

    TempFolder m_folder;
    ScriptedPrompter m_prompter;
    // The connection that createBook leaves open on a new book; tests inspect it and then close
    // it.
    Db m_mycontest{QStringLiteral("mycontest")};
    // Used only when a test logs in to the new book afterwards.
    SettingsFile m_settings{m_folder.file(QStringLiteral("config/mycw.ini"))};
};

// ---- embedded store ----

TEST_F(Creation, AccessBookHoldsExactlyTheNewBookAndAdminCanOpenIt)
{
    // The chosen name ends in .txt and the company has surrounding spaces. The checks below expect
    // firm.mdb on disk and the trimmed company name in a11.
    NewBook book = accessBook(QStringLiteral("firm.txt"), QStringLiteral("  远航贸易有限公司 "));
    // The transcript is streamed in so that a failure shows every message the prompter received.
    ASSERT_TRUE(createBook(m_prompter, m_mycontest, book)) << m_prompter.transcript().toStdString();
    EXPECT_EQ(m_prompter.texts(), QStringList{kCreated});
    EXPECT_EQ(m_prompter.last().title, QStringLiteral("提示信息"));

    const QString path = m_folder.file(QStringLiteral("firm.mdb"));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(m_folder.file(QStringLiteral("firm.txt"))));
    // The second connection stays on the new book.
    ASSERT_TRUE(m_mycontest.isOpen());
    EXPECT_EQ(m_mycontest.params().database, path);
    expectFreshBook(m_mycontest, QDate(2016, 3, 1), QStringLiteral("远航贸易有限公司"));
    m_mycontest.close();

    BookConnections connections;
    ScriptedPrompter login;
    // Logging in through openaccessbook with admin and 739 proves the book works through the
    // normal open path. This function takes the password before the user.
    const std::optional<OpenedBook> opened = openaccessbook(connections, login, m_settings, path, QStringLiteral("739"),
                                                            QStringLiteral("admin"));
    ASSERT_TRUE(opened) << login.transcript().toStdString();
    EXPECT_EQ(opened->userid, QStringLiteral("0000"));
    EXPECT_EQ(opened->buildbookdate, QDate(2016, 3, 1));
    EXPECT_EQ(opened->compname, QStringLiteral("远航贸易有限公司"));
}

TEST(AccessBookFilePath, AnyOtherExtensionBecomesMdb)
{
    // Only the last suffix of the file name itself is replaced, whatever its case or length
    // ("MDB", "mdbx", "2015"). A dot in a folder name ("books.2015", "my.books") is not treated as
    // an extension, a name with no suffix gets ".mdb" appended, and both separators are handled.
    const struct {
        const char *chosen;
        const char *expected;
    } cases[] = {
        {"D:\\books\\firm.txt", "D:\\books\\firm.mdb"},
        {"/books/firm.txt", "/books/firm.mdb"},
        {"/books/firm", "/books/firm.mdb"},
        {"/books/firm.mdb", "/books/firm.mdb"},
        {"/books/firm.MDB", "/books/firm.mdb"},
        {"/books/firm.mdbx", "/books/firm.mdb"},
        {"/books/corp.2015", "/books/corp.mdb"},
        {"/books.2015/firm", "/books.2015/firm.mdb"},
        {"C:\\my.books\\firm", "C:\\my.books\\firm.mdb"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(accessBookFilePath(QString::fromUtf8(c.chosen)), QString::fromUtf8(c.expected)) << c.chosen;
}

TEST_F(Creation, AnExistingFileIsRefusedAndLeftAsItWas)
{
    // Both choices resolve to old.mdb, so the .txt case checks that the existence test is made on
    // the path after the extension change.
    for (const QString &chosen : {QStringLiteral("old.mdb"), QStringLiteral("old.txt")}) {
        // Each round rewrites old.mdb with known content and then requires it to be unchanged
        // after the refusal.
        QFile old(m_folder.file(QStringLiteral("old.mdb")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("someone's data");
        old.close();
        m_prompter.clear();

        EXPECT_FALSE(createBook(m_prompter, m_mycontest, accessBook(chosen)));
        EXPECT_EQ(m_prompter.texts(), QStringList{QStringLiteral("文件已存在！")}) << chosen.toStdString();
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("someone's data"));
        old.close();
        // A refused name never opens the second connection.
        EXPECT_FALSE(m_mycontest.isOpen());
    }
}

TEST_F(Creation, AccessFailurePartWayRemovesTheFileAndTheNameCanBeUsedAgain)
{
    // Runs once per step, with that step failing each time. After every failure, the folder must
    // hold no regular non-hidden file.
    for (const CreationStep failing : {CreationStep::CreateStore, CreationStep::Tables, CreationStep::CompanyRow,
                                       CreationStep::FirstUser}) {
        SCOPED_TRACE(int(failing));
        m_prompter.clear();
        StepProbe probe;
        probe.failAt = failing;
        const NewBook book = accessBook(QStringLiteral("firm.mdb"));
        EXPECT_FALSE(createBook(m_prompter, m_mycontest, book, probe.probe()));
        // A failure at CreateStore is reported with the backend's connection message. A failure at
        // any later step shows the thrown DbError's own text.
        EXPECT_EQ(m_prompter.texts(), QStringList{failing == CreationStep::CreateStore
                                                      ? QStringLiteral("Access数据库连结不成功！")
                                                      : QStringLiteral("injected failure")});
        EXPECT_FALSE(m_mycontest.isOpen());
        EXPECT_EQ(QDir(m_folder.file(QString())).entryList(QDir::Files), QStringList());

        // The same name then succeeds, so the failed attempt left nothing that blocks reuse. The
        // file is removed afterwards so the next round starts from an empty folder.
        m_prompter.clear();
        ASSERT_TRUE(createBook(m_prompter, m_mycontest, book)) << m_prompter.transcript().toStdString();
        expectFreshBook(m_mycontest, book.start, book.company);
        m_mycontest.close();
        QFile::remove(m_folder.file(QStringLiteral("firm.mdb")));
    }
}

TEST_F(Creation, TheBookFileHasItsNameOnlyOnceItIsComplete)
{
    // Nothing is under the book's name while the steps run, so a creation stopped at any of them,
    // killed even, leaves no file there; a temporary that an earlier killed creation left behind
    // blocks nothing.
    const QString leftover = m_folder.file(QStringLiteral(".firm.5eed.creating.mdb"));
    {
        // Creates an empty file under a temporary-style name before the creation runs. The
        // creation must still succeed and must leave this file in place.
        QFile file(leftover);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const NewBook book = accessBook(QStringLiteral("firm.mdb"));
    QList<CreationStep> stepsWithTheName;
    // Runs at every step and records each step at which book.path already exists. The list must
    // stay empty.
    const CreationProbe probe = [&](CreationStep step) {
        if (QFileInfo::exists(book.path))
            stepsWithTheName << step;
    };
    ASSERT_TRUE(createBook(m_prompter, m_mycontest, book, probe)) << m_prompter.transcript().toStdString();
    EXPECT_EQ(stepsWithTheName, QList<CreationStep>());
    EXPECT_EQ(m_mycontest.params().database, book.path);
    expectFreshBook(m_mycontest, book.start, book.company);
    m_mycontest.close();
    // Hidden is included so the dot-prefixed leftover is listed. Exactly it and the finished book
    // remain, so the creation's own temporary is gone.
    EXPECT_EQ(QDir(m_folder.file(QString())).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral(".firm.5eed.creating.mdb"), QStringLiteral("firm.mdb")}));
}

TEST_F(Creation, AFolderThatDoesNotExistCannotBeConnected)
{
    // Creation does not make missing folders. It reports the Access connection message and leaves
    // no file at the path.
    NewBook book = accessBook(QStringLiteral("missing/folder/firm.mdb"));
    EXPECT_FALSE(createBook(m_prompter, m_mycontest, book));
    EXPECT_EQ(m_prompter.texts(), QStringList{QStringLiteral("Access数据库连结不成功！")});
    EXPECT_FALSE(QFileInfo::exists(book.path));
}

// The checks come in a fixed order and stop at the first failure, before anything connects.
TEST_F(Creation, ChecksComeInOrderBeforeAnythingConnects)
{
    const QDate ok(2016, 1, 1);
    // Each row passes every check before its expected one, which shows the order: server, user,
    // book name, company, book-name characters, start date. Whitespace-only values count as empty.
    const struct {
        BackendKind kind;
        const char *server, *user, *book, *company;
        QDate start;
        const char *message;
    } cases[] = {
        {BackendKind::MySql, "", "", "", "", ok, "服务器名称或IP地址不能为空！"},
        {BackendKind::MySql, "   ", "root", "b1", "公司", ok, "服务器名称或IP地址不能为空！"},
        {BackendKind::MySql, "host", " ", "", "", ok, "服务器用户名不能为空！"},
        {BackendKind::MySql, "host", "root", "  ", "", ok, "账簿名称不能为空！"},
        {BackendKind::MySql, "host", "root", "b1", " ", ok, "公司名称不能为空！"},
        {BackendKind::MySql, "host", "root", "Book1", "公司", ok, "账簿名称只能由小写字母a..z和数字0..9组成！"},
        {BackendKind::MySql, "host", "root", "b-1", "公司", ok, "账簿名称只能由小写字母a..z和数字0..9组成！"},
        {BackendKind::MySql, "host", "root", "b1", "公司", QDate(1899, 12, 31), "开始记账日期不能早于1900-01-01！"},
        {BackendKind::MySql, "host", "root", "b1", "公司", QDate(), "开始记账日期不能早于1900-01-01！"},
        {BackendKind::SqlServer, "", "sa", "b1", "公司", ok, "服务器名称或IP地址不能为空！"},
        {BackendKind::SqlServer, "host", "", "b1", "公司", ok, "服务器用户名不能为空！"},
        {BackendKind::SqlServer, "host", "sa", "", "公司", ok, "账簿名称不能为空！"},
        {BackendKind::SqlServer, "host", "sa", "b1", "", ok, "公司名称不能为空！"},
        {BackendKind::Access, "", "", "", "  ", ok, "公司名称不能为空！"},
        {BackendKind::Access, "", "", "", "公司", QDate(1899, 12, 31), "开始记账日期不能早于1900-01-01！"},
    };
    // The book name allows only lower-case letters and digits, so "Book1" and "b-1" fail. Both
    // 1899-12-31 and an invalid QDate fail the date check. Access rows skip the server, user and
    // book-name checks and go straight to company and date.
    for (const auto &c : cases) {
        m_prompter.clear();
        NewBook book;
        book.kind = c.kind;
        // The path is set for every kind. The final check that x.mdb does not exist shows that no
        // Access case got past the checks.
        book.path = m_folder.file(QStringLiteral("x.mdb"));
        book.login.server = QString::fromUtf8(c.server);
        book.login.user = QString::fromUtf8(c.user);
        book.book = QString::fromUtf8(c.book);
        book.company = QString::fromUtf8(c.company);
        book.start = c.start;
        StepProbe probe;
        EXPECT_FALSE(createBook(m_prompter, m_mycontest, book, probe.probe()));
        EXPECT_EQ(m_prompter.texts(), QStringList{QString::fromUtf8(c.message)}) << c.message;
        EXPECT_EQ(m_prompter.last().title, QStringLiteral("提示信息"));
        // An empty list means the checks failed before even the Connect step was reported.
        EXPECT_TRUE(probe.seen.isEmpty()) << c.message;
        EXPECT_FALSE(m_mycontest.isOpen());
    }
    EXPECT_FALSE(QFileInfo::exists(m_folder.file(QStringLiteral("x.mdb"))));
}

TEST_F(Creation, AServerThatCannotBeReachedGivesTheBackendsMessage)
{
    NewBook book;
    book.kind = BackendKind::MySql;
    // Port 1 on the loopback address, where this test expects no server to answer. The book passes
    // every check, so the only failure left is the connection, reported with the backend's
    // message.
    book.login = {QStringLiteral("127.0.0.1"), 1, QStringLiteral("root"), QString()};
    book.book = QStringLiteral("b1");
    book.company = QStringLiteral("公司");
    book.start = QDate(2016, 1, 1);
    EXPECT_FALSE(createBook(m_prompter, m_mycontest, book));
    EXPECT_EQ(m_prompter.texts(), QStringList{QStringLiteral("MySQL数据库连接不成功！")});

    m_prompter.clear();
    // testServerConnection reports the same message and leaves the second connection closed.
    EXPECT_FALSE(testServerConnection(m_prompter, m_mycontest, BackendKind::MySql, book.login));
    EXPECT_EQ(m_prompter.texts(), QStringList{QStringLiteral("MySQL数据库连接不成功！")});
    EXPECT_FALSE(m_mycontest.isOpen());

    // The SQL Server case runs only when the QODBC driver is present; otherwise the test ends
    // after the MySQL checks.
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        return;
    m_prompter.clear();
    book.kind = BackendKind::SqlServer;
    EXPECT_FALSE(createBook(m_prompter, m_mycontest, book));
    EXPECT_EQ(m_prompter.texts(), QStringList{QStringLiteral("SQL Server数据库连接不成功！")});
}

// ---- MariaDB ----

bool serverHasDatabase(const ServerLogin &login, const QString &database)
{
    // Opens a separate connection on the mysql system database, named after the database being
    // looked for. The match is an exact string comparison against each row of show databases.
    Db admin(QStringLiteral("check-") + database);
    admin.open(serverParams(BackendKind::MySql, login, QStringLiteral("mysql")));
    for (const DbRow &row : admin.query(QStringLiteral("show databases")))
        if (row.value(0).toString() == database)
            return true;
    return false;
}

class MysqlCreation : public Creation {
protected:
    // Every MariaDB book gets the same start date and a company padded with spaces. That way
    // trimming and four-byte characters are exercised together.
    NewBook mysqlBook(const ServerLogin &login, const QString &name)
    {
        NewBook book;
        book.kind = BackendKind::MySql;
        book.login = login;
        book.book = name;
        book.start = QDate(2016, 1, 1);
        book.company = QStringLiteral(" 𠮷野家餐饮 ");
        return book;
    }
};

TEST_F(MysqlCreation, MakesTheBookAndAdminCanOpenIt)
{
    CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
    // A fresh name for each test keeps its database apart from those of other tests.
    const QString name = uniqueBookName();
    const NewBook book = mysqlBook(*login, name);
    StepProbe probe;
    const bool created = createBook(m_prompter, m_mycontest, book, probe.probe());
    // Constructed straight after the call, before any assertion that can return early.
    ServerDatabase cleanup(BackendKind::MySql, *login, serverDatabaseName(name));
    ASSERT_TRUE(created) << m_prompter.transcript().toStdString();
    EXPECT_EQ(m_prompter.texts(), QStringList{kCreated});
    // The full step order for a server book: connect, check for a duplicate, create the database,
    // connect to it, then tables, company row and first user.
    EXPECT_EQ(probe.seen, (QList<CreationStep>{CreationStep::Connect, CreationStep::DuplicateCheck,
                                               CreationStep::CreateStore, CreationStep::ConnectBook,
                                               CreationStep::Tables, CreationStep::CompanyRow, CreationStep::FirstUser}));
    ASSERT_TRUE(m_mycontest.isOpen());
    EXPECT_EQ(m_mycontest.params().database, serverDatabaseName(name));
    // Characters outside the Basic Multilingual Plane are kept: the database speaks utf8mb4.
    expectFreshBook(m_mycontest, book.start, QStringLiteral("𠮷野家餐饮"));
    // sqlText makes the database name a string literal for the where clause.
    const std::optional<DbRow> charset = m_mycontest.queryOne(
        QStringLiteral("select default_character_set_name from information_schema.schemata where schema_name=")
        + sqlText(serverDatabaseName(name)));
    ASSERT_TRUE(charset);
    EXPECT_EQ(charset->value(0).toString(), QStringLiteral("utf8mb4"));
    m_mycontest.close();

    BookConnections connections;
    ScriptedPrompter loginPrompter;
    // openmysqlbook takes the user before the password, the reverse of openaccessbook.
    const std::optional<OpenedBook> opened = openmysqlbook(connections, loginPrompter, m_settings, *login, name,
                                                           QStringLiteral("admin"), QStringLiteral("739"));
    ASSERT_TRUE(opened) << loginPrompter.transcript().toStdString();
    EXPECT_EQ(opened->userid, QStringLiteral("0000"));
    EXPECT_EQ(opened->buildbookdate, QDate(2016, 1, 1));
}

TEST_F(MysqlCreation, ADuplicateNameIsRefusedAndTheExistingBookKept)
{
    CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
    const QString name = uniqueBookName();
    // The first creation must succeed. Its database is the existing book that the second attempt
    // must leave alone.
    ASSERT_TRUE(createBook(m_prompter, m_mycontest, mysqlBook(*login, name)));
    ServerDatabase cleanup(BackendKind::MySql, *login, serverDatabaseName(name));
    m_prompter.clear();

    StepProbe probe;
    NewBook again = mysqlBook(*login, name);
    again.company = QStringLiteral("另一家公司");
    // Same name but another company, so the check below can tell whether the first book was
    // overwritten.
    EXPECT_FALSE(createBook(m_prompter, m_mycontest, again, probe.probe()));
    EXPECT_EQ(m_prompter.texts(), QStringList{QStringLiteral("账簿名称重复！")});
    // The refusal comes before CreateStore, so this attempt created nothing it could drop.
    EXPECT_FALSE(probe.seen.contains(CreationStep::CreateStore));

    // A separate connection confirms the first book still has its original company and contents.
    Db book(QStringLiteral("existing"));
    book.open(serverParams(BackendKind::MySql, *login, serverDatabaseName(name)));
    expectFreshBook(book, QDate(2016, 1, 1), QStringLiteral("𠮷野家餐饮"));
}

TEST_F(MysqlCreation, FailurePartWayDropsTheDatabaseAndTheNameCanBeUsedAgain)
{
    CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
    // Only steps reached after the database exists are failed here. Each failure must drop the
    // database that this attempt made.
    for (const CreationStep failing : {CreationStep::ConnectBook, CreationStep::Tables, CreationStep::CompanyRow,
                                       CreationStep::FirstUser}) {
        SCOPED_TRACE(int(failing));
        // A new name each round, so a database left behind by one round cannot affect the next.
        const QString name = uniqueBookName();
        const QString database = serverDatabaseName(name);
        m_prompter.clear();
        StepProbe probe;
        probe.failAt = failing;
        EXPECT_FALSE(createBook(m_prompter, m_mycontest, mysqlBook(*login, name), probe.probe()));
        ServerDatabase cleanup(BackendKind::MySql, *login, database); // in case the removal failed
        EXPECT_EQ(m_prompter.texts(), QStringList{QStringLiteral("injected failure")});
        EXPECT_FALSE(serverHasDatabase(*login, database));

        m_prompter.clear();
        // Creating the same name again succeeds once the failed attempt has dropped its database.
        ASSERT_TRUE(createBook(m_prompter, m_mycontest, mysqlBook(*login, name))) << m_prompter.transcript().toStdString();
        expectFreshBook(m_mycontest, QDate(2016, 1, 1), QStringLiteral("𠮷野家餐饮"));
        m_mycontest.close();
    }
}

TEST_F(MysqlCreation, ADatabaseThisCreationDidNotMakeIsNeverDropped)
{
    CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
    const QString name = uniqueBookName();
    // The database appears between the duplicate test and CREATE DATABASE (another user's creation).
    StepProbe probe;
    // Holds the competing database that the probe creates at CreateStore, after the duplicate
    // check has already passed.
    std::unique_ptr<ServerDatabase> other;
    const CreationProbe racing = [&](CreationStep step) {
        if (step == CreationStep::CreateStore)
            other = createMysqlDatabase(*login, serverDatabaseName(name));
    };
    // CREATE DATABASE then fails because the name is taken. The single message must carry the
    // server's text containing "exists", and the database must still be there afterwards.
    EXPECT_FALSE(createBook(m_prompter, m_mycontest, mysqlBook(*login, name), racing));
    ASSERT_EQ(m_prompter.texts().size(), 1);
    EXPECT_TRUE(m_prompter.texts().first().contains(QStringLiteral("exists"))) << m_prompter.transcript().toStdString();
    EXPECT_TRUE(serverHasDatabase(*login, serverDatabaseName(name)));
}

} // namespace
