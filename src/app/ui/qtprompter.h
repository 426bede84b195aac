#pragma once
// The Prompter of the windowed program: real message boxes, file dialogs and option dialogs, and
// the validation report window Tfrmmsg.

#include "app/dialogcontroller.h"
#include "app/prompter.h"
#include "app/ui/frmmsg.h"

#include <QHash>
#include <QPointer>
#include <functional>
#include <type_traits>

class QDialog;
class QWidget;

class QtPrompter : public Prompter {
public:
    explicit QtPrompter(QWidget *parent = nullptr);
    ~QtPrompter() override;

    // Dialogs are modal to this window (the main window once it exists).
    void setParentWidget(QWidget *parent) { m_parent = parent; }
    QWidget *parentWidget() const { return m_parent; }
    // The validation report window; nullptr until the first report.
    Tfrmmsg *reportWindow() const { return m_report; }

    // "desc|pattern|desc|pattern" (patterns separated by ";") as a Qt name filter list
    // "desc (pattern);;desc (pattern)"; a description that already ends with "(pattern)" is kept.
    static QString qtFilter(const QString &filter);

    // How the widget of a window is made and shown. `show` is empty for widgets that need nothing
    // but show() (modeless) or exec() (modal, a QDialog).
    struct WindowEntry {
        std::function<QWidget *(QObject &controller, QWidget *parent)> make;
        std::function<bool(QWidget *window, WindowMode mode)> show;
    };
    // The one way a window becomes showable: the widget class Widget shows controllers of class
    // Controller. A dialog (a DialogController, shown by execDialog) is found by its dialogName(),
    // which defaults to Widget's class name; a kept window (shown by showWindow) by the controller's
    // class name. A widget with its own showWindow() is shown through it.
    template <class Widget, class Controller>
    static void registerWindow(const QString &name = QString())
    {
        WindowEntry entry;
        entry.make = [](QObject &controller, QWidget *parent) -> QWidget * {
            return new Widget(static_cast<Controller &>(controller), parent);
        };
        if constexpr (requires(Widget &w) { w.showWindow(); }) {
            entry.show = [](QWidget *window, WindowMode) {
                auto *widget = static_cast<Widget *>(window);
                if constexpr (std::is_same_v<decltype(widget->showWindow()), bool>)
                    return widget->showWindow();
                widget->showWindow();
                return true;
            };
        }
        QString key = name;
        if (key.isEmpty()) {
            key = QString::fromLatin1(std::is_base_of_v<DialogController, Controller> ? Widget::staticMetaObject.className()
                                                                                      : Controller::staticMetaObject.className());
        }
        addWindow(key, std::move(entry));
    }
    static void addWindow(const QString &name, WindowEntry entry);
    // The widget showing a kept window's controller; nullptr before it was first shown.
    QWidget *windowOf(const QObject &controller) const { return m_windows.value(&controller); }

protected:
    void doInfo(const QString &text, const QString &title) override;
    bool doConfirm(const QString &text, const QString &title) override;
    bool doAsk(const QString &text, const QString &title, bool yesIsDefault) override;
    QString doOpenFile(const FileRequest &request) override;
    QString doSaveFile(const FileRequest &request) override;
    void doValidationReport(const QString &text) override;
    void doCloseValidationReport() override;
    void doStatus(const QString &text) override;
    int doChoice(const QString &text, const QString &title, const QStringList &buttons, int defaultIndex) override;
    int doChoose(const QString &title, const QString &caption, const QStringList &options,
                 int defaultIndex) override;
    void doExecDialog(DialogController &dialog) override;
    bool doShowWindow(QObject &controller, WindowMode mode) override;

private:
    QString chooseFile(const FileRequest &request, bool save);

    QPointer<QWidget> m_parent;
    QPointer<Tfrmmsg> m_report;
    QHash<const QObject *, QPointer<QWidget>> m_windows;
};
