#pragma once
// Answering modal windows in widget tests: a modal window runs its own event loop, so the test
// schedules what to do with it before the call that opens it.
//
// A watch that cannot be answered fails the test at once instead of leaving it blocked: when a modal
// window appears that neither this watch nor any other pending one expects (and stays a moment), or
// none appears within about three seconds, the failure is reported with what appeared and that
// window is closed, so the call that opened it returns. A window still open after its answer when
// the test has failed (a check inside the answer did not hold) is closed as well.

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

// Records a failure of the running test function.
inline void failCurrentTest(const QString &message)
{
    QTest::qFail(message.toUtf8().constData(), __FILE__, __LINE__);
}

struct ModalExpectation {
    QString expected; // what the test waits for, named in failure messages
    std::function<bool(QWidget *)> matches;
    std::function<void(QWidget *)> act;
    std::function<void(const QString &message)> fail = failCurrentTest;
};

namespace modalwatch {

struct Pending {
    ModalExpectation expectation;
    QByteArray testFunction; // the test function that set the watch
    int polls = 0;
    QPointer<QWidget> stranger; // the unexpected modal window now open, if any
    int strangerPolls = 0;      // polls it has stayed open
    bool done = false;
};

constexpr int kPollMs = 10;
constexpr int kMaxPolls = 300;
// An unexpected window is taken for a wrong one once it has stayed for this many polls, so a window
// that closes by itself (a progress window) is no failure.
constexpr int kStrangerPolls = 20;

// Watches not yet answered, oldest first.
inline QList<std::shared_ptr<Pending>> &pending()
{
    static QList<std::shared_ptr<Pending>> list;
    return list;
}

// Windows being answered (their answer may open further modal windows) or open when a watch was set:
// no watch waits for them while they stay open.
inline QList<QPointer<QWidget>> &ignored()
{
    static QList<QPointer<QWidget>> list;
    return list;
}

inline bool isIgnored(QWidget *window)
{
    ignored().removeIf([](const QPointer<QWidget> &w) { return w.isNull() || !w->isVisible(); });
    for (const QPointer<QWidget> &w : ignored())
        if (w == window)
            return true;
    return false;
}

inline void forgetIgnored(QWidget *window)
{
    ignored().removeIf([window](const QPointer<QWidget> &w) { return w.isNull() || w == window; });
}

inline QString describe(QWidget *window)
{
    QString text = QString::fromLatin1(window->metaObject()->className());
    if (!window->objectName().isEmpty())
        text += QStringLiteral(" \"%1\"").arg(window->objectName());
    if (!window->windowTitle().isEmpty())
        text += QStringLiteral(" titled \"%1\"").arg(window->windowTitle());
    if (auto *box = qobject_cast<QMessageBox *>(window))
        text += QStringLiteral(" saying \"%1\"").arg(box->text());
    return text;
}

inline void close(QWidget *window)
{
    if (auto *dialog = qobject_cast<QDialog *>(window))
        dialog->reject();
    else
        window->close();
}

inline void finish(const std::shared_ptr<Pending> &watch)
{
    watch->done = true;
    pending().removeAll(watch);
}

inline void failWatch(const std::shared_ptr<Pending> &watch, const QString &what)
{
    finish(watch);
    watch->expectation.fail(QStringLiteral("expected %1, but %2").arg(watch->expectation.expected, what));
}

inline void poll(const std::shared_ptr<Pending> &watch)
{
    if (watch->done)
        return;
    if (QTest::currentTestFunction() != watch->testFunction) {
        failWatch(watch, QStringLiteral("test function %1 ended first").arg(QString::fromUtf8(watch->testFunction)));
        return;
    }
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && !isIgnored(modal)) {
        if (watch->expectation.matches(modal)) {
            finish(watch);
            QPointer<QWidget> answered(modal);
            ignored().append(answered);
            watch->expectation.act(modal);
            forgetIgnored(modal);
            if (answered && answered->isVisible() && QTest::currentTestFailed())
                close(answered);
            return;
        }
        bool expectedByAnother = false;
        for (const std::shared_ptr<Pending> &other : pending())
            expectedByAnother = expectedByAnother || (other != watch && other->expectation.matches(modal));
        if (expectedByAnother || modal != watch->stranger) {
            watch->stranger = expectedByAnother ? nullptr : modal;
            watch->strangerPolls = 0;
        } else if (++watch->strangerPolls >= kStrangerPolls) {
            failWatch(watch, describe(modal) + QStringLiteral(" appeared"));
            close(modal);
            return;
        }
    } else {
        watch->stranger = nullptr;
    }
    if (++watch->polls >= kMaxPolls) {
        if (QWidget *stranger = watch->stranger) {
            failWatch(watch, describe(stranger) + QStringLiteral(" appeared"));
            close(stranger);
        } else {
            failWatch(watch, QStringLiteral("no such modal window appeared within %1 ms").arg(kMaxPolls * kPollMs));
        }
        return;
    }
    QTimer::singleShot(kPollMs, [watch] { poll(watch); });
}

} // namespace modalwatch

// Runs the expectation's answer on the next modal window it matches, from inside that window's event
// loop; reports a failure through `fail` when another window comes or none does.
inline void expectModal(ModalExpectation expectation)
{
    auto watch = std::make_shared<modalwatch::Pending>();
    watch->expectation = std::move(expectation);
    watch->testFunction = QTest::currentTestFunction();
    if (QWidget *open = QApplication::activeModalWidget(); open && !modalwatch::isIgnored(open))
        modalwatch::ignored().append(QPointer<QWidget>(open));
    modalwatch::pending().append(watch);
    QTimer::singleShot(0, [watch] { modalwatch::poll(watch); });
}

// Runs `act` on the next modal window that `matches`.
inline void onNextModal(std::function<bool(QWidget *)> matches, std::function<void(QWidget *)> act)
{
    expectModal({QStringLiteral("a matching modal window"), std::move(matches), std::move(act)});
}

// The next modal window with this object name.
inline void onNextModalNamed(const QString &objectName, std::function<void(QWidget *)> act)
{
    expectModal({QStringLiteral("the modal window \"%1\"").arg(objectName),
                 [objectName](QWidget *w) { return w->objectName() == objectName; }, std::move(act)});
}

// The next modal window of type T.
template <typename T>
void onNextModal(std::function<void(T *)> act)
{
    expectModal({QStringLiteral("a modal %1").arg(QString::fromLatin1(T::staticMetaObject.className())),
                 [](QWidget *w) { return qobject_cast<T *>(w) != nullptr; },
                 [act](QWidget *w) { act(qobject_cast<T *>(w)); }});
}
