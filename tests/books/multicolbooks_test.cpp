// The multi-column ledgers: their layout from the chart, the rows with the sub-account columns on
// the embedded store and MariaDB, the page's commands with their messages and sign dialog, and
// corvane-cli book multicol printing the page's grid.
#include "app/datamodule.h"
#include "app/scriptedprompter.h"
#include "app/session.h"
#include "app/worktable.h"
#include "app/worktablemodel.h"
#include "books/bookfixture.h"
#include "books/booklayout.h"
#include "books/bookpage.h"
#include "books/dlbookopt.h"
#include "books/multicolbooks.h"
#include "support/clirun.h"
#include "support/testbooks.h"

#include <QMap>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace testbooks;

// Start date 2015-03-01.
//   1 资产  1┴1001 库存现金 (detail)
//   6 损益  6┴6602 管理费用 ── 660201 办公费 ── 66020101 文具, 66020102 耗材 (details)
//                          ── 6602011 差旅费 (detail; its key begins with 6┴6602┴660201)
//                          ── 660203 工资 (detail)
//           6┴66021 其他费用 (detail; its key begins with 6┴6602)
// Balance rows: 66020101 100 debit and 6602011 50 debit before the start date; 66021 900 opening.
// Vouchers, each against 1001:
//   201503000001 03-05 66020101 Dr 200      201503000002 03-10 voided: 660203 Dr 999
//   201503000003 03-12 6602011 Dr 30        201503000004 03-15 6602 itself Dr 40
//   201503000005 03-20 66021 Dr 70          201504000001 04-02 660203 Cr 100
//   201505000001 05-06 66020102 Dr 10
void fillMulticolBook(Db &db)
{
    // Accounts, then balance rows, then vouchers are written inside the lambda passed to
    // db.transaction; the balance rows and entries name the same accounts through the same pathOf
    // keys.
    db.transaction([&] {
        // Each parent is listed before its children, so parentId(id) names an account that an
        // earlier pass of the loop has already inserted.
        const struct {
            const char *path;
            const char *name;
            bool detail;
        } accounts[] = {
            {"1", "资产", false},         {"1/1001", "库存现金", true},
            {"6", "损益", false},         {"6/6602", "管理费用", false},
            {"6/6602/660201", "办公费", false}, {"6/6602/660201/66020101", "文具", true},
            {"6/6602/660201/66020102", "耗材", true}, {"6/6602/6602011", "差旅费", true},
            {"6/6602/660203", "工资", true}, {"6/66021", "其他费用", true},
        };
        for (const auto &a : accounts) {
            // Parent and code both come from this one id, so the path strings in the list alone
            // decide where each account sits in the tree.
            const QString id = pathOf(a.path);
            insertAccount(db, {.parent = parentId(id), .code = codeOf(id), .name = QString::fromUtf8(a.name), .detail = a.detail});
        }
        // 66020101 and 6602011 are the only accounts with debits before the start date; the
        // three-month grid's opening row shows 100 + 50 = 150.00, with 100.00 under 660201 and
        // 50.00 under 6602011.
        bookfixture::balance(db, pathOf("6/6602/660201/66020101"), "0", "100", "0");
        bookfixture::balance(db, pathOf("6/6602/6602011"), "0", "50", "0");
        // 66021 is a sibling of 6602, not a child, so its 900 opening appears in no 6602 grid even
        // though its code begins with 6602.
        bookfixture::balance(db, pathOf("6/66021"), "900", "0", "0");
        using bookfixture::voucher;
        voucher(db, "201503000001", QDate(2015, 3, 5), 0, true, "文具", {{"6/6602/660201/66020101", "200", "0"}, {"1/1001", "0", "200"}});
        // This is the only voucher whose fourth argument is 1, and it is the one the fixture marks
        // voided; its 999 never reaches any expected figure.
        voucher(db, "201503000002", QDate(2015, 3, 10), 1, false, "作废", {{"6/6602/660203", "999", "0"}, {"1/1001", "0", "999"}});
        voucher(db, "201503000003", QDate(2015, 3, 12), 0, false, "差旅", {{"6/6602/6602011", "30", "0"}, {"1/1001", "0", "30"}});
        // This entry is posted to the category 6602 itself, so it moves the fixed debit and
        // balance columns (420.00 after it) but no sub-account column.
        voucher(db, "201503000004", QDate(2015, 3, 15), 0, false, "杂费", {{"6/6602", "40", "0"}, {"1/1001", "0", "40"}});
        voucher(db, "201503000005", QDate(2015, 3, 20), 0, false, "其他", {{"6/66021", "70", "0"}, {"1/1001", "0", "70"}});
        // A credit to 660203 shows as -100.00 in its column when debits are positive (jf 1, choice
        // 0) and as 100.00 when credits are positive (jf -1, choice 1).
        voucher(db, "201504000001", QDate(2015, 4, 2), 0, false, "冲回", {{"1/1001", "100", "0"}, {"6/6602/660203", "0", "100"}});
        // This is the only May entry and the only entry on 66020102, so 66020102's column stays
        // empty in the April grid.
        voucher(db, "201505000001", QDate(2015, 5, 6), 0, false, "耗材", {{"6/6602/660201/66020102", "10", "0"}, {"1/1001", "0", "10"}});
    });
}

