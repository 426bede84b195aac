// Typing into a date picker: a click into the year, month or day and digits replace that part.
#include "app/ui/datepicker.h"

#include <QLineEdit>
#include <QTest>

class DatePickerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aClickedPartIsReplacedByTypedDigits()
    {
        DatePicker picker;
        picker.setMinimumDate(QDate(2015, 1, 1));
        picker.setDate(QDate(2015, 3, 20));
        picker.resize(160, 30);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        QLineEdit *edit = picker.findChild<QLineEdit *>();
        QVERIFY(edit);
        QCOMPARE(edit->text(), QStringLiteral("2015-03-20"));
        // Clicks where the cursor lands at that position of the shown text.
        const auto clickAt = [&](int position) {
            int x = 0;
            while (x < edit->width() && edit->cursorPositionAt(QPoint(x, edit->height() / 2)) < position)
                ++x;
            QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x, edit->height() / 2));
        };
        clickAt(1); // in the year
        QTest::keyClicks(&picker, QStringLiteral("2016"));
        QTest::keyClick(&picker, Qt::Key_Tab);
        QCOMPARE(picker.date(), QDate(2016, 3, 20));
        clickAt(6); // in the month
        QTest::keyClicks(&picker, QStringLiteral("07"));
        QTest::keyClick(&picker, Qt::Key_Tab);
        QCOMPARE(picker.date(), QDate(2016, 7, 20));
    }
};

QTEST_MAIN(DatePickerTest)
#include "datepicker_uitest.moc"
