// The voucher page without a display: the month's list, starting, modifying and saving vouchers,
// entry rows and their totals, typing and picking accounts, items and summaries; and the page
// commands run through the main controller after a login.
#include "app/datamodule.h"
#include "shell/maincontroller.h"
#include "books/bookcommands.h"
#include "books/bookpage.h"
#include "vouchers/vouchcommands.h"
#include "app/scriptedprompter.h"
#include "app/worktable.h"
#include "app/worktablemodel.h"
#include "masterdata/bal.h"
#include "masterdata/masterdatacommands.h"
#include "masterdata/builtincharts.h"
#include "masterdata/catanew.h"
#include "masterdata/itemnew.h"
#include "masterdata/lookcata.h"
#include "masterdata/lookitem_dialog.h"
#include "storage/bookidentity.h"
#include "storage/db.h"
#include "lifecycle/opendialogs.h"
#include "storage/sqltext.h"
#include "support/bookrows.h"
#include "support/testbooks.h"
#include "support/testtext.h"
#include "support/voucherrows.h"
#include "users/rights.h"
#include "vouchers/vouchnote.h"
#include "vouchers/vouchpage.h"
#include "vouchers/vouchreview.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace testbooks;

// Start date of the book; vouchers in these tests are dated in March, after it.
const QDate kStart(2015, 3, 1);

// The standard chart with 1002 split into 100201 工行 and 100202 建行; 112201 and 112202 require
// item class 02 (往来单位), 1403 requires 03 (材料, stock in 吨). Items 0201 客户甲 and 0202 客户丙
// under 02, 02101 客户乙 under the look-alike class 021, 0301 钢材 under 03.
void fillBook(Db &db)
{
    makeMinimalBook(db);
    ScriptedPrompter prompter;
    prompter.answer(true);
    ASSERT_TRUE(importBuiltinChart(db, prompter, BuiltinChart::Enterprise, kStart)) << qPrintable(prompter.transcript());
    // The account cases treat 1002 as no detail account; this clears a1207 on it before its two
    // children are added.
    db.exec(QStringLiteral("update a12 set a1207=0 where a1203='1002'"));
    insertAccount(db, {.parent = pathId({"1", "1002"}), .code = QStringLiteral("100201"), .name = u8("工行"),
                       .pinyin = QStringLiteral("gh")});
    insertAccount(db, {.parent = pathId({"1", "1002"}), .code = QStringLiteral("100202"), .name = u8("建行"),
                       .pinyin = QStringLiteral("jh")});
    // Every item, class or not, has attribute 2.
    insertItem(db, {.code = QStringLiteral("02"), .name = u8("往来单位"), .attribute = 2, .detail = false});
    insertItem(db, {.parent = QStringLiteral("02"), .code = QStringLiteral("0201"), .name = u8("客户甲"), .attribute = 2});
    insertItem(db, {.parent = QStringLiteral("02"), .code = QStringLiteral("0202"), .name = u8("客户丙"), .attribute = 2});
    // 021's code begins with 02, so a test on the code text alone would let 客户乙 into class 02; the
    // item tests expect it to stay out.
    insertItem(db, {.code = QStringLiteral("021"), .name = u8("其他往来"), .attribute = 2, .detail = false});
    insertItem(db, {.parent = QStringLiteral("021"), .code = QStringLiteral("02101"), .name = u8("客户乙"),
                    .attribute = 2});
    insertItem(db, {.code = QStringLiteral("03"), .name = u8("材料"), .attribute = 2, .detail = false});
    insertItem(db, {.parent = QStringLiteral("03"), .code = QStringLiteral("0301"), .name = u8("钢材"), .attribute = 2,
                    .unit = u8("吨"), .modelNo = u8("Q235")});
    db.exec(QStringLiteral("update a12 set a1208='02' where a1203='112201' or a1203='112202'"));
    db.exec(QStringLiteral("update a12 set a1208='03' where a1203='1403'"));
}

// The a1202 id of the account with this code, or an empty string when there is none.
QString accountId(Db &db, const QString &code)
{
    const std::optional<DbRow> row = db.queryOne(QStringLiteral("select a1202 from a12 where a1203=") + sqlText(code));
    return row ? row->text(QStringLiteral("a1202")) : QString();
}

// The tables live in unique_ptrs, so the raw pointers handed out stay valid when the vector grows.
WorkTable *makeTable(std::vector<std::unique_ptr<WorkTable>> &tables, const char *name)
{
    const QString n = QString::fromLatin1(name);
    tables.push_back(std::make_unique<WorkTable>(n, Tdmdata::workTableFields(n)));
    tables.back()->activate();
    return tables.back().get();
}

class VouchPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        DbParams params = accessParams(m_folder.file(QStringLiteral("book.mdb")));
        params.createFile = true;
        m_db = std::make_unique<Db>(QStringLiteral("vouchpage-test"));
        m_db->open(params);
        fillBook(*m_db);
        m_prompter.setFailureHandler([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
        // Each page table is activated as it is made. vtlookcata and vtlookitem back the account
        // and item pickers.
        vta04 = makeTable(m_tables, "vta04");
        vta05 = makeTable(m_tables, "vta05");
        vtlookcata = makeTable(m_tables, "vtlookcata");
        vtlookitem = makeTable(m_tables, "vtlookitem");
        vta16 = makeTable(m_tables, "vta16");
        // The notes controller is built first because the page takes it. Both sit after the Db,
        // the prompter and the tables in member order, so they are destroyed first.
        m_notes = std::make_unique<VouchnoteController>(*m_db, m_prompter, *vta16);
        m_page = std::make_unique<VouchController>(*m_db, m_prompter, *vta04, *vta05, *vtlookcata, *vtlookitem, *m_notes);
        m_page->setUsername(QStringLiteral("admin"));
        // The working date picks March as the listed month and dates new vouchers 2015-03-10.
        m_page->setWorkingDate(QDate(2015, 3, 10));
    }

    // Types into an entry cell as the grid does: the model takes the text, then the page reacts.
    void type(int row, const char *field, const QString &text)
    {
        const QString name = QString::fromLatin1(field);
        // The entry fields are split over two models on the one vta05 table. A field goes to model
        // A when A has a column for it, and to B otherwise.
        WorkTableModel *model = m_page->entryModelA()->columnOfField(name) >= 0 ? m_page->entryModelA() : m_page->entryModelB();
        const int column = model->columnOfField(name);
        ASSERT_GE(column, 0) << field;
        ASSERT_TRUE(model->setData(model->index(row, column), text)) << field;
        // entryEdited runs the reaction the grid would trigger: totals, names and item slots.
        // Without it the derived cells stay stale.
        m_page->entryEdited(row, name);
    }

    QString cell(int row, const char *field) const { return vta05->text(row, QString::fromLatin1(field)); }
    // Reads a header field of the current list row.
    QString header(const char *field) const { return vta04->text(vta04->currentRow(), QString::fromLatin1(field)); }

    void storeVoucher(const QString &id, const QString &preparer, const QString &checker = QString(), int voided = 0)
    {
        // Header dated 2015-03-02, with the checker in a0404, the remark 备注, the voided flag in
        // a0408 and 100 in both a0409 and a0410.
        m_db->exec(QStringLiteral("insert into a04 (a0401,a0402,a0403,a0404,a0405,a0406,a0407,a0408,a0409,a0410) "
                                  "values(") + sqlText(id) + QLatin1Char(',')
                   + m_db->dateLiteral(QDate(2015, 3, 2)) + QLatin1Char(',') + sqlText(preparer) + QLatin1Char(',')
                   + sqlText(checker) + QStringLiteral(",'','',") + sqlText(u8("备注")) + QLatin1Char(',')
                   + QString::number(voided) + QStringLiteral(",100,100)"));
        int line = 1;
        for (const char *code : {"100101", "100201"}) {
            m_db->exec(QStringLiteral("insert into a05 (a0501,a0502,a0503,a0504,a0505,a0506,a0507,a0508,a0509,"
                                      "a0510,a0511,a0512,a0513,a0514,a0515,a0516,a0517,a0518) "
                                      "values(") + QString::number(line) + QStringLiteral(",'") + id
                       + QString::number(line) + QStringLiteral("',") + sqlText(id) + QStringLiteral(",'x',")
                       + sqlText(accountId(*m_db, QString::fromLatin1(code))) + QStringLiteral(",'',")
                       + (line == 1 ? QStringLiteral("100,0") : QStringLiteral("0,100"))
                       + QStringLiteral(",'','','','','',0,0,'','',''")
                       + QLatin1Char(')'));
            ++line;
        }
    }

    // A started voucher with three entries: 100 debit, 50 and 50 credit.
    void startThree()
    {
        // addvouch gives two entries and addrow a third. 100 on the debit side of row 0 and 50 +
        // 50 on the credit side balance at 100.
        m_page->addvouch();
        m_page->addrow();
        type(0, "a0507", QStringLiteral("100"));
        type(1, "a0508", QStringLiteral("50"));
        type(2, "a0508", QStringLiteral("50"));
    }

    TempFolder m_folder;
    std::unique_ptr<Db> m_db;
    ScriptedPrompter m_prompter;
    std::vector<std::unique_ptr<WorkTable>> m_tables;
    WorkTable *vta04 = nullptr;
    WorkTable *vta05 = nullptr;
    WorkTable *vtlookcata = nullptr;
    WorkTable *vtlookitem = nullptr;
    WorkTable *vta16 = nullptr;
    std::unique_ptr<VouchnoteController> m_notes;
    std::unique_ptr<VouchController> m_page;
};