// Builds one expected grid line with the cells in UTF-8, joined by tabs; this is the form of the
// lines that bookGridLines and gridLines return, and the tests split them with section('\t').
QString line(std::initializer_list<const char *> cells)
{
    QStringList parts;
    for (const char *cell : cells)
        parts << QString::fromUtf8(cell);
    return parts.join(QLatin1Char('\t'));
}

// The suite is parameterised by backend, so each test runs against the Access file or the MySQL
// server database that SetUp builds.
class MulticolBooks : public ::testing::TestWithParam<BackendKind> {
protected:
    void SetUp() override
    {
        if (GetParam() == BackendKind::Access) {
            DbParams params = accessParams(m_folder.file(QStringLiteral("book.mdb")));
            params.createFile = true;
            m_db.open(params);
        } else {
            CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
            // m_server holds the server database created for this test, and m_db then opens it by
            // name.
            m_server = createMysqlDatabase(*login, serverDatabaseName(uniqueBookName()));
            m_db.open(serverParams(BackendKind::MySql, *login, m_server->name()));
        }
        // makeMinimalBook runs first, and fillMulticolBook adds its accounts and rows on top of
        // it.
        makeMinimalBook(m_db);
        fillMulticolBook(m_db);
    }

    // The grid's lines, captions first.
    QStringList book(bool ismx, int jf, const QDate &t1, const QDate &t2)
    {
        // ismx picks either the direct sub-accounts (false) or the detail accounts below them
        // (true); the work table takes its columns from the layout's fields, so the table and the
        // grid share one column set.
        const MulticolLayout columns = dlbookformat(m_db, pathOf("6/6602"), ismx, 2);
        WorkTable vt(QStringLiteral("vtbk"), columns.layout.fields());
        // jf sets the sign of the extra columns: with 1 the April credit to 660203 shows -100.00,
        // and with -1 it shows 100.00 while debits turn negative.
        lookcatadlbook(m_db, pathOf("6/6602"), t1, t2, columns, jf, vt);
        // Filling the table must leave its current row at the first line.
        EXPECT_EQ(vt.currentRow(), 0);
        // The first line returned is the caption line; callers either drop it with removeFirst or
        // mid(1), or read the column codes from it.
        return bookGridLines(columns.layout, vt);
    }

    TempFolder m_folder;
    std::unique_ptr<ServerDatabase> m_server;
    Db m_db{QStringLiteral("multicolbooks")};
};

