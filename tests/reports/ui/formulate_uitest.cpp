// The formula editor and its builders on a real (offscreen) display: a function call built through
// the windows, and the editor outside edit mode.
#include "app/ui/qtprompter.h"
#include "reports/formuladialogs.h"
#include "reports/ui/formulawindows.h"
#include "reports/ui/reportwindows.h"
#include "support/bookrows.h"
#include "support/testtext.h"
#include "storage/bookidentity.h"
#include "storage/bookschema.h"
#include "support/modalwatch.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

// Both tests share the one book that initTestCase builds in a temporary folder. Each test
// registers its modal-window handlers before the editFormula call that shows the windows.
class FormulateTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        registerReportsWindows();
        DbParams params = accessParams(m_folder.filePath(QStringLiteral("formulate.mdb")));
        params.createFile = true;
        m_db.open(params);
        // The schema is created on the file just opened with createFile set, so the account
        // inserts below have tables to land in.
        creataccessdata(m_db);
        // Account "1" is stored as a non-detail account so that "1001" can sit under it as its
        // child; the builder's account pick later expects "1001_库存现金".
        testbooks::insertAccount(m_db, {.code = QStringLiteral("1"), .name = QStringLiteral("资产"), .detail = false,
                                        .created = QDate(2026, 3, 1)});
        testbooks::insertAccount(m_db, {.parent = QStringLiteral("1"), .code = QStringLiteral("1001"),
                                        .name = QStringLiteral("库存现金"), .created = QDate(2026, 3, 1)});
    }

    void buildsAFunctionCallThroughTheWindows()
    {
        QtPrompter prompter;
        bool builderSeen = false;
        // The handlers nest on purpose: each inner onNextModal is registered inside the outer
        // window's handler, before the click that opens the inner window, so it applies to that
        // window.
        onNextModal<Tfrmformulate1>([&](Tfrmformulate1 *editor) {
            onNextModal<Tfrmformulate2>([&](Tfrmformulate2 *builder) {
                builderSeen = true;
                onNextModal<Tfrmrepfunc>([](Tfrmrepfunc *functions) {
                    // The entry chosen in the list, then the first tool button.
                    auto *list = functions->findChild<QListWidget *>(QStringLiteral("lbfunctions"));
                    // Row 4 is expected to give the builder's function field the text
                    // "QM.JF.YE_(期末借方余额)" checked below.
                    list->setCurrentRow(4);
                    functions->findChild<QToolButton *>(QStringLiteral("btnok"))->click();
                    QCOMPARE(list->count(), 24);
                });
                builder->findChild<QToolButton *>(QStringLiteral("edfunctionpick"))->click();
                QCOMPARE(builder->findChild<QLineEdit *>(QStringLiteral("edfunction"))->text(),
                         QStringLiteral("QM.JF.YE_(期末借方余额)"));
                builder->findChild<QToolButton *>(QStringLiteral("edaccountpick"))->click();
                QCOMPARE(builder->findChild<QLineEdit *>(QStringLiteral("edaccount"))->text(), QStringLiteral("1001_库存现金"));
                // Only the function, the account and the month are set in the builder. The
                // expected call is the function, then 1001, two empty slots, then 3 from month
                // index 3.
                builder->findChild<QComboBox *>(QStringLiteral("cbmonth"))->setCurrentIndex(3);
                builder->findChild<QPushButton *>(QStringLiteral("btnok"))->click();
                // The memo check that follows shows that this cancel click after OK does not take
                // back the call that OK produced.
                builder->findChild<QPushButton *>(QStringLiteral("btncancel"))->click();
            });
            editor->findChild<QToolButton *>(QStringLiteral("btnfunction"))->click();
            QCOMPARE(editor->findChild<QPlainTextEdit *>(QStringLiteral("memoformula"))->toPlainText(),
                     QStringLiteral("={QM.JF.YE,1001,,,3}"));
            editor->findChild<QToolButton *>(QStringLiteral("btnok"))->click();
        });
        // The empty start text and true open the editor in edit mode, unlike the read-only case
        // below. The lambda returns the id of the path 1 → 1001, which the account field is
        // expected to show as "1001_库存现金".
        const std::optional<QString> text =
            editFormula(m_db, prompter, QString(), 5, true, [] { return std::optional<QString>(testbooks::pathId({"1", "1001"})); });
        // Without this flag, a builder that never opened would skip every check inside its
        // handler, and the test would still pass.
        QVERIFY(builderSeen);
        QCOMPARE(text.value_or(QStringLiteral("<none>")), QStringLiteral("={QM.JF.YE,1001,,,3}"));
    }

    void outsideEditModeOnlyExitWorks()
    {
        QtPrompter prompter;
        // With false passed for edit mode, the editor disables function, cells and OK and makes
        // the memo read-only. Exit is the one way out.
        onNextModal<Tfrmformulate1>([](Tfrmformulate1 *editor) {
            for (const char *name : {"btnfunction", "btncells", "btnok"})
                QVERIFY2(!editor->findChild<QToolButton *>(QString::fromLatin1(name))->isEnabled(), name);
            QVERIFY(editor->findChild<QPlainTextEdit *>(QStringLiteral("memoformula"))->isReadOnly());
            editor->findChild<QToolButton *>(QStringLiteral("btnexit"))->click();
        });
        // Exit returns no value even though a formula, "=[1,1]", was shown.
        QVERIFY(!editFormula(m_db, prompter, QStringLiteral("=[1,1]"), 5, false).has_value());
    }

private:
    // m_folder is declared before m_db, so it is destroyed after it. The book's connection is torn
    // down before the folder and its file are removed.
    QTemporaryDir m_folder;
    Db m_db{QStringLiteral("formulate-uitest")};
};

QTEST_MAIN(FormulateTest)
#include "formulate_uitest.moc"
