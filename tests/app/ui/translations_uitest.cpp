// Qt's own dialogs in Chinese: standard buttons, file dialogs and the calendar's month names.
#include "app/ui/translations.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLocale>
#include <QTest>

class TranslationsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void qtTextsAreChinese()
    {
        QVERIFY(installChineseTranslations(*QCoreApplication::instance()));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
        QVERIFY(QCoreApplication::translate("QFileDialog", "Look in:") != QLatin1String("Look in:"));
        QCalendarWidget calendar;
        QCOMPARE(calendar.locale().monthName(1), QStringLiteral("一月"));
        // Dates the program formats itself do not follow the locale.
        QCOMPARE(QDate(2026, 1, 5).toString(QStringLiteral("yyyy-MM-dd")), QStringLiteral("2026-01-05"));
    }
};

QTEST_MAIN(TranslationsTest)
#include "translations_uitest.moc"
