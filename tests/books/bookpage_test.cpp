// The "科目账" page without a display: the account tree with refresh, filter and find, the
// selection messages of the book commands, captions, layouts with saved widths, the export, and
// corvane-cli book printing exactly the page's grid.
#include "app/datamodule.h"
#include "shell/maincontroller.h"
#include "app/scriptedprompter.h"
#include "app/session.h"
#include "app/worktablemodel.h"
#include "output/gridexport.h"
#include "books/bookfixture.h"
#include "books/bookpage.h"
#include "output/spreadsheet.h"
#include "masterdata/catafilter.h"
#include "masterdata/findcata.h"
#include "support/clirun.h"
#include "support/testbooks.h"

#include <gtest/gtest.h>

namespace {

using namespace testbooks;

// Drives the 科目账 page controller without a display against an embedded book filled by bookfixture:
// the account tree, the selection checks of the book commands, captions and layouts, saved column
// widths, the export, the main window's command table and the command-line book output. Before
// each test the fixture creates the book file, fills it, activates its tables through Tdmdata and
// sets the period pickers in the Session. The controller shares that data module, the session and
// a ScriptedPrompter, which records every message and answers dialogs from callbacks queued
// beforehand. Most tests first run bkrecatatreeExecute, so that node() can find a node by the
// start of its text.
class BookPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // createFile makes the book file in the temp folder, which the tables and fixture rows
        // then go into.
        DbParams params = accessParams(m_path);
        params.createFile = true;
        m_dmdata.mycon().open(params);
        makeMinimalBook(m_dmdata.mycon());
        bookfixture::fill(m_dmdata.mycon());
        m_dmdata.activetable();
        // Every caption below ends with this two-month period, and the row counts are those of the
        // fixture's vouchers in it.
        setPeriod(QDate(2015, 3, 1), QDate(2015, 4, 30));
    }

    void setPeriod(const QDate &from, const QDate &to)
    {
        // The page reads its from and to dates under these two picker keys, as the period in the
        // captions shows.
        m_session.setPickerValue(QStringLiteral("dtpbk1"), from);
        m_session.setPickerValue(QStringLiteral("dtpbk2"), to);
    }

    int node(const char *textStart)
    {
        // Looks a node up by the start of its text in the tree built last, giving the index
        // selectNode takes.
        return m_page.tree().findText(QString::fromUtf8(textStart));
    }

    QStringList messages() const { return m_prompter.texts(); }

    TempFolder m_folder;
    QString m_path = m_folder.file(QStringLiteral("book.mdb"));
    ScriptedPrompter m_prompter;
    Tdmdata m_dmdata;
    Session m_session;
    // Declared after the data module, session and prompter it takes, so those exist before the
    // controller is built.
    BookPageController m_page{m_dmdata, m_session, m_prompter};
};

TEST_F(BookPage, TreeShowsAccountsWithTheirItemClassesAndKeepsTheSelection)
{
    m_page.bkrecatatreeExecute();
    QStringList texts;
    // Depth becomes leading spaces, so the expected list encodes the hierarchy; 100201 sits at
    // depth 2 and carries its item class in parentheses.
    for (const DataTreeNode &n : m_page.tree().nodes)
        texts << QString(QString(n.depth, QLatin1Char(' ')) + n.text);
    EXPECT_EQ(texts, QStringList({QStringLiteral("1_资产"), QStringLiteral(" 1001_库存现金"), QStringLiteral(" 1002_银行存款"),
                                  QStringLiteral("  100201_工行(02_往来单位)"), QStringLiteral(" 10021_其他存款"),
                                  QStringLiteral("2_负债"), QStringLiteral(" 2202_应付账款"), QStringLiteral("6_损益"),
                                  QStringLiteral(" 6001_主营业务收入")}));
    // A fresh tree has no selection; after selecting 10021 and rebuilding, the current node is
    // still 10021.
    EXPECT_EQ(m_page.selectedNode(), -1);
    m_page.selectNode(node("10021"));
    m_page.bkrecatatreeExecute();
    ASSERT_NE(m_page.currentNode(), nullptr);
    EXPECT_EQ(m_page.currentNode()->id, QStringLiteral("10021"));
}

