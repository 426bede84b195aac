// The opening-balance window and the trial balance on a real (offscreen) display, over a book with
// the enterprise chart.
#include "app/scriptedprompter.h"
#include "app/ui/qtprompter.h"
#include "app/ui/frmmsg.h"
#include "masterdata/bal.h"
#include "masterdata/bal1.h"
#include "masterdata/builtincharts.h"
#include "masterdata/ui/frmbal.h"
#include "masterdata/ui/frmbal1.h"
#include "storage/bookidentity.h"
#include "storage/bookschema.h"
#include "storage/db.h"
#include "storage/sqltext.h"
#include "support/testtext.h"
#include "support/widgetlookup.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <memory>

namespace {

// The book's start date; it goes into a11 and into the chart import, and saved balances are
// expected to carry it in a1502.
const QDate kStart(2015, 3, 1);
// Path ids of the two accounts used below, used to find their saved rows by a1503.
const QString kBankId = testbooks::pathId({"1", "1002"});
const QString kCapitalId = testbooks::pathId({"4", "4001"});

// The grid's columns, in order.
const QStringList kCaptions = {
    QStringLiteral("序号"),     QStringLiteral("会计科目"), QStringLiteral("辅助1"),    QStringLiteral("辅助2"),
    QStringLiteral("借/贷"),    QStringLiteral("年初余额"), QStringLiteral("借方累计"), QStringLiteral("贷方累计"),
    QStringLiteral("借/贷"),    QStringLiteral("期末余额"), QStringLiteral("年初数量"), QStringLiteral("收入累计"),
    QStringLiteral("发出累计"), QStringLiteral("期末结存"), QStringLiteral("结存价"),   QStringLiteral("计量"),
    QStringLiteral("规格型号"), QStringLiteral("批号")};
// Positions in `kCaptions`: 序号 is 0, 会计科目 is 1, the first 借/贷 is 4, 年初余额 is 5, 借方累计 is 6 and 期末余额
// is 9.
enum Col { SnCol = 0, AccountCol = 1, DorcCol = 4, OpeningCol = 5, DebitCol = 6, EndBalanceCol = 9 };

// What happened to the message boxes a step showed.
struct Boxes {
    // In the order the boxes appeared, so a test can compare the whole sequence.
    QStringList texts;
};

// Answers the next `count` message boxes with `answer`, recording their texts, from inside their
// event loops. Gives up after three seconds without a box.
std::shared_ptr<Boxes> answerBoxes(QMessageBox::StandardButton answer, int count = 1)
{
    auto boxes = std::make_shared<Boxes>();
    auto attempts = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [boxes, attempts, poll, answer, count] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            boxes->texts << box->text();
            // A box without the requested button is rejected instead, so the test never hangs on
            // it.
            if (QAbstractButton *button = box->button(answer))
                button->click();
            else
                box->reject();
            // Stops as soon as `count` boxes have been answered; a later box would stay open.
            if (boxes->texts.size() >= count) {
                *poll = nullptr; // the running copy keeps itself alive; the stored one lets go of poll
                return;
            }
            *attempts = 0;
        }
        if (++*attempts < 300)
            QTimer::singleShot(10, *poll);
        else
            *poll = nullptr;
    };
    QTimer::singleShot(0, *poll);
    return boxes;
}

} // namespace

class FrmbalUiTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function: each gets a fresh file (bal1, bal2, …) in the temporary
    // directory, so no test sees another's rows.
    void init()
    {
        QVERIFY(m_dir.isValid());
        const QString name = QStringLiteral("bal%1").arg(++m_books);
        m_db = std::make_unique<Db>(name);
        DbParams params = accessParams(m_dir.filePath(name + QStringLiteral(".mdb")));
        params.createFile = true;
        m_db->open(params);
        creataccessdata(*m_db);
        // One a11 row with the start date and a company name; the other ten text fields are empty.
        m_db->exec(QStringLiteral("insert into a11 (a1101,a1102,a1103,a1104,a1105,a1106,"
                                  "a1107,a1108,a1109,a1110,a1111,a1112) "
                                  "values(") + m_db->dateLiteral(kStart)
                   + QStringLiteral(",'测试公司','','','','','','','','','','')"));
        // The chart import's questions are answered yes; its transcript is printed if it records
        // failures.
        ScriptedPrompter importPrompter;
        importPrompter.answer(true);
        QVERIFY(importBuiltinChart(*m_db, importPrompter, BuiltinChart::Enterprise, kStart));
        QVERIFY2(importPrompter.failures().isEmpty(), qPrintable(importPrompter.transcript()));

        m_prompter = std::make_unique<QtPrompter>();
        m_controller = std::make_unique<BalController>(*m_db, *m_prompter);
        // A fixed today makes the save date predictable; it is checked as a1514 later.
        m_controller->setToday([] { return QDate(2015, 3, 20); });
        // The controller must load successfully before a window is built on it.
        QVERIFY(m_controller->balExecute());
        m_window = std::make_unique<Tfrmbal>(*m_controller);
        // Message boxes are parented to the window, so they show as its modal children.
        m_prompter->setParentWidget(m_window.get());
        m_window->show();
        // Clicks only land once the window has actually been exposed.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // Reverse of construction: the window goes before the controller it was built on, and the
    // controller before the prompter and database it holds.
    void cleanup()
    {
        m_window.reset();
        m_controller.reset();
        m_prompter.reset();
        m_db.reset();
    }

    void windowShowsTheControllersTreeAndColumns()
    {
        QCOMPARE(m_window->windowTitle(), m_controller->caption());
        QVERIFY(m_window->windowTitle().startsWith(QStringLiteral("初始化建账余额，建账日期：")));

        // Every node once, under its parent, in the controller's order among siblings.
        QTreeWidget *tree = m_window->tree();
        const DataTree &nodes = m_controller->tree();
        QStringList expected, shown;
        for (const DataTreeNode &node : nodes.nodes)
            expected << (node.parent < 0 ? QString() : nodes.at(node.parent).text) + QStringLiteral(" > ") + node.text;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            shown << ((*it)->parent() ? (*it)->parent()->text(0) : QString()) + QStringLiteral(" > ") + (*it)->text(0);
        // Sizes are compared before sorting, so a node shown twice or missing fails even if the
        // texts match.
        QCOMPARE(shown.size(), expected.size());
        expected.sort();
        shown.sort();
        QCOMPARE(shown, expected);
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("1_资产"));
        QCOMPARE(tree->currentItem()->text(0), m_controller->currentNode()->text);
        QTreeWidgetItem *cash = findItem(tree, QStringLiteral("100101_人民币现金"));
        QVERIFY(cash);
        QCOMPARE(cash->parent()->text(0), QStringLiteral("1001_库存现金"));

        QAbstractItemModel *model = m_window->grid()->model();
        QStringList headers;
        for (int c = 0; c < model->columnCount(); ++c)
            headers << model->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, kCaptions);
        // No rows until "增加" is used.
        QCOMPARE(model->rowCount(), 0);
        QVERIFY(!m_controller->isEditMode());

        QStringList buttons;
        for (QAction *action : m_window->findChild<QToolBar *>(QStringLiteral("toolbar"))->actions())
            buttons << (action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(buttons, QStringList({QStringLiteral("增加"), QStringLiteral("删除"), QStringLiteral("修改"),
                                       QStringLiteral("筛选"), QStringLiteral("导出到EXCEL"), QStringLiteral("刷新"),
                                       QStringLiteral("保存"), QStringLiteral("-"), QStringLiteral("试算平衡"),
                                       QStringLiteral("退出")}));
        QCOMPARE(m_window->action(QStringLiteral("balfilter"))->menu()->actions().value(0)->text(),
                 QStringLiteral("按辅助项目筛选"));

        QCOMPARE(m_window->ck1()->text(), QStringLiteral("只显示下一级余额"));
        // Checking the box switches its caption to the other mode and sets the controller's flag.
        m_window->ck1()->setChecked(true);
        QCOMPARE(m_window->ck1()->text(), QStringLiteral("显示所有下级余额"));
        QVERIFY(m_controller->showAllDescendants());
    }

    // Add through the tool button, type the balance into the grid, save, and see the trial balance
    // first out of balance and then balanced once the other side is in.
    void enteredBalancesAreSavedAndTheTrialBalanceBalances()
    {
        enterOpeningBalance(QStringLiteral("1002_银行存款"), QStringLiteral("借"), QStringLiteral("1234.5"));
        const auto bank = m_db->queryOne(QStringLiteral("select * from a15 where a1503=") + sqlText(kBankId));
        QVERIFY(bank);
        // 1234.5 is stored as 12,345,000 ticks, i.e. 10,000 ticks per unit.
        QCOMPARE(bank->money(QStringLiteral("a1507")), Money::fromTicks(12345000));
        // A debit opening balance leaves a1508 zero.
        QCOMPARE(bank->money(QStringLiteral("a1508")), Money());
        QCOMPARE(bank->date(QStringLiteral("a1502")), kStart);
        QCOMPARE(bank->date(QStringLiteral("a1514")), QDate(2015, 3, 20));
        QCOMPARE(bank->text(QStringLiteral("a1501")), balanceKey(kStart, kBankId, QString(), QString()));
        // Exactly one row: saving the bank balance writes nothing for other accounts.
        QCOMPARE(m_db->query(QStringLiteral("select * from a15")).size(), size_t(1));

        // One side only: out of balance, with the reason.
        QStringList trial = trialRows();
        // Each row is "code|name|direction|opening"; with only a debit entered, errors 1 and 3
        // name the opening and closing imbalances.
        QCOMPARE(trial, QStringList({QStringLiteral("1002|银行存款|借|1,234.50"), QStringLiteral("合计：|试算不平衡|借|1,234.50"),
                                     QStringLiteral("错误1：|年初借方余额合计不等于贷方合计||"),
                                     QStringLiteral("错误3：|期末借方余额合计不等于贷方合计||")}));

        // Typed with a thousands separator this time; it must parse to the same amount.
        enterOpeningBalance(QStringLiteral("4001_实收资本"), QStringLiteral("贷"), QStringLiteral("1,234.50"));
        const auto capital = m_db->queryOne(QStringLiteral("select * from a15 where a1503=") + sqlText(kCapitalId));
        QVERIFY(capital);
        // A credit opening balance is stored as negative ticks.
        QCOMPARE(capital->money(QStringLiteral("a1507")), Money::fromTicks(-12345000));

        // The same trial window, refilled.
        trial = trialRows();
        // Pressing "试算平衡" again reuses the existing trial window instead of creating a second one.
        QCOMPARE(m_window->findChildren<Tfrmbal1 *>().size(), 1);
        QCOMPARE(trial, QStringList({QStringLiteral("1002|银行存款|借|1,234.50"), QStringLiteral("4001|实收资本|贷|1,234.50"),
                                     QStringLiteral("合计：|试算平衡||")}));
        QVERIFY(m_controller->trial().isBalanced());
    }

    // Leaving the node while rows are being entered asks first; "取消" keeps rows and node.
    void leavingTheNodeInEditModeCanBeCancelled()
    {
        QTreeWidget *tree = m_window->tree();
        tree->setCurrentItem(findItem(tree, QStringLiteral("1002_银行存款")));
        clickToolButton(QStringLiteral("增加"));
        QVERIFY(m_controller->isEditMode());
        QAbstractItemModel *model = m_window->grid()->model();
        // Edits through the model, as the grid's delegate would.
        QVERIFY(model->setData(model->index(0, OpeningCol), QStringLiteral("50")));

        // Set up before the node change, because the question box blocks inside `setCurrentItem`.
        const auto boxes = answerBoxes(QMessageBox::Cancel);
        // Cancelling must restore the previous node, rows and edit mode.
        tree->setCurrentItem(findItem(tree, QStringLiteral("4001_实收资本")));
        QCOMPARE(boxes->texts, QStringList{QStringLiteral("当前余额还没有保存，离开会丢失，你确定离开吗?")});
        QVERIFY(m_controller->isEditMode());
        QCOMPARE(m_controller->currentNode()->text, QStringLiteral("1002_银行存款"));
        QCOMPARE(tree->currentItem()->text(0), QStringLiteral("1002_银行存款"));
        QCOMPARE(model->rowCount(), 1);
        // The typed "50" is shown formatted with two decimals.
        QCOMPARE(model->data(model->index(0, OpeningCol)).toString(), QStringLiteral("50.00"));

        // "确定" leaves and forgets the unsaved row.
        const auto leave = answerBoxes(QMessageBox::Ok);
        tree->setCurrentItem(findItem(tree, QStringLiteral("4001_实收资本")));
        QCOMPARE(leave->texts.size(), 1);
        QVERIFY(!m_controller->isEditMode());
        QCOMPARE(m_controller->currentNode()->text, QStringLiteral("4001_实收资本"));
        QCOMPARE(model->rowCount(), 0);
        // Leaving discards the row without writing it.
        QVERIFY(m_db->query(QStringLiteral("select * from a15")).empty());
    }

    // A row without any amount is refused in the report window; nothing is written.
    void saveWithoutAmountListsTheRowAndWritesNothing()
    {
        QTreeWidget *tree = m_window->tree();
        tree->setCurrentItem(findItem(tree, QStringLiteral("1002_银行存款")));
        clickToolButton(QStringLiteral("增加"));
        QAbstractItemModel *model = m_window->grid()->model();
        // A direction without any amount.
        QVERIFY(model->setData(model->index(0, DorcCol), QStringLiteral("借")));
        clickToolButton(QStringLiteral("保存"));
        // The error goes to the report window rather than a message box, and edit mode stays on.
        Tfrmmsg *report = m_prompter->reportWindow();
        QVERIFY(report);
        QVERIFY(report->isVisible());
        QVERIFY2(report->reportText().contains(QStringLiteral("序号:1/没有录入金额！")), qPrintable(report->reportText()));
        QVERIFY(m_controller->isEditMode());
        QVERIFY(m_db->query(QStringLiteral("select * from a15")).empty());
    }

