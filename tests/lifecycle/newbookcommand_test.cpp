// corvane-cli new-book: the same checks and messages as the dialogs; exit 0 only when the book was made.
#include "storage/bookidentity.h"
#include "storage/db.h"
#include "support/clirun.h"
#include "support/testbooks.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace {

using namespace testbooks;

// Runs the command-line tool's new-book subcommand as a separate process and checks its exit code,
// standard error and standard output. newBook puts the subcommand first and trims standard output.
// The tests cover making an embedded book and reading back its company row, refusing an existing
// file, and killing the process during creation. They also check a table of refusals with their
// exact messages and exit codes, and a MySQL book when a server login is available. kCreated is
// the success text expected on standard error, and it names the admin login that the created book
// opens with.
const QString kCreated = QStringLiteral("账簿创建成功！可以用户名：admin；口令：739，打开账簿。");

CliRun newBook(const QStringList &arguments)
{
    CliRun run = runCli(QStringList{QStringLiteral("new-book")} + arguments);
    // Trimming drops the trailing line break, so run.out compares equal to a bare path on success
    // and to an empty string on refusal.
    run.out = run.out.trimmed();
    return run;
}

TEST(NewBookCommand, MakesAnEmbeddedBookAndRefusesAnExistingFile)
{
    TempFolder folder;
    // The book is asked for as firm.txt, but the test expects the created and printed path to be
    // firm.mdb in the same folder.
    const CliRun run = newBook({QStringLiteral("--book"), folder.file(QStringLiteral("firm.txt")), QStringLiteral("--company"),
                               QStringLiteral("O'Brien 贸易"), QStringLiteral("--start"), QStringLiteral("2016-02-01")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, kCreated);
    const QString path = folder.file(QStringLiteral("firm.mdb"));
    EXPECT_EQ(run.out, path);

    Db book(QStringLiteral("made"));
    book.open(accessParams(path));
    // The a11 row holds the company: a1102 must keep the apostrophe and the Chinese characters
    // unchanged, and a1101 must hold the --start date.
    const std::optional<DbRow> company = book.queryOne(QStringLiteral("select * from a11"));
    ASSERT_TRUE(company);
    EXPECT_EQ(company->text(QStringLiteral("a1102")), QStringLiteral("O'Brien 贸易"));
    EXPECT_EQ(company->date(QStringLiteral("a1101")), QDate(2016, 2, 1));
    book.close();

    // Same path again, with a different company and no --start: the existing file alone must cause
    // exit code 1 and the file-exists message.
    const CliRun again = newBook({QStringLiteral("--book"), path, QStringLiteral("--company"), QStringLiteral("别家")});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.err, QStringLiteral("文件已存在！"));
}

TEST(NewBookCommand, AKilledCreationLeavesNoFileUnderTheBooksNameOrAWholeBook)
{
    // Killed at moments spread over the creation: the name holds nothing or a book admin can open,
    // and the name can always be used (again).
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("firm.mdb"));
    // Thirteen runs with delays of 0, 10, …, 120 ms, so the kill lands at different points of the
    // creation; SCOPED_TRACE reports which delay failed.
    for (int delayMs = 0; delayMs <= 120; delayMs += 10) {
        SCOPED_TRACE(delayMs);
        QProcess process;
        process.start(QStringLiteral(CORVANE_CLI),
                      {QStringLiteral("new-book"), QStringLiteral("--book"), path, QStringLiteral("--company"), QStringLiteral("甲")});
        ASSERT_TRUE(process.waitForStarted());
        QThread::msleep(delayMs);
        process.kill();
        process.waitForFinished();
        // Anything left under the name must be a whole book: it opens, and r01 has exactly one
        // admin row. It is removed so the follow-up run finds the name free.
        if (QFileInfo::exists(path)) {
            Db book(QStringLiteral("killed-creation"));
            ASSERT_TRUE(book.tryOpen(accessParams(path))) << book.lastError().toStdString();
            EXPECT_EQ(book.query(QStringLiteral("select * from r01 where r0102='admin'")).size(), 1u);
            book.close();
            QFile::remove(path);
        }
        // Whatever the killed run left behind, a fresh new-book on the same path must succeed, so
        // the name stays usable.
        const CliRun made = newBook({QStringLiteral("--book"), path, QStringLiteral("--company"), QStringLiteral("乙")});
        EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
        // Removed so the next iteration starts with no file at the path.
        QFile::remove(path);
    }
}

