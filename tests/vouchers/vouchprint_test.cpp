// Voucher printing: what is read for the printed vouchers and the account summaries, the commands'
// dialogs and messages, and the PDF files of corvane-cli read back with pdftotext.
#include "output/printedtable.h"
#include "storage/settingsfile.h"
#include "support/clirun.h"
#include "vouchers/vouchprint.h"
#include "vouchers/vouchquery_fixture.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

// Tests voucher printing in two ways, each test starting from the query book of VouchQuery.
// VouchPrint sends the document and table outputs into lists, so each VoucherDocument and
// PrintedTable produced by prtvouch and prtvouchlist can be inspected; readPrintedVouchers and
// accountSummary are checked directly. The callback given to the scripted prompter's answerDialog
// fills in and presses the dialog that the next call opens, and the prompter's records hold every
// message shown. VouchPrintCli writes its own book file and runs the command-line tool's vouchers
// subcommands, then reads the PDFs back as text through pdftotext.
class VouchPrint : public VouchQuery {
protected:
    void SetUp() override
    {
        VouchQuery::SetUp();
        // Each printed voucher set or cover goes into m_documents and each table into m_tables
        // instead of to a printer; gtest builds a new fixture for every test, so both lists start
        // empty each time.
        setVoucherDocumentOutput([this](const VoucherDocument &document) { m_documents << document; });
        setPrintedTableOutput([this](const PrintedTable &table) { m_tables << table; });
    }
    void TearDown() override
    {
        // Both sinks capture this fixture, so they are reset to empty functions before it is
        // destroyed and no later print can call into it.
        setVoucherDocumentOutput({});
        setPrintedTableOutput({});
    }

    // Flattens accountSummary into one string for comparison: each line becomes
    // code|name|debit|credit|difference, and the lines are joined by newlines in the order
    // accountSummary returns them. For example, 1002 with debit 0 and credit 50 gives
    // 1002|银行存款|0|50|-50, where the difference is debit minus credit.
    QString summaryText(SummaryLevel level, const char *first, const char *last)
    {
        QStringList lines;
        for (const AccountSummaryLine &l : accountSummary(*m_db, level, QString::fromLatin1(first), QString::fromLatin1(last)))
            lines << QStringList{l.code, l.name, l.debit.plainText(), l.credit.plainText(), l.difference().plainText()}.join(u'|');
        return lines.join(u'\n');
    }

    QList<VoucherDocument> m_documents;
    QList<PrintedTable> m_tables;
};

TEST_F(VouchPrint, ReadsTheRangeWithItemsInBracesAndVoidedVouchers)
{
    // The range in either order; the voided voucher is printed too.
    const QList<PrintedVoucher> vouchers = readPrintedVouchers(*m_db, QStringLiteral("201503000003"), QStringLiteral("201503000001"));
    // The range is given from 201503000003 down to 201503000001, yet the vouchers come back in
    // ascending order, and the voided third one is among them.
    ASSERT_EQ(vouchers.size(), 3);
    // An entry carrying an item shows its account as code_name, followed by the item's path in
    // braces.
    EXPECT_EQ(vouchers[0].entries[0].account, QStringLiteral("1122_应收账款{0201_往来单位/客户甲}"));
    // Voucher 201503000001 balances at 300 on each side, and plainText prints the totals without
    // decimals.
    EXPECT_EQ(vouchers[0].debitTotal().plainText(), QStringLiteral("300"));
    EXPECT_EQ(vouchers[0].creditTotal().plainText(), QStringLiteral("300"));
    EXPECT_TRUE(vouchers[2].voided);
    EXPECT_EQ(vouchers[2].date, QDate(2015, 3, 10));
    // Only the preparer's own.
    const QList<PrintedVoucher> own = readPrintedVouchers(*m_db, QStringLiteral("201503000001"),
                                                          QStringLiteral("201503000003"), QStringLiteral("李四"));
    // The fourth argument keeps only that preparer's vouchers; in this range that is 201503000002
    // alone.
    ASSERT_EQ(own.size(), 1);
    EXPECT_EQ(own[0].id, QStringLiteral("201503000002"));
}

