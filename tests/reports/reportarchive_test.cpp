// The archive tab "存档报表": the month filter over the archived reports of the selected category,
// the archived layout shown, the note, the deletion in one transaction, and corvane-cli report
// archived.
#include "app/session.h"
#include "app/worktable.h"
#include "reports/reportarchive.h"
#include "reports/reportbook.h"
#include "reports/reportcompute.h"
#include "storage/sqltext.h"

#include <gtest/gtest.h>

namespace {

// Builds on the report-page fixture with one root category A, one report filed in it, and an
// archive controller whose month is kept in m_ym.
class ReportArchive : public ReportBook {
protected:
    void SetUp() override
    {
        ReportBook::SetUp();
        addCategory(nullptr, QStringLiteral("A"), QStringLiteral("月报"), true);
        // Selects the first tree node, category A, so that the report created next is filed under
        // it.
        m_page.treea08Click(0);
        ASSERT_TRUE(m_page.createReportFromText(QStringLiteral("项目\t金额\n现金\t=100\n"), QStringLiteral("BS01"),
                                                QStringLiteral("资产负债表"), QStringLiteral("甲公司")));
        // Keeps the new report's key, which computeReport and archiveReport take in archive().
        m_key = m_page.vta06().text(m_page.vta06().currentRow(), QStringLiteral("a0601"));
        // Both updates change the live definition before any archive is made, so every archive a
        // test takes carries these values.
        db().exec(QStringLiteral("update a07 set format='*7' where sn=2"));
        db().exec(QStringLiteral("update a06 set a0610='") + QStringLiteral("R").repeated(30) + QStringLiteral("'"));
        // Clearing the prompter leaves only each test's own prompts in records() and last().
        m_prompter.clear();
    }

    void archive(const QDate &from, const QDate &to)
    {
        // The computation's result is not checked here; only the archiving must succeed, and a
        // failed ASSERT returns from this helper alone.
        computeReport(db(), m_key, from, to);
        ASSERT_TRUE(archiveReport(db(), m_key));
    }

    qint64 count(const QString &sql) { return db().queryOne(sql)->integer(0); }

    QString m_key;
    // Declared before m_archive, so it is initialized first. The controller writes the chosen
    // month into it as year*100+month, for example 202603 for March 2026.
    int m_ym = 202605;
    ReportArchiveController m_archive{m_page, m_dmdata, m_prompter, m_ym};
};

TEST_F(ReportArchive, MonthFieldListsTheArchivesEndingInThatMonth)
{
    // Makes two archives of March and one of February. The March filter lists both March archives,
    // whose end date 2026-03-31 falls in that month.
    archive(QDate(2026, 3, 1), QDate(2026, 3, 31));
    archive(QDate(2026, 3, 1), QDate(2026, 3, 31));
    archive(QDate(2026, 2, 1), QDate(2026, 2, 28));

    EXPECT_TRUE(m_archive.setMonth(QDate(2026, 3, 15)));
    EXPECT_EQ(m_ym, 202603);
    ASSERT_EQ(m_archive.vta09().rowCount(), 2);
    // The archived layout: title row, unit, format and alignments as archived.
    ReportDisplayModel &rows = *m_archive.rowsModel();
    // The report's first line is its title row, so only the 现金 line is data, and column 2 takes
    // its title 金额 from the title row.
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.headerData(2, Qt::Horizontal).toString(), QStringLiteral("金额"));
    EXPECT_EQ(rows.data(rows.index(0, 2)).toString(), QStringLiteral("100.00"));
    EXPECT_EQ(rows.alignment(2), Qt::AlignRight);

    // Another day of the same month does not reload; a change behind the list shows on "刷新报表".
    db().exec(QStringLiteral("delete from a10"));
    // a0609 is the archive's end date; this removes the February header without the controller
    // knowing.
    db().exec(QStringLiteral("delete from a09 where a0609=") + db().dateLiteral(QDate(2026, 2, 28)));
    // The month is unchanged, so setMonth returns false and does not reload: the model still holds
    // the row whose data was just deleted.
    EXPECT_FALSE(m_archive.setMonth(QDate(2026, 3, 2)));
    EXPECT_EQ(rows.rowCount(), 1);
    m_archive.oldreprefresh();
    EXPECT_EQ(rows.rowCount(), 0);
    // With no archived rows left, column 2 shows only its number as its title.
    EXPECT_EQ(rows.headerData(2, Qt::Horizontal).toString(), QStringLiteral("2"));

