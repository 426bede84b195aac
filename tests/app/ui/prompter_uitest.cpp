/*
 * Widget tests of QtPrompter, the Prompter that shows Qt dialogs. onNextModal hands the next modal
 * dialog of the given type to a callback, which inspects it and answers it as a user would.
 * describe turns a message box into a BoxSeen holding the title, text, icon, sorted button texts
 * and default button. The validation report differs from the other prompts: it is one reused,
 * non-modal Tfrmmsg. qtFilter translates description and pattern pairs separated by "|" into Qt's
 * filter syntax.
 */
#include "app/ui/frmmsg.h"
#include "app/ui/qtprompter.h"
#include "support/modalwatch.h"
#include "support/testtext.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

struct BoxSeen {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttonTexts;
    QString defaultButton;
};

BoxSeen describe(QMessageBox *box)
{
    BoxSeen seen{box->windowTitle(), box->text(), box->icon(), {}, {}};
    for (QAbstractButton *b : box->buttons())
        seen.buttonTexts.append(b->text());
    // Sorting makes the comparison independent of the order in which the box lays out its buttons.
    seen.buttonTexts.sort();
    if (box->defaultButton())
        seen.defaultButton = box->defaultButton()->text();
    return seen;
}

} // namespace

class PrompterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void validationReportIsOneNonBlockingWindowOnTop();
    void infoShowsOneOkButton();
    void confirmPreselectsCancel();
    void askUsesTheChosenDefaultButton();
    void chooseReturnsTheCheckedOption();
    void saveFileAddsTheDefaultSuffix();
    void filtersAreTranslated_data();
    void filtersAreTranslated();
};

void PrompterTest::validationReportIsOneNonBlockingWindowOnTop()
{
    QtPrompter prompter;
    // No report window exists before the first report.
    QCOMPARE(prompter.reportWindow(), nullptr);
    prompter.validationReport(u8("第1行：科目不能为空\n第3行：借贷不平"));

    Tfrmmsg *window = prompter.reportWindow();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), u8("信息提示"));
    QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(window->isWindow());
    QVERIFY(window->isVisible());
    // The report does not block: no modal widget is active while it is shown.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(window->memo()->isReadOnly());
    QCOMPARE(window->memo()->toPlainText(), u8("第1行：科目不能为空\n第3行：借贷不平"));

    window->close();
    prompter.validationReport(u8("第2行：金额不能为零"));
    // A later report reuses the closed window, shows it again with the new text, and leaves only
    // one Tfrmmsg among the top-level widgets.
    QCOMPARE(prompter.reportWindow(), window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->reportText(), u8("第2行：金额不能为零"));
    int reportWindows = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        reportWindows += qobject_cast<Tfrmmsg *>(w) ? 1 : 0;
    QCOMPARE(reportWindows, 1);

    // Esc puts the report away.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    QTest::keyClick(window->memo(), Qt::Key_Escape);
    QVERIFY(!window->isVisible());

    // Its own button closes it, and so does the success of the command it reported on.
    prompter.validationReport(u8("第2行：金额不能为零"));
    auto *close = window->findChild<QPushButton *>(QStringLiteral("btnclose"));
    QVERIFY(close);
    QCOMPARE(close->text(), u8("关闭"));
    close->click();
    QVERIFY(!window->isVisible());
    prompter.validationReport(u8("第2行：金额不能为零"));
    prompter.closeValidationReport();
    QVERIFY(!window->isVisible());
}

void PrompterTest::infoShowsOneOkButton()
{
    QtPrompter prompter;
    BoxSeen seen;
    onNextModal<QMessageBox>([&](QMessageBox *box) {
        seen = describe(box);
        // info's box has a single button, 确定, and clicking it closes the box.
        box->button(QMessageBox::Ok)->click();
    });
    prompter.info(u8("科目编码不能为空！"));
    QCOMPARE(seen.title, u8("提示信息"));
    QCOMPARE(seen.text, u8("科目编码不能为空！"));
    QCOMPARE(seen.icon, QMessageBox::Information);
    QCOMPARE(seen.buttonTexts, QStringList{u8("确定")});

    onNextModal<QMessageBox>([&](QMessageBox *box) {
        seen = describe(box);
        box->accept();
    });
    // A title passed in replaces the default 提示信息.
    prompter.info(u8("账簿备份成功！"), Prompter::questionTitle());
    QCOMPARE(seen.title, u8("信息提示"));
}

void PrompterTest::confirmPreselectsCancel()
{
    QtPrompter prompter;
    BoxSeen seen;
    onNextModal<QMessageBox>([&](QMessageBox *box) {
        seen = describe(box);
        QTest::keyClick(box, Qt::Key_Return); // the preselected button
    });
    QCOMPARE(prompter.confirm(u8("确定退出当前账簿吗？")), false);
    QCOMPARE(seen.title, u8("信息提示"));
    QCOMPARE(seen.text, u8("确定退出当前账簿吗？"));
    QCOMPARE(seen.buttonTexts, (QStringList{u8("取消"), u8("确定")}));
    // Cancel (取消) is the default, so Return answers false; Escape also answers false, and only Ok
    // answers true.
    QCOMPARE(seen.defaultButton, u8("取消"));

    onNextModal<QMessageBox>([](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); });
    QCOMPARE(prompter.confirm(u8("确定要备份当前账簿？")), false);

    onNextModal<QMessageBox>([](QMessageBox *box) { box->button(QMessageBox::Ok)->click(); });
    QCOMPARE(prompter.confirm(u8("确定要备份当前账簿？")), true);
}