TEST_F(VouchPrint, SummariesLeaveOutVoidedVouchersAndAccountsWithoutEntries)
{
    // 1002 has debit 0 and credit 50 (the voided 800 does not count); 1403 only had the voided entry.
    EXPECT_EQ(summaryText(SummaryLevel::FirstLevel, "201503000001", "201503000003"),
              QStringLiteral("1001|库存现金|50|0|50\n1002|银行存款|0|50|-50\n1122|应收账款|300|0|300\n6001|主营业务收入|0|300|-300"));
    // A first-level account takes its sub-accounts; one with equal sums shows a difference of 0.
    m_db->exec(QStringLiteral("update a12 set a1207=0 where a1203='1002'"));
    testbooks::insertAccount(*m_db, {.parent = querybook::accountOf(*m_db, "1002"), .code = QStringLiteral("100201"), .name = QStringLiteral("工行")});
    // Voucher 201503000004 posts a 50 debit to the new 100201 under 1002, a 0.01 credit to 1002
    // itself and a 49.99 credit to 1001. At first level the 50 rolls up into 1002, giving
    // 50|0.01|49.99, while 1001 gives 0|49.99|-49.99.
    testbooks::insertVoucher(*m_db, {.id = QStringLiteral("201503000004"), .date = QDate(2015, 3, 20), .preparer = QStringLiteral("张三")});
    querybook::entry(*m_db, "201503000004", 1, "100201", "50", "", QStringLiteral("存入"));
    querybook::entry(*m_db, "201503000004", 2, "1002", "", "0.01", QStringLiteral("x"));
    querybook::entry(*m_db, "201503000004", 3, "1001", "", "49.99", QStringLiteral("x"));
    EXPECT_EQ(summaryText(SummaryLevel::FirstLevel, "201503000004", "201503000004"),
              QStringLiteral("1001|库存现金|0|49.99|-49.99\n1002|银行存款|50|0.01|49.99"));
    // The detail summary takes each detail account's own entries (1001 and 1002 have sub-accounts).
    EXPECT_EQ(summaryText(SummaryLevel::Detail, "201503000004", "201503000004"),
              QStringLiteral("100201|100201_银行存款/工行|50|0|50"));
}

TEST_F(VouchPrint, PrintingVouchersAsksForTheRangeAndStoresThePaper)
{
    // The paper choice is stored in this ini file inside the test folder, under section prtvopt,
    // key paper; the later call reads it back as the dialog's starting paper.
    SettingsFile settings(m_folder.file(QStringLiteral("mycw.ini")));
    PrtvoptDialog dialog;
    // A month without vouchers is refused before the dialog.
    EXPECT_FALSE(prtvouch(*m_db, m_prompter, settings, dialog, QDate(2015, 5, 1), QString(), QStringLiteral("张三"),
                          QStringLiteral("甲公司")));
    EXPECT_EQ(m_prompter.texts(), QStringList({QStringLiteral("本月没有要打印的凭证！")}));
    EXPECT_EQ(m_prompter.last().title, QStringLiteral("提示信息"));

    // The current voucher is preselected in both lists; the range chosen backwards prints the same.
    m_prompter.clear();
    // The list holds the month's three numbers, and index 1 is preselected in both lists because
    // 201503000002 is passed below as the current voucher.
    m_prompter.answerDialog([](DialogController &d) {
        auto &options = static_cast<PrtvoptDialog &>(d);
        EXPECT_EQ(options.numbers(), QStringList({"201503000001", "201503000002", "201503000003"}));
        EXPECT_EQ(options.firstIndex(), 1);
        EXPECT_EQ(options.lastIndex(), 1);
        // A first index of 2 and a last index of 0 are swapped, so 201503000001 through
        // 201503000003 are printed, three vouchers in all.
        options.setFirstIndex(2);
        options.setLastIndex(0);
        options.setPaper(VoucherPaper::LetterThird);
        options.pressOk();
    });
    ASSERT_TRUE(prtvouch(*m_db, m_prompter, settings, dialog, QDate(2015, 3, 1), QStringLiteral("201503000002"),
                         QStringLiteral("张三"), QStringLiteral("甲公司")));
    ASSERT_EQ(m_documents.size(), 1);
    // The captured document is a variant, and std::get throws unless it holds a VoucherPrintout,
    // which fails the test.
    const auto &printout = std::get<VoucherPrintout>(m_documents[0]);
    EXPECT_EQ(printout.paper, VoucherPaper::LetterThird);
    EXPECT_EQ(printout.compname, QStringLiteral("甲公司"));
    EXPECT_EQ(printout.vouchers.size(), 3);
    // LetterThird is stored as the text 2. value_or gives an empty string if the key is missing,
    // so a skipped write also fails here.
    EXPECT_EQ(settings.read(QStringLiteral("prtvopt"), QStringLiteral("paper")).value_or(QString()), QStringLiteral("2"));

    // Only the user's own, and the user has none in the range.
    m_prompter.clear();
    m_prompter.answerDialog([](DialogController &d) {
        auto &options = static_cast<PrtvoptDialog &>(d);
        EXPECT_EQ(options.paper(), VoucherPaper::LetterThird); // the stored paper
        // With only-own ticked and 王五 as the user, no March voucher matches, so prtvouch returns
        // false with a message that differs from the empty-month one.
        options.setOnlyOwn(true);
        options.pressOk();
    });
    EXPECT_FALSE(prtvouch(*m_db, m_prompter, settings, dialog, QDate(2015, 3, 1), QString(), QStringLiteral("王五"),
                          QStringLiteral("甲公司")));
    EXPECT_EQ(m_prompter.last().text, QStringLiteral("本月没有你要打印的凭证！"));
}

