// The windows of book creation and company information, bound to their controllers.
#include "lifecycle/ui/lifecyclewindows.h"
#include "app/scriptedprompter.h"
#include "app/ui/qtprompter.h"
#include "lifecycle/bookcreation.h"
#include "lifecycle/compinfo.h"
#include "lifecycle/ui/frmcompinfo.h"
#include "lifecycle/ui/frmcreatbk.h"
#include "support/modalwatch.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace {

// Searches the whole child tree by object name. When nothing is found it logs the name and returns
// null. The callers use the result directly, so the log shows which child was absent.
template <typename T>
T *child(QWidget *parent, const char *name)
{
    T *found = parent->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qWarning("no child %s", name);
    return found;
}

// Runs `act` on the next modal dialog of type T; a dialog still open afterwards is rejected, so a
// failed check never leaves the test waiting.
template <typename T>
void onNextDialog(std::function<void(T *)> act)
{
    // The rejection runs after act, so a dialog that act left open is still closed and the
    // blocking call that showed it returns.
    onNextModal<T>([act](T *dialog) {
        act(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

} // namespace

class LifecycleUiTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void serverDialogRefusesKeysAndMasksThePassword();
    void accessDialogEnablesCreateForPathAndCompany();
    void companyWindowSavesOnlyOnSave();
};

// The server-book dialog filters keys as they are typed and shows the server, user and start date
// defaults.
void LifecycleUiTest::serverDialogRefusesKeysAndMasksThePassword()
{
    ScriptedPrompter prompter;
    Db mycontest(QStringLiteral("mycontest"));
    CreateServerBookDialog controller(BackendKind::MySql, prompter, mycontest);
    Tfrmcreatserverbk window(controller);
    window.show();

    QCOMPARE(window.windowTitle(), QStringLiteral("创建账簿(网络版MySql数据库)"));
    QCOMPARE(child<QLineEdit>(&window, "edtserver")->text(), QStringLiteral("localhost"));
    QCOMPARE(child<QLineEdit>(&window, "edtuser")->text(), QStringLiteral("root"));
    QCOMPARE(child<QLineEdit>(&window, "edtpassword")->echoMode(), QLineEdit::Password);
    QCOMPARE(child<QDateEdit>(&window, "dtpstart")->date(), QDate(QDate::currentDate().year(), 1, 1));

    QLineEdit *book = child<QLineEdit>(&window, "edtbook");
    // Uppercase letters, '-' and the quote are dropped. "Ab1-x'Y2" keeps b, 1, x and 2, and the
    // controller gets the same filtered text.
    QTest::keyClicks(book, QStringLiteral("Ab1-x'Y2"));
    QCOMPARE(book->text(), QStringLiteral("b1x2"));
    QCOMPARE(controller.book(), QStringLiteral("b1x2"));
    QCOMPARE(book->cursorPosition(), 4);
    book->setCursorPosition(1);
    // With the cursor after "b", Z is refused and q is inserted, giving "bq1x2". The refused key
    // does not move the cursor, so it ends at 2.
    QTest::keyClicks(book, QStringLiteral("Zq"));
    QCOMPARE(book->text(), QStringLiteral("bq1x2"));
    QCOMPARE(book->cursorPosition(), 2);

    QLineEdit *company = child<QLineEdit>(&window, "edtcompany");
    // The company field drops only the apostrophe and keeps mixed case.
    QTest::keyClicks(company, QStringLiteral("O'Brien"));
    QCOMPARE(company->text(), QStringLiteral("OBrien"));
    QCOMPARE(controller.company(), QStringLiteral("OBrien"));

    // "测试连接" with the server name cleared gives the check message.
    child<QLineEdit>(&window, "edtserver")->clear();
    QTest::keyClick(child<QLineEdit>(&window, "edtserver"), Qt::Key_Space);
    QTest::mouseClick(child<QPushButton>(&window, "btntest"), Qt::LeftButton);
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("服务器名称或IP地址不能为空！")});

    // btnexit finishes the controller without accepting it.
    QTest::mouseClick(child<QPushButton>(&window, "btnexit"), Qt::LeftButton);
    QVERIFY(controller.isFinished());
    QVERIFY(!controller.isAccepted());
}

