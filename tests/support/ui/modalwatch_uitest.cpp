// The modal-window watch of the widget tests: a window nobody expects, or none at all, is reported at
// once and the blocked call returns; windows expected by watches set together, or set inside an
// answer, are answered in turn. Failures go to a recording callback here, so the test can check them.
#include "support/modalwatch.h"
#include "support/testtext.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>

namespace {

// A watch for the modal window named `name` that logs the name when answered and records failures.
ModalExpectation expectNamed(const QString &name, QStringList &log, QStringList &failures,
                             std::function<void(QWidget *)> act = [](QWidget *w) { static_cast<QDialog *>(w)->accept(); })
{
    return {QStringLiteral("the modal window \"%1\"").arg(name),
            [name](QWidget *w) { return w->objectName() == name; },
            [name, &log, act](QWidget *w) {
                log.append(name);
                act(w);
            },
            [&failures](const QString &message) { failures.append(message); }};
}

} // namespace

class ModalWatchTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aWindowNobodyExpectsIsReportedAndClosed();
    void noWindowIsReportedAfterTheWait();
    void windowsExpectedTogetherOrInsideAnAnswerAreAnsweredInTurn();
};

void ModalWatchTest::aWindowNobodyExpectsIsReportedAndClosed()
{
    QStringList log;
    QStringList failures;
    expectModal(expectNamed(QStringLiteral("frmvouchnote"), log, failures));
    QMessageBox box(QMessageBox::Warning, u8("提示"), u8("凭证日期不正确！"), QMessageBox::Ok);
    // Should the watch not close the box, this does, late enough for the time check to fail.
    QTimer::singleShot(10000, &box, &QDialog::reject);
    QElapsedTimer clock;
    clock.start();
    box.exec();
    QVERIFY2(clock.elapsed() < 5000, "the unexpected window was not closed by the watch");
    QVERIFY(log.isEmpty());
    QCOMPARE(failures, QStringList({u8("expected the modal window \"frmvouchnote\", but QMessageBox titled \"提示\" "
                                       "saying \"凭证日期不正确！\" appeared")}));
}

void ModalWatchTest::noWindowIsReportedAfterTheWait()
{
    QStringList log;
    QStringList failures;
    expectModal(expectNamed(QStringLiteral("choosedialog"), log, failures));
    QTRY_COMPARE_WITH_TIMEOUT(failures.size(), 1, 20000);
    QCOMPARE(failures.first(),
             QStringLiteral("expected the modal window \"choosedialog\", but no such modal window appeared within 3000 ms"));
    QVERIFY(log.isEmpty());
}

void ModalWatchTest::windowsExpectedTogetherOrInsideAnAnswerAreAnsweredInTurn()
{
    QStringList log;
    QStringList failures;
    // "outer" opens "inner" from inside its answer, with the watch for "inner" set there; the watch for
    // "next" is pending the whole time and must take neither of them for a wrong window.
    expectModal(expectNamed(QStringLiteral("outer"), log, failures, [&](QWidget *outer) {
        expectModal(expectNamed(QStringLiteral("inner"), log, failures));
        QDialog inner(outer);
        inner.setObjectName(QStringLiteral("inner"));
        inner.exec();
        static_cast<QDialog *>(outer)->accept();
    }));
    expectModal(expectNamed(QStringLiteral("next"), log, failures));

    QDialog outer;
    outer.setObjectName(QStringLiteral("outer"));
    QCOMPARE(outer.exec(), int(QDialog::Accepted));
    QDialog next;
    next.setObjectName(QStringLiteral("next"));
    QCOMPARE(next.exec(), int(QDialog::Accepted));

    QCOMPARE(log, QStringList({QStringLiteral("outer"), QStringLiteral("inner"), QStringLiteral("next")}));
    QCOMPARE(failures, QStringList());
}

QTEST_MAIN(ModalWatchTest)
#include "modalwatch_uitest.moc"
