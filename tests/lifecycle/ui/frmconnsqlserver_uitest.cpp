// The window "打开U8账簿(sqlserver)" on a real (offscreen) display: its fields and list mirror the
// controller, its buttons run the controller's commands.
#include "app/scriptedprompter.h"
#include "lifecycle/u8import.h"
#include "lifecycle/ui/frmconnsqlserver.h"
#include "storage/db.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class FrmconnsqlserverUiTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fieldsAndButtonsReachTheController();
};

// The window writes each keystroke into the controller, so the controller's getters reflect the
// fields without any extra step.
void FrmconnsqlserverUiTest::fieldsAndButtonsReachTheController()
{
    ScriptedPrompter prompter;
    Db mycontest(QStringLiteral("mycontest"));
    // A server that refuses at once: nothing listens on port 1.
    ConnU8Dialog controller(prompter, mycontest, BackendKind::MySql);
    Tfrmconnsqlserver window(controller);
    window.show();
    QCOMPARE(window.windowTitle(), QStringLiteral("打开U8账簿(sqlserver)"));
    auto *server = window.findChild<QLineEdit *>(QStringLiteral("edtserver"));
    auto *user = window.findChild<QLineEdit *>(QStringLiteral("edtname"));
    auto *password = window.findChild<QLineEdit *>(QStringLiteral("edtpassword"));
    auto *sets = window.findChild<QComboBox *>(QStringLiteral("cbb1"));
    QVERIFY(server && user && password && sets);
    // The user name starts as sa, and the password field masks what is typed.
    QCOMPARE(user->text(), QStringLiteral("sa"));
    QCOMPARE(password->echoMode(), QLineEdit::Password);

    QTest::keyClicks(server, QStringLiteral("127.0.0.1:1"));
    QTest::keyClicks(password, QStringLiteral("pw"));
    QCOMPARE(controller.server(), QStringLiteral("127.0.0.1:1"));
    QCOMPARE(controller.password(), QStringLiteral("pw"));

    // btn1 tries to connect. Because the connection fails, the message is shown and the list of
    // account sets stays empty.
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("btn1")), Qt::LeftButton);
    QCOMPARE(prompter.last().text, QStringLiteral("SQL Server数据库连接不成功！"));
    QCOMPARE(sets->count(), 0);
    // Button1 refuses to go on while no set is chosen, and the dialog stays open.
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("Button1")), Qt::LeftButton);
    QCOMPARE(prompter.last().text, QStringLiteral("U8账簿名称不能为空！"));
    QVERIFY(!controller.isFinished());

    // btn2 finishes the controller without accepting it, as a cancel does.
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("btn2")), Qt::LeftButton);
    QVERIFY(controller.isFinished());
    QVERIFY(!controller.isAccepted());
}

QTEST_MAIN(FrmconnsqlserverUiTest)
#include "frmconnsqlserver_uitest.moc"