void PrompterTest::askUsesTheChosenDefaultButton()
{
    QtPrompter prompter;
    BoxSeen seen;
    onNextModal<QMessageBox>([&](QMessageBox *box) {
        seen = describe(box);
        QTest::keyClick(box, Qt::Key_Return);
    });
    // ask makes Yes the default, so Return answers true; passing false as the third argument makes
    // No the default.
    QCOMPARE(prompter.ask(u8("确定要删除当前科目码？"), Prompter::checkTitle()), true);
    QCOMPARE(seen.title, u8("提示信息"));
    QCOMPARE(seen.buttonTexts, (QStringList{u8("否"), u8("是")}));
    QCOMPARE(seen.defaultButton, u8("是"));

    onNextModal<QMessageBox>([&](QMessageBox *box) {
        seen = describe(box);
        QTest::keyClick(box, Qt::Key_Return);
    });
    QCOMPARE(prompter.ask(u8("确定新增吗？"), Prompter::checkTitle(), false), false);
    QCOMPARE(seen.defaultButton, u8("否"));

    onNextModal<QMessageBox>([](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); });
    QCOMPARE(prompter.ask(u8("确定新增吗？"), Prompter::checkTitle(), false), true);
}

void PrompterTest::chooseReturnsTheCheckedOption()
{
    QtPrompter prompter;
    const QStringList options{u8("A4纵项"), u8("A4横项"), u8("A3纵项"), u8("A3横项")};
    QString title;
    QStringList shown;
    int preselected = -1;
    onNextModal<QDialog>([&](QDialog *dialog) {
        title = dialog->windowTitle();
        const QList<QRadioButton *> radios = dialog->findChildren<QRadioButton *>();
        for (int i = 0; i < radios.size(); ++i) {
            shown.append(radios[i]->text());
            if (radios[i]->isChecked())
                preselected = i;
        }
        // Clicking the third radio button and Ok returns its index, 2; the index 1 preselected in
        // the dialog came from the last argument.
        radios[2]->click();
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    QCOMPARE(prompter.choose(u8("报表打印选项"), u8("纸张"), options, 1), 2);
    QCOMPARE(title, u8("报表打印选项"));
    QCOMPARE(shown, options);
    QCOMPARE(preselected, 1);

    // Rejecting returns -1; accepting without a click returns the preselected index, here 3.
    onNextModal<QDialog>([](QDialog *dialog) { dialog->reject(); });
    QCOMPARE(prompter.choose(u8("报表打印选项"), u8("纸张"), options, 1), -1);

    onNextModal<QDialog>([](QDialog *dialog) { dialog->accept(); });
    QCOMPARE(prompter.choose(u8("报表打印选项"), u8("纸张"), options, 3), 3);
}

void PrompterTest::saveFileAddsTheDefaultSuffix()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QtPrompter prompter;
    QString caption;
    onNextModal<QFileDialog>([&](QFileDialog *dialog) {
        caption = dialog->windowTitle();
        dialog->selectFile(dir.filePath(QStringLiteral("demo_201635")));
        static_cast<QDialog *>(dialog)->accept(); // the file dialog's own accept, as its button does
    });
    const QString chosen = prompter.saveFile(u8("备份账簿"), u8("Access数据库户文件(*.mdb)|*.mdb"), QStringLiteral("mdb"),
                                             dir.path());
    QCOMPARE(caption, u8("备份账簿"));
    // The chosen name had no suffix, so the default suffix mdb was appended.
    QCOMPARE(QDir::cleanPath(chosen), QDir::cleanPath(dir.filePath(QStringLiteral("demo_201635.mdb"))));

    onNextModal<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
    // A rejected open dialog returns an empty path.
    QCOMPARE(prompter.openFile(u8("打开账簿"), u8("Access数据库文件|*.mdb"), QStringLiteral("mdb"), dir.path()), QString());
}

void PrompterTest::filtersAreTranslated_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");
    // A plain description gets its patterns appended in parentheses, while one already ending in
    // its patterns is kept as it is. Several pairs are joined with ";;", and the ";" between
    // patterns becomes a space.
    QTest::newRow("plain") << u8("Access数据库文件|*.mdb") << u8("Access数据库文件 (*.mdb)");
    QTest::newRow("described") << u8("Access数据库文件(*.mdb)|*.mdb") << u8("Access数据库文件(*.mdb)");
    QTest::newRow("several") << u8("账簿备份文件|*.acc;*.bak|所有文件|*.*") << u8("账簿备份文件 (*.acc *.bak);;所有文件 (*.*)");
    QTest::newRow("empty") << QString() << QString();
}

void PrompterTest::filtersAreTranslated()
{
    QFETCH(QString, filter);
    QFETCH(QString, expected);
    QCOMPARE(QtPrompter::qtFilter(filter), expected);
}

QTEST_MAIN(PrompterTest)
#include "prompter_uitest.moc"
