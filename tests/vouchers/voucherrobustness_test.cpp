// What a book accepts: the amount range and exact decimals, texts that fit their columns, files in
// GB18030 or UTF-16, Chinese messages for files that are no text, and the book check that finds what
// the program never writes.
#include "app/scriptedprompter.h"
#include "lifecycle/compinfo.h"
#include "masterdata/builtincharts.h"
#include "storage/bookidentity.h"
#include "storage/db.h"
#include "support/bookrows.h"
#include "support/clirun.h"
#include "support/testbooks.h"
#include "support/testtext.h"
#include "support/voucherrows.h"
#include "vouchers/voucherimport.h"

#include <QFile>
#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {

using namespace testbooks;

// Largest absolute amount, in the grouped form every range message prints it; 9999999999999.99 in
// the cases below is the same value without separators.
const QString kLimit = QStringLiteral("9,999,999,999,999.99");

class VoucherInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets a new Access file in its own temp folder, holding a minimal book and the
        // enterprise chart dated 2015-03-01; the prompter's single true answer confirms the chart
        // import.
        DbParams params = accessParams(m_path);
        params.createFile = true;
        m_db = std::make_unique<Db>(QStringLiteral("voucher-input-test"));
        m_db->open(params);
        makeMinimalBook(*m_db);
        ScriptedPrompter prompter;
        prompter.answer(true);
        ASSERT_TRUE(importBuiltinChart(*m_db, prompter, BuiltinChart::Enterprise, QDate(2015, 3, 1)));
    }

    CliRun run(const QStringList &arguments)
    {
        // The connection is closed while the command runs against the same book file and reopened
        // afterwards, so later queries see what the command wrote. Book path, admin user and
        // password are appended to the given arguments, and the ini file lives in the temp folder.
        m_db->close();
        const CliRun result = runCli(arguments + QStringList{QStringLiteral("--book"), m_path, QStringLiteral("--user"),
                                                             QStringLiteral("admin"), QStringLiteral("--password"),
                                                             QStringLiteral("739")},
                                     m_folder.file(QStringLiteral("mycw.ini")));
        m_db->open(accessParams(m_path));
        return result;
    }

    QString file(const QByteArray &bytes)
    {
        // Each call writes the same vouchers.txt with truncation, so every call replaces whatever
        // the previous call wrote and returns the same path.
        const QString path = m_folder.file(QStringLiteral("vouchers.txt"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return path;
    }

    // Counts voucher headers in a04; entries in a05 are counted separately where needed.
    qint64 vouchers() { return countRows(*m_db, QStringLiteral("select count(*) from a04")); }

    TempFolder m_folder;
    QString m_path = m_folder.file(QStringLiteral("book.mdb"));
    std::unique_ptr<Db> m_db;
};

QString range(const char *field, const char *text)
{
    // Builds one line's range message, e.g. range("借方金额", "900000000000000") gives
    // 借方金额超出金额范围（绝对值不超过9,999,999,999,999.99）：900000000000000.
    return u8(field) + QStringLiteral("超出金额范围（绝对值不超过") + kLimit + QStringLiteral("）：") + u8(text);
}

// Each file holds one voucher that must be refused whole, with these messages, and nothing stored.
TEST_F(VoucherInput, RefusesAmountsOutOfRangeOrWithTooManyDecimals)
{
    // The first column groups lines into vouchers, so each case is one voucher. A refused amount
    // leaves its entry without an amount, which adds a 分录N message after the 行N ones. In D every
    // line fits, but two lines of 9999999999999.99 each side exceed the limit, so only both totals
    // are refused. 0.00005 has five decimals, one more than the four allowed.
    const struct {
        const char *what;
        const char *file;
        QStringList messages;
    } cases[] = {
        {"two debit lines of 900000000000000 (they used to wrap to -44674407370955.1616)",
         "A\t2015-03-05\tx\t100101\t900000000000000\n"
         "A\t2015-03-05\tx\t100101\t900000000000000\n"
         "A\t2015-03-05\tx\t1002\t\t900000000000000\n"
         "A\t2015-03-05\tx\t1002\t\t900000000000000\n",
         {u8("行1:") + range("借方金额", "900000000000000"), u8("行2:") + range("借方金额", "900000000000000"),
          u8("行3:") + range("贷方金额", "900000000000000"), u8("行4:") + range("贷方金额", "900000000000000"),
          u8("分录1:借贷方没有录入金额！"), u8("分录2:借贷方没有录入金额！"), u8("分录3:借贷方没有录入金额！"),
          u8("分录4:借贷方没有录入金额！")}},
        {"the wrapped credit that used to balance it",
         "B\t2015-03-05\tx\t100101\t1\nB\t2015-03-05\tx\t1002\t\t-44674407370955.1616\n",
         {u8("行2:") + range("贷方金额", "-44674407370955.1616"), u8("分录2:借贷方没有录入金额！"), u8("借贷不相等！")}},
        {"0.00005 and 0.00001 are both refused, neither rounded",
         "C\t2015-03-05\tx\t1002\t0.00005\nC\t2015-03-05\tx\t100101\t\t0.00001\n",
         {u8("行1:借方金额最多四位小数：0.00005"), u8("行2:贷方金额最多四位小数：0.00001"),
          u8("分录1:借贷方没有录入金额！"), u8("分录2:借贷方没有录入金额！")}},
        {"each amount in range, their totals not",
         "D\t2015-03-05\tx\t1002\t9999999999999.99\nD\t2015-03-05\tx\t1002\t9999999999999.99\n"
         "D\t2015-03-05\tx\t100101\t\t9999999999999.99\nD\t2015-03-05\tx\t100101\t\t9999999999999.99\n",
         {u8("借方合计超出金额范围（绝对值不超过") + kLimit + u8("）！"),
          u8("贷方合计超出金额范围（绝对值不超过") + kLimit + u8("）！")}},
        {"a quantity out of range", "E\t2015-03-05\tx\t1002\t1\t\t\t\t1e14\nE\t2015-03-05\tx\t100101\t\t1\n",
         {u8("行1:") + range("收入数量", "1e14"), }},
    };
    // All cases run against the same book, so the zero counts after the loop show that no case
    // stored a header or an entry.
    for (const auto &c : cases) {
        const QList<VoucherImportOutcome> outcomes = importVouchers(*m_db, QStringLiteral("admin"), u8(c.file), QDate(2015, 3, 1));
        ASSERT_EQ(outcomes.size(), 1) << c.what;
        EXPECT_FALSE(outcomes[0].saved()) << c.what;
        EXPECT_EQ(outcomes[0].messages, c.messages) << c.what;
    }
    EXPECT_EQ(vouchers(), 0);
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from a05")), 0);
}

TEST_F(VoucherInput, StoresTheLargestAmountsExactly)
{
    // Accepted forms include thousands separators, a leading minus and exponent notation: 1e-4 is
    // the same 0.0001 as the debit line of C.
    const QList<VoucherImportOutcome> outcomes = importVouchers(
        *m_db, QStringLiteral("admin"),
        u8("A\t2015-03-05\tx\t1002\t9999999999999.99\nA\t2015-03-05\tx\t100101\t\t9,999,999,999,999.99\n"
           "B\t2015-03-05\tx\t1002\t-9999999999999.99\nB\t2015-03-05\tx\t100101\t\t-9999999999999.99\n"
           "C\t2015-03-05\tx\t1002\t0.0001\nC\t2015-03-05\tx\t100101\t\t1e-4\n"));
    ASSERT_EQ(outcomes.size(), 3);
    // One tick is 0.0001, so fromTicks(1) is the amount of voucher C and kLimitTicks is the tick
    // count of 9,999,999,999,999.99.
    const Money limit = Money::fromTicks(Money::kLimitTicks);
    const Money expected[] = {limit, -limit, Money::fromTicks(1)};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(outcomes[i].saved()) << outcomes[i].messages.join(QLatin1Char('\n')).toStdString();
        const auto header = m_db->queryOne(QStringLiteral("select * from a04 where a0401='") + outcomes[i].id + QLatin1Char('\''));
        // Each voucher has one debit and one credit of the same amount, so both header totals
        // a0409 and a0410 are expected to equal it.
        EXPECT_EQ(header->money("a0409"), expected[i]) << i;
        EXPECT_EQ(header->money("a0410"), expected[i]) << i;
    }
}

