// The main window on a display: its layout, and a login and logout through the real dialogs.
#include "lifecycle/ui/lifecyclewindows.h"
#include "users/ui/userswindows.h"
#include "shell/maincontroller.h"
#include "shell/ui/frmmain.h"
#include "app/ui/qtprompter.h"
#include "storage/bookidentity.h"
#include "storage/bookschema.h"
#include "lifecycle/ui/frmopenbook.h"
#include "support/testtext.h"
#include "users/rights.h"
#include "users/ui/frmmodpw.h"
#include "support/modalwatch.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <memory>

namespace {

// Picks an option of the backend choice and presses "确定".
void chooseBackend(int index)
{
    // Registers a handler for the next modal dialog named "choosedialog", so it must be called
    // before the command that opens it; the handler checks the radio button at index and presses
    // OK. In these tests index 0 leads to the Access dialog and 1 to the MySQL one.
    onNextModalNamed(QStringLiteral("choosedialog"), [index](QWidget *dialog) {
        dialog->findChildren<QRadioButton *>().at(index)->setChecked(true);
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
}

} // namespace

// QtTest runs the private slots in declaration order between initTestCase and cleanupTestCase, on
// one shared window. The order matters: the layout test checks the start-up command states before
// the login test opens a book, and the login test closes it again before the server dialog test
// expects no book to be open.
class MainWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void layoutMirrorsTheCommands();
    void loginAndLogoutThroughTheDialogs();
    void serverDialogShowsItsDefaults();

private:
    // Holds the settings file and the test book; QTemporaryDir removes the folder when the test
    // object is destroyed.
    QTemporaryDir m_dir;
    QString m_book;
    // The prompter, controller and window depend on each other in that order, and cleanupTestCase
    // destroys them in reverse, window first.
    std::unique_ptr<QtPrompter> m_prompter;
    std::unique_ptr<MainController> m_controller;
    std::unique_ptr<Tfrmmain> m_window;
};

void MainWindowTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Set before the controller is built with a default SettingsFile, pointing CORVANE_INI at a
    // file inside the temporary folder.
    qputenv("CORVANE_INI", m_dir.filePath(QStringLiteral("mycw.ini")).toLocal8Bit());
    // The part before the first dot, corp, is what the status bar later shows as the book name.
    m_book = m_dir.filePath(QStringLiteral("corp.2015.mdb"));
    {
        // The maker connection lives only in this block, so it is closed before the login opens
        // the same file.
        Db db(QStringLiteral("uitest-maker"));
        DbParams params = accessParams(m_book);
        params.createFile = true;
        db.open(params);
        creataccessdata(db);
        // Writes user 0000, admin with password 739, which is the only user the open dialog later
        // lists.
        writrightlist(db, QStringLiteral("0000"), QStringLiteral("admin"), QStringLiteral("739"), QString(), true);
        // This a11 row supplies the start date 2015-03-01 and the company 测试公司 that the status bar
        // and the date picker minimum show after login.
        db.exec(QStringLiteral("insert into a11 (a1101,a1102,a1103,a1104,a1105,a1106,"
                               "a1107,a1108,a1109,a1110,a1111,a1112) "
                               "values(#2015-03-01#,'测试公司','','','','','','','','','','')"));
    }
    registerUsersWindows();
    registerLifecycleWindows();
    m_prompter = std::make_unique<QtPrompter>();
    m_controller = std::make_unique<MainController>(*m_prompter, SettingsFile());
    m_window = std::make_unique<Tfrmmain>(*m_controller);
    // Message boxes and dialogs from the prompter get the main window as their parent.
    m_prompter->setParentWidget(m_window.get());
    m_window->show();
    // Waiting until the window is exposed makes the isVisible checks below reflect the shown
    // state, since a child widget is visible only while its window is.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void MainWindowTest::cleanupTestCase()
{
    m_window.reset();
    m_controller.reset();
    m_prompter.reset();
}

void MainWindowTest::layoutMirrorsTheCommands()
{
    Tfrmmain &w = *m_window;
    QCOMPARE(w.windowTitle(), u8("Corvane 账务处理软件免费版 for Access, Mysql, SQLServer"));

    QStringList menus;
    for (QAction *menu : w.menuBar()->actions())
        menus << menu->text();
    QCOMPARE(menus, QStringList({u8("登录"), u8("系统"), u8("用户"), u8("科目"), u8("其他"), u8("帮助")}));
    QStringList loginMenu;
    // The first menu-bar entry is the 登录 menu; separators are written as "-" so their positions
    // are compared too.
    for (QAction *entry : w.menuBar()->actions().first()->menu()->actions())
        loginMenu << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
    QCOMPARE(loginMenu, QStringList({u8("登录账簿"), u8("修改登录口令"), QStringLiteral("-"), u8("退出当前账簿")}));

    // Pages, sub-pages and the eight pickers.
    QTabWidget *pages = w.pages();
    QStringList titles;
    // Hidden tabs are skipped, so only the four visible pages have to match.
    for (int i = 0; i < pages->count(); ++i)
        if (pages->isTabVisible(i))
            titles << pages->tabText(i);
    QCOMPARE(titles, QStringList({u8("记账凭证"), u8("会计账簿"), u8("财务报表"), u8("统计分析")}));
    QCOMPARE(pages->currentIndex(), 0);
    for (const QString &name : Session::pickerNames())
        QVERIFY2(w.findChild<QDateEdit *>(name), qPrintable(name));
    // A missing tab widget yields an empty list, so the comparison fails instead of dereferencing
    // null.
    const auto tabTexts = [&](const char *name) {
        QStringList texts;
        auto *tabs = w.findChild<QTabWidget *>(QString::fromLatin1(name));
        for (int i = 0; tabs && i < tabs->count(); ++i)
            texts << tabs->tabText(i);
        return texts;
    };
    QCOMPARE(tabTexts("pcbook"), QStringList({u8("科目账"), u8("辅助账")}));
    QCOMPARE(tabTexts("pcrep"), QStringList({u8("报表公式"), u8("报表数据"), u8("存档报表")}));

    // Status bar panels and the hidden progress strip.
    const QList<int> widths = {150, 150, 158, 120, 218};
    // Only panels 0 to 4 have fixed widths; panel 5 is only checked to exist.
    for (int i = 0; i < widths.size(); ++i)
        QCOMPARE(w.statusPanel(i)->width(), widths[i]);
    QVERIFY(w.statusPanel(5));
    QVERIFY(!w.progressBar()->isVisible());
    QVERIFY(!w.messageLabel()->isVisible());
    // showProgress both shows the bar and puts its text in the message label; hideProgress hides
    // the bar again.
    m_controller->showProgress(10, u8("正在计算"));
    QVERIFY(w.progressBar()->isVisible());
    QCOMPARE(w.messageLabel()->text(), u8("正在计算"));
    m_controller->hideProgress();
    QVERIFY(!w.progressBar()->isVisible());

    // Start-up: only login, new book and about can be used, from every place they are shown.
    for (const QString &command : m_controller->commands().names()) {
        const bool expected = command == QLatin1String("login") || command == QLatin1String("newbk")
            || command == QLatin1String("about");
        for (QAction *action : w.actionsOf(command))
            QVERIFY2(action->isEnabled() == expected, qPrintable(command));
    }
    // A tool button with a drop-down menu.
    auto *check = qobject_cast<QToolButton *>(w.toolBar(QStringLiteral("vouch"))->widgetForAction(w.commandAction(QStringLiteral("checkv"))));
    QVERIFY(check && check->menu());
    QStringList dropDown;
    for (QAction *entry : check->menu()->actions())
        dropDown << entry->text();
    QCOMPARE(dropDown, QStringList({u8("凭证批量审核"), u8("主管批量审批")}));
}

void MainWindowTest::loginAndLogoutThroughTheDialogs()
{
    Tfrmmain &w = *m_window;
    // Starts true so the assertion after login fails if the dialog handler never ran.
    bool openEnabledBeforePassword = true;
    // Handlers are queued before the login is triggered because each modal dialog blocks until it
    // is closed.
    chooseBackend(0);
    onNextModalNamed(QStringLiteral("frmopenaccess"), [&](QWidget *dialog) {
        // Registered inside the open dialog's handler, just before browse is clicked, so it
        // catches the file dialog that browse opens.
        onNextModal([](QWidget *m) { return qobject_cast<QFileDialog *>(m) != nullptr; }, [this](QWidget *m) {
            auto *files = static_cast<QFileDialog *>(m);
            files->selectFile(m_book);
            static_cast<QDialog *>(files)->accept();
        });
        dialog->findChild<QToolButton *>(QStringLiteral("btbrowse"))->click();
        QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("edpath"))->text(), m_book);
        auto *user = dialog->findChild<QComboBox *>(QStringLiteral("cbuser"));
        QCOMPARE(user->count(), 1);
        user->setEditText(QStringLiteral("admin"));
        auto *open = dialog->findChild<QPushButton *>(QStringLiteral("btopen"));
        // Read before the password is typed; the open button must still be disabled at that point.
        openEnabledBeforePassword = open->isEnabled();
        dialog->findChild<QLineEdit *>(QStringLiteral("edpsw"))->setText(QStringLiteral("739"));
        QVERIFY(open->isEnabled());
        open->click();
    });
    w.actionsOf(QStringLiteral("login")).first()->trigger();

    QVERIFY(!openEnabledBeforePassword);
    QVERIFY(m_controller->isBookOpen());
    QCOMPARE(w.statusPanel(0)->text(), u8("数据库：Access"));
    QCOMPARE(w.statusPanel(1)->text(), u8("账簿名：corp"));
    QCOMPARE(w.statusPanel(2)->text(), u8("用户名：admin"));
    QCOMPARE(w.statusPanel(3)->text(), u8("建账：2015-03-01"));
    QCOMPARE(w.statusPanel(4)->text(), u8("公司名：测试公司"));
    QCOMPARE(w.statusPanel(5)->text(), m_book);
    QVERIFY(!w.commandAction(QStringLiteral("login"))->isEnabled());
    QVERIFY(w.commandAction(QStringLiteral("logout"))->isEnabled());
    QVERIFY(w.commandAction(QStringLiteral("user"))->isEnabled());
    QVERIFY(!w.commandAction(QStringLiteral("itemcatadlbk"))->isEnabled()); // granted, but never built (a hidden menu entry)

    // The pickers follow the session both ways.
    QDateEdit *from = w.datePicker(QStringLiteral("dtpbk1"));
    QCOMPARE(from->minimumDate(), QDate(2015, 3, 1));
    QCOMPARE(from->date(), m_controller->session().picker(QStringLiteral("dtpbk1")).value);
    from->setDate(QDate(2016, 5, 1));
    QCOMPARE(m_controller->session().picker(QStringLiteral("dtpbk1")).value, QDate(2016, 5, 1));

    // Logout: cancelling keeps the book; OK closes it.
    onNextModal([](QWidget *m) { return qobject_cast<QMessageBox *>(m) != nullptr; }, [](QWidget *m) {
        auto *box = static_cast<QMessageBox *>(m);
        QCOMPARE(box->text(), u8("确定退出当前账簿吗？"));
        box->button(QMessageBox::Cancel)->click();
    });
    w.commandAction(QStringLiteral("logout"))->trigger();
    QVERIFY(m_controller->isBookOpen());
    QCOMPARE(w.statusPanel(2)->text(), u8("用户名：admin"));

    // OK closes the book, after which all six status panels are empty and login is enabled again.
    onNextModal([](QWidget *m) { return qobject_cast<QMessageBox *>(m) != nullptr; },
                [](QWidget *m) { static_cast<QMessageBox *>(m)->button(QMessageBox::Ok)->click(); });
    w.commandAction(QStringLiteral("logout"))->trigger();
    QVERIFY(!m_controller->isBookOpen());
    for (int i = 0; i < 6; ++i)
        QVERIFY(w.statusPanel(i)->text().isEmpty());
    QVERIFY(w.commandAction(QStringLiteral("login"))->isEnabled());
    QVERIFY(!w.commandAction(QStringLiteral("user"))->isEnabled());
}

