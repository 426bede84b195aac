// The voucher query commands through the main controller after a login: "查看凭证" on a ledger row
// and its double click, "查看账簿" on an entry of the voucher page, "凭证筛选" and the review commands
// on the filtered list.
#include "app/scriptedprompter.h"
#include "app/worktable.h"
#include "books/bookcommands.h"
#include "books/bookpage.h"
#include "books/bookview.h"
#include "books/itembookpage.h"
#include "lifecycle/opendialogs.h"
#include "shell/maincontroller.h"
#include "storage/bookidentity.h"
#include "vouchers/autotransfercommands.h"
#include "vouchers/autotransferwindow.h"
#include "vouchers/querybook.h"
#include "vouchers/vouchcommands.h"
#include "vouchers/vouchfilter.h"
#include "vouchers/vouchlook.h"
#include "vouchers/vouchpage.h"

#include <memory>

namespace {

class VouchQueryShell : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own book file inside its own temporary folder, so no state is shared
        // between tests.
        m_book = m_folder.file(QStringLiteral("query.mdb"));
        {
            // The inner scope ends the maker connection's lifetime before the controller opens the
            // same file for the login.
            Db db(QStringLiteral("vouchqueryshell-maker"));
            DbParams params = accessParams(m_book);
            params.createFile = true;
            db.open(params);
            // querybook::fill supplies every account, item and voucher the tests look up below,
            // such as account 1122 and voucher 201504000001.
            querybook::fill(db);
        }
        // Any failure the scripted prompter reports becomes a non-fatal gtest failure that carries
        // its message.
        m_prompter.setFailureHandler([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
        m_main = std::make_unique<MainController>(m_prompter, SettingsFile(m_folder.file(QStringLiteral("mycw.ini"))));
        // A fixed today keeps date-dependent defaults from following the real clock.
        m_main->session().setToday([] { return QDate(2015, 3, 20); });
        // The answers are queued before loginExecute runs: first the choice at index 0, then the
        // open dialog. Its Browse press asks for a file, which the answerFile call below provides.
        m_prompter.answerChoice(0).answerDialog([](DialogController &d) {
            auto &dialog = static_cast<OpenAccessBookDialog &>(d);
            dialog.pressBrowse();
            dialog.setUserName(QStringLiteral("admin"));
            dialog.setPassword(QStringLiteral("739"));
            dialog.pressOpen();
        });
        m_prompter.answerFile(m_book);
        m_main->loginExecute();
        // A fatal failure in SetUp makes gtest skip the test body, and the transcript shows which
        // prompt went wrong.
        ASSERT_TRUE(m_main->isBookOpen()) << qPrintable(m_prompter.transcript());
    }

    testbooks::TempFolder m_folder;
    QString m_book;
    ScriptedPrompter m_prompter;
    std::unique_ptr<MainController> m_main;
};

TEST_F(VouchQueryShell, LedgerRowsOpenTheirVoucherAndRowsWithoutOneOpenNothing)
{
    BookPageController &books = m_main->books().bookPage();
    Session &session = m_main->session();
    // These two pickers span the whole of 2015, so the ledger includes the April voucher located
    // below.
    session.setPickerValue(QStringLiteral("dtpbk1"), QDate(2015, 1, 1));
    session.setPickerValue(QStringLiteral("dtpbk2"), QDate(2015, 12, 31));
    books.selectNode(books.tree().indexOfPid(querybook::accountOf(m_main->dmdata().mycon(), "1122")));
    books.lookbkExecute();
    WorkTable &vtbk = m_main->dmdata().vtbk();
    // The ledger needs more than two rows: the opening row at index 0, plus lines that carry
    // vouchers.
    ASSERT_GT(vtbk.rowCount(), 2) << qPrintable(m_prompter.transcript());

    // The opening row has no voucher: nothing opens.
    vtbk.setCurrentRow(0);
    // trigger returns true because the command ran. Opening nothing shows up as no Window prompt
    // being recorded.
    ASSERT_TRUE(m_main->commands().trigger(QStringLiteral("lookvouch")));
    EXPECT_TRUE(m_prompter.records(PromptKind::Window).isEmpty());

    const int row = vtbk.locate(QStringLiteral("b2"), QStringLiteral("201504000001"));
    ASSERT_GE(row, 0);
    vtbk.setCurrentRow(row);
    QString shown;
    // The answer records the header's a0401 and the entry count. "201504000001/2" therefore means
    // that voucher with its two entries.
    m_prompter.answerWindow([&shown](QObject &w) {
        auto &viewer = static_cast<LookvouchWindow &>(w);
        shown = viewer.headers().text(0, QStringLiteral("a0401")) + QLatin1Char('/')
                + QString::number(viewer.entries().rowCount());
        return true;
    });
    ASSERT_TRUE(m_main->commands().trigger(QStringLiteral("lookvouch")));
    EXPECT_EQ(shown, QStringLiteral("201504000001/2"));

    // The double click opens it as well.
    shown.clear();
    m_prompter.answerWindow([&shown](QObject &w) {
        shown = static_cast<LookvouchWindow &>(w).headers().text(0, QStringLiteral("a0401"));
        return true;
    });
    // The double-click path goes through openCurrentVoucher and uses the same window answering as
    // the command.
    books.openCurrentVoucher();
    EXPECT_EQ(shown, QStringLiteral("201504000001"));

    // The general ledger has no voucher numbers.
    books.zzbookExecute();
    vtbk.setCurrentRow(vtbk.rowCount() - 1);
    // On the general ledger, even the last row yields an empty voucher id.
    EXPECT_EQ(books.currentVoucherId(), QString());
}

TEST_F(VouchQueryShell, AnEntryWithoutItemsOpensItsLedgerAtOnceFromTheFirstOfTheYear)
{
    VouchController &page = *m_main->vouchers().vouchWindow();
    page.setCurrentVoucher(1); // 201503000002: 1001 debit 50
    page.setCurrentEntry(0);
    // Clearing the prompter lets the Dialog check below cover only this command. No dialog means
    // no item choice was asked for.
    m_prompter.clear();
    QString label;
    QStringList dates;
    m_prompter.answerWindow([&](QObject &w) {
        auto &view = static_cast<BookViewWindow &>(w);
        label = view.label();
        for (int row = 0; row < view.vtbook().rowCount(); ++row)
            dates << view.vtbook().date(row, QStringLiteral("date")).toString(Qt::ISODate);
        return true;
    });
    ASSERT_TRUE(m_main->commands().trigger(QStringLiteral("lookvouchbk")));
    EXPECT_TRUE(m_prompter.records(PromptKind::Dialog).isEmpty());
    EXPECT_EQ(label, QStringLiteral("    1001_库存现金"));
    // From 1 January 2015: the entry of 2014-12-31 is in the opening balance, not a line.
    ASSERT_FALSE(dates.isEmpty());
    EXPECT_EQ(dates.first(), QStringLiteral("2015-01-01"));
    EXPECT_TRUE(dates.contains(QStringLiteral("2015-03-05")));
}

TEST_F(VouchQueryShell, TheItemBookPageOpensTheVoucherOfItsCurrentLine)
{
    ItemBookPageController &items = m_main->books().itemPage();
    Session &session = m_main->session();
    session.setPickerValue(QStringLiteral("dtpbkitem1"), QDate(2015, 1, 1));
    session.setPickerValue(QStringLiteral("dtpbkitem2"), QDate(2015, 12, 31));
    // The node is located by the path id of item 0202 under 02. A missing node gives a negative
    // index and stops the test.
    const int node = items.tree().indexOfPid(testbooks::pathId({"02", "0202"}));
    ASSERT_GE(node, 0);
    items.selectNode(node);
    items.lookitembkExecute();
    WorkTable &vtbk = items.vtbk();
    const int row = vtbk.locate(QStringLiteral("b2"), QStringLiteral("201504000001"));
    ASSERT_GE(row, 0) << qPrintable(m_prompter.transcript());

    QStringList shown;
    const auto record = [&shown](QObject &w) {
        shown << static_cast<LookvouchWindow &>(w).headers().text(0, QStringLiteral("a0401"));
        return true;
    };
    // The item page is marked as shown so that the shared lookvouch command acts on its current
    // line.
    m_main->books().setItemPageShown(true);
    items.setCurrentLine(row);
    // One answer is queued per window. The command and openCurrentVoucher each consume one answer,
    // so each records one number.
    m_prompter.answerWindow(record);
    ASSERT_TRUE(m_main->commands().trigger(QStringLiteral("lookvouch")));
    m_prompter.answerWindow(record);
    items.openCurrentVoucher();
    EXPECT_EQ(shown, QStringList({QStringLiteral("201504000001"), QStringLiteral("201504000001")}));

    // The opening line has no voucher.
    items.setCurrentLine(0);
    ASSERT_TRUE(m_main->commands().trigger(QStringLiteral("lookvouch")));
    // The list still holds two entries, so the opening line opened no third window.
    EXPECT_EQ(shown.size(), 2);
}

TEST_F(VouchQueryShell, ATemplateEntryOpensItsLedgerLikeAVoucherEntry)
{
    // This answer accepts the auto-transfer window itself as soon as it appears.
    m_prompter.answerWindow([](QObject &) { return true; });
    m_main->autoTransfer().autvExecute();
    const AutoTransferCommands &autoTransfer = m_main->autoTransfer();
    AutoTransferController *window = autoTransfer.window();
    ASSERT_NE(window, nullptr) << qPrintable(m_prompter.transcript());
    WorkTable &vta03 = window->vta03();
    // The appended template row carries account 1001 in a0505 and its display name in a0505name.
    // The name comes back as the ledger label.
    const int row = vta03.append();
    vta03.setText(row, "a0505", querybook::accountOf(m_main->dmdata().mycon(), "1001"));
    vta03.setText(row, "a0505name", QStringLiteral("1001_库存现金"));
    vta03.setCurrentRow(row);
    QString label;
    int lines = 0;
    m_prompter.answerWindow([&](QObject &w) {
        auto &view = static_cast<BookViewWindow &>(w);
        label = view.label();
        lines = view.vtbook().rowCount();
        return true;
    });
    window->lookbook();
    EXPECT_EQ(label, QStringLiteral("    1001_库存现金")) << qPrintable(m_prompter.transcript());
    // More than one line means the ledger lists movements as well as an opening row.
    EXPECT_GT(lines, 1);
}

TEST_F(VouchQueryShell, TheReviewCommandsWorkOnTheFilteredList)
{
    m_prompter.answerDialog([](DialogController &d) {
        auto &dialog = static_cast<VfilterDialog &>(d);
        // With the date box unticked, only the preparer limits the filter.
        dialog.setTicked(VfilterDialog::Dates, false);
        dialog.setText(VfilterDialog::Preparer, QStringLiteral("李四"));
        dialog.pressOk();
    });
    ASSERT_TRUE(m_main->commands().trigger(QStringLiteral("filtervouch")));
    const WorkTable &list = m_main->dmdata().vta04();
    ASSERT_EQ(list.rowCount(), 2) << qPrintable(m_prompter.transcript());
    // checkvouchall runs over vta04, the filtered list, not over every voucher.
    ASSERT_TRUE(m_main->commands().trigger(QStringLiteral("checkvouchall")));
    Db &db = m_main->dmdata().mycon();
    // Exactly two vouchers carry admin in a0404, the checker column, so the batch checked both
    // filtered vouchers as the logged-in user.
    EXPECT_EQ(db.query(QStringLiteral("select a0401 from a04 where a0404='admin' order by a0401")).size(), 2u)
        << qPrintable(m_prompter.transcript());
    EXPECT_EQ(db.queryOne(QStringLiteral("select a0404 from a04 where a0401='201504000001'"))->text(0), QStringLiteral("admin"));
}

} // namespace