// Each book command checks the selected node first; a refused command leaves the grid as it was.
TEST_F(BookPage, CommandsCheckTheSelectedNode)
{
    // An empty tree: nothing happens.
    m_page.lookbkExecute();
    m_page.zzbookExecute();
    m_page.cashxsbookExecute();
    // With no tree built yet, every command returns without a prompt.
    EXPECT_TRUE(messages().isEmpty());

    m_page.bkrecatatreeExecute();
    // Each case pairs a node prefix with a member pointer to a command and the one message it must
    // give.
    struct Case {
        const char *node; // nullptr: none selected
        void (BookPageController::*command)();
        const char *message; // nullptr: runs
    };
    const Case cases[] = {
        {nullptr, &BookPageController::lookbkExecute, "请选择左边的会计科目！"},
        {nullptr, &BookPageController::zzbookExecute, "请选择左边的一级科目！"},
        {nullptr, &BookPageController::cashxsbookExecute, "请选择左边的会计科目！"},
        {nullptr, &BookPageController::bankxsbookExecute, "请选择左边的会计科目！"},
        {"1_", &BookPageController::zzbookExecute, "请选择左边的一级科目！"},
        {"100201", &BookPageController::zzbookExecute, "请选择左边的一级科目！"},
        {"1002_", &BookPageController::cashxsbookExecute, "请选择左边的明细科目！"},
        {"1002_", &BookPageController::bankxsbookExecute, "请选择左边的明细科目！"},
    };
    // The prompter is cleared per case, so messages() holds only what that command said.
    for (const Case &c : cases) {
        m_prompter.clear();
        // -1 clears the selection for the cases without a node.
        m_page.selectNode(c.node ? node(c.node) : -1);
        (m_page.*c.command)();
        // Compared as a one-element list, so the command must prompt exactly once.
        EXPECT_EQ(messages(), QStringList(QString::fromUtf8(c.message))) << c.node;
        EXPECT_EQ(m_prompter.records().value(0).title, QStringLiteral("提示信息"));
        EXPECT_EQ(m_page.layout(), nullptr);
    }
    // An account class opens no ledger, and says nothing.
    m_prompter.clear();
    m_page.selectNode(node("1_"));
    m_page.lookbkExecute();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(m_page.layout(), nullptr);
}