    EXPECT_TRUE(m_archive.setMonth(QDate(2026, 4, 1)));
    EXPECT_EQ(m_archive.vta09().rowCount(), 0);

    // Another category: none of them.
    m_archive.setMonth(QDate(2026, 3, 1));
    // The March archives belong to A, so once B is selected the refreshed list is empty.
    addCategory(nullptr, QStringLiteral("B"), QStringLiteral("年报"), true);
    m_page.treea08Click(m_page.tree().findText(QStringLiteral("B_年报")));
    m_archive.oldreprefresh();
    EXPECT_EQ(m_archive.vta09().rowCount(), 0);
}

TEST_F(ReportArchive, NoteIsEditedInTheListAndTheBook)
{
    archive(QDate(2026, 3, 1), QDate(2026, 3, 31));
    m_archive.setMonth(QDate(2026, 3, 1));
    m_prompter.answerDialog([](DialogController &shown) {
        auto &dialog = static_cast<RepnoteDialog &>(shown);
        EXPECT_EQ(dialog.text(), QString());
        // Both the apostrophe and the line break must survive the write to a0612.
        dialog.setText(QStringLiteral("已报送 O'Brien\n第二行"));
        dialog.pressOk();
    });
    m_archive.oldrepeditnote();
    EXPECT_EQ(m_archive.vta09().text(0, QStringLiteral("a0612")), QStringLiteral("已报送 O'Brien\n第二行"));
    EXPECT_EQ(db().queryOne(QStringLiteral("select a0612 from a09"))->text(0), QStringLiteral("已报送 O'Brien\n第二行"));

    // Cancelling the dialog leaves the stored note as it was.
    m_prompter.answerDialog([](DialogController &shown) { static_cast<RepnoteDialog &>(shown).pressCancel(); });
    m_archive.oldrepeditnote();
    EXPECT_EQ(db().queryOne(QStringLiteral("select a0612 from a09"))->text(0), QStringLiteral("已报送 O'Brien\n第二行"));
}

TEST_F(ReportArchive, DeleteRemovesRowsAndHeaderTogether)
{
    archive(QDate(2026, 3, 1), QDate(2026, 3, 31));
    m_archive.setMonth(QDate(2026, 3, 1));

    // Refused: nothing happens.
    m_prompter.answer(false);
    // The confirmation comes first; because the answer is no, nothing is deleted.
    m_archive.olddelreport();
    EXPECT_EQ(m_prompter.last().text, QStringLiteral("报表删除后不能恢复，确定删除吗？"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from a09")), 1);

    // The header cannot be deleted: the rows stay too, and the user sees the book's message.
    db().exec(QStringLiteral("create trigger keepa09 before delete on a09 begin select raise(abort, 'a09 locked'); end"));
    m_prompter.answer(true);
    // The trigger aborts the header delete, and the two a10 rows, one for the title line and one
    // for the data line, stay as well. Rows and header therefore go in one transaction.
    m_archive.olddelreport();
    EXPECT_TRUE(m_prompter.last().text.contains(QStringLiteral("a09 locked"))) << m_prompter.last().text.toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from a09")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from a10")), 2);
    EXPECT_EQ(m_archive.vta09().rowCount(), 1);

    db().exec(QStringLiteral("drop trigger keepa09"));
    m_prompter.answer(true);
    m_archive.olddelreport();
    EXPECT_EQ(count(QStringLiteral("select count(*) from a09")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from a10")), 0);
    EXPECT_EQ(m_archive.vta09().rowCount(), 0);
    EXPECT_EQ(m_archive.rowsModel()->rowCount(), 0);
    // The definition and its current data are untouched.
    EXPECT_EQ(count(QStringLiteral("select count(*) from a07 where a0802='100'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from a06")), 1);

    // On an empty list the commands do nothing.
    m_prompter.clear();
    // With the list empty, none of these four commands shows a prompt.
    m_archive.olddelreport();
    m_archive.oldrepeditnote();
    m_archive.oldreptoexcel();
    m_archive.oldrepprt();
    EXPECT_TRUE(m_prompter.records().isEmpty());
}

} // namespace
