// The common summaries window without a display: numbering, checks, search, delete and modify,
// and its use as a picker.
#include "app/scriptedprompter.h"
#include "app/worktable.h"
#include "app/worktablemodel.h"
#include "app/datamodule.h"
#include "storage/db.h"
#include "storage/sqltext.h"
#include "support/bookrows.h"
#include "support/testbooks.h"
#include "support/testtext.h"
#include "vouchers/vouchnote.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace testbooks;

// Each test gets a fresh Access book with the minimal tables, a vta16 work table and a summaries
// controller bound to both.
class Vouchnote : public ::testing::Test {
protected:
    void SetUp() override
    {
        DbParams params = accessParams(m_folder.file(QStringLiteral("book.mdb")));
        params.createFile = true;
        m_db = std::make_unique<Db>(QStringLiteral("vouchnote-test"));
        m_db->open(params);
        makeMinimalBook(*m_db);
        // A prompter failure becomes a test failure instead of passing unnoticed.
        m_prompter.setFailureHandler([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
        // The table is activated before the controller is built over it. The controller keeps
        // m_db, m_prompter and m_vta16, all declared before m_notes, so they outlive it.
        m_vta16.activate();
        m_notes = std::make_unique<VouchnoteController>(*m_db, m_prompter, m_vta16);
    }

    // The stored summaries as number=text in number order, read straight from the book.
    QStringList stored()
    {
        QStringList rows;
        for (const DbRow &r : m_db->query(QStringLiteral("select * from a16 order by a1601")))
            rows << r.text(QStringLiteral("a1601")) + QLatin1Char('=') + r.text(QStringLiteral("a1602"));
        return rows;
    }

    // Types the texts into new rows (the first one made by "新增", the others by moving past the end).
    void typeNew(const QStringList &texts)
    {
        // newnote gives row 0, and every further row comes from appendRow, which returns the new
        // index or a negative value on failure. Column 1 holds the text; column 0, the number,
        // takes no typing.
        m_notes->newnote();
        for (int i = 0; i < texts.size(); ++i) {
            const int row = i == 0 ? 0 : m_notes->appendRow();
            ASSERT_GE(row, 0);
            const QModelIndex cell = m_notes->model()->index(row, 1);
            ASSERT_TRUE(m_notes->model()->setData(cell, texts[i]));
        }
    }

    TempFolder m_folder;
    std::unique_ptr<Db> m_db;
    ScriptedPrompter m_prompter;
    WorkTable m_vta16{QStringLiteral("vta16"), Tdmdata::workTableFields(QStringLiteral("vta16"))};
    std::unique_ptr<VouchnoteController> m_notes;
};

TEST_F(Vouchnote, NewSummariesAreNumberedAfterTheHighestStoredOne)
{
    // Leading and trailing spaces go, but quotes are kept.
    typeNew({u8("提现"), u8("  购材料 "), u8("付'房租'")});
    EXPECT_TRUE(m_notes->isEditMode());
    // "序号" never takes typing.
    EXPECT_FALSE(m_notes->model()->flags(m_notes->model()->index(0, 0)) & Qt::ItemIsEditable);
    m_notes->savenote();
    EXPECT_EQ(m_prompter.last().text, u8("保存完毕！"));
    EXPECT_EQ(m_prompter.last().title, u8("信息提示"));
    EXPECT_FALSE(m_notes->isEditMode());
    // Trimmed, quotes kept exactly.
    EXPECT_EQ(stored(), QStringList({u8("1=提现"), u8("2=购材料"), u8("3=付'房租'")}));
    // The work table keeps the three saved rows.
    EXPECT_EQ(m_vta16.rowCount(), 3);

    // After deleting up to 7 the next one is 8: gaps are not reused.
    m_db->exec(QStringLiteral("insert into a16 (a1601,a1602) values(7,'x')"));
    m_db->exec(QStringLiteral("delete from a16 where a1601=2"));
    typeNew({u8("报销差旅费")});
    m_notes->savenote();
    EXPECT_EQ(stored(), QStringList({u8("1=提现"), u8("3=付'房租'"), u8("7=x"), u8("8=报销差旅费")}));
}

TEST_F(Vouchnote, ABlankSummaryStopsTheSaveAndWritesNothing)
{
    // "   " trims to empty, so the save stops before writing anything, the valid first row
    // included.
    typeNew({u8("提现"), QStringLiteral("   ")});
    m_notes->savenote();
    EXPECT_EQ(m_prompter.last().text, u8("常用摘要不能为空！"));
    EXPECT_EQ(m_prompter.last().title, u8("提示信息"));
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(m_notes->isEditMode());
    // The cursor moves to the blank row.
    EXPECT_EQ(m_vta16.currentRow(), 1);
}

TEST_F(Vouchnote, AFailedSaveWritesNone)
{
    // The book refuses the second row: the first one is not left behind.
    m_db->exec(QStringLiteral("create trigger refuse before insert on a16 when new.a1602='bad' "
                              "begin select raise(abort, 'refused'); end"));
    typeNew({u8("提现"), QStringLiteral("bad")});
    m_notes->savenote();
    EXPECT_TRUE(m_prompter.last().text.contains(QStringLiteral("refused"))) << qPrintable(m_prompter.transcript());
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(m_notes->isEditMode());
    // Both typed rows stay in the table for another try.
    EXPECT_EQ(m_vta16.rowCount(), 2);
}

TEST_F(Vouchnote, NewInEditModeAsksFirst)
{
    typeNew({u8("提现")});
    // answer(false) declines the question, and the typed summary stays.
    m_prompter.answer(false);
    m_notes->newnote();
    EXPECT_EQ(m_prompter.last().kind, PromptKind::Ask);
    EXPECT_EQ(m_prompter.last().text, u8("处于编缉状态，没有保存，确定新增吗？"));
    EXPECT_EQ(m_prompter.last().title, u8("提示信息"));
    EXPECT_EQ(m_vta16.text(0, QStringLiteral("a1602")), u8("提现"));
    // With yes, the typed row is dropped and one empty row starts; an unsaved row has number 0.
    m_prompter.answer(true);
    m_notes->newnote();
    ASSERT_EQ(m_vta16.rowCount(), 1);
    EXPECT_TRUE(m_vta16.text(0, QStringLiteral("a1602")).isEmpty());
    EXPECT_EQ(m_vta16.integer(0, QStringLiteral("a1601")), 0);
}

TEST_F(Vouchnote, SearchDeleteModifyAndRefresh)
{
    m_db->exec(u8("insert into a16 (a1601,a1602) values(1,'提现')"));
    m_db->exec(u8("insert into a16 (a1601,a1602) values(2,'购材料')"));
    m_db->exec(u8("insert into a16 (a1601,a1602) values(3,'购办公用品')"));
    m_notes->refresh();
    ASSERT_EQ(m_vta16.rowCount(), 3);

    // An empty box keeps the list; a text lists the summaries containing it ("%" is no wildcard).
    m_notes->setSearchText(QStringLiteral("  "));
    m_notes->search();
    EXPECT_EQ(m_vta16.rowCount(), 3);
    // " 购 " is trimmed and then matches both 购材料 and 购办公用品.
    m_notes->setSearchText(u8(" 购 "));
    m_notes->search();
    ASSERT_EQ(m_vta16.rowCount(), 2);
    // "%" is matched literally, and no summary contains it.
    m_notes->setSearchText(QStringLiteral("%"));
    m_notes->search();
    EXPECT_EQ(m_vta16.rowCount(), 0);

    // Delete: Cancel keeps it, OK removes it from the book and the list.
    m_notes->refresh();
    m_vta16.setCurrentRow(1);
    // The first queued answer (no) goes to the first delnote, the second (yes) to the next one.
    m_prompter.answer(false).answer(true);
    m_notes->delnote();
    EXPECT_EQ(m_prompter.last().text, u8("删除后不能恢复，确定删除吗？"));
    // The question's default button is no.
    EXPECT_EQ(m_prompter.last().preselected, QVariant(false));
    EXPECT_EQ(stored().size(), 3);
    m_notes->delnote();
    EXPECT_EQ(stored(), QStringList({u8("1=提现"), u8("3=购办公用品")}));
    EXPECT_EQ(m_vta16.rowCount(), 2);

    // Modify: the current row alone, in edit mode; delete refuses meanwhile; save updates it.
    m_vta16.setCurrentRow(1);
    m_notes->modnote();
    EXPECT_TRUE(m_notes->isEditMode());
    ASSERT_EQ(m_vta16.rowCount(), 1);
    // delnote is refused in modify mode, so the store still holds two rows.
    m_notes->delnote();
    EXPECT_EQ(stored().size(), 2);
    ASSERT_TRUE(m_notes->model()->setData(m_notes->model()->index(0, 1), u8("购文具")));
    // The save updates row 3 in place and keeps its number; the full list comes back with the
    // cursor on that row.
    m_notes->savenote();
    EXPECT_EQ(stored(), QStringList({u8("1=提现"), u8("3=购文具")}));
    EXPECT_EQ(m_vta16.rowCount(), 2);
    EXPECT_EQ(m_vta16.integer(m_vta16.currentRow(), QStringLiteral("a1601")), 3);
}

TEST_F(Vouchnote, OkAndCloseEndTheWindow)
{
    // reset clears the finished and accepted states between the three checks. ok accepts,
    // closenote finishes without accepting, and gridEnter outside edit mode accepts.
    m_notes->reset();
    m_notes->ok();
    EXPECT_TRUE(m_notes->isAccepted());
    m_notes->reset();
    m_notes->closenote();
    EXPECT_TRUE(m_notes->isFinished());
    EXPECT_FALSE(m_notes->isAccepted());
    m_notes->reset();
    m_notes->gridEnter();
    EXPECT_TRUE(m_notes->isAccepted());
}

TEST_F(Vouchnote, EnterAfterTypingANewSummaryKeepsIt)
{
    m_notes->reset();
    m_notes->newnote();
    ASSERT_TRUE(m_notes->isEditMode());
    // Nothing typed yet: the check stops it, the window stays in edit mode.
    m_notes->gridEnter();
    EXPECT_FALSE(m_notes->isFinished());
    EXPECT_TRUE(m_notes->isEditMode());
    EXPECT_EQ(m_prompter.last().text, u8("常用摘要不能为空！"));
    m_vta16.setText(m_vta16.currentRow(), QStringLiteral("a1602"), u8("支付O'Brien公司货款"));
    m_notes->gridEnter();
    EXPECT_FALSE(m_notes->isFinished()) << "the typed summary is saved, not lost by closing";
    EXPECT_FALSE(m_notes->isEditMode());
    EXPECT_EQ(m_notes->currentSummary(), u8("支付O'Brien公司货款"));
    // sqlText quotes the apostrophe, so the count finds the row stored exactly as typed.
    EXPECT_EQ(testbooks::countRows(*m_db, QStringLiteral("select count(*) from a16 where a1602=") + sqlText(u8("支付O'Brien公司货款"))), 1);
    // The next Enter chooses it.
    m_notes->gridEnter();
    EXPECT_TRUE(m_notes->isAccepted());
    EXPECT_EQ(m_notes->currentSummary(), u8("支付O'Brien公司货款"));
}

} // namespace