// A column per direct sub-account (or per detail account below), after the ledger's nine; the
// sibling 66021 and the parent itself have none.
TEST_P(MulticolBooks, LayoutHasAColumnPerSubaccount)
{
    const MulticolLayout direct = dlbookformat(m_db, pathOf("6/6602"), false, 2);
    EXPECT_EQ(direct.layout.key, QStringLiteral("dlbook"));
    // Nine fixed ledger columns plus 660201, 6602011 and 660203 make 12; 66020101 and 66020102 get
    // no column of their own here because they sit one level further down.
    ASSERT_EQ(direct.layout.columnCount(), 12);
    EXPECT_EQ(bookGridCaptionLine(direct.layout),
              line({"序号", "日期", "凭证编号", "摘要", "对应科目", "借方金额", "贷方金额", "借/贷", "余额", "660201_办公费",
                    "6602011_差旅费", "660203_工资"}));
    EXPECT_EQ(direct.columnIds, QStringList({pathOf("6/6602/660201"), pathOf("6/6602/6602011"), pathOf("6/6602/660203")}));
    // Index 9 is the first added column, and its width, alignment and cell kind are checked here.
    const BookLayoutColumn &extra = direct.layout.columns[9];
    EXPECT_EQ(extra.width, 68);
    EXPECT_EQ(extra.align, BookAlign::Right);
    EXPECT_EQ(extra.cell, BookCell::Amount);
    EXPECT_EQ(direct.layout.fields().last().name, QStringLiteral("b11"));

    // With ismx true, the four detail accounts below 6602 get columns, including 66020101 and
    // 66020102 two levels down.
    const MulticolLayout details = dlbookformat(m_db, pathOf("6/6602"), true, 2);
    QStringList ids = details.columnIds;
    QStringList expected = {pathOf("6/6602/660201/66020101"), pathOf("6/6602/660201/66020102"), pathOf("6/6602/6602011"),
                            pathOf("6/6602/660203")};
    // The test fixes no order for the detail columns, so both lists are sorted before comparing;
    // the loop below still ties each column to its id by position.
    std::sort(ids.begin(), ids.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected);
    // Each caption has the form code_name, and the part before the first '_' must equal the code
    // of the id at the same index.
    for (int k = 0; k < details.columnIds.size(); ++k)
        EXPECT_EQ(details.layout.columns[9 + k].caption.section(QLatin1Char('_'), 0, 0), codeOf(details.columnIds[k]));
}