TEST_F(BookPage, BooksSetCaptionLayoutAndRows)
{
    m_page.bkrecatatreeExecute();
    struct Case {
        const char *node;
        void (BookPageController::*command)();
        const char *caption;
        const char *layout;
        int rows;
    };
    // The daybook needs no node; each case gives the caption, the layout key and the number of
    // grid rows expected.
    const Case cases[] = {
        {"1002_", &BookPageController::lookbkExecute, "1002_银行存款[总分类][2015-03-01至2015-04-30]", "monbook", 9},
        {"100201", &BookPageController::lookbkExecute, "100201_银行存款/工行[明细][2015-03-01至2015-04-30]", "monbook", 9},
        {"1002_", &BookPageController::zzbookExecute, "1002_银行存款[总账][2015-03-01至2015-04-30]", "zzbook", 5},
        {nullptr, &BookPageController::btxsbookExecute, "普通序时账[2015-03-01至2015-04-30]", "daybook", 10},
        {"100201", &BookPageController::cashxsbookExecute, "100201_银行存款/工行[现金日记账][2015-03-01至2015-04-30]",
         "cashbook", 13},
        {"2202", &BookPageController::bankxsbookExecute, "2202_应付账款[银行日记账][2015-03-01至2015-04-30]", "bankbook", 4},
    };
    for (const Case &c : cases) {
        m_page.selectNode(c.node ? node(c.node) : -1);
        (m_page.*c.command)();
        EXPECT_EQ(m_page.caption(), QString::fromUtf8(c.caption));
        ASSERT_NE(m_page.layout(), nullptr);
        EXPECT_EQ(m_page.layout()->key, QString::fromLatin1(c.layout));
        // The session's booktype follows the layout built last, which is what a later width save
        // goes by.
        EXPECT_EQ(m_session.booktype, QString::fromLatin1(c.layout));
        EXPECT_EQ(m_page.vtbk().rowCount(), c.rows) << c.caption;
        // The model must show the page's own table, with one column per layout column.
        EXPECT_EQ(m_page.model()->table(), &m_page.vtbk());
        EXPECT_EQ(m_page.model()->columnCount(), m_page.layout()->columnCount());
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();

    // Row colours of the ledger: opening row, entries, month rows.
    m_page.selectNode(node("1002_"));
    m_page.lookbkExecute();
    // The ledger of 1002 marks row 0 as the opening row, row 1 as an entry, and rows 3 and 4 as
    // month rows.
    EXPECT_EQ(m_page.rowMark(0), BookRowMark::Opening);
    EXPECT_EQ(m_page.rowMark(1), BookRowMark::None);
    EXPECT_EQ(m_page.rowMark(3), BookRowMark::MonthTotal);
    EXPECT_EQ(m_page.rowMark(4), BookRowMark::MonthTotal);
}

TEST_F(BookPage, FilterReplacesTheTreeByTheMatchingAccountsAndFindSelects)
{
    m_page.bkrecatatreeExecute();
    // The callback runs when the command opens its dialog; the cast relies on that dialog being
    // the CatafilterDialog.
    m_prompter.answerDialog([](DialogController &dialog) {
        auto &filter = static_cast<CatafilterDialog &>(dialog);
        EXPECT_EQ(filter.caption(), QStringLiteral("科目筛选"));
        filter.setName(QStringLiteral("存款"));
        filter.pressOk();
    });
    m_page.bkcatafilterExecute();
    QStringList texts;
    // Depth is written as a digit here, so 01002_银行存款 means depth 0; the filtered tree is flat,
    // with both matches at depth 0.
    for (const DataTreeNode &n : m_page.tree().nodes)
        texts << QString(QString::number(n.depth) + n.text);
    EXPECT_EQ(texts, QStringList({QStringLiteral("01002_银行存款"), QStringLiteral("010021_其他存款")}));

    // Nodes of a filtered tree open their ledger.
    m_page.selectNode(1);
    // Node 1 of the filtered tree is 10021, which opens its own ledger.
    m_page.lookbkExecute();
    EXPECT_EQ(m_page.caption(), QStringLiteral("10021_其他存款[明细][2015-03-01至2015-04-30]"));

    // No match: the tree stays.
    m_prompter.answerDialog([](DialogController &dialog) {
        auto &filter = static_cast<CatafilterDialog &>(dialog);
        filter.setName(QStringLiteral("无此科目"));
        filter.pressOk();
    });
    m_page.bkcatafilterExecute();
    // A filter that matches nothing keeps the previous filtered tree of two nodes.
    EXPECT_EQ(m_page.tree().size(), 2);

    // Find: the dialog searches the tree's texts and selects the node found.
    m_page.bkrecatatreeExecute();
    m_prompter.answerDialog([](DialogController &dialog) {
        auto &find = static_cast<FindcataDialog &>(dialog);
        EXPECT_EQ(find.caption(), QStringLiteral("查找会计科目"));
        EXPECT_EQ(find.lookopt(), QStringLiteral("lookbkcata"));
        find.setKeyword(QStringLiteral("往来"));
        // 往来 appears only in 100201's text, through its item class, so Next selects that node
        // before the dialog closes.
        find.pressNext();
        find.pressExit();
    });
    m_page.bkfindcataExecute();
    ASSERT_NE(m_page.currentNode(), nullptr);
    EXPECT_EQ(m_page.currentNode()->id, QStringLiteral("100201"));
}

TEST_F(BookPage, SavedWidthsAreAppliedToTheNextBuild)
{
    // buildLayout needs no tree; monbook starts with nine columns and these widths.
    m_page.buildLayout(QStringLiteral("monbook"));
    EXPECT_EQ(m_page.columnWidths(), QList<int>({34, 80, 100, 115, 130, 88, 88, 38, 88}));
    // Each save writes every column: after two saves a13 holds nine monbook rows, not eighteen, so
    // the second save updates the rows of the first.
    m_page.setColumnWidth(3, 200);
    m_page.savebkwidthExecute();
    m_page.setColumnWidth(8, 120);
    m_page.savebkwidthExecute();
    EXPECT_EQ(messages(), QStringList({QStringLiteral("保存完毕！"), QStringLiteral("保存完毕！")}));
    EXPECT_EQ(m_prompter.records().value(0).title, QStringLiteral("信息提示"));
    Db &db = m_dmdata.mycon();
    EXPECT_EQ(db.query(QStringLiteral("select * from a13 where a1302='monbook'")).size(), 9u);

    m_page.buildLayout(QStringLiteral("zzbook"));
    // Building another layout in between shows the saved widths come from the book, not from the
    // page's last grid.
    m_page.buildLayout(QStringLiteral("monbook"));
    EXPECT_EQ(m_page.columnWidths(), QList<int>({34, 80, 100, 200, 130, 88, 88, 38, 120}));

    // Fewer saved rows than columns: the others keep their initial widths.
    db.exec(QStringLiteral("delete from a13 where a1303>=5"));
    m_page.buildLayout(QStringLiteral("monbook"));
    EXPECT_EQ(m_page.columnWidths(), QList<int>({34, 80, 100, 200, 130, 88, 88, 38, 88}));
}

TEST_F(BookPage, ExportWritesEveryColumnAsShown)
{
    m_page.bkrecatatreeExecute();
    m_page.selectNode(node("1002_"));
    m_page.lookbkExecute();
    // Hides column b4 in the model before the sheet is filled.
    m_page.model()->setHiddenColumns(QStringLiteral("/b4/"));
    Spreadsheet sheet;
    // The caption goes to row 1 and the column titles to row 2, so the nine ledger rows fill sheet
    // rows 3 to 11 and row 12 stays empty.
    fillBookSheet(sheet, m_page.vtbk(), *m_page.model(), m_page.caption());
    EXPECT_EQ(sheet.value(1, 1).toString(), m_page.caption());
    EXPECT_EQ(sheet.value(2, 5).toString(), QStringLiteral("对应科目"));
    EXPECT_EQ(sheet.value(2, 9).toString(), QStringLiteral("余额"));
    EXPECT_EQ(sheet.value(4, 3).toString(), QStringLiteral("201503000001"));
    EXPECT_EQ(sheet.value(4, 5).toString(), QStringLiteral("对方"));
    // An amount is a number the spreadsheet shows as the grid does.
    EXPECT_EQ(sheet.value(4, 6), QVariant(1000.0));
    EXPECT_EQ(sheet.format(4, 6).numberFormat, QStringLiteral("#,##0.00"));
    EXPECT_FALSE(sheet.value(12, 1).isValid());
    EXPECT_EQ(sheet.value(11, 4).toString(), QStringLiteral("本月累计"));
}

TEST(BookPageCommands, MainWindowCarriesTheBookCommands)
{
    testbooks::TempFolder folder;
    ScriptedPrompter prompter;
    // The main window reads its settings from a file in the temp folder.
    MainController main(prompter, SettingsFile(folder.file(QStringLiteral("mycw.ini"))));
    QStringList built;
    for (const CommandDef &def : MainController::commandTable()) {
        // find(def.name) is dereferenced directly, so every book entry of the command table must
        // be registered; the list keeps commandTable's order.
        if (def.category == QLatin1String("book") && main.commands().find(def.name)->built)
            built << def.name;
    }
    EXPECT_EQ(built, QStringList({QStringLiteral("lookbk"), QStringLiteral("bkfindcata"), QStringLiteral("bkcatafilter"),
                                  QStringLiteral("bkrecatatree"), QStringLiteral("zzbook"), QStringLiteral("btxsbook"),
                                  QStringLiteral("bankxsbook"), QStringLiteral("cashxsbook"), QStringLiteral("dlbook"),
                                  QStringLiteral("dlmxbook"), QStringLiteral("cataitembook"),
                                  QStringLiteral("lookitembk"), QStringLiteral("itemcatabk"), QStringLiteral("bkfinditem"),
                                  QStringLiteral("bkitemfilter"), QStringLiteral("bkreitemtree"), QStringLiteral("bktoexcel"),
                                  QStringLiteral("itembktoexcel"), QStringLiteral("bkprint"), QStringLiteral("itembkprt"),
                                  QStringLiteral("savebkwidth")}));
}

// corvane-cli book prints what the page's grid shows, line for line.
TEST_F(BookPage, CliPrintsTheGridRows)
{
    m_page.bkrecatatreeExecute();
    const auto cli = [&](const QString &book, const QString &account, const QString &from, const QString &to) {
        // Each run reads the same book file with the same admin login as the page, and --account
        // goes in only when given.
        QStringList args{QStringLiteral("book"), book, QStringLiteral("--book"), m_path, QStringLiteral("--user"),
                         QStringLiteral("admin"), QStringLiteral("--password"), QStringLiteral("739"),
                         QStringLiteral("--from"), from, QStringLiteral("--to"), to};
        if (!account.isEmpty())
            args << QStringLiteral("--account") << account;
        return runCli(args, m_folder.file(QStringLiteral("mycw.ini")));
    };
    struct Case {
        const char *book;
        const char *account;
        const char *node;
        void (BookPageController::*command)();
    };
    const Case cases[] = {
        {"ledger", "1002", "1002_", &BookPageController::lookbkExecute},
        {"general", "1002", "1002_", &BookPageController::zzbookExecute},
        {"daybook", "", nullptr, &BookPageController::btxsbookExecute},
        {"cash", "100201", "100201", &BookPageController::cashxsbookExecute},
        {"bank", "100201", "100201", &BookPageController::bankxsbookExecute},
    };
    // The page grid is built first, so the command's output can be checked against it: the grid
    // lines joined by newlines, plus a trailing newline.
    for (const Case &c : cases) {
        m_page.selectNode(c.node ? node(c.node) : -1);
        (m_page.*c.command)();
        const CliRun run = cli(QString::fromLatin1(c.book), QString::fromLatin1(c.account), QStringLiteral("2015-03-01"),
                               QStringLiteral("2015-04-30"));
        ASSERT_EQ(run.exitCode, 0) << c.book << run.err.toStdString();
        EXPECT_EQ(run.out, m_page.gridLines().join(QLatin1Char('\n')) + QLatin1Char('\n')) << c.book;
    }

    // A general ledger on a non-top account, a cash journal on a parent account and an unknown
    // account exit with 1 and print the page's own message on stderr.
    const CliRun general = cli(QStringLiteral("general"), QStringLiteral("100201"), QStringLiteral("2015-03-01"),
                               QStringLiteral("2015-04-30"));
    EXPECT_EQ(general.exitCode, 1);
    EXPECT_EQ(general.err, QStringLiteral("请选择左边的一级科目！"));
    const CliRun cash = cli(QStringLiteral("cash"), QStringLiteral("1002"), QStringLiteral("2015-03-01"),
                            QStringLiteral("2015-04-30"));
    EXPECT_EQ(cash.exitCode, 1);
    EXPECT_EQ(cash.err, QStringLiteral("请选择左边的明细科目！"));
    const CliRun unknown = cli(QStringLiteral("ledger"), QStringLiteral("9999"), QStringLiteral("2015-03-01"),
                               QStringLiteral("2015-04-30"));
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(unknown.err, QStringLiteral("没有这个会计科目：9999"));
    // A ledger without an account and an unreadable period exit with 2, which sets usage errors
    // apart from refusals.
    EXPECT_EQ(cli(QStringLiteral("ledger"), QString(), QStringLiteral("2015-03-01"), QStringLiteral("2015-04-30")).exitCode, 2);
    EXPECT_EQ(cli(QStringLiteral("ledger"), QStringLiteral("1002"), QStringLiteral("2015-3-1"), QStringLiteral("x")).exitCode, 2);
}

} // namespace