TEST_F(VouchPage, AddvouchStartsAHeaderAndTwoEntries)
{
    storeVoucher(QStringLiteral("201503000001"), QStringLiteral("admin"));
    // reloadMonth lists March, so the stored voucher shows.
    m_page->reloadMonth();
    ASSERT_EQ(vta04->rowCount(), 1);
    // The new header replaces the list rather than joining it: there is still one row, with no
    // number until it is saved.
    m_page->addvouch();
    EXPECT_TRUE(m_page->isEditing());
    ASSERT_EQ(vta04->rowCount(), 1);
    EXPECT_TRUE(header("a0401").isEmpty());
    EXPECT_EQ(vta04->date(0, QStringLiteral("a0402")), QDate(2015, 3, 10));
    EXPECT_EQ(header("a0403"), QStringLiteral("admin"));
    ASSERT_EQ(vta05->rowCount(), 2);
    // Entries are numbered from 1, and each gets its own non-empty flag value.
    EXPECT_EQ(vta05->integer(0, QStringLiteral("a0501")), 1);
    EXPECT_EQ(vta05->integer(1, QStringLiteral("a0501")), 2);
    EXPECT_FALSE(cell(0, "flag").isEmpty());
    EXPECT_NE(cell(0, "flag"), cell(1, "flag"));
    EXPECT_EQ(m_page->currentEntry(), 0);

    // Edit mode: list columns locked but for "附件数" and "备注"; dbgrda05b locks its derived columns.
    const auto editable = [](WorkTableModel *model, const char *field) {
        return bool(model->flags(model->index(0, model->columnOfField(QString::fromLatin1(field)))) & Qt::ItemIsEditable);
    };
    EXPECT_FALSE(editable(m_page->listModel(), "a0401"));
    EXPECT_FALSE(editable(m_page->listModel(), "jfsum"));
    EXPECT_TRUE(editable(m_page->listModel(), "a0406"));
    EXPECT_TRUE(editable(m_page->listModel(), "a0407"));
    EXPECT_TRUE(editable(m_page->entryModelA(), "a0501"));
    EXPECT_TRUE(editable(m_page->entryModelA(), "a0505name"));
    EXPECT_FALSE(editable(m_page->entryModelB(), "a0501"));
    EXPECT_FALSE(editable(m_page->entryModelB(), "unit"));
    EXPECT_TRUE(editable(m_page->entryModelB(), "a0512name"));
    EXPECT_TRUE(editable(m_page->entryModelB(), "a0514"));

    // "'" never reaches the list; "'" and "┴" never reach the entries.
    WorkTableModel *list = m_page->listModel();
    // Editing the list's remark through the model drops the quote.
    ASSERT_TRUE(list->setData(list->index(0, list->columnOfField(QStringLiteral("a0407"))), u8("购'材料")));
    EXPECT_EQ(header("a0407"), u8("购材料"));
    // kPathSeparator joins path ids; typing strips it and the quote from an entry.
    type(0, "a0504", u8("提'现") + kPathSeparator);
    EXPECT_EQ(cell(0, "a0504"), u8("提现"));
}

TEST_F(VouchPage, EntriesAppendedByAddrowAndByTheDownKey)
{
    // Without a voucher nothing happens; in browse mode the commands refuse.
    m_page->addrow();
    // No voucher is shown yet, so nothing happens and nothing is prompted.
    EXPECT_TRUE(m_prompter.records().isEmpty());
    storeVoucher(QStringLiteral("201503000001"), QStringLiteral("admin"));
    m_page->reloadMonth();
    // In browse mode each command refuses with its own message, in call order.
    m_page->addrow();
    m_page->delrow();
    m_page->undelrow();
    EXPECT_EQ(m_prompter.texts(), QStringList({u8("凭证不在编辑状态不能增加分录！"), u8("凭证不在编辑状态不能删除分录！"),
                                               u8("凭证不在编辑状态不能取消删除分录！")}));
    EXPECT_EQ(m_prompter.last().title, u8("信息提示"));
    // Returns -1 and adds no row.
    EXPECT_EQ(m_page->appendEntryDown(), -1);
    EXPECT_EQ(vta05->rowCount(), 2);

    m_page->addvouch();
    type(1, "a0504", u8("购材料"));
    m_page->setCurrentEntry(1);
    // addrow appends an empty entry, numbered 3, after the last row, whatever row is current.
    m_page->addrow();
    EXPECT_EQ(vta05->rowCount(), 3);
    EXPECT_EQ(vta05->integer(2, QStringLiteral("a0501")), 3);
    EXPECT_TRUE(cell(2, "a0504").isEmpty());
    // Down on the last row (and addvouch in edit mode) copy the summary of the current row.
    m_page->setCurrentEntry(1);
    // Down from row 1 appends after the last row and copies row 1's summary.
    m_page->appendEntryDown();
    EXPECT_EQ(cell(3, "a0504"), u8("购材料"));
    EXPECT_EQ(vta05->integer(3, QStringLiteral("a0501")), 4);
    // In edit mode addvouch adds an entry, not a second header.
    m_page->addvouch();
    EXPECT_EQ(vta05->rowCount(), 5);
    EXPECT_EQ(cell(4, "a0504"), u8("购材料"));
    EXPECT_EQ(vta04->rowCount(), 1);
}