// Three months: each entry's amount also in the column of its sub-account (a grandchild's in its
// parent's column, 6602011 never in 660201's), the parent's own entry in the fixed columns only,
// the voided voucher and the sibling 66021 nowhere; each month closes with 本月合计, 本月累计 and
// 期末余额, whose column figures include the balance rows.
TEST_P(MulticolBooks, DirectSubaccountsOverThreeMonths)
{
    // March figures: the opening row is 150.00 from the balance rows; 本月合计 debit is 200 + 30 + 40
    // = 270.00; 本月累计 is 150 + 270 = 420.00; 660201 reaches 100 + 200 = 300.00 and 6602011 reaches
    // 50 + 30 = 80.00.
    const QStringList expected = {
        line({"1", "2015-03-01", "", "期初余额", "", "150.00", "", "借", "150.00", "100.00", "50.00", ""}),
        line({"2", "2015-03-05", "201503000001", "文具", "对方", "200.00", "", "借", "350.00", "200.00", "", ""}),
        line({"3", "2015-03-12", "201503000003", "差旅", "对方", "30.00", "", "借", "380.00", "", "30.00", ""}),
        line({"4", "2015-03-15", "201503000004", "杂费", "对方", "40.00", "", "借", "420.00", "", "", ""}),
        line({"5", "", "", "本月合计", "", "270.00", "", "", "", "200.00", "30.00", ""}),
        line({"6", "", "", "本月累计", "", "420.00", "", "", "", "300.00", "80.00", ""}),
        line({"7", "", "", "期末余额", "", "", "", "", "", "300.00", "80.00", ""}),
        line({"8", "2015-04-02", "201504000001", "冲回", "对方", "", "100.00", "借", "320.00", "", "", "-100.00"}),
        line({"9", "", "", "本月合计", "", "", "100.00", "", "", "", "", "-100.00"}),
        line({"10", "", "", "本月累计", "", "420.00", "100.00", "", "", "300.00", "80.00", "-100.00"}),
        line({"11", "", "", "期末余额", "", "", "", "", "", "300.00", "80.00", "-100.00"}),
        line({"12", "2015-05-06", "201505000001", "耗材", "对方", "10.00", "", "借", "330.00", "10.00", "", ""}),
        line({"13", "", "", "本月合计", "", "10.00", "", "", "", "10.00", "", ""}),
        line({"14", "", "", "本月累计", "", "430.00", "100.00", "", "", "310.00", "80.00", "-100.00"}),
        line({"15", "", "", "期末余额", "", "", "", "", "", "310.00", "80.00", "-100.00"}),
    };
    // Debits are positive (jf 1) over March to May.
    QStringList lines = book(false, 1, QDate(2015, 3, 1), QDate(2015, 5, 31));
    // Drops the caption line so that only data rows are compared.
    lines.removeFirst();
    EXPECT_EQ(lines, expected);

    // The fixed columns are the ledger's.
    const BookLayout &monbook = *findBookLayout(QStringLiteral("monbook"));
    WorkTable ledger(QStringLiteral("vtbk"), monbook.fields());
    lookcatabook(m_db, pathOf("6/6602"), QString(), QString(), QDate(2015, 3, 1), QDate(2015, 5, 31), ledger);
    int row = 0;
    // 期末余额 lines are skipped because the ledger has no such rows, which the final row count
    // confirms; field 0 is left out because skipping those lines shifts the sequence numbers.
    for (const QString &l : lines) {
        if (l.section(QLatin1Char('\t'), 3, 3) == QStringLiteral("期末余额"))
            continue;
        // Stops the test before bookGridLine would read past the ledger's last row.
        ASSERT_LT(row, ledger.rowCount());
        // Fields 1 to 8 run from the date to the balance.
        EXPECT_EQ(l.section(QLatin1Char('\t'), 1, 8), bookGridLine(monbook, ledger, row).section(QLatin1Char('\t'), 1, 8));
        ++row;
    }
    EXPECT_EQ(row, ledger.rowCount());
}

// A period starting within the year: the year's entries before it are in the opening row and the
// year-to-date figures; with credits positive a credit shows positive, a debit negative, in every
// kind of row; each detail account has its column, also two levels down.
TEST_P(MulticolBooks, DetailColumnsCreditPositiveFromMidYear)
{
    // This grid uses detail columns with credits positive (jf -1), over April only.
    const QStringList lines = book(true, -1, QDate(2015, 4, 1), QDate(2015, 4, 30));
    // The six lines are the caption, 期初余额, the one April entry, 本月合计, 本月累计 and 期末余额.
    ASSERT_EQ(lines.size(), 6);
    const QStringList captions = lines[0].split(QLatin1Char('\t'));
    // The cells of a line by the code of their column.
    const auto cells = [&](int i) {
        const QStringList values = lines[i].split(QLatin1Char('\t'));
        QMap<QString, QString> byCode;
        // Added columns are keyed by their caption's code because the order of the detail columns
        // is not fixed.
        for (int c = 9; c < captions.size(); ++c)
            byCode.insert(captions[c].section(QLatin1Char('_'), 0, 0), values.value(c));
        // Keys b3, b5, b6 and b8 hold the summary, debit, credit and balance cells, which are the
        // fixed fields the checks need.
        byCode.insert(QStringLiteral("b3"), values.value(3));
        byCode.insert(QStringLiteral("b5"), values.value(5));
        byCode.insert(QStringLiteral("b6"), values.value(6));
        byCode.insert(QStringLiteral("b8"), values.value(8));
        return byCode;
    };
    const auto expect = [&](int i, std::initializer_list<const char *> values) {
        const QMap<QString, QString> got = cells(i);
        // The keys follow the order of the values in each expect call, and a key without a column
        // reads as the empty string from QMap::value.
        const char *const keys[] = {"b3", "b5", "b6", "b8", "66020101", "66020102", "6602011", "660203"};
        int k = 0;
        for (const char *value : values) {
            EXPECT_EQ(got.value(QString::fromLatin1(keys[k])), QString::fromUtf8(value)) << "line " << i << " " << keys[k];
            ++k;
        }
    };
    // At the start of April the balance is 150 + March's 270 = 420.00; with credits positive,
    // 66020101's 100 + 200 of debits shows as -300.00 and 6602011's 50 + 30 shows as -80.00.
    expect(1, {"期初余额", "420.00", "", "420.00", "-300.00", "", "-80.00", ""});
    // The 100 credit to 660203 is positive here, and the balance becomes 420 - 100 = 320.00.
    expect(2, {"冲回", "", "100.00", "320.00", "", "", "", "100.00"});
    expect(3, {"本月合计", "", "100.00", "", "", "", "", "100.00"});
    expect(4, {"本月累计", "420.00", "100.00", "", "-300.00", "", "-80.00", "100.00"});
    expect(5, {"期末余额", "", "", "", "-300.00", "", "-80.00", "100.00"});
}

