#pragma once
// Answering modal windows in widget tests: a modal window runs its own event loop, so the test
// schedules what to do with it before the call that opens it.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

// Runs `act` on the next modal window that `matches`, from inside its event loop; gives up with a
// warning after about three seconds.
inline void onNextModal(std::function<bool(QWidget *)> matches, std::function<void(QWidget *)> act)
{
    auto attempts = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [matches, act, attempts, poll] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && matches(modal)) {
            act(modal);
            return;
        }
        if (++*attempts < 300)
            QTimer::singleShot(10, *poll);
        else
            qWarning("no matching modal window appeared");
    };
    QTimer::singleShot(0, *poll);
}

// The next modal window with this object name.
inline void onNextModalNamed(const QString &objectName, std::function<void(QWidget *)> act)
{
    onNextModal([objectName](QWidget *w) { return w->objectName() == objectName; }, std::move(act));
}

// The next modal window of type T.
template <typename T>
void onNextModal(std::function<void(T *)> act)
{
    onNextModal([](QWidget *w) { return qobject_cast<T *>(w) != nullptr; },
                [act](QWidget *w) { act(qobject_cast<T *>(w)); });
}