TEST(NewBookCommand, RefusalsGiveTheDialogsMessages)
{
    TempFolder folder;
    const QString file = folder.file(QStringLiteral("x.mdb"));
    const QString mysql = QStringLiteral("--backend=mysql");
    // Exit code 2 is expected for unparseable input (month 13, missing --book, non-numeric port)
    // and 1 for well-formed input that is refused. The message is compared as UTF-8.
    const struct {
        QStringList arguments;
        int exitCode;
        const char *message;
    } cases[] = {
        {{QStringLiteral("--book"), file}, 1, "公司名称不能为空！"},
        {{QStringLiteral("--book"), file, QStringLiteral("--company"), QStringLiteral("甲"), QStringLiteral("--start"),
          QStringLiteral("1899-12-31")},
         1,
         "开始记账日期不能早于1900-01-01！"},
        {{QStringLiteral("--book"), file, QStringLiteral("--company"), QStringLiteral("甲"), QStringLiteral("--start"),
          QStringLiteral("2016-13-01")},
         2,
         "开始记账日期不正确：2016-13-01（格式为YYYY-MM-DD）"},
        {{QStringLiteral("--company"), QStringLiteral("甲")}, 2, "请用 --book 指定账簿文件"},
        {{mysql, QStringLiteral("--server-user"), QStringLiteral("root")}, 1, "服务器名称或IP地址不能为空！"},
        {{mysql, QStringLiteral("--server"), QStringLiteral("h")}, 1, "服务器用户名不能为空！"},
        {{mysql, QStringLiteral("--server"), QStringLiteral("h"), QStringLiteral("--server-user"), QStringLiteral("root"),
          QStringLiteral("--company"), QStringLiteral("甲")},
         1,
         "账簿名称不能为空！"},
        {{mysql, QStringLiteral("--server"), QStringLiteral("h"), QStringLiteral("--server-user"), QStringLiteral("root"),
          QStringLiteral("--book"), QStringLiteral("b1")},
         1,
         "公司名称不能为空！"},
        {{mysql, QStringLiteral("--server"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"), QStringLiteral("1"),
          QStringLiteral("--server-user"), QStringLiteral("root"), QStringLiteral("--book"), QStringLiteral("b1"),
          QStringLiteral("--company"), QStringLiteral("甲")},
         1,
         "MySQL数据库连接不成功！"},
        {{mysql, QStringLiteral("--server"), QStringLiteral("h"), QStringLiteral("--port"), QStringLiteral("x")}, 2,
         "端口号不正确：x"},
    };
    // Every refusal must leave standard output empty; only the message on standard error tells
    // what went wrong.
    for (const auto &c : cases) {
        const CliRun run = newBook(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.message;
        EXPECT_EQ(run.err, QString::fromUtf8(c.message));
        EXPECT_EQ(run.out, QString());
    }
    // No refusal may create the file, even the cases that name it with --book.
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST(NewBookCommand, MakesAMariaDbBookAndRefusesTheSameNameTwice)
{
    CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
    const QString name = uniqueBookName();
    QStringList arguments = {QStringLiteral("--backend"), QStringLiteral("mysql"), QStringLiteral("--server"),
                             login->server, QStringLiteral("--server-user"), login->user,
                             QStringLiteral("--server-password"), login->password, QStringLiteral("--book"), name,
                             QStringLiteral("--company"), QStringLiteral("远航")};
    // --port is passed only when the login has a nonzero port; otherwise the command's default
    // applies.
    if (login->port)
        arguments << QStringLiteral("--port") << QString::number(login->port);
    const CliRun run = newBook(arguments);
    // Constructed before the assertions, so it exists even when an ASSERT below ends the test
    // early.
    ServerDatabase cleanup(BackendKind::MySql, *login, serverDatabaseName(name));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, kCreated);
    // On success the server backend prints serverDatabaseName(name), not the bare --book name.
    EXPECT_EQ(run.out, serverDatabaseName(name));

    // The same arguments a second time must be refused with exit code 1 and the duplicate-name
    // message.
    const CliRun again = newBook(arguments);
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.err, QStringLiteral("账簿名称重复！"));
}

} // namespace
