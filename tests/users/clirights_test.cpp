// The command line asks for the same rights as the program's menus: a user without them is refused
// with "没有“…”的权限！" and the book is not touched.
#include "storage/bookidentity.h"
#include "storage/db.h"
#include "support/bookrows.h"
#include "support/clirun.h"
#include "support/testbooks.h"
#include "support/testtext.h"
#include "users/rights.h"

#include <gtest/gtest.h>

namespace {

using namespace testbooks;

// Each test gets a fresh minimal book in a temporary folder. Beside it is one extra user, clerk,
// written without rights, while admin logs in with password 739.
class CliRights : public ::testing::Test {
protected:
    void SetUp() override
    {
        // createFile builds the file here only; later connections open it with the plain
        // parameters.
        DbParams params = accessParams(m_path);
        params.createFile = true;
        Db db(QStringLiteral("cli-rights-setup"));
        db.open(params);
        makeMinimalBook(db);
        writrightlist(db, QStringLiteral("2"), QStringLiteral("clerk"), QStringLiteral("pw"), QString(), false);
    }

    // Adds the book and the login to every command, with clerk's password for clerk and 739 for
    // any other user. It also points the run at an ini file in the test folder.
    CliRun run(const QStringList &arguments, const QString &user)
    {
        return runCli(arguments
                          + QStringList{QStringLiteral("--book"), m_path, QStringLiteral("--user"), user, QStringLiteral("--password"),
                                        user == QLatin1String("clerk") ? QStringLiteral("pw") : QStringLiteral("739")},
                      m_folder.file(QStringLiteral("mycw.ini")));
    }

    // A fingerprint of the book: the row counts of the listed tables, joined by slashes in that
    // order. Comparing it before and after shows that no refused command changed a table.
    QString counts()
    {
        Db db(QStringLiteral("cli-rights-counts"));
        db.open(accessParams(m_path));
        QStringList figures;
        for (const char *table : {"a12", "a14", "a15", "a04", "a05", "a02", "r02"})
            figures << QString::number(countRows(db, QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(table))));
        return figures.join(QLatin1Char('/'));
    }

    TempFolder m_folder;
    QString m_path = m_folder.file(QStringLiteral("book.mdb"));
};

TEST_F(CliRights, EveryCommandNeedsTheRightOfItsMenuCommand)
{
    // The input file is never created, so each import case can only succeed as a test if the
    // rights check refuses before the file is read.
    const QString file = m_folder.file(QStringLiteral("input.txt"));
    const struct {
        QStringList arguments;
        const char *caption;
    } cases[] = {
        {{"chart", "import", "--standard", "enterprise"}, "科目管理"},
        {{"chart", "list"}, "科目管理"},
        {{"items", "cashflow", "--code", "99"}, "辅助项目"},
        {{"items", "import", file, "--parent", "01"}, "辅助项目"},
        {{"balances", "import", file}, "初始化余额"},
        {{"balances", "trial"}, "初始化余额"},
        {{"vouchers", "import", file}, "增加凭证"},
        {{"vouchers", "list", "--from", "2015-01-01", "--to", "2015-12-31"}, "凭证筛选"},
        {{"users"}, "用户管理"},
        {{"book", "ledger", "--account", "1001", "--from", "2015-01-01", "--to", "2015-12-31"}, "查看账簿"},
        {{"book", "daybook", "--from", "2015-01-01", "--to", "2015-12-31"}, "序时账"},
        {{"book", "item", "--item", "01", "--from", "2015-01-01", "--to", "2015-12-31"}, "辅助明细账"},
        {{"stat", "accounts", "--from", "2015-01-01", "--to", "2015-12-31"}, "科目统计"},
        {{"autotransfer", "list"}, "自动结转凭证"},
    };
    const QString before = counts();
    for (const auto &c : cases) {
        // Puts the command line in each failure message, so a failing case can be told apart from
        // the other thirteen.
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const CliRun refused = run(c.arguments, QStringLiteral("clerk"));
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_EQ(refused.err, u8("没有“%1”的权限！").arg(u8(c.caption)));
        EXPECT_TRUE(refused.out.isEmpty());
    }
    EXPECT_EQ(counts(), before);
    // The administrator holds every right: the same commands pass the check.
    const CliRun listed = run({QStringLiteral("chart"), QStringLiteral("list")}, QStringLiteral("admin"));
    EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
}

} // namespace
