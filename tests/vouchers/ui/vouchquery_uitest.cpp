// The filter dialog "会计科目筛选" and the viewer "查看凭证" on a display: typing ticks a criterion and
// "确定" ends the dialog; the viewer's grids show a voucher read-only with the page's texts.
#include "app/datamodule.h"
#include "app/worktable.h"
#include "common/money.h"
#include "storage/db.h"
#include "support/widgetlookup.h"
#include "vouchers/ui/frmlookvouch.h"
#include "vouchers/ui/vouchquerydialogs.h"
#include "vouchers/vouchfilter.h"
#include "vouchers/vouchlook.h"

#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

class VouchQueryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typingTicksACriterionAndOkEndsTheDialog();
    void theViewerShowsTheVoucherReadOnly();
};

namespace {

// Commits text as an input method does (Chinese cannot be typed key by key).
void commitText(QWidget *widget, const QString &text)
{
    // Focus comes first so the widget receiving the commit is the focused one; sendEvent delivers
    // the event synchronously, so the checks right after it already see its effect.
    widget->setFocus();
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

void VouchQueryTest::typingTicksACriterionAndOkEndsTheDialog()
{
    // The controller is prepared with the working date before the dialog is built on it, and the
    // test reads the criteria back from the controller rather than from the widgets.
    VfilterDialog controller;
    controller.prepare(QDate(2015, 6, 15));
    Tfrmvfilter dialog(controller);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *summaryBox = dialog.findChild<QCheckBox *>(QStringLiteral("cb3"));
    auto *summary = dialog.findChild<QLineEdit *>(QStringLiteral("edt3"));
    QVERIFY(summaryBox && summary);
    QCOMPARE(summaryBox->text(), QStringLiteral("按摘要:"));
    QVERIFY(!summaryBox->isChecked());
    // cb1 starts ticked while the summary criterion starts unticked, so the tick checked below can
    // only come from the committed text.
    QVERIFY(dialog.findChild<QCheckBox *>(QStringLiteral("cb1"))->isChecked());

    // The quote and percent sign check that the summary reaches the controller exactly as typed,
    // with no escaping for a query.
    commitText(summary, QStringLiteral("运费'%"));
    QVERIFY(summaryBox->isChecked());
    QCOMPARE(controller.text(VfilterDialog::Summary), QStringLiteral("运费'%"));
    // Clearing the field unticks the criterion again, so the tick follows the field's contents and
    // does not stay set once given.
    summary->selectAll();
    QTest::keyClick(summary, Qt::Key_Delete);
    QVERIFY(!summaryBox->isChecked());

    auto *low = dialog.findChild<QLineEdit *>(QStringLiteral("edtje1"));
    auto *high = dialog.findChild<QLineEdit *>(QStringLiteral("edtje2"));
    // With only the lower bound typed, the amount criterion stays unticked; typing the upper bound
    // as well then ticks cb6.
    QTest::keyClicks(low, QStringLiteral("100"));
    QVERIFY(!controller.isTicked(VfilterDialog::Amount));
    QTest::keyClicks(high, QStringLiteral("500"));
    QVERIFY(dialog.findChild<QCheckBox *>(QStringLiteral("cb6"))->isChecked());

    // One click on btnok both marks the controller accepted and hides the dialog.
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnok")), Qt::LeftButton);
    QVERIFY(controller.isAccepted());
    QVERIFY(!dialog.isVisible());
}

void VouchQueryTest::theViewerShowsTheVoucherReadOnly()
{
    // Both work tables take their fields from the data module's lists for the look tables and are
    // activated before any row is appended.
    WorkTable headers(QStringLiteral("vta04look"), Tdmdata::workTableFields(QStringLiteral("vta04look")));
    WorkTable entries(QStringLiteral("vta05look"), Tdmdata::workTableFields(QStringLiteral("vta05look")));
    headers.activate();
    entries.activate();
    Db db(QStringLiteral("vouchquery-uitest"));
    LookvouchWindow controller(db, headers, entries);
    // Rows are appended after the controller is made but before the window is built, and the grids
    // show them once the window is on screen.
    const int h = headers.append();
    headers.setText(h, QStringLiteral("a0401"), QStringLiteral("201503000003"));
    // a0408 = 1 is expected as the tick mark in the 作废 column; jfsum of 1234 units appears as
    // 1,234.00, with grouping and two decimals.
    headers.setInteger(h, QStringLiteral("a0408"), 1);
    headers.setMoney(h, QStringLiteral("jfsum"), Money::fromUnits(1234));
    const int e = entries.append();
    entries.setInteger(e, QStringLiteral("a0501"), 1);
    entries.setText(e, QStringLiteral("a0504"), QStringLiteral("运费"));
    entries.setMoney(e, QStringLiteral("a0507"), Money::fromUnits(1234));
    // The entry has a debit a0507 of 1234 and a quantity a0514 of 2 but no credit, so 贷方金额 is
    // expected blank and 价格 is 1234 / 2 = 617.
    entries.setMoney(e, QStringLiteral("a0514"), Money::fromUnits(2));

    Tfrmlookvouch window(controller);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("查看凭证"));
    const QAbstractItemModel *list = window.headerGrid()->model();
    // columnOf finds a column by its header caption, so these checks do not depend on column
    // order.
    QCOMPARE(list->index(0, columnOf(list, QStringLiteral("作废"))).data().toString(), QStringLiteral("√"));
    QCOMPARE(list->index(0, columnOf(list, QStringLiteral("借方合计"))).data().toString(), QStringLiteral("1,234.00"));
    const QAbstractItemModel *a = window.entryGridA()->model();
    QCOMPARE(a->index(0, columnOf(a, QStringLiteral("摘要"))).data().toString(), QStringLiteral("运费"));
    QCOMPARE(a->index(0, columnOf(a, QStringLiteral("贷方金额"))).data().toString(), QString());
    const QAbstractItemModel *b = window.entryGridB()->model();
    QCOMPARE(b->index(0, columnOf(b, QStringLiteral("收入数量"))).data().toString(), QStringLiteral("2"));
    QCOMPARE(b->index(0, columnOf(b, QStringLiteral("价格"))).data().toString(), QStringLiteral("617"));
    // Each grid must refuse editing twice: the view has no edit triggers, and the model's flags
    // for row 0, column 1 lack ItemIsEditable.
    for (QTableView *grid : {window.headerGrid(), window.entryGridA(), window.entryGridB()}) {
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(!(grid->model()->flags(grid->model()->index(0, 1)) & Qt::ItemIsEditable));
    }
}

QTEST_MAIN(VouchQueryTest)
#include "vouchquery_uitest.moc"