TEST_F(VoucherInput, RefusesTextsThatDoNotFitAndKeepsTheOthersExactly)
{
    // 255 copies of one Han character are stored exactly, so the limit counts characters, not
    // bytes.
    const QString hanzi255(255, QChar(0x6C49));
    const struct {
        const char *what;
        QString summary;
        QString bill;
        QStringList messages; // empty: stored exactly
    } cases[] = {
        {"300 characters", QString(300, QLatin1Char('s')), {}, {u8("行1:摘要超过长度限制：最多255个字符，现有300个")}},
        {"a 10 MB line", QString(10 * 1024 * 1024, QLatin1Char('s')), {}, {u8("行1:摘要超过长度限制：最多255个字符，现有10485760个")}},
        {"a NUL", QStringLiteral("ab") + QChar(0) + QStringLiteral("c"), {}, {u8("行1:摘要含有控制字符（第3个字符）")}},
        {"a bill number of 256", u8("s"), QString(256, QLatin1Char('9')), {u8("行1:票据号超过长度限制：最多255个字符，现有256个")}},
        {"255 hanzi", hanzi255, {}, {}},
        {"quotes", u8("O'Brien公司''"), QStringLiteral("'0012"), {}},
    };
    for (const auto &c : cases) {
        // The bill number is the twelfth tab-separated field, after six empty ones; the second
        // line holds the balancing credit of 5.
        const QString line1 = QStringLiteral("A\t2015-03-05\t") + c.summary + QStringLiteral("\t1002\t5\t\t\t\t\t\t\t") + c.bill + QLatin1Char('\n');
        const QList<VoucherImportOutcome> outcomes =
            importVouchers(*m_db, QStringLiteral("admin"), line1 + QStringLiteral("A\t2015-03-05\tx\t100101\t\t5\n"));
        ASSERT_EQ(outcomes.size(), 1) << c.what;
        EXPECT_EQ(outcomes[0].messages, c.messages) << c.what;
        if (!c.messages.isEmpty())
            continue;
        ASSERT_TRUE(outcomes[0].saved()) << c.what;
        const auto entry = m_db->queryOne(QStringLiteral("select * from a05 where a0501=1 and a0503='") + outcomes[0].id + QLatin1Char('\''));
        // The summary and bill come back equal to the input, so quotes are neither doubled nor
        // dropped.
        EXPECT_EQ(entry->text("a0504"), c.summary) << c.what;
        EXPECT_EQ(entry->text("a0510"), c.bill) << c.what;
    }
    // Only the 255-hanzi and quotes cases are stored, hence two headers.
    EXPECT_EQ(vouchers(), 2);
}