private:
    void clickToolButton(const QString &text)
    {
        auto *toolbar = m_window->findChild<QToolBar *>(QStringLiteral("toolbar"));
        QVERIFY(toolbar);
        for (QAction *action : toolbar->actions()) {
            if (action->text() != text)
                continue;
            auto *button = qobject_cast<QToolButton *>(toolbar->widgetForAction(action));
            QVERIFY(button);
            // A disabled button fails the test with its caption, instead of being clicked
            // silently.
            QVERIFY2(button->isEnabled(), qPrintable(text));
            // The click lands 4 pixels from the left edge, halfway down the button.
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
            return;
        }
        // No action on the toolbar had this caption.
        QFAIL(qPrintable(QStringLiteral("no tool button ") + text));
    }

    // Selects the account's node, adds its row with "增加", types the direction and the amount into
    // the grid and saves with "保存", answering "保存完毕！".
    void enterOpeningBalance(const QString &node, const QString &dorc, const QString &amount)
    {
        QTreeWidget *tree = m_window->tree();
        QTreeWidgetItem *item = findItem(tree, node);
        QVERIFY(item);
        tree->setCurrentItem(item);
        QCOMPARE(m_controller->currentNode()->text, node);

        clickToolButton(QStringLiteral("增加"));
        QVERIFY(m_controller->isEditMode());
        QAbstractItemModel *model = m_window->grid()->model();
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->data(model->index(0, AccountCol)).toString(), node);
        QCOMPARE(model->data(model->index(0, SnCol)).toString(), QStringLiteral("1"));
        // Account and closing-balance cells are read-only; only direction and opening are typed
        // in.
        QVERIFY(!(model->flags(model->index(0, AccountCol)) & Qt::ItemIsEditable));
        QVERIFY(!(model->flags(model->index(0, EndBalanceCol)) & Qt::ItemIsEditable));
        QVERIFY(model->flags(model->index(0, OpeningCol)) & Qt::ItemIsEditable);

        QVERIFY(model->setData(model->index(0, DorcCol), dorc));
        QVERIFY(model->setData(model->index(0, OpeningCol), amount));
        // Both "1234.5" and "1,234.50", as passed by the test above, must show as 1,234.50.
        QCOMPARE(model->data(model->index(0, OpeningCol)).toString(), QStringLiteral("1,234.50"));

        // Scheduled before the click, since the "保存完毕！" box blocks inside it.
        const auto boxes = answerBoxes(QMessageBox::Ok);
        clickToolButton(QStringLiteral("保存"));
        QCOMPARE(boxes->texts, QStringList{QStringLiteral("保存完毕！")});
        QVERIFY(!m_controller->isEditMode());
        // After saving, the row is no longer editable.
        QVERIFY(!(model->flags(model->index(0, OpeningCol)) & Qt::ItemIsEditable));
        QCOMPARE(model->rowCount(), 1);
    }

    // "试算平衡" through its tool button; the trial window's rows as "code|name|direction|opening".
    QStringList trialRows()
    {
        clickToolButton(QStringLiteral("试算平衡"));
        auto *trial = m_window->findChild<Tfrmbal1 *>();
        // Failures come back as rows, so the QCOMPARE in the caller shows what went wrong.
        if (!trial)
            return {QStringLiteral("no trial window")};
        if (!trial->isVisible() || trial->windowTitle() != QStringLiteral("试算平衡"))
            return {QStringLiteral("trial window hidden or misnamed")};
        QAbstractItemModel *model = trial->grid()->model();
        // Columns are found by caption, so the order of the trial grid does not matter; a missing
        // caption gives -1.
        const auto column = [model](const QString &caption) {
            for (int c = 0; c < model->columnCount(); ++c)
                if (model->headerData(c, Qt::Horizontal).toString() == caption)
                    return c;
            return -1;
        };
        const int code = column(QStringLiteral("科目编码"));
        const int name = column(QStringLiteral("科目名称"));
        const int dorc = column(QStringLiteral("借/贷"));
        const int opening = column(QStringLiteral("年初余额"));
        QStringList rows;
        for (int r = 0; r < model->rowCount(); ++r) {
            rows << QStringList({model->data(model->index(r, code)).toString(), model->data(model->index(r, name)).toString(),
                                 model->data(model->index(r, dorc)).toString(), model->data(model->index(r, opening)).toString()})
                        .join(QLatin1Char('|'));
        }
        return rows;
    }

    // One temporary directory for the whole run, holding every test's book file.
    QTemporaryDir m_dir;
    // Numbers the book files so each `init` creates a new one.
    int m_books = 0;
    std::unique_ptr<Db> m_db;
    std::unique_ptr<QtPrompter> m_prompter;
    std::unique_ptr<BalController> m_controller;
    std::unique_ptr<Tfrmbal> m_window;
};

QTEST_MAIN(FrmbalUiTest)
#include "frmbal_uitest.moc"