TEST_F(VouchPage, MarkedEntriesDropOutOfTheTotalsAtOnce)
{
    startThree();
    EXPECT_EQ(header("jfsum"), QStringLiteral("100"));
    EXPECT_EQ(header("dfsum"), QStringLiteral("100"));
    m_page->setCurrentEntry(2);
    // delrow marks the entry (isdel=1) instead of removing it, and the credit total drops from 100
    // to 50 at once.
    m_page->delrow();
    EXPECT_EQ(vta05->integer(2, QStringLiteral("isdel")), 1);
    EXPECT_EQ(header("dfsum"), QStringLiteral("50"));
    EXPECT_EQ(header("jfsum"), QStringLiteral("100"));
    EXPECT_EQ(m_page->currentEntry(), 2);
    // undelrow clears the mark and the total returns to 100.
    m_page->undelrow();
    EXPECT_EQ(header("dfsum"), QStringLiteral("100"));
    // A changed amount on another row leaves the cursor on the row edited.
    m_page->setCurrentEntry(0);
    type(0, "a0507", QStringLiteral("120.5"));
    // Totals print without trailing zeros: 120.5.
    EXPECT_EQ(header("jfsum"), QStringLiteral("120.5"));
    EXPECT_EQ(m_page->currentEntry(), 0);
}

TEST_F(VouchPage, TypedAccountsResolveByCodePinyinAndName)
{
    m_page->addvouch();
    struct Case {
        const char *typed;
        int pick; // row chosen in "查找科目"; -2 when no picker is expected, -1 to cancel it
        const char *code; // the account afterwards; "" none
    };
    // The cases run in sequence on one entry, each starting from the account the previous case
    // left.
    const QList<Case> cases = {
        {"100101", -2, "100101"},     // code prefix, one detail account
        {"1002", 1, "100202"},        // two detail accounts begin with 1002 (1002 itself is no detail account)
        {"rmbxj", -2, "100101"},      // pinyin initials
        {"工行", -2, "100201"}, // a name without letters or digits
        {"zzzz", -2, "100201"},       // nothing matches: the account stays
        {"1002", -1, "100201"},       // picker closed: the account stays
        {"", -2, ""},                 // empty text clears the account
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        m_prompter.clear();
        // A picker answer is queued only when the case expects the picker to open.
        if (c.pick != -2) {
            const int pick = c.pick;
            // Chooses row pick in the picker, or cancels it when pick is -1.
            m_prompter.answerDialog([pick](DialogController &d) {
                auto &picker = static_cast<LookcataDialog &>(d);
                EXPECT_EQ(picker.caption(), u8("查找科目"));
                if (pick >= 0)
                    picker.chooseRow(pick);
                else
                    picker.pressCancel();
            });
        }
        type(0, "a0505name", QString::fromUtf8(c.typed));
        // No answer is left queued, which shows the picker opened when a case queued an answer.
        EXPECT_EQ(m_prompter.pendingAnswers(), 0);
        const QString code = QString::fromLatin1(c.code);
        // The entry holds the account's id; an empty code means no account.
        EXPECT_EQ(cell(0, "a0505"), code.isEmpty() ? QString() : accountId(*m_db, code));
        // The cell shows the full name of the account it holds.
        EXPECT_EQ(cell(0, "a0505name"), cell(0, "a0505nameold"));
    }
    // A code typed in full shows as code_path-of-names.
    type(0, "a0505name", QStringLiteral("100201"));
    EXPECT_EQ(cell(0, "a0505name"), u8("100201_银行存款/工行"));
}

TEST_F(VouchPage, TheItemSlotFollowsTheAccount)
{
    m_page->addvouch();
    // The item slot takes the class the account requires, here a0512rootid 02, and the display
    // shows the class until an item is chosen.
    type(0, "a0505name", QStringLiteral("112202"));
    EXPECT_EQ(cell(0, "a0512rootid"), QStringLiteral("02"));
    EXPECT_EQ(cell(0, "a0512name"), u8("02_往来单位"));
    // An item typed by name within that class shows as code_class/item.
    type(0, "a0512name", u8("客户甲"));
    EXPECT_EQ(cell(0, "a0512"), pathId({"02", "0201"}));
    EXPECT_EQ(cell(0, "a0512name"), u8("0201_往来单位/客户甲"));

    // Another account requiring 02 keeps the item.
    type(0, "a0505name", QStringLiteral("112201"));
    EXPECT_EQ(cell(0, "a0512"), pathId({"02", "0201"}));
    // One requiring 03 clears it and prompts with the class; its unit and model go too.
    type(0, "a0512name", QString());
    type(0, "a0505name", QStringLiteral("1403"));
    type(0, "a0512name", QStringLiteral("0301"));
    // Choosing 0301 brings its unit and model number into the entry.
    EXPECT_EQ(cell(0, "unit"), u8("吨"));
    EXPECT_EQ(cell(0, "stype"), u8("Q235"));
    // 112201 requires 02 while 0301 lies in 03, so the item, unit and model go and the display
    // shows class 02 again.
    type(0, "a0505name", QStringLiteral("112201"));
    EXPECT_TRUE(cell(0, "a0512").isEmpty());
    EXPECT_TRUE(cell(0, "unit").isEmpty());
    EXPECT_TRUE(cell(0, "stype").isEmpty());
    EXPECT_EQ(cell(0, "a0512name"), u8("02_往来单位"));
    // One requiring no class clears it and leaves the display empty.
    type(0, "a0512name", QStringLiteral("0201"));
    // 100101 requires no class, so the item, its display and the class all clear.
    type(0, "a0505name", QStringLiteral("100101"));
    EXPECT_TRUE(cell(0, "a0512").isEmpty());
    EXPECT_TRUE(cell(0, "a0512name").isEmpty());
    EXPECT_TRUE(cell(0, "a0512rootid").isEmpty());
}

TEST_F(VouchPage, TypedItemsStayInTheAccountsClass)
{
    m_page->addvouch();
    // 112202 requires class 02.
    type(0, "a0505name", QStringLiteral("112202"));
    // "客户" matches 客户甲 and 客户丙 of class 02 only (not 客户乙 of 021): the picker chooses.
    m_prompter.answerDialog([](DialogController &d) {
        auto &picker = static_cast<LookitemDialog &>(d);
        // Only the two items of class 02 are listed; row 1 is 客户丙.
        EXPECT_EQ(picker.table().rowCount(), 2);
        picker.chooseRow(1);
    });
    type(0, "a0512name", u8("客户"));
    EXPECT_EQ(cell(0, "a0512"), pathId({"02", "0202"}));
    // Nothing found: the item and its display stay.
    type(0, "a0512name", u8("客户乙"));
    EXPECT_EQ(cell(0, "a0512"), pathId({"02", "0202"}));
    EXPECT_EQ(cell(0, "a0512name"), u8("0202_往来单位/客户丙"));
}