TEST_F(VouchPrint, TheCoverDialogChecksItsFieldsAndPrintsTheCoverOrASummary)
{
    // One dialog object serves every call in this test, so fields set during one call are still
    // there in the next.
    PrtvoucherfaceDialog dialog(m_prompter);
    // Each refusal sets one field wrongly: a month with no vouchers leaves the number range empty,
    // the second makes a backwards range, and the third gives a volume that is not a number.
    const struct {
        std::function<void(PrtvoucherfaceDialog &)> fill;
        QString message;
    } refusals[] = {
        {[](PrtvoucherfaceDialog &d) { d.setMonth(QDate(2015, 5, 1)); }, QStringLiteral("起止凭证号不能为空")},
        {[](PrtvoucherfaceDialog &d) {
             d.setFirstIndex(2);
             d.setLastIndex(0);
         },
         QStringLiteral("开始凭证号不能大于结止截号")},
        {[](PrtvoucherfaceDialog &d) { d.setVolume(QStringLiteral("一")); }, QStringLiteral("卷号不是数字!")},
    };
    for (const auto &r : refusals) {
        m_prompter.clear();
        m_prompter.answerDialog([&r](DialogController &d) {
            auto &face = static_cast<PrtvoucherfaceDialog &>(d);
            r.fill(face);
            // A refused press leaves the dialog open and shows a message; cancel then closes it,
            // so prtvouchlist returns false.
            face.pressPrint();
            EXPECT_FALSE(face.isFinished());
            face.pressCancel();
        });
        EXPECT_FALSE(prtvouchlist(*m_db, m_prompter, dialog, QDate(2015, 3, 1), QStringLiteral("甲公司"), QDate(2015, 6, 15)));
        // The first Info record holds the refusal; value(0) gives an empty record when none was
        // shown, which fails the comparison.
        EXPECT_EQ(m_prompter.records(PromptKind::Info).value(0).text, r.message);
        // A numeric volume is put back on the shared dialog, so the 一 typed by the third case
        // cannot refuse the calls that follow.
        dialog.setVolume(QStringLiteral("1"));
    }

    m_prompter.clear();
    m_prompter.answerDialog([](DialogController &d) {
        auto &face = static_cast<PrtvoucherfaceDialog &>(d);
        face.setVolume(QStringLiteral("3"));
        face.pressPrint();
    });
    ASSERT_TRUE(prtvouchlist(*m_db, m_prompter, dialog, QDate(2015, 3, 1), QStringLiteral("甲公司"), QDate(2015, 6, 15)));
    ASSERT_EQ(m_documents.size(), 1);
    const auto &cover = std::get<VoucherCover>(m_documents[0]);
    EXPECT_EQ(cover.company, QStringLiteral("甲公司"));
    // Volume 3 prints as 第3卷 and March 2015 as 2015年3月; the range spans the month's first and last
    // voucher numbers.
    EXPECT_EQ(cover.vol, QStringLiteral("第3卷"));
    EXPECT_EQ(cover.strdate, QStringLiteral("2015年3月"));
    EXPECT_EQ(cover.vno, QStringLiteral("凭证:\n从201503000001号\n到201503000003号\n"));

    m_prompter.answerDialog([](DialogController &d) {
        auto &face = static_cast<PrtvoucherfaceDialog &>(d);
        EXPECT_EQ(face.volume(), QStringLiteral("3")); // kept from the last use
        // Choosing this kind prints a table through the table output instead of a cover, so
        // m_documents still holds only the cover.
        face.setKind(PrtvoucherfaceDialog::FirstLevelSummary);
        face.pressPrint();
    });
    ASSERT_TRUE(prtvouchlist(*m_db, m_prompter, dialog, QDate(2015, 3, 1), QStringLiteral("甲公司"), QDate(2015, 6, 15)));
    ASSERT_EQ(m_tables.size(), 1);
    EXPECT_EQ(m_tables[0].title, QStringLiteral("一级科目汇总表"));
    // The second header line repeats the month, the volume and the number range in a single text.
    EXPECT_EQ(m_tables[0].headerLines.value(1).left, QStringLiteral("2015年3月 第3卷凭证从201503000001号到201503000003号"));
    EXPECT_EQ(m_tables[0].rows.last().value(0).text, QStringLiteral("合计:"));
    // The closing total is 1001's 50 plus 1122's 300, giving 350.00; the voided 800 is not
    // counted.
    EXPECT_EQ(m_tables[0].rows.last().value(2).text, QStringLiteral("350.00"));
}

