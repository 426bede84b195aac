// The voucher page on a display: after a login through the dialogs, a voucher is added with the
// tool button, typed into the entry grids (a summary picked from the common summaries), saved,
// and shown in the voucher list.
#include "vouchers/ui/vouchwindows.h"
#include "masterdata/ui/masterdatawindows.h"
#include "lifecycle/ui/lifecyclewindows.h"
#include "shell/maincontroller.h"
#include "vouchers/vouchcommands.h"
#include "app/scriptedprompter.h"
#include "shell/ui/frmmain.h"
#include "app/ui/qtprompter.h"
#include "app/worktable.h"
#include "masterdata/builtincharts.h"
#include "storage/bookidentity.h"
#include "storage/bookschema.h"
#include "storage/sqltext.h"
#include "lifecycle/ui/frmopenbook.h"
#include "support/testtext.h"
#include "support/widgetlookup.h"
#include "users/rights.h"
#include "vouchers/ui/frmvouchnote.h"
#include "vouchers/ui/vouchpagewidget.h"
#include "vouchers/vouchpage.h"
#include "support/modalwatch.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <memory>

// A single test drives one main window, which is built in initTestCase and shared across the
// slots.
class VouchPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void addTypeSaveAndList();

private:
    // Opens the editor of a cell of the grid and returns its line edit.
    QLineEdit *editCell(QTableView *grid, int row, const char *caption);
    // Sends text as the input method commits it, then Enter.
    void typeText(QTableView *grid, int row, const char *caption, const QString &text);

    // m_dir holds both the settings file and the book file.
    QTemporaryDir m_dir;
    QString m_book;
    // The unique_ptrs let cleanupTestCase destroy the objects in an explicit order.
    std::unique_ptr<QtPrompter> m_prompter;
    std::unique_ptr<MainController> m_controller;
    std::unique_ptr<Tfrmmain> m_window;
};

void VouchPageTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The environment variable is set to a file in the temporary folder before the controller is
    // built.
    qputenv("CORVANE_INI", m_dir.filePath(QStringLiteral("mycw.ini")).toLocal8Bit());
    m_book = m_dir.filePath(QStringLiteral("corp.2015.mdb"));
    {
        Db db(QStringLiteral("uitest-maker"));
        DbParams params = accessParams(m_book);
        params.createFile = true;
        db.open(params);
        creataccessdata(db);
        // The admin password "739" written here is the one typed into edpsw during the login.
        writrightlist(db, QStringLiteral("0000"), QStringLiteral("admin"), QStringLiteral("739"), QString(), true);
        // The a11 row uses Access's #…# date literal.
        db.exec(QStringLiteral("insert into a11 (a1101,a1102,a1103,a1104,a1105,a1106,"
                               "a1107,a1108,a1109,a1110,a1111,a1112) "
                               "values(#2015-03-01#,'测试公司','','','','','','','','','','')"));
        ScriptedPrompter scripted;
        scripted.answer(true);
        QVERIFY(importBuiltinChart(db, scripted, BuiltinChart::Enterprise, QDate(2015, 3, 1)));
        // Exactly one common summary is stored. The picker filtered by "提现" is later expected to
        // show exactly this row.
        db.exec(QStringLiteral("insert into a16 (a1601,a1602) values(1,") + sqlText(u8("提现备用金")) + QLatin1Char(')'));
    }
    // The windows are registered before Tfrmmain is built.
    registerLifecycleWindows();
    registerMasterdataWindows();
    registerVouchersWindows();
    m_prompter = std::make_unique<QtPrompter>();
    m_controller = std::make_unique<MainController>(*m_prompter, SettingsFile());
    // Today is fixed at 2015-03-20, so the new voucher falls in March 2015 and gets the number
    // 201503000001.
    m_controller->session().setToday([] { return QDate(2015, 3, 20); });
    m_window = std::make_unique<Tfrmmain>(*m_controller);
    m_prompter->setParentWidget(m_window.get());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void VouchPageTest::cleanupTestCase()
{
    // Objects are destroyed in reverse order of creation: the window, which holds the controller,
    // goes first, then the controller, which holds the prompter.
    m_window.reset();
    m_controller.reset();
    m_prompter.reset();
}

// Returns null when the caption is not a column of the grid or no editor opens. A composite editor
// is searched for its child QLineEdit.
QLineEdit *VouchPageTest::editCell(QTableView *grid, int row, const char *caption)
{
    const int column = columnOf(grid->model(), u8(caption));
    if (column < 0)
        return nullptr;
    const QModelIndex index = grid->model()->index(row, column);
    // Focus and the current index are set before edit() so that the editor opens on that cell.
    grid->setFocus();
    grid->setCurrentIndex(index);
    grid->edit(index);
    QWidget *editor = grid->indexWidget(index);
    if (!editor)
        return nullptr;
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        return edit;
    return editor->findChild<QLineEdit *>();
}