TEST_F(VouchPage, PickingAccountsAndItemsFromTheirWindows)
{
    m_page->addvouch();
    std::optional<CatanewController::Account> chosen;
    // The account window is replaced by a function that returns the chosen account, or nullopt for
    // a closed window.
    m_page->setAccountWindowPicker([&] { return chosen; });
    // With false in the fourth field the choice is refused with a message, and the entry stays
    // empty.
    CatanewController::Account classification{accountId(*m_db, QStringLiteral("1002")), QStringLiteral("1002"),
                                              u8("银行存款"), false, {}, {}};
    chosen = classification;
    m_page->pickAccount(0);
    EXPECT_EQ(m_prompter.last().text, u8("请选择末级科目！"));
    EXPECT_EQ(m_prompter.last().title, u8("提示信息"));
    EXPECT_TRUE(cell(0, "a0505").isEmpty());
    // nullopt, a closed window, leaves the entry as it was.
    chosen = std::nullopt;
    m_page->pickAccount(0);
    EXPECT_TRUE(cell(0, "a0505").isEmpty());
    // With true and class 02, the entry takes the account and its class.
    chosen = CatanewController::Account{accountId(*m_db, QStringLiteral("112202")), QStringLiteral("112202"), QString(),
                                        true, QStringLiteral("02"), {}};
    m_page->pickAccount(0);
    EXPECT_EQ(cell(0, "a0505"), accountId(*m_db, QStringLiteral("112202")));
    EXPECT_EQ(cell(0, "a0512rootid"), QStringLiteral("02"));

    // Items: the slot without a class refuses; the choice must lie in the class and be a detail item.
    QString pickedClass;
    std::optional<QString> item;
    // The item picker receives the slot's class and returns a path id or nullopt.
    m_page->setItemWindowPicker([&](const QString &rootid, const QString &) {
        pickedClass = rootid;
        return item;
    });
    m_prompter.clear();
    // Slot 2 has no class for 112202, so it refuses with the first message.
    m_page->pickItem(0, 2);
    const struct {
        const char *id;
        const char *message;
    } cases[] = {{"021┴02101", "项目选择与会计科目要求不符！"}, {"02", "请选择明细项目！"}, {"02┴0201", nullptr}};
    for (const auto &c : cases) {
        item = QString::fromUtf8(c.id);
        m_page->pickItem(0, 1);
    }
    // The picker was opened on class 02.
    EXPECT_EQ(pickedClass, QStringLiteral("02"));
    EXPECT_EQ(m_prompter.texts(), QStringList({u8("不要求进行辅助2核算，或会计科目录入不正！"),
                                               u8("项目选择与会计科目要求不符！"), u8("请选择明细项目！")}));
    EXPECT_EQ(cell(0, "a0512"), pathId({"02", "0201"}));
    EXPECT_EQ(cell(0, "a0512name"), u8("0201_往来单位/客户甲"));
    // nameold follows the accepted item, so it keeps the last good display.
    EXPECT_EQ(cell(0, "a0512nameold"), u8("0201_往来单位/客户甲"));
}

TEST_F(VouchPage, SummariesComeFromThePickerAndTheRemark)
{
    m_db->exec(u8("insert into a16 (a1601,a1602) values(1,'提现')"));
    m_db->exec(u8("insert into a16 (a1601,a1602) values(2,'购材料')"));
    m_db->exec(u8("insert into a16 (a1601,a1602) values(3,'购设备')"));
    m_page->addvouch();
    m_page->addrow();

    // Enter: the picker lists the summaries containing the typed text; OK takes its current row.
    type(0, "a0504", u8("购"));
    m_prompter.answerDialog([](DialogController &d) {
        auto &notes = static_cast<VouchnoteController &>(d);
        // Two of the three summaries contain 购; row 1 is 购设备, the higher number.
        EXPECT_EQ(notes.vta16().rowCount(), 2);
        notes.vta16().setCurrentRow(1);
        notes.ok();
    });
    m_page->enterSummary(0);
    EXPECT_EQ(cell(0, "a0504"), u8("购设备"));
    // The ellipsis shows the list as last loaded; closing without OK changes nothing.
    m_prompter.answerDialog([](DialogController &d) {
        EXPECT_EQ(static_cast<VouchnoteController &>(d).vta16().rowCount(), 2);
        static_cast<VouchnoteController &>(d).closenote();
    });
    // pickSummary opens on the list as last loaded, not on the entry's empty text.
    m_page->pickSummary(1);
    EXPECT_TRUE(cell(1, "a0504").isEmpty());
    // An empty list leaves the summary.
    type(1, "a0504", u8("无此摘要"));
    m_prompter.answerDialog([](DialogController &d) { static_cast<VouchnoteController &>(d).ok(); });
    // Nothing contains this text, and ok on the empty list keeps what was typed.
    m_page->enterSummary(1);
    EXPECT_EQ(cell(1, "a0504"), u8("无此摘要"));

    // Enter in the list copies the remark into the entries without a summary.
    type(1, "a0504", QString());
    WorkTableModel *list = m_page->listModel();
    ASSERT_TRUE(list->setData(list->index(0, list->columnOfField(QStringLiteral("a0407"))), u8("购材料")));
    m_page->setCurrentEntry(2);
    // Entries 1 and 2 have empty summaries and take the remark, entry 0 keeps 购设备, and the cursor
    // moves to entry 0.
    m_page->listEnter();
    EXPECT_EQ(cell(0, "a0504"), u8("购设备"));
    EXPECT_EQ(cell(1, "a0504"), u8("购材料"));
    EXPECT_EQ(cell(2, "a0504"), u8("购材料"));
    EXPECT_EQ(m_page->currentEntry(), 0);
}

