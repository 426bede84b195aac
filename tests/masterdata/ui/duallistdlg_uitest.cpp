// The column chooser on a real (offscreen) display, shown the way the paste commands show it.
#include "masterdata/ui/masterdatawindows.h"
#include "app/ui/qtprompter.h"
#include "masterdata/accountpaste.h"
#include "masterdata/duallist.h"
#include "masterdata/ui/duallistdlg.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

// Runs `act` on the chooser once it is the modal window, from inside its event loop. `seen` turns
// true when that happened.
std::shared_ptr<bool> onChooser(std::function<void(TDualListDlg *)> act)
{
    // Shared with the test so it can check, after the dialog has closed, that `act` actually ran;
    // the pointer outlives this function through the lambda's copy.
    auto seen = std::make_shared<bool>(false);
    // Counts polls without a chooser; at 10 ms apart, the 300-try limit below gives up after about
    // three seconds.
    auto attempts = std::make_shared<int>(0);
    // The lambda captures the shared_ptr that holds it, so it can reschedule itself; this keeps it
    // alive between timer shots, and resetting `*poll` later breaks that cycle.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, seen, attempts, poll] {
        // The chooser only becomes the active modal widget once the caller's exec has started, so
        // early shots find nothing and retry.
        if (auto *dialog = qobject_cast<TDualListDlg *>(QApplication::activeModalWidget())) {
            *seen = true;
            *poll = nullptr; // the running copy keeps itself alive; the stored one lets go of poll
            // Runs inside the dialog's own event loop; if `act` clicks OK or Cancel, exec returns
            // once control gets back to that loop.
            act(dialog);
            return;
        }
        // Each empty poll costs one attempt, e.g. 299 empty polls then one more ends the search
        // with a warning.
        if (++*attempts < 300) {
            QTimer::singleShot(10, *poll);
        } else {
            *poll = nullptr;
            qWarning("the column chooser did not appear");
        }
    };
    // A zero delay fires on the next event-loop pass, which is normally the modal loop started
    // after `onChooser` returns.
    QTimer::singleShot(0, *poll);
    return seen;
}

// For `ms` milliseconds answers every message box with OK and records its text.
void recordBoxes(QStringList &boxes, int ms)
{
    // Number of 10 ms ticks; e.g. 150 ms gives 15 polls. `boxes` is captured by reference, so the
    // caller must keep it alive at least that long.
    auto left = std::make_shared<int>(ms / 10);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [&boxes, left, poll] {
        // A tick without a box records nothing; polling goes on until the ticks run out, so
        // several boxes can be recorded.
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            boxes << box->text();
            // Closes the box as if OK had been pressed, ending its modal loop.
            box->accept();
        }
        // Counts down on every tick, whether or not a box was found.
        if (--*left > 0)
            QTimer::singleShot(10, *poll);
        else
            *poll = nullptr; // the running copy keeps itself alive; the stored one lets go of poll
    };
    QTimer::singleShot(0, *poll);
}

// Entry texts in display order, so comparisons also check the sort order.
QStringList texts(const QListWidget *list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result.append(list->item(i)->text());
    return result;
}

// Only the entries currently selected, in display order.
QStringList selected(const QListWidget *list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            result.append(list->item(i)->text());
    return result;
}

// A click on an entry, as the user selects it.
void clickEntry(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    // A failing check returns from this helper only; the test still records the failure.
    QVERIFY2(found.size() == 1, qPrintable(text));
    // Clicks the centre of the item's rectangle, in viewport coordinates, as a real mouse click
    // would.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

// Finds a button by object name; a missing name yields null.
QPushButton *button(TDualListDlg *dialog, const char *name)
{
    return dialog->findChild<QPushButton *>(QString::fromLatin1(name));
}

} // namespace

class DualListDlgTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { registerMasterdataWindows(); }

    void movingEntriesKeepsBothListsSortedAndOkReturnsTheNumbers()
    {
        QtPrompter prompter;
        // The entries are passed unsorted; the checks below expect the left list shown in sorted
        // order.
        DualListDialog chooser(QStringLiteral("从EXCEL粘贴明细项目"),
                               {QStringLiteral("10_备注"), QStringLiteral("02_名称"), QStringLiteral("03_上级"),
                                QStringLiteral("01_编码")});
        QStringList title, source, destination, afterFirst, sourceAfterFirst, selectionAfterFirst, afterSecond;
        bool includeAtStart = false, excludeAtStart = true, excludeAfterFirst = false;
        QString sourceLabel, destinationLabel;
        // Scheduled before `execDialog`, so the polling runs inside the chooser's modal loop.
        const auto seen = onChooser([&](TDualListDlg *dialog) {
            auto *src = dialog->findChild<QListWidget *>(QStringLiteral("SrcList"));
            auto *dst = dialog->findChild<QListWidget *>(QStringLiteral("DstList"));
            title << dialog->windowTitle();
            for (const QLabel *label : dialog->findChildren<QLabel *>())
                (label->geometry().x() < dst->geometry().x() ? sourceLabel : destinationLabel) = label->text();
            source = texts(src);
            destination = texts(dst);
            includeAtStart = button(dialog, "IncludeBtn")->isEnabled();
            // Both remove buttons are checked, since the destination list starts empty and neither
            // should be enabled.
            excludeAtStart = button(dialog, "ExcludeBtn")->isEnabled() || button(dialog, "ExAllBtn")->isEnabled();

            clickEntry(src, QStringLiteral("02_名称"));
            QTest::mouseClick(button(dialog, "IncludeBtn"), Qt::LeftButton);
            afterFirst = texts(dst);
            sourceAfterFirst = texts(src);
            // The entry that took the moved one's place is selected, so ">" again walks down the list.
            selectionAfterFirst = selected(src);
            excludeAfterFirst = button(dialog, "ExcludeBtn")->isEnabled();

            clickEntry(src, QStringLiteral("01_编码"));
            QTest::mouseClick(button(dialog, "IncludeBtn"), Qt::LeftButton);
            afterSecond = texts(dst);
            QTest::mouseClick(button(dialog, "OKBtn"), Qt::LeftButton);
        });

        // Blocks until the OK click inside `onChooser` ends the dialog.
        const bool accepted = prompter.execDialog(chooser);
        QVERIFY(*seen);
        QVERIFY(accepted);
        QCOMPARE(title, QStringList{QStringLiteral("从EXCEL粘贴明细项目")});
        QCOMPARE(sourceLabel, QStringLiteral("所有项目:"));
        QCOMPARE(destinationLabel, QStringLiteral("要粘贴项目:"));
        QCOMPARE(source, QStringList({QStringLiteral("01_编码"), QStringLiteral("02_名称"), QStringLiteral("03_上级"),
                                      QStringLiteral("10_备注")}));
        QVERIFY(destination.isEmpty());
        QVERIFY(includeAtStart);
        QVERIFY(!excludeAtStart);
        QCOMPARE(afterFirst, QStringList{QStringLiteral("02_名称")});
        QCOMPARE(sourceAfterFirst, QStringList({QStringLiteral("01_编码"), QStringLiteral("03_上级"), QStringLiteral("10_备注")}));
        QCOMPARE(selectionAfterFirst, QStringList{QStringLiteral("03_上级")});
        QVERIFY(excludeAfterFirst);
        // Moved second, shown first: the right-hand list is sorted too.
        QCOMPARE(afterSecond, QStringList({QStringLiteral("01_编码"), QStringLiteral("02_名称")}));
        // The two chosen entries, 01_编码 and 02_名称, come back as the numbers 1 and 2.
        QCOMPARE(chooser.chosenNumbers(), QList<int>({1, 2}));
    }

    void doubleClicksAndTheAllButtonsMoveEntriesBothWays()
    {
        QtPrompter prompter;
        DualListDialog chooser(QStringLiteral("选择"), {QStringLiteral("01_编码"), QStringLiteral("02_名称"),
                                                         QStringLiteral("03_备注")});
        QStringList afterDoubleClick, afterBack, afterAll, sourceAfterAll, afterNone;
        bool includeWhenEmpty = true;
        const auto seen = onChooser([&](TDualListDlg *dialog) {
            auto *src = dialog->findChild<QListWidget *>(QStringLiteral("SrcList"));
            auto *dst = dialog->findChild<QListWidget *>(QStringLiteral("DstList"));
            // A plain click comes first so the item is selected before the double click moves it.
            const auto doubleClick = [](QListWidget *list, const QString &text) {
                const QRect rect = list->visualItemRect(list->findItems(text, Qt::MatchExactly).first());
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
            };
            doubleClick(src, QStringLiteral("03_备注"));
            afterDoubleClick = texts(dst);
            // Double-clicking in the right-hand list moves the entry back, and it returns to its
            // sorted place on the left.
            doubleClick(dst, QStringLiteral("03_备注"));
            afterBack = texts(src);
            QTest::mouseClick(button(dialog, "IncAllBtn"), Qt::LeftButton);
            afterAll = texts(dst);
            sourceAfterAll = texts(src);
            // With the left list empty, ">" must be disabled.
            includeWhenEmpty = button(dialog, "IncludeBtn")->isEnabled();
            QTest::mouseClick(button(dialog, "ExAllBtn"), Qt::LeftButton);
            afterNone = texts(dst);
            QTest::mouseClick(button(dialog, "OKBtn"), Qt::LeftButton);
        });
        QVERIFY(prompter.execDialog(chooser));
        QVERIFY(*seen);
        QCOMPARE(afterDoubleClick, QStringList{QStringLiteral("03_备注")});
        QCOMPARE(afterBack, QStringList({QStringLiteral("01_编码"), QStringLiteral("02_名称"), QStringLiteral("03_备注")}));
        QCOMPARE(afterAll, afterBack);
        QVERIFY(sourceAfterAll.isEmpty());
        QVERIFY(!includeWhenEmpty);
        QVERIFY(afterNone.isEmpty());
        // OK is still accepted with nothing chosen; the dialog itself reports no error.
        QVERIFY(chooser.chosenNumbers().isEmpty());
    }

    // "取消", Escape and the paste command that asked: nothing chosen, nothing further asked.
    void cancelReturnsNothing_data()
    {
        // Each row runs `cancelReturnsNothing` once, by button and by Escape.
        QTest::addColumn<bool>("escape");
        QTest::newRow("button") << false;
        QTest::newRow("escape") << true;
    }

    void cancelReturnsNothing()
    {
        QFETCH(bool, escape);
        QtPrompter prompter;
        QStringList boxes;
        // Set only if `askPastedAccounts` calls its clipboard reader; a cancelled chooser must
        // leave it untouched.
        bool clipboardRead = false;
        const auto seen = onChooser([&](TDualListDlg *dialog) {
            auto *src = dialog->findChild<QListWidget *>(QStringLiteral("SrcList"));
            clickEntry(src, QStringLiteral("01_编码"));
            // One entry is chosen first, so cancelling has a real choice to throw away.
            QTest::mouseClick(button(dialog, "IncludeBtn"), Qt::LeftButton);
            // A message box after the chooser would be a further question: record and close it.
            recordBoxes(boxes, 150);
            if (escape)
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                QTest::mouseClick(button(dialog, "CancelBtn"), Qt::LeftButton);
        });
        // Shows the chooser through the prompter, then would read the clipboard only after a
        // choice is confirmed.
        const auto pasted = askPastedAccounts(prompter, true, [&clipboardRead] {
            clipboardRead = true;
            return QStringLiteral("1001\t现金\n");
        });
        QVERIFY(*seen);
        QVERIFY(!pasted.has_value());
        QVERIFY(!clipboardRead);
        // Waits past the 150 ms recording window, so the poll has stopped before `boxes` is
        // checked or destroyed.
        QTest::qWait(200);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QLatin1Char('|'))));
        // No box or chooser may still be open.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    void okWithNothingChosenIsReportedByThePasteCommand()
    {
        QtPrompter prompter;
        QStringList boxes;
        const auto seen = onChooser([&boxes](TDualListDlg *dialog) {
            // Started before OK, so the box shown after the chooser closes is caught within one
            // second.
            recordBoxes(boxes, 1000);
            QTest::mouseClick(button(dialog, "OKBtn"), Qt::LeftButton);
        });
        QVERIFY(!askPastedAccounts(prompter, true, [] { return QStringLiteral("1001\t现金\n"); }).has_value());
        QVERIFY(*seen);
        // Waits past the 1000 ms recording window before reading `boxes`, which the poll
        // references.
        QTest::qWait(1100);
        QCOMPARE(boxes, QStringList{QStringLiteral("没有选择要粘贴的项目！")});
    }
};

// Creates the application object and runs every private slot as a test function.
QTEST_MAIN(DualListDlgTest)
#include "duallistdlg_uitest.moc"
