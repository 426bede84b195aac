// Writing rows through prepared statements: the same values come back as the program's ordinary
// statements store them, on the embedded store and on MariaDB, whatever the statement size.
#include "storage/bookschema.h"
#include "storage/db.h"
#include "storage/sqltext.h"
#include "support/testbooks.h"

#include <gtest/gtest.h>

namespace {

using namespace testbooks;

const QStringList kA04Columns =
    QStringLiteral("a0401,a0402,a0403,a0404,a0405,a0406,a0407,a0408,a0409,a0410").split(QLatin1Char(','));

class InsertBatch : public ::testing::TestWithParam<BackendKind> {
protected:
    void SetUp() override
    {
        if (GetParam() == BackendKind::Access) {
            DbParams params = accessParams(m_folder.file(QStringLiteral("book.mdb")));
            params.createFile = true;
            m_db.open(params);
            creataccessdata(m_db);
        } else {
            CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
            m_serverDb = createMysqlDatabase(*login, serverDatabaseName(uniqueBookName()));
            m_db.open(serverParams(BackendKind::MySql, *login, m_serverDb->name()));
            creatmysqldata(m_db);
        }
    }

    // One a04 row of number n.
    static void addHeader(DbInsertBatch &batch, int n, const QString &remark, Money debit, const QDate &date)
    {
        batch.text(QStringLiteral("2024%1").arg(n, 8, 10, QLatin1Char('0')))
            .date(date)
            .text(QStringLiteral("admin"))
            .text(QString())
            .text(QString())
            .text(QStringLiteral("2"))
            .text(remark)
            .integer(n % 2)
            .money(debit)
            .money(-debit);
        batch.endRow();
    }

    TempFolder m_folder;
    std::unique_ptr<ServerDatabase> m_serverDb;
    Db m_db{QStringLiteral("batch")};
};

TEST_P(InsertBatch, ValuesComeBackAsWrittenAndRowsNotFillingAStatementAreFlushed)
{
    // Seven rows in statements of three on the servers: two full statements and a last one of one row.
    DbInsertBatch batch(m_db, QStringLiteral("a04"), kA04Columns, 3);
    EXPECT_EQ(batch.rowsPerStatement(), GetParam() == BackendKind::Access ? 1 : 3);
    const QString remark = QStringLiteral("O'Brien \"引号\" 50% a_b \\ 𠮷");
    const Money amounts[] = {Money::fromTicks(1), Money::parseOrZero(u"123456789012.3456"), Money(),
                             Money::parseOrZero(u"-0.5"), Money::fromUnits(7), Money::parseOrZero(u"99.99"),
                             Money::parseOrZero(u"999999999999.9999")};
    m_db.transaction([&] {
        for (int n = 0; n < 7; ++n)
            addHeader(batch, n + 1, remark + QString::number(n), amounts[n], QDate(2024, 1 + n, 28 - n));
        batch.flush();
    });
    EXPECT_EQ(batch.rowsWritten(), 7);

    const DbRows rows = m_db.query(QStringLiteral("select * from a04 order by a0401"));
    ASSERT_EQ(rows.size(), 7u);
    for (int n = 0; n < 7; ++n) {
        const DbRow &row = rows[n];
        EXPECT_EQ(row.text(QStringLiteral("a0401")), QStringLiteral("2024%1").arg(n + 1, 8, 10, QLatin1Char('0')));
        EXPECT_EQ(row.date(QStringLiteral("a0402")), QDate(2024, 1 + n, 28 - n));
        EXPECT_EQ(row.text(QStringLiteral("a0407")), remark + QString::number(n));
        EXPECT_EQ(row.integer(QStringLiteral("a0408")), (n + 1) % 2);
        EXPECT_EQ(row.money(QStringLiteral("a0409")), amounts[n]) << n;
        EXPECT_EQ(row.money(QStringLiteral("a0410")), -amounts[n]) << n;
    }
    // Stored exactly as an ordinary statement stores them: comparisons and sums in SQL agree.
    EXPECT_EQ(m_db.query(QStringLiteral("select a0401 from a04 where a0409=99.99 and a0402=") + m_db.dateLiteral(QDate(2024, 6, 23))).size(), 1u);
    Money sum;
    for (const Money m : amounts)
        sum += m;
    EXPECT_EQ(m_db.queryOne(QStringLiteral("select sum(a0409) as a0409 from a04"))->money(QStringLiteral("a0409")), sum);
}

TEST_P(InsertBatch, AFailedRowAbortsTheTransactionAndAWrongRowIsRefused)
{
    DbInsertBatch batch(m_db, QStringLiteral("a04"), kA04Columns, 2);
    // The same key twice: the statement fails and the transaction writes nothing.
    EXPECT_THROW(m_db.transaction([&] {
        addHeader(batch, 1, QStringLiteral("a"), Money::fromUnits(1), QDate(2024, 1, 1));
        addHeader(batch, 2, QStringLiteral("b"), Money::fromUnits(1), QDate(2024, 1, 1));
        addHeader(batch, 1, QStringLiteral("c"), Money::fromUnits(1), QDate(2024, 1, 1));
        batch.flush();
    }),
                 DbError);
    EXPECT_TRUE(m_db.query(QStringLiteral("select * from a04")).empty());

    // A row with a value too few is refused before anything is sent; the batch goes on afterwards.
    DbInsertBatch other(m_db, QStringLiteral("a16"), {QStringLiteral("a1601"), QStringLiteral("a1602")});
    other.flush(); // nothing held: nothing sent
    other.integer(1);
    EXPECT_THROW(other.endRow(), DbError);
    other.integer(2).text(QStringLiteral("提现"));
    other.endRow();
    other.flush();
    EXPECT_EQ(other.rowsWritten(), 1);
    const DbRows rows = m_db.query(QStringLiteral("select * from a16"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].integer(QStringLiteral("a1601")), 2);
    EXPECT_EQ(rows[0].text(QStringLiteral("a1602")), QStringLiteral("提现"));
    // A row left open is not written by flush.
    other.integer(3);
    EXPECT_THROW(other.flush(), DbError);
}

INSTANTIATE_TEST_SUITE_P(Backends, InsertBatch, ::testing::Values(BackendKind::Access, BackendKind::MySql),
                         [](const auto &info) { return info.param == BackendKind::Access ? "Embedded" : "MariaDb"; });

} // namespace