TEST_F(VouchPage, ModvouchRefusesInOrder)
{
    struct Case {
        const char *id;
        const char *preparer;
        const char *checker;
        int voided;
        const char *message;
    };
    // The checks come in a fixed order: voided, then checked, then preparer. So the first case,
    // both voided and checked, gets the voided message.
    const QList<Case> cases = {
        {"201503000001", "clerk", "boss", 1, "凭证已作废不能修改！"},
        {"201503000002", "clerk", "boss", 0, "凭证已审核不能修改！"},
        {"201503000003", "clerk", "", 0, "只能修改自已的凭证！"},
    };
    for (const Case &c : cases)
        storeVoucher(QString::fromLatin1(c.id), QString::fromLatin1(c.preparer), QString::fromLatin1(c.checker), c.voided);
    storeVoucher(QStringLiteral("201503000004"), QStringLiteral("admin"));
    // April's voucher is not listed in March, which leaves four rows.
    storeVoucher(QStringLiteral("201504000001"), QStringLiteral("admin"));
    m_page->reloadMonth();
    ASSERT_EQ(vta04->rowCount(), 4);
    for (int i = 0; i < cases.size(); ++i) {
        m_prompter.clear();
        // Each refused modvouch leaves the page in browse mode.
        m_page->setCurrentVoucher(i);
        m_page->modvouch();
        EXPECT_EQ(m_prompter.texts(), QStringList(u8(cases[i].message))) << cases[i].id;
        EXPECT_EQ(m_prompter.last().title, u8("信息提示"));
        EXPECT_FALSE(m_page->isEditing());
    }
    // The preparer may: the list holds that voucher alone, its entries loaded.
    m_prompter.clear();
    m_page->setCurrentVoucher(3);
    // Choosing a voucher loads its two entries before any modify.
    EXPECT_EQ(vta05->rowCount(), 2);
    m_page->modvouch();
    EXPECT_TRUE(m_page->isEditing());
    // In edit mode the list narrows to the voucher being modified.
    ASSERT_EQ(vta04->rowCount(), 1);
    EXPECT_EQ(header("a0401"), QStringLiteral("201503000004"));
    EXPECT_EQ(vta05->rowCount(), 2);
    // Stored entries show their account as code_path-of-names.
    EXPECT_EQ(cell(1, "a0505name"), u8("100201_银行存款/工行"));
    // A second modvouch while editing refuses.
    m_page->modvouch();
    EXPECT_EQ(m_prompter.texts(), QStringList(u8("凭证已处于编缉状态！")));
}

TEST_F(VouchPage, AddSaveFixSaveModifySave)
{
    m_page->addvouch();
    type(0, "a0504", u8("提现"));
    type(0, "a0505name", QStringLiteral("100101"));
    type(0, "a0507", QStringLiteral("100"));
    type(1, "a0505name", u8("工行"));
    type(1, "a0508", QStringLiteral("90"));
    // 100 on the debit side against 90 on the credit side: the save is refused with a report, the
    // page stays in edit mode and nothing is stored.
    m_page->savev();
    EXPECT_TRUE(m_prompter.reportText().contains(u8("借贷不相等！"))) << qPrintable(m_prompter.transcript());
    EXPECT_TRUE(m_page->isEditing());
    EXPECT_EQ(m_db->queryOne(QStringLiteral("select count(*) from a04"))->value(0).toInt(), 0);

    type(1, "a0508", QStringLiteral("100"));
    // Both sides are now 100, so the save goes through.
    m_page->savev();
    EXPECT_EQ(m_prompter.last().text, u8("凭证保存完毕！"));
    EXPECT_FALSE(m_page->isEditing());
    // The report of the failed save does not outlive the save that succeeded.
    EXPECT_TRUE(m_prompter.reportText().isEmpty());
    // The first voucher of March takes 201503000001.
    EXPECT_EQ(header("a0401"), QStringLiteral("201503000001"));
    EXPECT_EQ(m_db->queryOne(QStringLiteral("select count(*) from a05 where a0503='201503000001'"))->value(0).toInt(), 2);

    // Modify: a third line added, the credit raised; the second line marked and dropped on the next save.
    m_page->modvouch();
    ASSERT_TRUE(m_page->isEditing());
    // Row 2 credits 100202 with 100 and the debit becomes 200, so both sides reach 200 and a0409
    // stores 200.
    m_page->addrow();
    type(2, "a0505name", QStringLiteral("100202"));
    type(2, "a0508", QStringLiteral("100"));
    type(0, "a0507", QStringLiteral("200"));
    m_page->savev();
    EXPECT_FALSE(m_page->isEditing());
    EXPECT_EQ(m_db->queryOne(QStringLiteral("select a0409 from a04 where a0401='201503000001'"))->money(QStringLiteral("a0409")),
              Money::fromUnits(200));
    m_page->modvouch();
    // Marking the 100201 entry and cutting the debit back to 100 balances it against 100202's 100.
    m_page->setCurrentEntry(1);
    m_page->delrow();
    type(0, "a0507", QStringLiteral("100"));
    m_page->savev();
    EXPECT_FALSE(m_page->isEditing());
    QStringList lines;
    for (const DbRow &r : m_db->query(QStringLiteral("select * from a05 where a0503='201503000001' order by a0501")))
        lines << r.text(QStringLiteral("a0501")) + QLatin1Char(':') + r.text(QStringLiteral("a0517"));
    EXPECT_EQ(lines, QStringList({u8("1:100101_库存现金/人民币现金"), u8("2:100202_银行存款/建行")}));

    // The month's list after a refresh; another month's list when the working month changes.
    m_page->refreshvouch();
    EXPECT_EQ(vta04->rowCount(), 1);
    storeVoucher(QStringLiteral("201504000001"), QStringLiteral("admin"));
    // A working date in another month reloads the list for April, together with the first
    // voucher's entries.
    m_page->setWorkingDate(QDate(2015, 4, 2));
    ASSERT_EQ(vta04->rowCount(), 1);
    EXPECT_EQ(header("a0401"), QStringLiteral("201504000001"));
    EXPECT_EQ(vta05->rowCount(), 2);
}