// ---- the PDF files of corvane-cli

QString pdfText(const QString &pdf)
{
    QProcess pdftotext;
    // -layout keeps table columns on their lines, and the trailing - sends the text to standard
    // output instead of to a file.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // If pdftotext cannot start or does not finish within 30 seconds, an empty string comes back
    // and every check on the text fails.
    if (!pdftotext.waitForFinished(30000))
        return QString();
    // NFKC folds compatibility forms, such as full-width punctuation, into their plain forms, so
    // the expected strings can use ASCII colons and parentheses.
    return QString::fromUtf8(pdftotext.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

class VouchPrintCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A connection under its own name writes the book file; db is destroyed at the end of
        // SetUp, before any run of the tool.
        Db db(QStringLiteral("vouchprintcli-maker"));
        DbParams params = accessParams(m_path);
        params.createFile = true;
        db.open(params);
        querybook::fill(db);
    }

    CliRun run(const QStringList &arguments)
    {
        // Each command runs as vouchers followed by its arguments, against this book as user
        // admin, with the ini file in the test folder.
        return runCli(QStringList{QStringLiteral("vouchers")} + arguments
                          + QStringList{QStringLiteral("--book"), m_path, QStringLiteral("--user"), QStringLiteral("admin"),
                                        QStringLiteral("--password"), QStringLiteral("739")},
                      m_folder.file(QStringLiteral("mycw.ini")));
    }

    testbooks::TempFolder m_folder;
    // This member is initialized from m_folder, which must stay declared before it so that it is
    // built first.
    QString m_path = m_folder.file(QStringLiteral("print.mdb"));
};