// A period without entries: the opening row alone, with the columns' balances.
TEST_P(MulticolBooks, PeriodWithoutEntriesGivesTheOpeningRow)
{
    // June has no entries, so the opening row carries the year's debits 150 + 270 + 10 = 430.00,
    // the credits of 100.00, the balance of 330.00, and each column's figure from May's 本月累计.
    const QStringList lines = book(false, 1, QDate(2015, 6, 1), QDate(2015, 6, 30));
    EXPECT_EQ(lines.mid(1), QStringList(line({"1", "2015-06-01", "", "期初余额", "", "430.00", "100.00", "借", "330.00",
                                              "310.00", "80.00", "-100.00"})));
}

// The name generator gives the two instances readable suffixes instead of index numbers.
INSTANTIATE_TEST_SUITE_P(Backends, MulticolBooks, ::testing::Values(BackendKind::Access, BackendKind::MySql),
                         [](const auto &info) { return info.param == BackendKind::Access ? "Embedded" : "MariaDB"; });

// Drives BookPageController over an Access file filled as in the backend tests, with a scripted
// prompter that answers dialogs and records messages.
class MulticolPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        DbParams params = accessParams(m_path);
        params.createFile = true;
        // The data module's own connection is opened and filled, so the page reads from this file.
        m_dmdata.mycon().open(params);
        makeMinimalBook(m_dmdata.mycon());
        fillMulticolBook(m_dmdata.mycon());
        m_dmdata.activetable();
        // The period pickers span March to May, the dates that appear in the page caption.
        m_session.setPickerValue(QStringLiteral("dtpbk1"), QDate(2015, 3, 1));
        m_session.setPickerValue(QStringLiteral("dtpbk2"), QDate(2015, 5, 31));
    }

    // Arguments such as "6602_" include the underscore that follows a code in captions like
    // "6602_管理费用".
    int node(const char *textStart) { return m_page.tree().findText(QString::fromUtf8(textStart)); }

    // The next "多栏账选项" picks the choice and presses 确定 (or 退出 for -1).
    void answerChoice(int choice)
    {
        // Queues one handler for the next dialog; the caption check confirms that the dialog the
        // handler received really is the options dialog it was cast to.
        m_prompter.answerDialog([choice](DialogController &dialog) {
            auto &options = static_cast<DlbookoptDialog &>(dialog);
            EXPECT_EQ(options.caption(), QStringLiteral("多栏账选项"));
            if (choice < 0) {
                options.pressExit();
                return;
            }
            options.setChoice(choice);
            options.pressOk();
        });
    }

    TempFolder m_folder;
    QString m_path = m_folder.file(QStringLiteral("book.mdb"));
    ScriptedPrompter m_prompter;
    Tdmdata m_dmdata;
    Session m_session;
    BookPageController m_page{m_dmdata, m_session, m_prompter};
};

