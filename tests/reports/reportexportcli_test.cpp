// corvane-cli report compute --xlsx/--pdf and report archived: the workbook and the printout of the
// computed report as the data tab shows it (the PDF read back with pdftotext), and the archives of a
// month.
#include "support/clirun.h"
#include "support/testbooks.h"
#include "support/xlsxreader.h"
#include "users/rights.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using namespace testbooks;

// Builds a book file, imports a 60-row report through the command line, then sets the report's
// unit and row formats directly in the database.
class ReportExportCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        {
            // The inner block ends this connection's lifetime before the command line opens the
            // same file.
            Db db(QStringLiteral("reportexportcli-maker"));
            DbParams params = accessParams(m_path);
            params.createFile = true;
            db.open(params);
            makeMinimalBook(db);
            // The rights table is emptied and one right list is written for admin, the user every
            // run() logs in as.
            db.exec(QStringLiteral("delete from r01"));
            writrightlist(db, QStringLiteral("1"), QStringLiteral("admin"), QStringLiteral("739"), QString(), true);
        }
        ASSERT_EQ(run({QStringLiteral("add-category"), QStringLiteral("--code"), QStringLiteral("A"), QStringLiteral("--name"),
                       QStringLiteral("月报")})
                      .exitCode,
                  0);
        // A title row whose third and sixth titles head columns without data, then 60 rows.
        QString text = QStringLiteral("项目\t金额\t备注栏\t\t\t隐藏栏\r\n");
        // Row n holds n*1000 in column 2, so row 60 holds 60000.
        for (int row = 1; row <= 60; ++row)
            text += QStringLiteral("第%1行\t=%1*1000\r\n").arg(row);
        const QString file = m_folder.file(QStringLiteral("report.txt"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text.toUtf8());
        out.close();
        const CliRun imported = run({QStringLiteral("import"), QStringLiteral("--category"), QStringLiteral("A"),
                                     QStringLiteral("--number"), QStringLiteral("BS01"), QStringLiteral("--name"),
                                     QStringLiteral("资产负债表"), QStringLiteral("--entity"), QStringLiteral("甲公司"), file});
        ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
        Db db(QStringLiteral("reportexportcli-unit"));
        db.open(accessParams(m_path));
        // Unit 1 divides by 1000, and '*7' formats column 2 of every data row with two decimals,
        // so row 60 prints as 60.00.
        db.exec(QStringLiteral("update a06 set a0602=1"));
        db.exec(QStringLiteral("update a07 set format='*7' where sn>1"));
    }

    // Every call is a report subcommand with the book, user and password appended, and it reads
    // the ini file in the temporary folder.
    CliRun run(const QStringList &arguments)
    {
        const QStringList all = QStringList{QStringLiteral("report")} + arguments
                                + QStringList{QStringLiteral("--book"), m_path, QStringLiteral("--user"),
                                              QStringLiteral("admin"), QStringLiteral("--password"), QStringLiteral("739")};
        return runCli(all, m_folder.file(QStringLiteral("mycw.ini")));
    }

    // Computes BS01 for March 2026, with any extra options appended.
    CliRun compute(const QStringList &more = {})
    {
        return run(QStringList{QStringLiteral("compute"), QStringLiteral("--report"), QStringLiteral("BS01"),
                               QStringLiteral("--from"), QStringLiteral("2026-03-01"), QStringLiteral("--to"),
                               QStringLiteral("2026-03-31")}
                   + more);
    }

    TempFolder m_folder;
    QString m_path = m_folder.file(QStringLiteral("reportexport.mdb"));
};

