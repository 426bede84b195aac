// The windows shown through the Qt prompter: kept windows made once per controller, modal and
// modeless, dialogs made for the occasion, and a window nobody registered.
#include "app/dialogcontroller.h"
#include "app/ui/qtprompter.h"
#include "support/modalwatch.h"

#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <memory>

// Controller of a kept window; initTestCase pairs it with Tfrmcount through registerWindow.
class CountWindow : public QObject {
    Q_OBJECT
public:
    int count = 0;
};

// Counts its constructions in made, so the test can check the prompter builds one window per
// controller.
class Tfrmcount : public QDialog {
    Q_OBJECT
public:
    Tfrmcount(CountWindow &controller, QWidget *parent) : QDialog(parent), m_controller(controller)
    {
        ++made;
        // onNextModalNamed finds the dialog by this object name.
        setObjectName(QStringLiteral("frmcount"));
    }
    static inline int made = 0;

private:
    CountWindow &m_controller;
};

class TitledWindow : public QObject {
    Q_OBJECT
public:
    QString title;
};

// A widget that shows itself: the prompter leaves showing to it.
class Tfrmtitled : public QWidget {
    Q_OBJECT
public:
    Tfrmtitled(TitledWindow &controller, QWidget *parent) : QWidget(parent), m_controller(controller) {}
    // The title is read from the controller on each call, so a second prompter.showWindow picks up
    // a changed title.
    void showWindow()
    {
        setWindowTitle(m_controller.title);
        show();
    }

private:
    TitledWindow &m_controller;
};

// A controller shown through execDialog; its caption becomes the window title of the Tfrmnote
// built for it.
class NoteDialog : public DialogController {
    Q_OBJECT
public:
    QString dialogName() const override { return QStringLiteral("Tfrmnote"); }
    QString caption() const override { return QStringLiteral("备注"); }
};

class Tfrmnote : public QDialog {
    Q_OBJECT
public:
    Tfrmnote(NoteDialog &, QWidget *parent) : QDialog(parent) { setObjectName(QStringLiteral("frmnote")); }
};

class UnregisteredWindow : public QObject {
    Q_OBJECT
};

class WindowsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // initTestCase runs before every test slot, so all three window types are registered
        // before any test.
        QtPrompter::registerWindow<Tfrmcount, CountWindow>();
        QtPrompter::registerWindow<Tfrmtitled, TitledWindow>();
        QtPrompter::registerWindow<Tfrmnote, NoteDialog>();
    }

    void aKeptWindowIsMadeOnceAndGoesWithItsController()
    {
        QtPrompter prompter;
        auto controller = std::make_unique<CountWindow>();
        Tfrmcount::made = 0;
        QVERIFY(prompter.showWindow(*controller));
        QPointer<QWidget> window = prompter.windowOf(*controller);
        QVERIFY(window);
        QVERIFY(window->isVisible());
        // A second showWindow on the same controller reuses the window, as the count of 1 shows.
        QVERIFY(prompter.showWindow(*controller));
        QCOMPARE(prompter.windowOf(*controller), window.data());
        QCOMPARE(Tfrmcount::made, 1);
        controller.reset();
        // Destroying the controller leaves the window for deferred deletion; sending
        // DeferredDelete events carries it out, nulling the QPointer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!window);
    }

    void aModalWindowAnswersHowItClosed()
    {
        QtPrompter prompter;
        CountWindow controller;
        // accept makes a modal showWindow return true; reject, below, makes it return false.
        onNextModalNamed(QStringLiteral("frmcount"), [](QWidget *w) { static_cast<QDialog *>(w)->accept(); });
        QVERIFY(prompter.showWindow(controller, WindowMode::Modal));
        onNextModalNamed(QStringLiteral("frmcount"), [](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
        QVERIFY(!prompter.showWindow(controller, WindowMode::Modal));
    }

    void aWidgetWithItsOwnShowingShowsItself()
    {
        QtPrompter prompter;
        TitledWindow controller;
        controller.title = QStringLiteral("初始化建账余额，建账日期：2015-01-01");
        QVERIFY(prompter.showWindow(controller));
        QCOMPARE(prompter.windowOf(controller)->windowTitle(), controller.title);
        controller.title = QStringLiteral("初始化建账余额，建账日期：2016-01-01");
        prompter.showWindow(controller);
        QCOMPARE(prompter.windowOf(controller)->windowTitle(), controller.title);
    }

    void aDialogIsMadeForTheOccasion()
    {
        QtPrompter prompter;
        NoteDialog dialog;
        QString title;
        // Records the title, then closes the dialog so execDialog returns.
        onNextModalNamed(QStringLiteral("frmnote"), [&](QWidget *w) {
            title = w->windowTitle();
            static_cast<QDialog *>(w)->accept();
        });
        prompter.execDialog(dialog);
        QCOMPARE(title, QStringLiteral("备注"));
        // Closed by the window itself, not by the dialog's buttons: it counts as "退出".
        QVERIFY(dialog.isFinished());
        QVERIFY(!dialog.isAccepted());
    }

    void anUnregisteredWindowIsSaidSo()
    {
        QtPrompter prompter;
        UnregisteredWindow controller;
        QString text;
        // Catches the message box raised for an unregistered controller and accepts it, so
        // showWindow can return false.
        onNextModal<QMessageBox>([&](QMessageBox *box) {
            text = box->text();
            box->accept();
        });
        QVERIFY(!prompter.showWindow(controller));
        QCOMPARE(text, QStringLiteral("窗口 UnregisteredWindow 不可用"));
        // No window is kept for the unregistered controller.
        QCOMPARE(prompter.windowOf(controller), nullptr);
    }
};

QTEST_MAIN(WindowsTest)
#include "windows_uitest.moc"