// The selection is checked before the dialog; a refused or cancelled command leaves the grid.
TEST_F(MulticolPage, CommandsCheckTheSelectedNode)
{
    // Before the tree is loaded, the command only asks for a refresh.
    m_page.dlbookExecute();
    EXPECT_EQ(m_prompter.texts(), QStringList(QStringLiteral("请刷新左边的会计科目！")));

    // Loads the account tree so that nodes can be selected.
    m_page.bkrecatatreeExecute();
    struct Case {
        const char *node; // nullptr: none selected
        const char *message;
    };
    // The top-level 6 and the detail accounts 6602011 and 660203 are all refused with the same
    // message, and an empty selection gets its own message.
    const Case cases[] = {
        {nullptr, "请选择左边的会计科目！"},
        {"6_", "请选择分类科目！"},
        {"6602011", "请选择分类科目！"},
        {"660203", "请选择分类科目！"},
    };
    // Both the direct and the detail command apply the same checks.
    for (void (BookPageController::*command)() : {&BookPageController::dlbookExecute, &BookPageController::dlmxbookExecute}) {
        for (const Case &c : cases) {
            // The prompter is cleared for each case so that texts() holds only that case's
            // message.
            m_prompter.clear();
            m_page.selectNode(c.node ? node(c.node) : -1);
            (m_page.*command)();
            EXPECT_EQ(m_prompter.texts(), QStringList(QString::fromUtf8(c.message))) << c.node;
            EXPECT_EQ(m_prompter.records().value(0).title, QStringLiteral("提示信息"));
            // A refused command sets no layout.
            EXPECT_EQ(m_page.layout(), nullptr);
        }
    }

    // A category account without sub-accounts.
    insertAccount(m_dmdata.mycon(), {.parent = pathOf("6"), .code = QStringLiteral("6603"),
                                     .name = QStringLiteral("财务费用"), .detail = false});
    // The tree is reloaded so that the new 6603 can be selected.
    m_page.bkrecatatreeExecute();
    m_prompter.clear();
    m_page.selectNode(node("6603"));
    m_page.dlbookExecute();
    // A category without sub-accounts is refused before the dialog opens.
    EXPECT_EQ(m_prompter.texts(), QStringList(QStringLiteral("没有下级会计科目！")));

    // 退出 in the dialog.
    m_prompter.clear();
    m_page.selectNode(node("6602_"));
    // Pressing 退出 uses up the queued answer and leaves the page with no layout and an empty
    // caption.
    answerChoice(-1);
    m_page.dlbookExecute();
    EXPECT_EQ(m_prompter.pendingAnswers(), 0);
    EXPECT_EQ(m_page.layout(), nullptr);
    EXPECT_TRUE(m_page.caption().isEmpty());
}