void VouchPageTest::typeText(QTableView *grid, int row, const char *caption, const QString &text)
{
    QLineEdit *edit = editCell(grid, row, caption);
    QVERIFY2(edit, caption);
    // selectAll makes the commit replace the cell's previous text instead of adding to it.
    edit->selectAll();
    QInputMethodEvent commit;
    // Committing through an input-method event enters Chinese text, which QTest::keyClicks would
    // not type.
    commit.setCommitString(text);
    QApplication::sendEvent(edit, &commit);
    QCOMPARE(edit->text(), text);
    QTest::keyClick(edit, Qt::Key_Return);
    // The short wait lets events queued by Enter, such as a picker or a grid update, run before
    // the next step.
    QTest::qWait(20);
}

void VouchPageTest::addTypeSaveAndList()
{
    Tfrmmain &w = *m_window;
    // Login through the backend choice and the open dialog.
    onNextModalNamed(QStringLiteral("choosedialog"), [](QWidget *dialog) {
        // Picks the first radio button in the choice dialog and confirms with OK.
        dialog->findChildren<QRadioButton *>().at(0)->setChecked(true);
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    onNextModalNamed(QStringLiteral("frmopenaccess"), [this](QWidget *dialog) {
        // The browse button opens a file dialog, which this nested handler answers with the book's
        // path.
        onNextModal([](QWidget *m) { return qobject_cast<QFileDialog *>(m) != nullptr; }, [this](QWidget *m) {
            auto *files = static_cast<QFileDialog *>(m);
            files->selectFile(m_book);
            static_cast<QDialog *>(files)->accept();
        });
        dialog->findChild<QToolButton *>(QStringLiteral("btbrowse"))->click();
        dialog->findChild<QComboBox *>(QStringLiteral("cbuser"))->setEditText(QStringLiteral("admin"));
        dialog->findChild<QLineEdit *>(QStringLiteral("edpsw"))->setText(QStringLiteral("739"));
        dialog->findChild<QPushButton *>(QStringLiteral("btopen"))->click();
    });
    w.actionsOf(QStringLiteral("login")).first()->trigger();
    QVERIFY(m_controller->isBookOpen());

    VouchPageWidget *page = w.vouchPage();
    QVERIFY(page);
    QCOMPARE(page->controller(), m_controller->vouchers().vouchWindow());
    QTableView *list = page->list();
    QTableView *entriesA = page->entriesA();
    QTableView *entriesB = page->entriesB();
    QCOMPARE(list->model()->rowCount(), 0);
    // The column positions of 备注 in the list and 价格 in grid B are checked as fixed numbers.
    QCOMPARE(columnOf(list->model(), u8("备注")), 7);
    QCOMPARE(columnOf(entriesB->model(), u8("价格")), 8);

    // "增加凭证" from the tool bar.
    QAction *add = w.commandAction(QStringLiteral("addvouch"));
    QVERIFY(add->isEnabled());
    QTest::mouseClick(w.toolBar(QStringLiteral("vouch"))->widgetForAction(add), Qt::LeftButton);
    QVERIFY(m_controller->vouchers().vouchWindow()->isEditing());
    // A new voucher starts with two entry lines.
    QCOMPARE(entriesA->model()->rowCount(), 2);

    // The summary: Enter opens the common summaries filtered by the typed text; OK takes the row.
    int pickerRows = -1;
    // The handler records how many summaries the filtered picker shows, then triggers OK to take
    // the current row into a0504.
    onNextModalNamed(QStringLiteral("frmvouchnote"), [&pickerRows](QWidget *dialog) {
        auto *grid = dialog->findChild<QTableView *>(QStringLiteral("grd1"));
        pickerRows = grid->model()->rowCount();
        dialog->findChild<QAction *>(QStringLiteral("ok"))->trigger();
    });
    typeText(entriesA, 0, "摘要", u8("提现"));
    QCOMPARE(pickerRows, 1);
    const WorkTable &vta05 = m_controller->dmdata().vta05();
    QCOMPARE(vta05.text(0, QStringLiteral("a0504")), u8("提现备用金"));

    // Accounts by code and by name; amounts; a "'" typed into a cell is dropped.
    typeText(entriesA, 0, "科目编码及名称", QStringLiteral("100101"));
    QCOMPARE(vta05.text(0, QStringLiteral("a0505name")), u8("100101_库存现金/人民币现金"));
    typeText(entriesA, 0, "借方金额", QStringLiteral("1234.5"));
    // Typing an account name instead of a code finds 1002.
    typeText(entriesA, 1, "科目编码及名称", u8("银行存款"));
    QCOMPARE(vta05.text(1, QStringLiteral("a0505name")), u8("1002_银行存款"));
    // A code that finds nothing leaves the account as it was, and the next code typed is taken at
    // once; the quick-search code matches 行 read as "h".
    typeText(entriesA, 1, "科目编码及名称", QStringLiteral("9999"));
    QCOMPARE(vta05.text(1, QStringLiteral("a0505name")), u8("1002_银行存款"));
    typeText(entriesA, 1, "科目编码及名称", QStringLiteral("100101"));
    QCOMPARE(vta05.text(1, QStringLiteral("a0505name")), u8("100101_库存现金/人民币现金"));
    typeText(entriesA, 1, "科目编码及名称", QStringLiteral("zzzz"));
    typeText(entriesA, 1, "科目编码及名称", QStringLiteral("yhck"));
    QCOMPARE(vta05.text(1, QStringLiteral("a0505name")), u8("1002_银行存款"));
    typeText(entriesA, 1, "贷方金额", QStringLiteral("1234.5"));
    QLineEdit *edit = editCell(entriesA, 1, "票据号");
    QVERIFY(edit);
    // keyClicks sends real key presses, so the apostrophe is filtered out and only "A1" is stored.
    QTest::keyClicks(edit, QStringLiteral("A'1"));
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::qWait(20);
    QCOMPARE(vta05.text(1, QStringLiteral("a0510")), QStringLiteral("A1"));
    // The list's debit total follows the entry edits before saving and is shown with a thousands
    // separator.
    QCOMPARE(list->model()->index(0, columnOf(list->model(), u8("借方合计"))).data().toString(), QStringLiteral("1,234.50"));

    // Down on the last row appends one; "删除分录" marks it, and the save leaves it out.
    entriesA->setFocus();
    entriesA->setCurrentIndex(entriesA->model()->index(1, columnOf(entriesA->model(), u8("摘要"))));
    QTest::keyClick(entriesA, Qt::Key_Down);
    QCOMPARE(entriesA->model()->rowCount(), 3);
    QCOMPARE(vta05.integer(2, QStringLiteral("a0501")), 3);
    QCOMPARE(m_controller->vouchers().vouchWindow()->currentEntry(), 2);
    // delrow sets isdel on the row instead of removing it.
    w.commandAction(QStringLiteral("delrow"))->trigger();
    QCOMPARE(vta05.integer(2, QStringLiteral("isdel")), 1);

    // "保存凭证": the completion message, browse mode, the voucher in the list.
    QString saved;
    // The message box is matched by type, its text is captured and it is closed with OK.
    onNextModal([](QWidget *m) { return qobject_cast<QMessageBox *>(m) != nullptr; }, [&saved](QWidget *m) {
        auto *box = static_cast<QMessageBox *>(m);
        saved = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    QTest::mouseClick(w.toolBar(QStringLiteral("vouch"))->widgetForAction(w.commandAction(QStringLiteral("savev"))),
                      Qt::LeftButton);
    QCOMPARE(saved, u8("凭证保存完毕！"));
    QVERIFY(!m_controller->vouchers().vouchWindow()->isEditing());
    QCOMPARE(list->model()->rowCount(), 1);
    QCOMPARE(list->model()->index(0, columnOf(list->model(), u8("凭证编号"))).data().toString(),
             QStringLiteral("201503000001"));
    QCOMPARE(list->model()->index(0, columnOf(list->model(), u8("制单"))).data().toString(), QStringLiteral("admin"));
    QCOMPARE(list->model()->index(0, columnOf(list->model(), u8("贷方合计"))).data().toString(), QStringLiteral("1,234.50"));
    // After the save the marked third line is gone, so the grid shows two entries again.
    QCOMPARE(entriesA->model()->rowCount(), 2);
    // The list's 备注 column is not editable once the voucher is saved.
    QVERIFY(!(list->model()->flags(list->model()->index(0, columnOf(list->model(), u8("备注")))) & Qt::ItemIsEditable));

    // Tab runs from the list to the entry grids and back.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(entriesA));
    QTest::keyClick(entriesA, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(entriesB));
    QTest::keyClick(entriesB, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(list));

    // The account window, kept by its subsystem, opens over the book from the menu, twice as the same window.
    QList<QWidget *> shown;
    int roots = -1;
    // Each opening records the dialog, counts the top-level accounts in treea12 and rejects the
    // dialog.
    const auto look = [&](QWidget *dialog) {
        shown.append(dialog);
        roots = dialog->findChild<QTreeWidget *>(QStringLiteral("treea12"))->topLevelItemCount();
        static_cast<QDialog *>(dialog)->reject();
    };
    onNextModalNamed(QStringLiteral("frmcatanew"), look);
    w.actionsOf(QStringLiteral("cata")).first()->trigger();
    onNextModalNamed(QStringLiteral("frmcatanew"), look);
    w.actionsOf(QStringLiteral("cata")).first()->trigger();
    QCOMPARE(shown.size(), 2);
    // Both menu actions must show the same dialog object, not a new one.
    QCOMPARE(shown[0], shown[1]);
    QVERIFY(roots > 0);
}

QTEST_MAIN(VouchPageTest)
#include "vouchpage_uitest.moc"