TEST_F(VoucherInput, CommandRefusesTheIssuesVoucherAndStoresNothing)
{
    // The same out-of-range voucher as in the first import case, sent through the command: exit 1,
    // nothing on standard output, and the error prefixed with the voucher key V.
    const CliRun imported = run({QStringLiteral("vouchers"), QStringLiteral("import"),
                                 file("V\t2015-03-05\tx\t100101\t900000000000000\n"
                                      "V\t2015-03-05\tx\t100101\t900000000000000\n"
                                      "V\t2015-03-05\tx\t1002\t\t900000000000000\n"
                                      "V\t2015-03-05\tx\t1002\t\t900000000000000\n")});
    EXPECT_EQ(imported.exitCode, 1);
    EXPECT_EQ(imported.out, QString());
    EXPECT_TRUE(imported.err.startsWith(u8("凭证V:行1:") + range("借方金额", "900000000000000"))) << imported.err.toStdString();
    EXPECT_EQ(vouchers(), 0);
}

// The same voucher written in each encoding is stored with the same texts; the summary says which
// encoding was read when it was not UTF-8.
TEST_F(VoucherInput, CommandReadsGb18030AndUtf16Files)
{
    const QString content = u8("V\t2015-03-05\t提现\t1002\t5\nV\t2015-03-05\t提现\t100101\t\t5\n");
    QStringEncoder gb18030("GB18030");
    // WriteBom puts the byte order mark in front; FilesThatAreNoTextGetAChineseMessage shows that
    // the same text without the mark is refused.
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringEncoder::Flag::WriteBom);
    const struct {
        const char *what;
        QByteArray bytes;
        QString err;
    } cases[] = {
        {"UTF-8", content.toUtf8(), QString()},
        {"GBK", gb18030(content), u8("文件编码：GB18030")},
        {"UTF-16 with its mark", utf16(content), u8("文件编码：UTF-16")},
    };
    // Every successful import adds two entries with summary 提现 to the same book, so after the n-th
    // case 2 × n are expected. Only the non-UTF-8 files report their encoding on standard error.
    int stored = 0;
    for (const auto &c : cases) {
        const CliRun imported = run({QStringLiteral("vouchers"), QStringLiteral("import"), file(c.bytes)});
        EXPECT_EQ(imported.exitCode, 0) << c.what << imported.err.toStdString();
        EXPECT_EQ(imported.err, c.err) << c.what;
        ++stored;
        EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from a05 where a0504='") + u8("提现") + QLatin1Char('\'')),
                  2 * stored)
            << c.what;
    }
}