TEST_F(MulticolPage, BooksSetCaptionLayoutAndKeepTheChoice)
{
    m_page.bkrecatatreeExecute();
    m_page.selectNode(node("6602_"));
    // Choice 1 makes credits positive, which the caption names as 贷方正数.
    answerChoice(1);
    m_page.dlbookExecute();
    EXPECT_EQ(m_page.caption(), QStringLiteral("6602_管理费用[多栏账][2015-03-01至2015-05-31][贷方正数]"));
    ASSERT_NE(m_page.layout(), nullptr);
    EXPECT_EQ(m_page.layout()->key, QStringLiteral("dlbook"));
    EXPECT_EQ(m_session.booktype, QStringLiteral("dlbook"));
    // The grid has the same 12 columns and 15 rows as in DirectSubaccountsOverThreeMonths.
    EXPECT_EQ(m_page.model()->columnCount(), 12);
    EXPECT_EQ(m_page.vtbk().rowCount(), 15);
    // After the caption and the opening row, index 2 is voucher 201503000001; its 200 debit shows
    // as -200.00 under 660201.
    EXPECT_EQ(m_page.gridLines().value(2).section(QLatin1Char('\t'), 9), line({"-200.00", "", ""}));
    EXPECT_EQ(m_page.rowMark(0), BookRowMark::Opening);
    EXPECT_EQ(m_page.rowMark(5), BookRowMark::MonthTotal);

    // The dialog opens on the choice made last; 下级明细科目多栏账 of a second-level category.
    m_prompter.answerDialog([](DialogController &dialog) {
        auto &options = static_cast<DlbookoptDialog &>(dialog);
        EXPECT_EQ(options.choice(), 1);
        options.setChoice(0);
        options.pressOk();
    });
    // 660201 is a second-level category, so its detail accounts 66020101 and 66020102 become the
    // only two added columns.
    m_page.selectNode(node("660201_"));
    m_page.dlmxbookExecute();
    EXPECT_EQ(m_page.caption(), QStringLiteral("660201_管理费用/办公费[多栏账][2015-03-01至2015-05-31][借方正数]"));
    EXPECT_EQ(bookGridCaptionLine(*m_page.layout()).section(QLatin1Char('\t'), 9), line({"66020101_文具", "66020102_耗材"}));
    EXPECT_EQ(m_page.gridLines().value(2).section(QLatin1Char('\t'), 9), line({"200.00", ""}));
    EXPECT_EQ(m_page.model()->table(), &m_page.vtbk());
    // The current row starts at 0, the opening row, which has no voucher number; row 1 is
    // 201503000001.
    EXPECT_EQ(m_page.currentVoucherId(), QString());
    m_page.vtbk().setCurrentRow(1);
    EXPECT_EQ(m_page.currentVoucherId(), QStringLiteral("201503000001"));

    // Widths saved on one multi-column ledger apply to the next under the same key.
    m_page.setColumnWidth(9, 120);
    m_page.savebkwidthExecute();
    answerChoice(0);
    m_page.selectNode(node("6602_"));
    m_page.dlbookExecute();
    EXPECT_EQ(m_page.columnWidths().value(9), 120);
    EXPECT_EQ(m_page.columnWidths().value(10), 68);
    // Every queued dialog answer has been used.
    EXPECT_EQ(m_prompter.pendingAnswers(), 0);
}

TEST_F(MulticolPage, CliPrintsTheGridRows)
{
    // Runs book multicol over this test's file and period; the account is optional so that a call
    // without one can check exit code 2.
    const auto cli = [&](const QString &account, const QStringList &flags) {
        QStringList args{QStringLiteral("book"), QStringLiteral("multicol"), QStringLiteral("--book"), m_path,
                         QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("--password"), QStringLiteral("739"),
                         QStringLiteral("--from"), QStringLiteral("2015-03-01"), QStringLiteral("--to"), QStringLiteral("2015-05-31")};
        if (!account.isEmpty())
            args << QStringLiteral("--account") << account;
        // mycw.ini in the temp folder is passed to runCli along with the arguments.
        return runCli(args + flags, m_folder.file(QStringLiteral("mycw.ini")));
    };
    m_page.bkrecatatreeExecute();
    m_page.selectNode(node("6602_"));
    // The page's grid with choice 0 on 6602 is the reference output for the CLI run without flags.
    answerChoice(0);
    m_page.dlbookExecute();
    CliRun run = cli(QStringLiteral("6602"), {});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, m_page.gridLines().join(QLatin1Char('\n')) + QLatin1Char('\n'));

    // Choice 1 with the detail command should match the --detail --credit flags; 6602 is still
    // selected.
    answerChoice(1);
    m_page.dlmxbookExecute();
    run = cli(QStringLiteral("6602"), {QStringLiteral("--detail"), QStringLiteral("--credit")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, m_page.gridLines().join(QLatin1Char('\n')) + QLatin1Char('\n'));

    // A detail account and an unknown code each exit with 1 and print the page's message text.
    run = cli(QStringLiteral("660203"), {});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, QStringLiteral("请选择分类科目！"));
    run = cli(QStringLiteral("9999"), {});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, QStringLiteral("没有这个会计科目：9999"));
    EXPECT_EQ(cli(QString(), {}).exitCode, 2);
}

} // namespace