// Another user changes the voucher between the list being read (or 修改凭证) and the save: the page
// refuses and the stored vouchers stay as that user left them. A reorganisation gives the number to
// the next voucher; without the check the save would overwrite that voucher's header and take over
// its entries.
TEST_F(VouchPage, ChangesByAnotherUserMeanwhileAreNeverOverwritten)
{
    struct Case {
        const char *name;
        bool beforeModvouch; // the change comes between reading the list and 修改凭证
        const char *change;  // run by the other user
        const char *message;
    };
    const QList<Case> cases = {
        {"checked before 修改凭证", true, "update a04 set a0404='boss' where a0401='201503000001'", "凭证已审核不能修改！"},
        {"voided before 修改凭证", true, "update a04 set a0408=1 where a0401='201503000001'", "凭证已作废不能修改！"},
        {"checked while editing", false, "update a04 set a0404='boss' where a0401='201503000001'", "凭证已审核不能修改！"},
        {"voided while editing", false, "update a04 set a0408=1 where a0401='201503000001'", "凭证已作废不能修改！"},
        {"an entry added while editing", false,
         "update a05 set a0503='201503000001' where a0503='201503000002' and a0501=1", "凭证已被其他用户改动，请刷新凭证！"},
        {"renumbered by a reorganisation while editing", false, "reorganise", "凭证已被其他用户改动，请刷新凭证！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same two stored vouchers of admin, reloaded, with the first
        // one chosen.
        m_db->exec(QStringLiteral("delete from a04"));
        m_db->exec(QStringLiteral("delete from a05"));
        storeVoucher(QStringLiteral("201503000001"), QStringLiteral("admin"));
        storeVoucher(QStringLiteral("201503000002"), QStringLiteral("admin"));
        m_page->reloadMonth();
        m_page->setCurrentVoucher(0);
        // Runs the case's change as another user would. For the reorganisation it voids 000001 and
        // runs clearvouch for March, which per the case gives 000002 the number 000001. An ASSERT
        // inside the lambda returns only from the lambda.
        const auto otherUser = [&] {
            if (QString::fromLatin1(c.change) != QLatin1String("reorganise")) {
                m_db->exec(QString::fromUtf8(c.change));
                return;
            }
            // 201503000001 voided and reorganised away: 201503000002 becomes 201503000001.
            m_db->exec(QStringLiteral("update a04 set a0408=1 where a0401='201503000001'"));
            ScriptedPrompter other;
            other.answer(true);
            ReviewContext context{*m_db, other, QStringLiteral("admin"), false};
            ASSERT_TRUE(clearvouch(context, QDate(2015, 3, 1), {}));
        };
        // Snapshot of headers and entries, used to prove that a refused action wrote nothing.
        const auto stored = [&] {
            QStringList rows;
            for (const DbRow &r : m_db->query(QStringLiteral("select a0401,a0404,a0407,a0408,a0409 from a04 order by a0401")))
                rows << r.text(0) + QLatin1Char('/') + r.text(1) + QLatin1Char('/') + r.text(2) + QLatin1Char('/') + r.text(3)
                            + QLatin1Char('/') + r.money(4).amountText();
            for (const DbRow &r : m_db->query(QStringLiteral("select a0502,a0503,a0504,a0507 from a05 order by a0502")))
                rows << r.text(0) + QLatin1Char('/') + r.text(1) + QLatin1Char('/') + r.text(2) + QLatin1Char('/')
                            + r.money(3).amountText();
            return rows;
        };
        m_prompter.clear();
        // Here modvouch itself must reread the stored voucher, because the list still shows it as
        // it was before the change.
        if (c.beforeModvouch) {
            otherUser();
            const QStringList before = stored();
            m_page->modvouch();
            EXPECT_FALSE(m_page->isEditing());
            EXPECT_EQ(m_prompter.texts(), QStringList(u8(c.message)));
            EXPECT_EQ(stored(), before);
            continue;
        }
        // Edits both an entry and the header remark, so an unchecked save would write both.
        m_page->modvouch();
        ASSERT_TRUE(m_page->isEditing());
        type(0, "a0504", u8("改过"));
        vta04->setText(vta04->currentRow(), "a0407", u8("我的备注"));
        otherUser();
        const QStringList before = stored();
        m_page->savev();
        // The refused save keeps edit mode and the typed changes.
        EXPECT_TRUE(m_page->isEditing());
        EXPECT_EQ(m_prompter.last().text, u8(c.message));
        EXPECT_EQ(stored(), before);
        // Yes to the refresh question leaves edit mode before the next case.
        m_prompter.answer(true);
        m_page->refreshvouch();
    }
}

TEST_F(VouchPage, RefreshInEditModeAsksFirst)
{
    storeVoucher(QStringLiteral("201503000001"), QStringLiteral("admin"));
    m_page->reloadMonth();
    m_page->addvouch();
    type(0, "a0504", u8("未保存"));
    // Declining the Confirm keeps edit mode and the typed summary.
    m_prompter.answer(false);
    m_page->refreshvouch();
    EXPECT_EQ(m_prompter.last().kind, PromptKind::Confirm);
    EXPECT_EQ(m_prompter.last().text, u8("凭证没有保存,确定刷新吗?"));
    EXPECT_EQ(m_prompter.last().title, u8("信息提示"));
    EXPECT_TRUE(m_page->isEditing());
    EXPECT_EQ(cell(0, "a0504"), u8("未保存"));
    m_prompter.answer(true);
    // Yes drops the unsaved voucher and reloads the stored one with its summary x.
    m_page->refreshvouch();
    EXPECT_FALSE(m_page->isEditing());
    ASSERT_EQ(vta04->rowCount(), 1);
    EXPECT_EQ(header("a0401"), QStringLiteral("201503000001"));
    EXPECT_EQ(cell(0, "a0504"), QStringLiteral("x"));
    // Without vouchers the entries are emptied too.
    m_db->exec(QStringLiteral("delete from a04"));
    m_page->refreshvouch();
    EXPECT_EQ(vta04->rowCount(), 0);
    EXPECT_EQ(vta05->rowCount(), 0);
}

TEST(VouchPageMysql, TypedTextAndSummariesOnAServerBook)
{
    CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
    const auto database = createMysqlDatabase(*login, serverDatabaseName(uniqueBookName()));
    Db db(QStringLiteral("vouchpage-mysql"));
    db.open(serverParams(BackendKind::MySql, *login, database->name()));
    fillBook(db);
    ScriptedPrompter prompter;
    prompter.setFailureHandler([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
    std::vector<std::unique_ptr<WorkTable>> tables;
    WorkTable *vta04 = makeTable(tables, "vta04");
    WorkTable *vta05 = makeTable(tables, "vta05");
    WorkTable *vta16 = makeTable(tables, "vta16");
    VouchnoteController notes(db, prompter, *vta16);
    VouchController page(db, prompter, *vta04, *vta05, *makeTable(tables, "vtlookcata"), *makeTable(tables, "vtlookitem"),
                         notes);
    page.setUsername(QStringLiteral("admin"));
    page.setWorkingDate(QDate(2015, 3, 10));

    // A summary with a quote and a backslash is stored as typed and found again by the picker.
    const QString summary = u8("付O'Brien \\ 货款");
    notes.newnote();
    ASSERT_TRUE(notes.model()->setData(notes.model()->index(0, 1), summary));
    notes.savenote();
    EXPECT_EQ(db.queryOne(QStringLiteral("select a1602 from a16 where a1601=1"))->text(QStringLiteral("a1602")), summary);

    page.addvouch();
    // Every field typed in this test lies on model A.
    const auto type = [&](int row, const char *field, const QString &text) {
        WorkTableModel *model = page.entryModelA();
        ASSERT_TRUE(model->setData(model->index(row, model->columnOfField(QString::fromLatin1(field))), text));
        page.entryEdited(row, QString::fromLatin1(field));
    };
    // Part of the stored summary, backslash included, is enough for the picker to find it.
    type(0, "a0504", QStringLiteral("Brien \\"));
    prompter.answerDialog([](DialogController &d) { static_cast<VouchnoteController &>(d).ok(); });
    page.enterSummary(0);
    EXPECT_EQ(vta05->text(0, QStringLiteral("a0504")), summary);
    // The name 人民币 resolves to 100101.
    type(0, "a0505name", u8("人民币"));
    type(0, "a0507", QStringLiteral("10"));
    type(1, "a0505name", u8("工行"));
    type(1, "a0508", QStringLiteral("10"));
    EXPECT_EQ(vta05->text(1, QStringLiteral("a0505name")), u8("100201_银行存款/工行"));
    page.savev();
    EXPECT_FALSE(page.isEditing()) << qPrintable(prompter.transcript());
    // refresh reads the voucher back from the server.
    page.refreshvouch();
    ASSERT_EQ(vta04->rowCount(), 1);
    EXPECT_EQ(vta04->text(0, QStringLiteral("a0401")), QStringLiteral("201503000001"));
    EXPECT_EQ(vta05->text(0, QStringLiteral("a0504")), summary);
    EXPECT_EQ(vta05->text(0, QStringLiteral("a0505name")), u8("100101_库存现金/人民币现金"));
}

// ---- through the main controller

class VouchPageShell : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The book is made in its own block, so its Db closes before the main controller opens the
        // file.
        m_book = m_folder.file(QStringLiteral("corp.2015.mdb"));
        {
            Db db(QStringLiteral("vouchshell-maker"));
            DbParams params = accessParams(m_book);
            params.createFile = true;
            db.open(params);
            fillBook(db);
            // r01 is emptied before writrightlist writes the admin entry that the login below
            // uses.
            db.exec(QStringLiteral("delete from r01"));
            writrightlist(db, QStringLiteral("1"), QStringLiteral("admin"), QStringLiteral("739"), QString(), true);
            db.exec(u8("insert into a16 (a1601,a1602) values(1,'提现')"));
        }
        m_prompter.setFailureHandler([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
        m_main = std::make_unique<MainController>(m_prompter, SettingsFile(m_folder.file(QStringLiteral("mycw.ini"))));
        // Today is fixed, so the page's working date becomes 2015-03-20.
        m_main->session().setToday([] { return QDate(2015, 3, 20); });
        // The login answers are queued in the order they are asked: choice 0, then the open
        // dialog, whose browse button takes the queued file path.
        m_prompter.answerChoice(0).answerDialog([](DialogController &d) {
            auto &dialog = static_cast<OpenAccessBookDialog &>(d);
            dialog.pressBrowse();
            dialog.setUserName(QStringLiteral("admin"));
            dialog.setPassword(QStringLiteral("739"));
            dialog.pressOpen();
        });
        m_prompter.answerFile(m_book);
    }

    TempFolder m_folder;
    QString m_book;
    ScriptedPrompter m_prompter;
    std::unique_ptr<MainController> m_main;
};

// The ellipsis of the balance window's item cells picks in the item window, opened on the class the
// account asks for, as the voucher page's does.
TEST_F(VouchPageShell, TheBalanceWindowPicksItemsInTheItemWindow)
{
    m_main->loginExecute();
    ASSERT_TRUE(m_main->isBookOpen()) << qPrintable(m_prompter.transcript());
    ASSERT_TRUE(m_main->commands().trigger(QStringLiteral("bal")));
    BalController *bal = m_main->masterdata().balWindow();
    ASSERT_NE(bal, nullptr);
    // The tree node of 112201, which requires class 02.
    const int node = bal->tree().indexOfPid(accountId(m_main->dmdata().mycon(), QStringLiteral("112201")));
    ASSERT_GE(node, 0);
    bal->treea15Click(node);
    bal->addbal();
    ASSERT_TRUE(bal->isEditMode());
    const int row = m_main->dmdata().vta15().currentRow();
    // Stands in for the item window: it must open on class 02, and a double-click on 0201 chooses
    // it.
    m_prompter.answerWindow([](QObject &shown) {
        auto &window = static_cast<ItemnewController &>(shown);
        EXPECT_EQ(window.currentNode()->pid, QStringLiteral("02"));
        const int item = window.vta14().locate(QStringLiteral("a1403"), QStringLiteral("0201"));
        EXPECT_GE(item, 0);
        window.gridDoubleClick(item);
        return true;
    });
    bal->pickItem(row, 1);
    EXPECT_EQ(m_main->dmdata().vta15().text(row, QStringLiteral("a1504name")), u8("0201_往来单位/客户甲"))
        << qPrintable(m_prompter.transcript());
}

TEST_F(VouchPageShell, PageCommandsRunAfterLoginAndGoAtLogout)
{
    // The commands exist before any login; the page itself only appears after one.
    for (const char *command : {"addvouch", "modvouch", "addrow", "delrow", "undelrow", "savev", "refreshvouch", "vouchnote"})
        EXPECT_TRUE(m_main->commands().find(QString::fromLatin1(command))->built) << command;
    EXPECT_EQ(m_main->vouchers().vouchWindow(), nullptr);
    m_main->loginExecute();
    ASSERT_TRUE(m_main->isBookOpen()) << qPrintable(m_prompter.transcript());
    VouchController *page = m_main->vouchers().vouchWindow();
    ASSERT_NE(page, nullptr);
    // The working date starts at the session's today.
    EXPECT_EQ(page->workingDate(), QDate(2015, 3, 20));
    // The books page shows the account tree of the book without a refresh.
    EXPECT_FALSE(m_main->books().bookPage().tree().isEmpty());
    // The page works on the data module's vta04 itself, not on a copy.
    EXPECT_EQ(&page->vta04(), &m_main->dmdata().vta04());
    EXPECT_EQ(page->username(), QStringLiteral("admin"));

    CommandRegistry &commands = m_main->commands();
    ASSERT_TRUE(commands.trigger(QStringLiteral("addvouch")));
    EXPECT_TRUE(page->isEditing());
    ASSERT_TRUE(commands.trigger(QStringLiteral("addrow")));
    // Two entries from addvouch plus one; delrow then marks row 2, the one addrow appended.
    EXPECT_EQ(m_main->dmdata().vta05().rowCount(), 3);
    ASSERT_TRUE(commands.trigger(QStringLiteral("delrow")));
    EXPECT_EQ(m_main->dmdata().vta05().integer(2, QStringLiteral("isdel")), 1);
    ASSERT_TRUE(commands.trigger(QStringLiteral("undelrow")));
    EXPECT_EQ(m_main->dmdata().vta05().integer(2, QStringLiteral("isdel")), 0);

    // The account window as picker: the test stands in for the window and chooses 100201.
    m_prompter.answerWindow([](QObject &shown) {
        auto &window = static_cast<CatanewController &>(shown);
        int row = window.vta12().locate(QStringLiteral("a1203"), QStringLiteral("100201"));
        // If the grid of the first node lacks 100201, show all descendants of node 1 and look
        // again.
        if (row < 0) {
            // The grid lists the first node's rows: show every account.
            window.setShowAllDescendants(true);
            window.treea12Click(window.tree().indexOfPid(QStringLiteral("1")));
            row = window.vta12().locate(QStringLiteral("a1203"), QStringLiteral("100201"));
        }
        window.vta12().setCurrentRow(row);
        window.okcata();
        return true;
    });
    page->pickAccount(1);
    const WorkTable &vta05 = m_main->dmdata().vta05();
    EXPECT_EQ(vta05.text(1, QStringLiteral("a0505name")), u8("100201_银行存款/工行")) << qPrintable(m_prompter.transcript());

    // The item window as picker is positioned on the class the account requires.
    page->setCurrentEntry(2);
    // The account is typed straight into vta05, and entryEdited then gives the item slot its
    // class.
    m_main->dmdata().vta05().setText(2, QStringLiteral("a0505name"), QStringLiteral("112202"));
    page->entryEdited(2, QStringLiteral("a0505name"));
    m_prompter.answerWindow([](QObject &shown) {
        auto &window = static_cast<ItemnewController &>(shown);
        // The item window is told which entry field it fills.
        EXPECT_EQ(window.fldname(), QStringLiteral("a0512name"));
        EXPECT_EQ(window.currentNode()->pid, QStringLiteral("02"));
        const int row = window.vta14().locate(QStringLiteral("a1403"), QStringLiteral("0201"));
        EXPECT_GE(row, 0);
        window.gridDoubleClick(row);
        return true;
    });
    page->pickItem(2, 1);
    EXPECT_EQ(vta05.text(2, QStringLiteral("a0512name")), u8("0201_往来单位/客户甲")) << qPrintable(m_prompter.transcript());

    // vouchnote shows the whole list modally.
    m_prompter.clear();
    m_prompter.answerDialog([](DialogController &d) {
        auto &notes = static_cast<VouchnoteController &>(d);
        EXPECT_EQ(notes.caption(), u8("凭证常用摘要"));
        EXPECT_EQ(notes.vta16().rowCount(), 1);
        notes.closenote();
    });
    // The dialog's answer is the only prompt record.
    ASSERT_TRUE(commands.trigger(QStringLiteral("vouchnote")));
    EXPECT_EQ(m_prompter.records().size(), 1);

    // savev fails validation and stays; refreshvouch asks; modvouch refuses in edit mode.
    m_prompter.clear();
    // The new voucher has no accounts or amounts, so the save fails with a report.
    ASSERT_TRUE(commands.trigger(QStringLiteral("savev")));
    EXPECT_TRUE(page->isEditing());
    EXPECT_FALSE(m_prompter.reportText().isEmpty());
    ASSERT_TRUE(commands.trigger(QStringLiteral("modvouch")));
    EXPECT_EQ(m_prompter.last().text, u8("凭证已处于编缉状态！"));
    // Yes to the refresh question; no voucher is stored, so the list empties.
    m_prompter.answer(true);
    ASSERT_TRUE(commands.trigger(QStringLiteral("refreshvouch")));
    EXPECT_FALSE(page->isEditing());
    EXPECT_EQ(m_main->dmdata().vta04().rowCount(), 0);

    // The working date follows dtpa04.
    m_main->session().setPickerValue(QStringLiteral("dtpa04"), QDate(2015, 5, 3));
    EXPECT_EQ(page->workingDate(), QDate(2015, 5, 3));

    // Yes to the question that logout asks; afterwards the page is gone.
    m_prompter.answer(true);
    m_main->logoutExecute();
    EXPECT_EQ(m_main->vouchers().vouchWindow(), nullptr);
}

TEST_F(VouchPageShell, ReviewCommandsWorkOnThePagesList)
{
    {
        Db db(QStringLiteral("vouchshell-review"));
        db.open(accessParams(m_book));
        // Path id of account 1001 under 1, joined by U+2534, the ┴ separator seen in the item ids
        // above.
        const QString cash = QStringLiteral("1") + QChar(0x2534) + QStringLiteral("1001");
        for (const char *id : {"201503000001", "201503000002", "201503000003"}) {
            // Three vouchers, each debiting and crediting 5 on cash.
            insertVoucher(db, {QString::fromLatin1(id), QDate(2015, 3, 2), QStringLiteral("admin")});
            insertEntry(db, QString::fromLatin1(id), 1, {.account = cash, .debit = QStringLiteral("5")});
            insertEntry(db, QString::fromLatin1(id), 2, {.account = cash, .credit = QStringLiteral("5")});
        }
    }
    m_main->loginExecute();
    ASSERT_TRUE(m_main->isBookOpen()) << qPrintable(m_prompter.transcript());
    VouchController *page = m_main->vouchers().vouchWindow();
    ASSERT_NE(page, nullptr);
    CommandRegistry &commands = m_main->commands();
    WorkTable &list = m_main->dmdata().vta04();
    ASSERT_EQ(list.rowCount(), 3);
    const auto stored = [&](const char *id, const char *column) {
        return m_main->dmdata().mycon().queryOne(QStringLiteral("select * from a04 where a0401='") + QString::fromLatin1(id)
                                                 + QLatin1Char('\''))->text(QString::fromLatin1(column));
    };

    // checkv records the user as checker both in the book and in the list row.
    page->setCurrentVoucher(0);
    ASSERT_TRUE(commands.trigger(QStringLiteral("checkv")));
    EXPECT_EQ(stored("201503000001", "a0404"), QStringLiteral("admin"));
    EXPECT_EQ(list.text(0, QStringLiteral("a0404")), QStringLiteral("admin"));
    // checkvallzg fills a0405; uncheckvallzg and uncheckv then undo both, in reverse order.
    ASSERT_TRUE(commands.trigger(QStringLiteral("checkvallzg")));
    EXPECT_EQ(stored("201503000001", "a0405"), QStringLiteral("admin"));
    ASSERT_TRUE(commands.trigger(QStringLiteral("uncheckvallzg")));
    ASSERT_TRUE(commands.trigger(QStringLiteral("uncheckv")));
    EXPECT_EQ(stored("201503000001", "a0404"), QString());
    // checkvouchall reaches the last voucher as well.
    ASSERT_TRUE(commands.trigger(QStringLiteral("checkvouchall")));
    EXPECT_EQ(stored("201503000003", "a0404"), QStringLiteral("admin"));
    ASSERT_TRUE(commands.trigger(QStringLiteral("uncheckvouchall")));
    EXPECT_EQ(stored("201503000003", "a0404"), QString());
    // delv sets the voided flag on 000002 and undelv clears it; a second delv leaves it voided for
    // the reorganisation.
    page->setCurrentVoucher(1);
    ASSERT_TRUE(commands.trigger(QStringLiteral("delv")));
    EXPECT_EQ(stored("201503000002", "a0408"), QStringLiteral("1"));
    ASSERT_TRUE(commands.trigger(QStringLiteral("undelv")));
    EXPECT_EQ(stored("201503000002", "a0408"), QStringLiteral("0"));
    ASSERT_TRUE(commands.trigger(QStringLiteral("delv")));

    // In edit mode the page refuses review and reorganisation.
    m_prompter.clear();
    // In edit mode both checkv and clearv refuse with the same message.
    ASSERT_TRUE(commands.trigger(QStringLiteral("addvouch")));
    ASSERT_TRUE(commands.trigger(QStringLiteral("checkv")));
    ASSERT_TRUE(commands.trigger(QStringLiteral("clearv")));
    EXPECT_EQ(m_prompter.texts(), QStringList({editingMessage(), editingMessage()}));
    m_prompter.answer(true);
    // Yes to the refresh question leaves edit mode.
    ASSERT_TRUE(commands.trigger(QStringLiteral("refreshvouch")));

    // Reorganising the month of dtpa04 deletes the voided 000002 and reloads the renumbered list.
    m_prompter.clear();
    m_prompter.answer(true);
    // With yes, clearv removes the voided 000002 and renumbers 000003 to 000002; the page then
    // reloads the list and the first voucher's two entries.
    ASSERT_TRUE(commands.trigger(QStringLiteral("clearv")));
    EXPECT_EQ(m_prompter.last().text, clearedMessage()) << qPrintable(m_prompter.transcript());
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.text(0, QStringLiteral("a0401")), QStringLiteral("201503000001"));
    EXPECT_EQ(list.text(1, QStringLiteral("a0401")), QStringLiteral("201503000002"));
    EXPECT_EQ(m_main->dmdata().vta05().rowCount(), 2);
}

} // namespace
