#pragma once
// The headless half of a modal dialog: its fields, enabling rules and buttons live here, so a test
// (or the command line) can fill and press it without a display. Prompter::execDialog shows it:
// QtPrompter opens the widget registered for dialogName(), ScriptedPrompter hands it to the next
// queued script.

#include <QObject>
#include <QString>

class DialogController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~DialogController() override;

    // Key of the widget class that shows this dialog (e.g. "Tfrmopenaccess").
    virtual QString dialogName() const = 0;
    // The window title.
    virtual QString caption() const = 0;

    // Set by the dialog's own commands: accept() for the button that ends it with OK ("打开",
    // "创建", "保存"), reject() for "退出".
    bool isAccepted() const { return m_accepted; }
    bool isFinished() const { return m_finished; }
    void accept() { finish(true); }
    void reject() { finish(false); }
    // Called by execDialog before the dialog is shown.
    void reset()
    {
        m_finished = false;
        m_accepted = false;
    }

Q_SIGNALS:
    // Fields or enabled states changed: the widget refreshes itself from the controller.
    void changed();
    // accept() or reject() was called: the widget closes.
    void finished(bool accepted);

private:
    void finish(bool accepted)
    {
        m_finished = true;
        m_accepted = accepted;
        Q_EMIT finished(accepted);
    }

    bool m_finished = false;
    bool m_accepted = false;
};
