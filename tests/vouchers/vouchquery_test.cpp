// The voucher filter "凭证筛选" with its dialog, the read-only viewer "查看凭证" and the ledger of an
// entry "查看账簿" with its options.
#include "app/datamodule.h"
#include "app/worktable.h"
#include "app/worktablemodel.h"
#include "books/bookview.h"
#include "vouchers/vouchfilter.h"
#include "vouchers/vouchlook.h"
#include "vouchers/vouchnote.h"
#include "vouchers/vouchpage.h"
#include "vouchers/vouchquery_fixture.h"

namespace {

using Criterion = VfilterDialog::Criterion;

// Each case fills a fresh dialog, so no criterion carries over from one case to the next; the
// matching voucher numbers are compared in ascending order.
TEST_F(VouchQuery, EachCriterionAloneAndTwoTogether)
{
    struct Case {
        const char *name;
        std::function<void(VfilterDialog &)> fill;
        QStringList expected;
    };
    // Builds a filler that types a value into one criterion's input; typing text also ticks that
    // criterion.
    const auto text = [](Criterion c, const char *value) {
        return [c, value](VfilterDialog &d) { d.setText(c, QString::fromUtf8(value)); };
    };
    const QList<Case> cases = {
        {"dates, exchanged",
         [](VfilterDialog &d) {
             // A from date later than the to date is swapped, giving all of March 2015 and its
             // three vouchers.
             d.setFromDate(QDate(2015, 3, 31));
             d.setToDate(QDate(2015, 3, 1));
         },
         {"201503000001", "201503000002", "201503000003"}},
        {"preparer", text(VfilterDialog::Preparer, "张"), {"201412000001", "201503000001", "201503000003"}},
        {"summary", text(VfilterDialog::Summary, "运费"), {"201503000001", "201503000003", "201504000001"}},
        {"account code takes the sub-accounts' path", text(VfilterDialog::AccountCode, "1122"),
         {"201503000001", "201504000001"}},
        {"account name", text(VfilterDialog::AccountName, "应收"), {"201503000001", "201504000001"}},
        {"amounts, exchanged",
         [](VfilterDialog &d) {
             // The spaces around 500 are ignored, and 500 to 100 is read as 100 to 500; only
             // 201503000001, with its 300, falls inside.
             d.setAmountFrom(QStringLiteral(" 500 "));
             d.setAmountTo(QStringLiteral("100"));
         },
         {"201503000001"}},
        {"amounts from 0 take the empty side",
         [](VfilterDialog &d) {
             // A range of 0 to 0 lists all five vouchers, because an entry's empty debit or credit
             // side counts as 0.
             d.setAmountFrom(QStringLiteral("0"));
             d.setAmountTo(QStringLiteral("0"));
         },
         {"201412000001", "201503000001", "201503000002", "201503000003", "201504000001"}},
        {"item code in either slot", text(VfilterDialog::ItemCode, "0202"), {"201504000001"}},
        {"item name", text(VfilterDialog::ItemName, "钢材"), {"201503000003"}},
        {"preparer and summary",
         [](VfilterDialog &d) {
             d.setText(VfilterDialog::Preparer, QStringLiteral("张"));
             d.setText(VfilterDialog::Summary, QStringLiteral("运费"));
         },
         {"201503000001", "201503000003"}},
        {"dates and item code",
         [](VfilterDialog &d) {
             d.setFromDate(QDate(2015, 4, 1));
             d.setToDate(QDate(2015, 4, 30));
             d.setText(VfilterDialog::ItemCode, QStringLiteral("02"));
         },
         {"201504000001"}},
        {"a quote is matched literally", text(VfilterDialog::Summary, "O'Brien"), {"201503000002"}},
        {"% is matched literally", text(VfilterDialog::Summary, "10%"), {"201503000002"}},
        {"% alone finds only a summary holding it", text(VfilterDialog::Summary, "%"), {"201503000002"}},
        {"_ is no wildcard", text(VfilterDialog::Summary, "_"), {}},
    };
    for (const Case &c : cases) {
        VfilterDialog dialog;
        c.fill(dialog);
        QString message;
        // A refused dialog gives no condition and writes its reason into message, which the
        // assertion then prints.
        const std::optional<QString> condition = vfilterCondition(*m_db, dialog, &message);
        ASSERT_TRUE(condition) << c.name << ": " << message.toStdString();
        // filteredVoucherIds runs the condition straight against the database, without any page.
        EXPECT_EQ(filteredVoucherIds(*m_db, *condition), c.expected) << c.name;
    }
}

TEST_F(VouchQuery, TheFilterReplacesThePageListWithEachVoucherOnceAndRefreshReturnsToTheMonth)
{
    m_prompter.answerDialog([](DialogController &d) {
        auto &dialog = static_cast<VfilterDialog &>(d);
        // Opened with this year's dates ticked.
        EXPECT_EQ(dialog.fromDate(), QDate(2015, 1, 1));
        EXPECT_EQ(dialog.toDate(), QDate(2015, 6, 30));
        EXPECT_TRUE(dialog.isTicked(VfilterDialog::Dates));
        dialog.setTicked(VfilterDialog::Dates, false);
        dialog.setText(VfilterDialog::Summary, QStringLiteral("运费"));
        dialog.pressOk();
    });
    // Pressing OK replaces vta04's rows with the matches; if the call fails, the prompter's
    // transcript is printed.
    ASSERT_TRUE(filtervouch(*m_db, m_prompter, m_dialog, *m_page, QDate(2015, 6, 15))) << m_prompter.transcript().toStdString();
    // Vouchers 201503000003 and 201504000001 match by both entries; each is listed once.
    EXPECT_EQ(listed(), QStringList({"201503000001", "201503000003", "201504000001"}));
    // The last listed voucher, 201504000001 at index 2, becomes current, and its two entries fill
    // vta05.
    EXPECT_EQ(vta04->currentRow(), 2);
    ASSERT_EQ(vta05->rowCount(), 2);
    EXPECT_EQ(vta05->text(0, QStringLiteral("a0503")), QStringLiteral("201504000001"));
    // Moving in the list loads that voucher's entries, as on the month's list.
    m_page->setCurrentVoucher(0);
    EXPECT_EQ(vta05->text(0, QStringLiteral("a0504")), QStringLiteral("销售运费"));

    // refreshvouch reloads the working month, March 2015, replacing the filtered list.
    m_page->refreshvouch();
    EXPECT_EQ(listed(), QStringList({"201503000001", "201503000002", "201503000003"}));
}

TEST_F(VouchQuery, RefusalsSayWhyAndLeaveTheListAsItWas)
{
    struct Case {
        const char *name;
        std::function<void(VfilterDialog &)> fill;
        QString message;
    };
    const QList<Case> cases = {
        {"empty summary", [](VfilterDialog &d) { d.setTicked(VfilterDialog::Summary, true); }, QStringLiteral("摘要不能为空！")},
        {"blank preparer",
         [](VfilterDialog &d) {
             d.setText(VfilterDialog::Preparer, QStringLiteral("  "));
             d.setTicked(VfilterDialog::Preparer, true);
         },
         QStringLiteral("制单人不能为空！")},
        {"amount no number",
         [](VfilterDialog &d) {
             d.setAmountFrom(QStringLiteral("abc"));
             d.setAmountTo(QStringLiteral("100"));
         },
         QStringLiteral("金额不是数值！")},
        {"nothing ticked", [](VfilterDialog &d) { d.setTicked(VfilterDialog::Dates, false); },
         QStringLiteral("没有设置筛选条件！")},
        {"nothing matches",
         [](VfilterDialog &d) {
             // A range that holds no vouchers builds a valid condition that finds nothing, and
             // that result is refused in its own way.
             d.setFromDate(QDate(2016, 1, 1));
             d.setToDate(QDate(2016, 1, 31));
         },
         QStringLiteral("没有符合筛选条件的凭证！")},
    };
    for (const Case &c : cases) {
        m_prompter.clear();
        VfilterDialog dialog;
        // Each case fills in the dialog and presses OK; the refusal is the last message, always
        // under the same title.
        m_prompter.answerDialog([&c](DialogController &d) {
            auto &dialog = static_cast<VfilterDialog &>(d);
            c.fill(dialog);
            dialog.pressOk();
        });
        EXPECT_FALSE(filtervouch(*m_db, m_prompter, dialog, *m_page, QDate(2015, 6, 15))) << c.name;
        EXPECT_EQ(m_prompter.last().text, c.message) << c.name;
        EXPECT_EQ(m_prompter.last().title, QStringLiteral("信息提示")) << c.name;
        EXPECT_EQ(listed(), QStringList({"201503000001", "201503000002", "201503000003"})) << c.name;
    }

    m_prompter.clear();
    // While a new voucher is being edited, the filter is refused before its dialog opens, and the
    // editing message is the only one shown.
    m_page->addvouch();
    EXPECT_FALSE(filtervouch(*m_db, m_prompter, m_dialog, *m_page, QDate(2015, 6, 15)));
    EXPECT_EQ(m_prompter.texts(), QStringList({QStringLiteral("凭证处于编缉状态！")}));
}

TEST_F(VouchQuery, TheDialogTicksACriterionWhileItsInputHoldsText)
{
    VfilterDialog dialog;
    dialog.setText(VfilterDialog::Summary, QStringLiteral("运费"));
    EXPECT_TRUE(dialog.isTicked(VfilterDialog::Summary));
    dialog.setText(VfilterDialog::Summary, QStringLiteral("   "));
    EXPECT_FALSE(dialog.isTicked(VfilterDialog::Summary));
    // The amount criterion needs both bounds: one alone leaves it unticked, and clearing either
    // bound unticks it again.
    dialog.setAmountFrom(QStringLiteral("1"));
    EXPECT_FALSE(dialog.isTicked(VfilterDialog::Amount));
    dialog.setAmountTo(QStringLiteral("2"));
    EXPECT_TRUE(dialog.isTicked(VfilterDialog::Amount));
    dialog.setAmountFrom(QString());
    EXPECT_FALSE(dialog.isTicked(VfilterDialog::Amount));
    dialog.setToDate(QDate(2015, 5, 1));
    EXPECT_TRUE(dialog.isTicked(VfilterDialog::Dates));
    // Typed texts stay for the next use; the dates start again from today.
    dialog.setText(VfilterDialog::Preparer, QStringLiteral("张"));
    // prepare with 2016-02-10 sets 2016-01-01 to 2016-02-29, the end of February in a leap year.
    dialog.prepare(QDate(2016, 2, 10));
    EXPECT_EQ(dialog.text(VfilterDialog::Preparer), QStringLiteral("张"));
    EXPECT_EQ(dialog.fromDate(), QDate(2016, 1, 1));
    EXPECT_EQ(dialog.toDate(), QDate(2016, 2, 29));
}

TEST_F(VouchQuery, TheViewerShowsExactlyTheVoucherPagesTexts)
{
    for (const char *id : {"201503000001", "201503000003"}) {
        // locate gives the row of the voucher number; making it current lets the page's list row
        // and entry grids be compared with the viewer.
        m_page->setCurrentVoucher(int(vta04->locate(QStringLiteral("a0401"), QString::fromLatin1(id))));
        // The viewer reads into vta04look and vta05look, not the page's tables, so matching texts
        // show that both paths display the same data.
        LookvouchWindow viewer(*m_db, *vta04look, *vta05look);
        ASSERT_TRUE(viewer.load(QString::fromLatin1(id)));
        EXPECT_EQ(shownRows(*viewer.headerModel(), 0), shownRows(*m_page->listModel(), vta04->currentRow())) << id;
        // The row counts must agree before the rows of both entry grids are compared one by one.
        ASSERT_EQ(viewer.entries().rowCount(), vta05->rowCount());
        for (int row = 0; row < vta05->rowCount(); ++row) {
            EXPECT_EQ(shownRows(*viewer.entryModelA(), row), shownRows(*m_page->entryModelA(), row)) << id;
            EXPECT_EQ(shownRows(*viewer.entryModelB(), row), shownRows(*m_page->entryModelB(), row)) << id;
        }
    }
    // The voided voucher's mark, the account, the item with its model and unit, the quantity.
    LookvouchWindow viewer(*m_db, *vta04look, *vta05look);
    ASSERT_TRUE(viewer.load(QStringLiteral("201503000003")));
    // The voided voucher shows its mark in the first column of the header.
    EXPECT_EQ(shownRows(*viewer.headerModel(), 0).first(), QStringLiteral("√"));
    EXPECT_EQ(shownRows(*viewer.entryModelA(), 0),
              QStringList({"1", "运费", "1403_原材料", "800.00", "", "", "", ""}));
    // A quantity of 2 at 400 matches the 800.00 shown for the same entry in the first grid.
    EXPECT_EQ(shownRows(*viewer.entryModelB(), 0), QStringList({"1", "0301_材料/钢材", "", "Q235", "", "2", "", "吨", "400"}));
    // An unknown voucher number makes load return false.
    EXPECT_FALSE(viewer.load(QStringLiteral("209912000001")));
}

TEST_F(VouchQuery, TheLedgerOptionsNarrowTheRequestToTheTickedItems)
{
    m_page->setCurrentVoucher(2); // 201503000003: 1403 with 钢材 (吨)
    // Row 0 of vta05 belongs to 201503000003, and the request carries that entry's item name and
    // unit.
    const LedgerRequest request = ledgerRequestOf(*vta05, 0);
    EXPECT_EQ(request.itemname1, QStringLiteral("0301_材料/钢材"));
    EXPECT_EQ(request.itemunit, QStringLiteral("吨"));
    VouchlookbkoptDialog options;
    // prepare also takes the entry's two unit columns; for this entry the second box is disabled
    // and has an empty caption.
    options.prepare(request, vta05->text(0, QStringLiteral("a0512unit")), vta05->text(0, QStringLiteral("a0513unit")));
    EXPECT_EQ(options.boxCaption(1), QStringLiteral("0301_材料/钢材"));
    EXPECT_TRUE(options.isBoxEnabled(1));
    EXPECT_FALSE(options.isBoxEnabled(2));
    EXPECT_EQ(options.boxCaption(2), QString());

    // Left unticked: the account for all items, without quantities, and no braces or brackets.
    LedgerRequest all = options.narrowed();
    EXPECT_TRUE(all.itemid1.isEmpty());
    EXPECT_TRUE(all.itemunit.isEmpty());
    // open takes the request's fields one by one, plus the period from 2015-01-01 to 2015-06-15.
    BookViewWindow view(*m_db, m_prompter, *vtbook);
    view.open(all.cataid, all.itemid1, all.itemid2, all.cataname, all.itemname1, all.itemname2, all.itemtype,
              all.itemunit, QDate(2015, 1, 1), QDate(2015, 6, 15));
    // The label is indented by four spaces and names the account alone.
    EXPECT_EQ(view.label(), QStringLiteral("    1403_原材料"));
    EXPECT_TRUE(view.model()->isColumnHidden(view.model()->columnOfField(QStringLiteral("num1"))));

    // Ticking the first box keeps its item in the request, so the label adds the item in braces
    // and the model and unit in brackets, and the quantity column is shown.
    options.setTicked(1, true);
    const LedgerRequest steel = options.narrowed();
    view.open(steel.cataid, steel.itemid1, steel.itemid2, steel.cataname, steel.itemname1, steel.itemname2,
              steel.itemtype, steel.itemunit, QDate(2015, 1, 1), QDate(2015, 6, 15));
    EXPECT_EQ(view.label(), QStringLiteral("    1403_原材料{0301_材料/钢材}[Q235][吨]"));
    EXPECT_FALSE(view.model()->isColumnHidden(view.model()->columnOfField(QStringLiteral("num1"))));
    // The voided voucher counts nowhere: the opening row alone.
    EXPECT_EQ(vtbook->rowCount(), 1);
}

} // namespace