TEST_F(ReportExportCli, WritesTheWorkbookAndThePrintedPages)
{
    const QString xlsx = m_folder.file(QStringLiteral("bs.xlsx"));
    const QString pdf = m_folder.file(QStringLiteral("bs.pdf"));
    const CliRun result = compute({QStringLiteral("--xlsx"), xlsx, QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // Standard output lists the raw values with the row number first, so 1000 is not divided
    // there.
    EXPECT_TRUE(result.out.startsWith(QStringLiteral("1\t项目\t金额\t备注栏\t\t\t隐藏栏\n2\t第1行\t1000\t\t\t\t\n")))
        << result.out.left(200).toStdString();

    xlsxtest::Workbook book;
    ASSERT_EQ(book.load(xlsx), QString());
    EXPECT_EQ(book.text(QStringLiteral("A1")), QStringLiteral("资产负债表"));
    // Only columns 1 and 2 hold data, so the sheet spans A to B, and the titles of columns 3 and 6
    // are dropped, leaving C5 absent.
    EXPECT_TRUE(book.merges.contains(QStringLiteral("A1:B1")));
    EXPECT_EQ(book.text(QStringLiteral("B4")), QStringLiteral("货币：千元"));
    EXPECT_EQ(book.text(QStringLiteral("B5")), QStringLiteral("金额"));
    ASSERT_TRUE(book.cell(QStringLiteral("B6")) && book.cell(QStringLiteral("B6"))->isNumber());
    // 1000 ÷ 1000 is written as the number 1.
    EXPECT_DOUBLE_EQ(book.cell(QStringLiteral("B6"))->number(), 1.0);
    EXPECT_FALSE(book.cell(QStringLiteral("C5")).has_value());

    QProcess pdftotext;
    // This needs pdftotext on the PATH; "-" sends the text to standard output.
    pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    // has() looks at the text with all whitespace removed, because the extraction can split one
    // printed line into pieces.
    const QString squeezed = QString(text).remove(QRegularExpression(QStringLiteral("\\s")));
    // The text as extracted, compared in the same normal form (NFKC turns "：" into ":").
    const auto has = [&](const QString &wanted) { return squeezed.contains(wanted.normalized(QString::NormalizationForm_KC)); };
    // 60 rows take three pages, and the title and the column titles print on each page.
    EXPECT_EQ(text.count(QStringLiteral("资产负债表")), 3) << text.toStdString(); // on every page
    EXPECT_TRUE(has(QStringLiteral("编制单位：甲公司")));
    EXPECT_TRUE(has(QStringLiteral("货币单位：千元")));
    EXPECT_TRUE(has(QStringLiteral("2026-03-31")));
    EXPECT_TRUE(has(QStringLiteral("BS01")));
    EXPECT_EQ(text.count(QStringLiteral("金额")), 3); // column titles repeat
    EXPECT_TRUE(has(QStringLiteral("第60行")));
    EXPECT_TRUE(has(QStringLiteral("60.00")));
    EXPECT_TRUE(has(QStringLiteral("第3页共3页")));
    // Columns without data are not printed, and neither are their titles.
    EXPECT_FALSE(text.contains(QStringLiteral("备注栏")));
    EXPECT_FALSE(text.contains(QStringLiteral("隐藏栏")));
}

TEST_F(ReportExportCli, ListsTheArchivesOfAMonth)
{
    ASSERT_EQ(compute().exitCode, 0);
    // Archiving twice gives two entries for the same report and date.
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(run({QStringLiteral("archive"), QStringLiteral("--report"), QStringLiteral("BS01")}).exitCode, 0);
    CliRun listed = run({QStringLiteral("archived"), QStringLiteral("--month"), QStringLiteral("2026-03")});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    // Each archive is listed as number, name and end date, with an empty last field.
    EXPECT_EQ(listed.out, QStringLiteral("BS01\t资产负债表\t2026-03-31\t\n").repeated(2));
    listed = run({QStringLiteral("archived"), QStringLiteral("--month"), QStringLiteral("2026-04"), QStringLiteral("--category"),
                  QStringLiteral("A")});
    // A month without archives is not an error: the exit code is 0 and there is no output.
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_EQ(listed.out, QString());
    // A month that does not parse gives exit code 2.
    EXPECT_EQ(run({QStringLiteral("archived"), QStringLiteral("--month"), QStringLiteral("März")}).exitCode, 2);
}

} // namespace