void MainWindowTest::serverDialogShowsItsDefaults()
{
    QString server, user;
    // Starts true so the check below fails if the MySQL dialog handler never ran.
    bool openEnabled = true;
    QString title;
    chooseBackend(1);
    onNextModalNamed(QStringLiteral("frmopenmysql"), [&](QWidget *dialog) {
        title = dialog->windowTitle();
        server = dialog->findChild<QLineEdit *>(QStringLiteral("edserver"))->text();
        user = dialog->findChild<QLineEdit *>(QStringLiteral("edserveruser"))->text();
        openEnabled = dialog->findChild<QPushButton *>(QStringLiteral("btopen"))->isEnabled();
        // btexit closes the dialog without opening anything, so no book is open afterwards.
        dialog->findChild<QPushButton *>(QStringLiteral("btexit"))->click();
    });
    m_window->commandAction(QStringLiteral("login"))->trigger();
    QCOMPARE(title, u8("打开账簿(MySql数据库)"));
    QCOMPARE(server, QStringLiteral("localhost"));
    QCOMPARE(user, QStringLiteral("root"));
    QVERIFY(!openEnabled);
    QVERIFY(!m_controller->isBookOpen());
}

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because the
// Q_OBJECT class is declared in this file.
QTEST_MAIN(MainWindowTest)
#include "mainwindow_uitest.moc"
