// Reading Access's own Jet files: every table of the two samples reads as mdb-export prints it,
// values typed exactly (currency to 1/10000, dates, Yes/No, memo), through `corvane-cli jet`.
#include "storage/db.h"
#include "storage/jetfile.h"
#include "support/clirun.h"

#include <QDate>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

QString sample(const char *name)
{
    return QStringLiteral(CORVANE_TEST_DATA "/jet/") + QString::fromLatin1(name);
}

// What mdb-export prints of the table in the dump's form: tab-separated, escaped, binary as hex;
// its dates carry " 00:00:00" even at midnight, which the dump leaves out.
QStringList exported(const QString &file, const QString &table)
{
    QProcess process;
    process.start(QStringLiteral("mdb-export"),
                  {QStringLiteral("-d"), QStringLiteral("\t"), QStringLiteral("-Q"), QStringLiteral("-e"),
                   QStringLiteral("-b"), QStringLiteral("hex"), QStringLiteral("-D"), QStringLiteral("%Y-%m-%d"),
                   QStringLiteral("-T"), QStringLiteral("%Y-%m-%d %H:%M:%S"), file, table});
    process.waitForFinished(60000);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    QString text = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression midnight(QStringLiteral("(\\d{4}-\\d\\d-\\d\\d) 00:00:00"));
    text.replace(midnight, QStringLiteral("\\1"));
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList dumped(const QString &file, const QString &table)
{
    const CliRun run = runCli({QStringLiteral("jet"), QStringLiteral("dump"), file, table});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

class JetSamples : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("mdb-export")).isEmpty())
            FAIL() << "mdb-export is missing (scripts/install-deps.sh installs mdbtools)";
    }
};

TEST_F(JetSamples, EveryTableReadsAsMdbExportPrintsIt)
{
    const CliRun tables = runCli({QStringLiteral("jet"), QStringLiteral("tables"), sample("nwind.mdb")});
    ASSERT_EQ(tables.exitCode, 0) << tables.err.toStdString();
    const QStringList names = tables.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(names, QStringList({QStringLiteral("Order Details"), QStringLiteral("Orders"), QStringLiteral("Products"),
                                  QStringLiteral("Shippers"), QStringLiteral("Categories"), QStringLiteral("Customers"),
                                  QStringLiteral("Employees"), QStringLiteral("Suppliers"), QStringLiteral("Umsätze")}));
    for (const QString &table : names) {
        SCOPED_TRACE(table.toStdString());
        const QStringList expected = exported(sample("nwind.mdb"), table);
        const QStringList actual = dumped(sample("nwind.mdb"), table);
        EXPECT_GT(expected.size(), 1);
        ASSERT_EQ(actual.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            EXPECT_EQ(actual[i], expected[i]) << "line " << i;
    }
}

// mdb-export prints "1900-01-00" for dates it cannot format (year 9999, before 1900); those
// cells are frozen here as the file's day counts give them, the rest compared with mdb-export.
TEST_F(JetSamples, DatesOfJet4ReadExactlyAlsoOutsideTheCommonRange)
{
    const QStringList expected = exported(sample("DateTestDatabase.mdb"), QStringLiteral("DateTest"));
    const QStringList actual = dumped(sample("DateTestDatabase.mdb"), QStringLiteral("DateTest"));
    ASSERT_EQ(actual.size(), expected.size());
    ASSERT_EQ(actual.size(), 7);
    for (int i = 0; i < expected.size(); ++i) {
        if (expected[i].contains(QLatin1String("1900-01-00")))
            continue;
        EXPECT_EQ(actual[i], expected[i]) << "line " << i;
    }
    EXPECT_EQ(actual[2].section(QLatin1Char('\t'), 0, 3), QStringLiteral("2\t9999-01-01\t9999-01-01\t9999-01-01"));
    EXPECT_EQ(actual[3].section(QLatin1Char('\t'), 0, 3), QStringLiteral("3\t1898-01-01\t1899-01-01\t1900-01-01"));
    EXPECT_EQ(actual[4].section(QLatin1Char('\t'), 0, 3), QStringLiteral("4\t0632-01-01\t0633-01-01\t0634-01-01"));
}

// The typed values a restore copies: currency as exact decimal text, dates as dates, Yes/No as
// bool, integers as integers, memo in full.
TEST_F(JetSamples, ValuesArriveTyped)
{
    const JetFile file(sample("nwind.mdb"));
    const QList<JetColumn> columns = file.columns(QStringLiteral("orders"));
    ASSERT_EQ(columns.size(), 14);
    EXPECT_EQ(columns[3].type, JetType::Date);
    EXPECT_EQ(columns[7].type, JetType::Currency);
    bool seen = false;
    file.forEachRow(QStringLiteral("Orders"), [&](const QVariantList &row) {
        if (row[0].toLongLong() != 10331)
            return;
        seen = true;
        EXPECT_EQ(row[0].typeId(), QMetaType::LongLong);
        EXPECT_EQ(row[1].toString(), QStringLiteral("BONAP"));
        EXPECT_EQ(row[3].toDate(), QDate(1994, 11, 16));
        EXPECT_EQ(row[7].toString(), QStringLiteral("10.1900"));
        EXPECT_EQ(row[8].toString(), QStringLiteral("Bon app'"));
        EXPECT_EQ(row[11].toString(), QString()); // ShipRegion: empty
    });
    EXPECT_TRUE(seen);

    const QList<JetColumn> products = file.columns(QStringLiteral("Products"));
    EXPECT_EQ(products[9].type, JetType::Boolean);
    int discontinued = 0;
    file.forEachRow(QStringLiteral("Products"), [&](const QVariantList &row) {
        EXPECT_EQ(row[9].typeId(), QMetaType::Bool);
        discontinued += row[9].toBool() ? 1 : 0;
    });
    EXPECT_GT(discontinued, 0);

    EXPECT_THROW(file.columns(QStringLiteral("nothing")), DbError);
    EXPECT_THROW(JetFile(sample("README.md")), DbError);
    EXPECT_FALSE(JetFile::looksLikeJet(sample("README.md")));
}

} // namespace