TEST_F(VoucherInput, FilesThatAreNoTextGetAChineseMessage)
{
    // Encoded little-endian by hand with no byte order mark; the high byte of every ASCII
    // character is 0, so the file contains NUL bytes.
    QByteArray utf16WithoutMark;
    for (const QChar c : u8("V\t2015-03-05\tx\t1002\t5\n")) {
        utf16WithoutMark.append(char(c.unicode() & 0xff));
        utf16WithoutMark.append(char(c.unicode() >> 8));
    }
    QByteArray garbage;
    // 7919 is odd, so (i * 7919 + 13) % 256 runs through every byte value in each 256 steps, 0
    // included, which puts NUL bytes in the data.
    for (int i = 0; i < 4096; ++i)
        garbage.append(char((i * 7919 + 13) % 256));
    for (const QByteArray &bytes : {utf16WithoutMark, garbage}) {
        // Both the voucher and the balance import refuse with the same message naming the file,
        // and no voucher is stored.
        for (const char *command : {"vouchers", "balances"}) {
            const QString path = file(bytes);
            const CliRun imported = run({QString::fromLatin1(command), QStringLiteral("import"), path});
            EXPECT_EQ(imported.exitCode, 1) << command;
            EXPECT_EQ(imported.err, u8("文件不是文本文件（含有NUL字符）：") + path) << command;
        }
    }
    EXPECT_EQ(vouchers(), 0);
}

TEST_F(VoucherInput, BookCheckFindsWhatTheProgramNeverWrites)
{
    // A book straight from SetUp passes the check with exit 0 and no output, and so does one
    // holding a voucher written by the import.
    const CliRun clean = run({QStringLiteral("check")});
    EXPECT_EQ(clean.exitCode, 0) << clean.err.toStdString();
    EXPECT_EQ(clean.out, QString());

    const QList<VoucherImportOutcome> good =
        importVouchers(*m_db, QStringLiteral("admin"), u8("A\t2015-03-05\tx\t1002\t5\nA\t2015-03-05\tx\t100101\t\t5\n"));
    ASSERT_TRUE(good[0].saved());
    EXPECT_EQ(run({QStringLiteral("check")}).exitCode, 0) << "a voucher the program wrote is clean";

    const QString bank = pathId({"1", "1002"});
    const QString cash = pathId({"1", "1001", "100101"});
    // Header totals left at 0, entries that do not balance.
    insertVoucher(*m_db, {QStringLiteral("201503000101"), QDate(2015, 3, 6), QStringLiteral("admin")});
    // Debit 10 and credit 7 against header totals of 0 yield three problems: two total mismatches
    // and the imbalance.
    insertEntry(*m_db, QStringLiteral("201503000101"), 1, {bank, QStringLiteral("10")});
    insertEntry(*m_db, QStringLiteral("201503000101"), 2, {cash, {}, QStringLiteral("7")});
    // An entry without its header, and an amount out of range.
    insertEntry(*m_db, QStringLiteral("209901000001"), 1, {bank, QStringLiteral("1")});
    insertVoucher(*m_db, {QStringLiteral("201503000102"), QDate(2015, 3, 6), QStringLiteral("admin")});
    insertEntry(*m_db, QStringLiteral("201503000102"), 1, {bank, QStringLiteral("900000000000000")});
    // NULLs where the voucher page writes ''.
    m_db->exec(QStringLiteral("update a04 set a0404=NULL,a0407=NULL where a0401='") + good[0].id + QLatin1Char('\''));
    m_db->exec(QStringLiteral("update a05 set a0509=NULL where a0501=2 and a0503='") + good[0].id + QLatin1Char('\''));
    // The check names the entry by its a0502 value, read back here to build the expected line.
    const QString nullEntry =
        m_db->queryOne(QStringLiteral("select a0502 from a05 where a0501=2 and a0503='") + good[0].id + QLatin1Char('\''))->text(0);

    const CliRun checked = run({QStringLiteral("check")});
    EXPECT_EQ(checked.exitCode, 1);
    // The list comparison fixes both content and order: seven problems, one per line on standard
    // output, with exit 1 and the count on standard error.
    EXPECT_EQ(checked.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{u8("凭证201503000101：表头借方合计0.00与分录合计10.00不符"),
                           u8("凭证201503000101：表头贷方合计0.00与分录合计7.00不符"),
                           u8("凭证201503000101：借贷不平衡（借方10.00，贷方7.00）"),
                           u8("分录209901000001-1：所属凭证209901000001不存在"),
                           u8("凭证") + good[0].id + u8("：a0404、a0407为NULL（程序写入''）"),
                           u8("分录") + nullEntry + u8("：a0509为NULL（程序写入''）"),
                           u8("分录201503000102-1：") + range("a0507", "900000000000000")}))
        << checked.out.toStdString();
    EXPECT_EQ(checked.err, u8("账簿检查发现7个问题。"));
}