TEST_F(VouchPrintCli, PrintsOneVoucherPerPageWithTotalsInCapitalNumerals)
{
    const QString pdf = m_folder.file(QStringLiteral("vouchers.pdf"));
    // Each of the three layout values must give the same three pages, one voucher per page.
    for (const char *layout : {"0", "1", "2"}) {
        const CliRun result = run({QStringLiteral("print"), QStringLiteral("--month"), QStringLiteral("2015-03"),
                                   QStringLiteral("--layout"), QString::fromLatin1(layout), QStringLiteral("--pdf"), pdf});
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        // pdftotext ends every page with a form feed, so the split leaves an empty last piece,
        // which is dropped.
        QStringList pages = pdfText(pdf).split(QLatin1Char('\f'));
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        ASSERT_EQ(pages.size(), 3) << layout;
        const QString &first = pages[0];
        // 300.00 appears in capital numerals as 叁佰元整 and the page number as 1页; the first voucher
        // is not voided, so its page has no void mark.
        for (const QString &part : {QStringLiteral("通用会计凭证"), QStringLiteral("编号:201503000001"), QStringLiteral("2015-03-02"),
                                    QStringLiteral("销售运费"), QStringLiteral("1122_应收账款{0201_往来单位/客户甲}"), QStringLiteral("300.00"),
                                    QStringLiteral("合计"), QStringLiteral("人民币(大写):叁佰元整"), QStringLiteral("制单:张三"),
                                    QStringLiteral("甲公司"), QStringLiteral("1页")})
            EXPECT_TRUE(first.contains(part)) << layout << ": " << part.toStdString() << "\n" << first.toStdString();
        EXPECT_FALSE(first.contains(QStringLiteral("作废")));
        EXPECT_TRUE(pages[1].contains(QStringLiteral("人民币(大写):伍拾元整")));
        // The apostrophe in this summary comes through into the PDF text unchanged.
        EXPECT_TRUE(pages[1].contains(QStringLiteral("O'Brien")));
        // The voided voucher is still printed on the third page, with its mark and its 800 total
        // in capital numerals.
        EXPECT_TRUE(pages[2].contains(QStringLiteral("作废")));
        EXPECT_TRUE(pages[2].contains(QStringLiteral("编号:201503000003")));
        EXPECT_TRUE(pages[2].contains(QStringLiteral("捌佰元整")));
        EXPECT_TRUE(pages[2].contains(QStringLiteral("3页")));
    }

    const CliRun range = run({QStringLiteral("print"), QStringLiteral("--month"), QStringLiteral("2015-03"),
                              QStringLiteral("--from-number"), QStringLiteral("201503000002"), QStringLiteral("--to-number"),
                              QStringLiteral("201503000002"), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(range.exitCode, 0) << range.err.toStdString();
    // From and to are the same number, leaving one voucher, so the title appears once.
    EXPECT_EQ(pdfText(pdf).count(QStringLiteral("通用会计凭证")), 1);

    const CliRun none = run({QStringLiteral("print"), QStringLiteral("--month"), QStringLiteral("2015-05"),
                             QStringLiteral("--pdf"), pdf});
    // A month with no vouchers exits with code 1, and standard error ends with the same message
    // the dialog path shows.
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.err.endsWith(QStringLiteral("本月没有要打印的凭证！"))) << none.err.toStdString();
}

TEST_F(VouchPrintCli, PrintsTheCoverWithTheNumberRangeAndTheFirstLevelSummary)
{
    const QString cover = m_folder.file(QStringLiteral("cover.pdf"));
    const CliRun printed = run({QStringLiteral("cover"), QStringLiteral("--month"), QStringLiteral("2015-03"),
                                QStringLiteral("--volume"), QStringLiteral("2"), QStringLiteral("--pdf"), cover});
    ASSERT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    const QString text = pdfText(cover);
    for (const QString &part : {QStringLiteral("甲公司"), QStringLiteral("会计凭证装订封面"), QStringLiteral("第2卷"),
                                QStringLiteral("2015年3月"), QStringLiteral("从201503000001号"), QStringLiteral("到201503000003号"),
                                QStringLiteral("会计凭证信息"), QStringLiteral("打印日期:")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();

    const QString summary = m_folder.file(QStringLiteral("summary.pdf"));
    const CliRun listed = run({QStringLiteral("summary"), QStringLiteral("--month"), QStringLiteral("2015-03"),
                               QStringLiteral("--level"), QStringLiteral("1"), QStringLiteral("--pdf"), summary});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    // simplified collapses the layout's runs of spaces and line breaks into single spaces, so each
    // row reads as code, name, then amounts.
    const QString sheet = pdfText(summary).simplified();
    for (const QString &part : {QStringLiteral("一级科目汇总表"), QStringLiteral("1122 应收账款 300.00 300.00"),
                                QStringLiteral("6001 主营业务收入 300.00 -300.00"), QStringLiteral("合计: 350.00 350.00")})
        EXPECT_TRUE(sheet.contains(part)) << part.toStdString() << "\n" << sheet.toStdString();
    // 1403 had only the voided entry, so it gets no line.
    EXPECT_FALSE(sheet.contains(QStringLiteral("原材料")));
}

TEST_F(VouchPrintCli, FilterPrintsTheMatchingVouchersEntries)
{
    const CliRun result = run({QStringLiteral("filter"), QStringLiteral("--item"), QStringLiteral("0201"),
                               QStringLiteral("--amount-from"), QStringLiteral("100"), QStringLiteral("--amount-to"),
                               QStringLiteral("500")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // The output has one tab-separated line per matching entry; empty lines are skipped.
    const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << result.out.toStdString();
    // The first line is voucher 201503000001 dated 2015-03-02, then an empty field, then 1,
    // account 1122, the summary and 300.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("201503000001\t2015-03-02\t\t1\t1122\t销售运费\t300")));

    // A quote inside the text is matched literally.
    const CliRun quote = run({QStringLiteral("filter"), QStringLiteral("--summary"), QStringLiteral("O'Brien")});
    ASSERT_EQ(quote.exitCode, 0) << quote.err.toStdString();
    EXPECT_TRUE(quote.out.startsWith(QStringLiteral("201503000002\t"))) << quote.out.toStdString();

    const CliRun reviewer = run({QStringLiteral("filter"), QStringLiteral("--number"), QStringLiteral("2015040")});
    // 2015040 finds 201504000001, whose number begins with it.
    EXPECT_TRUE(reviewer.out.startsWith(QStringLiteral("201504000001\t"))) << reviewer.out.toStdString();

    const CliRun empty = run({QStringLiteral("filter"), QStringLiteral("--summary"), QStringLiteral(" ")});
    // A summary that is only a space counts as empty, so the command is refused with exit code 1.
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_TRUE(empty.err.endsWith(QStringLiteral("摘要不能为空！"))) << empty.err.toStdString();
}

} // namespace