// Create stays disabled until both the company and the path are set. The path is read-only, so
// only browsing can fill it.
void LifecycleUiTest::accessDialogEnablesCreateForPathAndCompany()
{
    QTemporaryDir folder;
    ScriptedPrompter prompter;
    Db mycontest(QStringLiteral("mycontest"));
    CreateAccessBookDialog controller(prompter, mycontest);
    Tfrmcreataccessbk window(controller);
    window.show();

    QPushButton *create = child<QPushButton>(&window, "btncreate");
    QLineEdit *path = child<QLineEdit>(&window, "edtpath");
    QVERIFY(!create->isEnabled());
    QVERIFY(path->isReadOnly());

    QTest::keyClicks(child<QLineEdit>(&window, "edtcompany"), QStringLiteral("Acme"));
    QVERIFY(!create->isEnabled());

    // The scripted file answer ends in .txt, and the field shows the same name with the .mdb
    // extension.
    prompter.answerFile(folder.filePath(QStringLiteral("firm.txt")));
    QTest::mouseClick(child<QToolButton>(&window, "btnbrowse"), Qt::LeftButton);
    QCOMPARE(path->text(), folder.filePath(QStringLiteral("firm.mdb")));
    QVERIFY(create->isEnabled());

    // Create accepts the controller and writes the file at the chosen path.
    QTest::mouseClick(create, Qt::LeftButton);
    QVERIFY(controller.isAccepted());
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("firm.mdb"))));
}

// Runs the real company-information flow with a modal window. The book is made first with a
// scripted prompter that is destroyed before the QtPrompter is used.
void LifecycleUiTest::companyWindowSavesOnlyOnSave()
{
    registerLifecycleWindows();
    QTemporaryDir folder;
    NewBook book;
    book.kind = BackendKind::Access;
    book.path = folder.filePath(QStringLiteral("book.mdb"));
    book.start = QDate(2016, 4, 1);
    book.company = QStringLiteral("Acme");
    Db mycon(QStringLiteral("mycon"));
    {
        ScriptedPrompter quiet;
        QVERIFY(createBook(quiet, mycon, book));
    }
    QtPrompter prompter;
    // Reads one column of the a11 row through the same connection the window saves through.
    const auto stored = [&mycon](const char *column) {
        return mycon.queryOne(QStringLiteral("select * from a11"))->text(QString::fromLatin1(column));
    };

    // Runs inside the modal window. The build date shows the book's start and cannot be changed.
    // The name gets an ampersand and an apostrophe added, and the remark gets two lines split by
    // Return.
    onNextDialog<Tfrmcompinfo>([](Tfrmcompinfo *window) {
        QCOMPARE(window->windowTitle(), QStringLiteral("单位信息"));
        QCOMPARE(child<QDateEdit>(window, "dtpbuild")->date(), QDate(2016, 4, 1));
        QVERIFY(!child<QDateEdit>(window, "dtpbuild")->isEnabled());
        QLineEdit *name = child<QLineEdit>(window, "edta1102");
        QCOMPARE(name->text(), QStringLiteral("Acme"));
        QTest::keyClicks(name, QStringLiteral(" & O'Brien"));
        QPlainTextEdit *remark = child<QPlainTextEdit>(window, "memoa1112");
        QTest::keyClicks(remark, QStringLiteral("line 1"));
        QTest::keyClick(remark, Qt::Key_Return);
        QTest::keyClicks(remark, QStringLiteral("line 2"));
        QTest::mouseClick(child<QPushButton>(window, "btnsave"), Qt::LeftButton);
    });
    // Blocks until the callback's save click closes the window, then the stored text is checked:
    // the apostrophe survives, and Return is stored as "\n".
    cominfo(prompter, mycon);
    QCOMPARE(stored("a1102"), QStringLiteral("Acme & O'Brien"));
    QCOMPARE(stored("a1112"), QStringLiteral("line 1\nline 2"));

    // Escape closes without saving, so the typed a1103 is not stored and the earlier save stands.
    onNextDialog<Tfrmcompinfo>([](Tfrmcompinfo *window) {
        QTest::keyClicks(child<QLineEdit>(window, "edta1103"), QStringLiteral("nobody"));
        QTest::keyClick(window, Qt::Key_Escape);
    });
    cominfo(prompter, mycon);
    QCOMPARE(stored("a1103"), QString());
    QCOMPARE(stored("a1102"), QStringLiteral("Acme & O'Brien"));
}

QTEST_MAIN(LifecycleUiTest)
#include "lifecycle_uitest.moc"