// Text limits are checked before anything is written, so every backend refuses and keeps the same
// texts with the same message (the embedded store used to keep a 300-character company name that
// MariaDB refused with its own English text).
class BookTexts : public ::testing::TestWithParam<BackendKind> {
protected:
    void SetUp() override
    {
        // The MySql instance is skipped when no server login is available; the created database is
        // held in m_server and the book opened on it.
        if (GetParam() == BackendKind::Access) {
            DbParams params = accessParams(m_folder.file(QStringLiteral("book.mdb")));
            params.createFile = true;
            m_db.open(params);
        } else {
            CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
            m_server = createMysqlDatabase(*login, serverDatabaseName(uniqueBookName()));
            m_db.open(serverParams(BackendKind::MySql, *login, m_server->name()));
        }
        makeMinimalBook(m_db);
        ScriptedPrompter prompter;
        prompter.answer(true);
        ASSERT_TRUE(importBuiltinChart(m_db, prompter, BuiltinChart::Enterprise, QDate(2015, 3, 1)));
    }

    TempFolder m_folder;
    std::unique_ptr<ServerDatabase> m_server;
    Db m_db{QStringLiteral("book-texts")};
};

TEST_P(BookTexts, AreRefusedOrKeptAlikeOnEveryBackend)
{
    const QString fits(255, QChar(0x6C49));
    const QString tooLong = QString(300, QChar(0x6C49));

    const QString voucher = QStringLiteral("\t1002\t5\nA\t2015-03-05\tx\t100101\t\t5\n");
    const QList<VoucherImportOutcome> refused =
        importVouchers(m_db, QStringLiteral("admin"), QStringLiteral("A\t2015-03-05\t") + tooLong + voucher);
    EXPECT_EQ(refused[0].messages, QStringList{u8("行1:摘要超过长度限制：最多255个字符，现有300个")});
    const QList<VoucherImportOutcome> kept =
        importVouchers(m_db, QStringLiteral("admin"), QStringLiteral("A\t2015-03-05\t") + fits + voucher);
    ASSERT_TRUE(kept[0].saved()) << kept[0].messages.join(QLatin1Char('\n')).toStdString();
    // Only the fitting voucher was stored, so the single entry 1 holds the 255-character summary.
    EXPECT_EQ(m_db.queryOne(QStringLiteral("select a0504 from a05 where a0501=1"))->text(0), fits);

    CompanyInfoDialog company;
    company.load(m_db);
    const QString before = m_db.queryOne(QStringLiteral("select a1102 from a11"))->text(0);
    company.setValue(QStringLiteral("a1102"), tooLong);
    // save must throw DbError carrying the Chinese length message, and the stored company name
    // a1102 must stay as it was before.
    try {
        company.save(m_db);
        ADD_FAILURE() << "a 300-character company name was saved";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), u8("单位名称超过长度限制：最多255个字符，现有300个！"));
    }
    EXPECT_EQ(m_db.queryOne(QStringLiteral("select a1102 from a11"))->text(0), before);
    company.setValue(QStringLiteral("a1102"), fits);
    // The CR LF pair in a1112 is saved and read back unchanged, so line breaks in that field are
    // not refused.
    company.setValue(QStringLiteral("a1112"), u8("第一行\r\n第二行"));
    company.save(m_db);
    EXPECT_EQ(m_db.queryOne(QStringLiteral("select a1102 from a11"))->text(0), fits);
    EXPECT_EQ(m_db.queryOne(QStringLiteral("select a1112 from a11"))->text(0), u8("第一行\r\n第二行"));
}

INSTANTIATE_TEST_SUITE_P(Backends, BookTexts, ::testing::Values(BackendKind::Access, BackendKind::MySql),
                         [](const ::testing::TestParamInfo<BackendKind> &info) {
                             // Gives each instance a readable name in the test output.
                             return info.param == BackendKind::Access ? std::string("EmbeddedStore") : std::string("MariaDB");
                         });

} // namespace
