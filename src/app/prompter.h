#pragma once
// The one door to the user: messages, questions, file choosers, the validation report window and
// option dialogs. Commands talk to the user only through a Prompter, so they run with real
// dialogs (QtPrompter), on a console (ConsolePrompter) or from a script (ScriptedPrompter).

#include <QString>
#include <functional>
#include <QStringList>

class DialogController;
class QObject;

// How a kept window is shown: beside the main window, or blocking it until the window closes.
enum class WindowMode { Modeless, Modal };

// A file chooser. The filter is written as pairs "description|pattern|description|pattern",
// patterns separated by ";" (e.g. "Access数据库文件(*.mdb)|*.mdb"). startPath is a folder, or a
// file whose name is proposed.
struct FileRequest {
    QString caption;
    QString filter;
    QString defaultSuffix; // without the dot, e.g. "mdb"
    QString startPath;
};

class Prompter {
public:
    static QString checkTitle() { return QStringLiteral("提示信息"); }    // checks and failures
    static QString questionTitle() { return QStringLiteral("信息提示"); } // questions and completions

    virtual ~Prompter();

    // A modal information box with one OK button.
    void info(const QString &text, const QString &title = checkTitle()) { doInfo(text, title); }
    // OK/Cancel with Cancel preselected: true only on OK.
    bool confirm(const QString &text, const QString &title = questionTitle()) { return doConfirm(text, title); }
    // Yes/No: true only on Yes. yesIsDefault chooses the preselected button.
    bool ask(const QString &text, const QString &title = questionTitle(), bool yesIsDefault = true)
    {
        return doAsk(text, title, yesIsDefault);
    }
    // The chosen path; empty when cancelled.
    QString openFile(const FileRequest &request) { return doOpenFile(request); }
    QString saveFile(const FileRequest &request) { return doSaveFile(request); }
    QString openFile(const QString &caption, const QString &filter, const QString &defaultSuffix,
                     const QString &startPath = QString())
    {
        return doOpenFile({caption, filter, defaultSuffix, startPath});
    }
    QString saveFile(const QString &caption, const QString &filter, const QString &defaultSuffix,
                     const QString &startPath = QString())
    {
        return doSaveFile({caption, filter, defaultSuffix, startPath});
    }
    // The validation report window: a window titled "信息提示" that stays on top and shows the text
    // without blocking; one window, created on first use and reused.
    void validationReport(const QString &text) { doValidationReport(text); }
    // The command the report was about has now succeeded: its report window goes away.
    void closeValidationReport() { doCloseValidationReport(); }
    // A modal dialog with a group of options (captioned `caption`) and OK/Cancel. Returns the chosen
    // position, or -1 when cancelled; defaultIndex is preselected (-1: none).
    int choose(const QString &title, const QString &caption, const QStringList &options, int defaultIndex = 0)
    {
        return doChoose(title, caption, options, defaultIndex);
    }
    // A message box whose buttons are the given texts. Returns the position of the pressed button,
    // or -1 when the box was closed without one. By default shown as a choice (`choose`).
    int choice(const QString &text, const QString &title, const QStringList &buttons, int defaultIndex = 0)
    {
        return doChoice(text, title, buttons, defaultIndex);
    }
    // A passing note that needs no answer (the main window's status bar): where an export went.
    void status(const QString &text) { doStatus(text); }

    // Shows a modal dialog whose state lives in the controller, until one of its buttons accepts or
    // rejects it. Returns dialog.isAccepted().
    bool execDialog(DialogController &dialog);
    // Shows the window of a headless controller that lives for the rest of the run (the account
    // window, the closing window…). The widget that shows it is found by the controller's class
    // name. Modeless returns at once; modal returns when the window closes, true when it closed
    // with its OK button.
    bool showWindow(QObject &controller, WindowMode mode = WindowMode::Modeless) { return doShowWindow(controller, mode); }

protected:
    virtual void doInfo(const QString &text, const QString &title) = 0;
    virtual bool doConfirm(const QString &text, const QString &title) = 0;
    virtual bool doAsk(const QString &text, const QString &title, bool yesIsDefault) = 0;
    virtual QString doOpenFile(const FileRequest &request) = 0;
    virtual QString doSaveFile(const FileRequest &request) = 0;
    virtual void doValidationReport(const QString &text) = 0;
    virtual void doCloseValidationReport() = 0;
    virtual int doChoose(const QString &title, const QString &caption, const QStringList &options,
                         int defaultIndex) = 0;
    virtual int doChoice(const QString &text, const QString &title, const QStringList &buttons, int defaultIndex)
    {
        return doChoose(title, text, buttons, defaultIndex);
    }
    virtual void doStatus(const QString &text) = 0;
    virtual void doExecDialog(DialogController &dialog) = 0;
    virtual bool doShowWindow(QObject &controller, WindowMode mode) = 0;
};

// Runs work; a storage error (DbError) is shown with the backend's message under `title` and gives false.
bool runShowingDbError(Prompter &prompter, const QString &title, const std::function<void()> &work);
