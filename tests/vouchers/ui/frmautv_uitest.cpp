// The window "自动结转凭证" on an offscreen display: a template built with the tool buttons, the
// account's pick button and the formula editor, saved, evaluated for a month and turned into a voucher;
// marked entries in light red, the entry grids' heights.
#include "app/scriptedprompter.h"
#include "app/datamodule.h"
#include "app/worktable.h"
#include "app/worktablemodel.h"
#include "reports/formuladialogs.h"
#include "storage/bookidentity.h"
#include "storage/bookschema.h"
#include "support/bookrows.h"
#include "support/testtext.h"
#include "storage/sqltext.h"
#include "vouchers/autotransferwindow.h"
#include "vouchers/ui/frmautv.h"

#include <QAction>
#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

// Both slots share one Access book, created once in initTestCase, and the second slot depends on
// the voucher written there.
class FrmautvTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The book lives in m_folder, which is removed when the test object is destroyed.
        DbParams params = accessParams(m_folder.filePath(QStringLiteral("autv.mdb")));
        params.createFile = true;
        m_db.open(params);
        creataccessdata(m_db);
        // Both accounts are dated 2025-01-01, before the March voucher that uses them.
        m_cash = testbooks::insertAccount(m_db, {.code = QStringLiteral("1001"), .name = QStringLiteral("库存现金"),
                                                 .created = QDate(2025, 1, 1)});
        m_revenue = testbooks::insertAccount(m_db, {.code = QStringLiteral("6001"), .name = QStringLiteral("主营业务收入"),
                                                    .created = QDate(2025, 1, 1)});
        // One voucher, 202503000001, dated 2025-03-05 with totals 80 and 80. Its number is why the
        // generated voucher later becomes 202503000002.
        m_db.exec(QStringLiteral("insert into a04 (a0401,a0402,a0403,a0404,a0405,a0406,a0407,a0408,a0409,a0410) values("
                                 "'202503000001',")
                  + m_db.dateLiteral(QDate(2025, 3, 5)) + QStringLiteral(",'admin','','','','',0,80,80)"));
        // A raw 18-column insert into a05. The line number also builds the entry id, such as "e1".
        const auto entry = [&](int line, const QString &account, const char *debit, const char *credit) {
            m_db.exec(QStringLiteral("insert into a05 (a0501,a0502,a0503,a0504,a0505,a0506,a0507,a0508,a0509,a0510,a0511,"
                                     "a0512,a0513,a0514,a0515,a0516,a0517,a0518) values(")
                      + QString::number(line) + QStringLiteral(",'e") + QString::number(line)
                      + QStringLiteral("','202503000001','',") + sqlText(account) + QStringLiteral(",'',")
                      + QString::fromLatin1(debit) + QLatin1Char(',') + QString::fromLatin1(credit)
                      + QStringLiteral(",'','','','','',0,0,'','','')"));
        };
        entry(1, m_cash, "80", "0");
        entry(2, m_revenue, "0", "80");
    }

    void buildsSavesEvaluatesAndGenerates()
    {
        ScriptedPrompter prompter;
        // vta03 holds the template's entry rows, which the test reads by field (a0505, a0507,
        // a0508).
        WorkTable vta02(QStringLiteral("vta02"), Tdmdata::workTableFields(QStringLiteral("vta02")));
        WorkTable vta03(QStringLiteral("vta03"), Tdmdata::workTableFields(QStringLiteral("vta03")));
        vta02.activate();
        vta03.activate();
        AutoTransferController controller(m_db, prompter, vta02, vta03);
        controller.setUsername(QStringLiteral("admin"));
        QString picked = m_revenue;
        // The picker captures picked by reference, so it returns whichever account picked holds
        // when it is called. Revenue is picked first and cash later.
        controller.setAccountWindowPicker([&] {
            CatanewController::Account account;
            account.id = picked;
            account.detail = true;
            return std::optional(account);
        });
        // The period asker always answers March 2025, the month that holds the seeded voucher.
        controller.setPeriodAsker([] { return std::optional(std::pair(QDate(2025, 3, 1), QDate(2025, 3, 31))); });

        Tfrmautv window(controller);
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QStringList hints;
        // The tooltips are collected in toolbar order, and QCOMPARE on the list also checks that
        // order.
        for (QAction *action : window.toolBar()->actions())
            hints << action->toolTip();
        QCOMPARE(hints, QStringList({"增加凭证模板", "修改凭证模板", "增加分录", "删除分录", "编辑取值公式", "保存凭证模板",
                                     "删除结转凭证模板", "取数据", "生成转账凭证", "查看账簿", "刷新凭证模板"}));
        // dbgrda05b: half the panel, rounded, less 10 pixels.
        const int panel = window.entryGridA()->parentWidget()->height();
        // Worked example: a panel 415 pixels high gives qRound(207.5) = 208, and grid B is then
        // 198 pixels high.
        QCOMPARE(window.entryGridB()->height(), qRound(panel / 2.0) - 10);

        // Adding a template creates one header row and one entry row and puts the controller into
        // edit mode.
        window.action(QStringLiteral("增加凭证模板"))->trigger();
        QCOMPARE(window.headerGrid()->model()->rowCount(), 1);
        QCOMPARE(window.entryGridA()->model()->rowCount(), 1);
        QVERIFY(controller.isEditing());

        // The account through the cell's pick button.
        QTableView *gridA = window.entryGridA();
        auto *modelA = qobject_cast<WorkTableModel *>(gridA->model());
        const QModelIndex accountCell = modelA->index(0, modelA->columnOfField(QStringLiteral("a0505name")));
        gridA->setCurrentIndex(accountCell);
        gridA->edit(accountCell);
        // The pick button named "ellipsis" exists only while the cell's editor is open, which is
        // why edit() is called first.
        auto *pick = gridA->findChild<QToolButton *>(QStringLiteral("ellipsis"));
        QVERIFY(pick);
        pick->click();
        // QTRY_COMPARE polls until the picked key appears in vta03 or its timeout runs out.
        QTRY_COMPARE(vta03.text(0, "a0505"), m_revenue);
        // The cell shows the code and the name joined by an underscore.
        QCOMPARE(accountCell.data().toString(), QStringLiteral("6001_主营业务收入"));

        // The debit formula through the formula editor, on the column last clicked.
        gridA->setCurrentIndex(modelA->index(0, modelA->columnOfField(QStringLiteral("a0507"))));
        // Making the a0507 cell current is enough for fldname to follow the column last clicked.
        QCOMPARE(controller.fldname(), QStringLiteral("a0507"));
        // The script runs when the formula action opens the editor. The editor is expected to have
        // its cell builder disabled, and pressOk writes the text into the current cell.
        prompter.answerDialog([](DialogController &dialog) {
            auto &editor = static_cast<FormulaEditorDialog &>(dialog);
            QVERIFY(!editor.isCellBuilderEnabled());
            editor.setText(QStringLiteral("={BQ.DF.HJ,6001,,,}"));
            editor.pressOk();
        });
        window.action(QStringLiteral("编辑取值公式"))->trigger();
        QCOMPARE(vta03.text(0, "a0507"), QStringLiteral("={BQ.DF.HJ,6001,,,}"));

        window.action(QStringLiteral("增加分录"))->trigger();
        // The second entry takes cash through pickAccount directly, and its credit formula is
        // written straight into vta03.
        picked = m_cash;
        controller.pickAccount(1);
        vta03.setText(1, "a0508", QStringLiteral("={BQ.DF.HJ,6001,,,}"));
        // A third entry, marked deleted: light red in both grids.
        window.action(QStringLiteral("增加分录"))->trigger();
        window.action(QStringLiteral("删除分录"))->trigger();
        QApplication::processEvents();
        const QRect cell = gridA->visualRect(modelA->index(2, modelA->columnOfField(QStringLiteral("a0504"))));
        // The sampled pixel is the centre of row 2's a0504 cell.
        QCOMPARE(gridA->viewport()->grab().toImage().pixelColor(cell.center()), Tfrmautv::markedColor());

        window.action(QStringLiteral("保存凭证模板"))->trigger();
        QCOMPARE(prompter.records().last().text, QStringLiteral("凭证模板保存完毕！"));
        QVERIFY(!controller.isEditing());
        // The save leaves out the marked row, so only two entries remain.
        QCOMPARE(vta03.rowCount(), 2);
        auto *headers = window.headerGrid()->model();
        // Column 0 shows the state (模板 or 数据), and column 1 shows the template number.
        QCOMPARE(headers->index(0, 0).data().toString(), QStringLiteral("模板"));
        QCOMPARE(headers->index(0, 1).data().toString(), QStringLiteral("000001"));

        // Browse mode refuses what needs edit mode, edit mode what needs browse mode.
        window.action(QStringLiteral("增加分录"))->trigger();
        QCOMPARE(prompter.records().last().text, QStringLiteral("凭证不在编辑状态不能增加分录！"));

        // 取数据 evaluates the formulas for the asked period, replacing the formula text with the
        // value 80 and switching the state to 数据.
        window.action(QStringLiteral("取数据"))->trigger();
        QCOMPARE(headers->index(0, 0).data().toString(), QStringLiteral("数据"));
        QCOMPARE(vta03.text(0, "a0507"), QStringLiteral("80"));
        window.action(QStringLiteral("修改凭证模板"))->trigger();
        QCOMPARE(prompter.records().last().text, QStringLiteral("凭证模板处于数值状态，请刷新后再修改！"));

        // The generated voucher takes the next March number after 202503000001. Its header total
        // appears in column 6, and it writes two a05 lines.
        window.action(QStringLiteral("生成转账凭证"))->trigger();
        QCOMPARE(prompter.records().last().text, QStringLiteral("凭证生成完毕！"));
        QCOMPARE(headers->index(0, 1).data().toString(), QStringLiteral("202503000002"));
        QCOMPARE(headers->index(0, 6).data().toString(), QStringLiteral("80.00"));
        QCOMPARE(testbooks::countRows(m_db, QStringLiteral("select count(*) from a05 where a0503='202503000002'")), 2);

        // Refreshing brings back the formula text in place of the evaluated values.
        window.action(QStringLiteral("刷新凭证模板"))->trigger();
        QCOMPARE(headers->index(0, 0).data().toString(), QStringLiteral("模板"));
        QCOMPARE(vta03.text(0, "a0507"), QStringLiteral("={BQ.DF.HJ,6001,,,}"));

        // Answers yes to the delete confirmation. Afterwards a03 must be left with no rows.
        prompter.answer(true);
        window.action(QStringLiteral("删除结转凭证模板"))->trigger();
        QCOMPARE(headers->rowCount(), 0);
        QCOMPARE(testbooks::countRows(m_db, QStringLiteral("select count(*) from a03")), 0);
        // Every prompt raised during the test must have found a scripted answer.
        for (const PromptRecord &record : prompter.records())
            QVERIFY2(!record.unanswered, qPrintable(record.text));
    }

private:
    // m_folder is declared before m_db, so the database is destroyed before the folder holding its
    // file is removed.
    QTemporaryDir m_folder;
    Db m_db{QStringLiteral("frmautv-uitest")};
    QString m_cash;
    QString m_revenue;
};

QTEST_MAIN(FrmautvTest)
#include "frmautv_uitest.moc"
