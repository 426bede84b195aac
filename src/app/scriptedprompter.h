#pragma once
// A Prompter for tests and scripted runs: records every message and question in order and answers
// from a queue filled beforehand.

#include "app/prompter.h"

#include <QList>
#include <QVariant>
#include <functional>

enum class PromptKind { Info, Confirm, Ask, OpenFile, SaveFile, ValidationReport, Choose, Dialog, Window, Status };

struct PromptRecord {
    PromptKind kind = PromptKind::Info;
    QString title;       // file choosers: empty; dialogs: the window caption
    QString text;        // the message; file choosers: the caption; choices: the group caption; dialogs: dialogName();
                         // kept windows: the controller's class name
    QStringList details; // file choosers: filter, default suffix, start path; choices: the options
    QVariant preselected; // confirm: false (Cancel); ask: true when Yes is the default; choose: defaultIndex
    QVariant answer;      // bool, file path or choice index as answered; invalid for messages
    bool unanswered = false; // nothing fitting was queued: answered false, empty or -1
};

class ScriptedPrompter : public Prompter {
public:
    ScriptedPrompter();
    ~ScriptedPrompter() override;

    // Answers, consumed in order by the calls that ask something. A call finding no answer, or an
    // answer of another kind at the head of the queue, is a failure: it answers false, the empty
    // path or -1, records the failure and reports it to the failure handler.
    ScriptedPrompter &answer(bool yes);                 // confirm or ask: true is OK / Yes
    ScriptedPrompter &answerFile(const QString &path);  // openFile or saveFile; "" cancels
    ScriptedPrompter &answerChoice(int index);          // choose; -1 cancels
    // execDialog: the script fills the dialog and presses its buttons (cast to the concrete controller).
    // A dialog the script leaves unfinished counts as closed with "退出".
    ScriptedPrompter &answerDialog(std::function<void(DialogController &)> script);
    // showWindow: the script works the window's controller (cast to the concrete controller) while
    // it is shown; its result is what a modal window answers. A window shown with no script queued
    // for it is recorded and closes at once (false), leaving the queue as it was.
    ScriptedPrompter &answerWindow(std::function<bool(QObject &)> script);
    int pendingAnswers() const { return int(m_queue.size()); }

    const QList<PromptRecord> &records() const { return m_records; }
    QList<PromptRecord> records(PromptKind kind) const;
    // The last record; a default (empty Info) record when there is none.
    PromptRecord last() const;
    QStringList texts() const; // the text of every record, in order
    // What the validation report window shows now; empty until a report was made and after it was closed.
    QString reportText() const { return m_reportText; }
    // One line per record: kind, [title], text, and the answer. For assertion messages.
    QString transcript() const;

    QStringList failures() const { return m_failures; }
    // Called with each failure as it happens (a test can turn it into a test failure).
    // By default failures are written as warnings.
    void setFailureHandler(std::function<void(const QString &message)> handler);

    // Forgets records, failures and queued answers.
    void clear();

protected:
    void doInfo(const QString &text, const QString &title) override;
    bool doConfirm(const QString &text, const QString &title) override;
    bool doAsk(const QString &text, const QString &title, bool yesIsDefault) override;
    QString doOpenFile(const FileRequest &request) override;
    QString doSaveFile(const FileRequest &request) override;
    void doValidationReport(const QString &text) override;
    void doCloseValidationReport() override;
    void doStatus(const QString &text) override;
    int doChoose(const QString &title, const QString &caption, const QStringList &options,
                 int defaultIndex) override;
    void doExecDialog(DialogController &dialog) override;
    bool doShowWindow(QObject &controller, WindowMode mode) override;

private:
    enum class AnswerKind { Bool, File, Choice, Dialog, Window };
    struct Answer {
        AnswerKind kind;
        QVariant value;
        std::function<void(DialogController &)> script = {};
        std::function<bool(QObject &)> windowScript = {};
    };
    static QString answerKindName(AnswerKind kind);
    QVariant take(AnswerKind kind, PromptRecord &record, const QVariant &fallback);
    QString fileChoice(PromptKind kind, const FileRequest &request);

    QList<Answer> m_queue;
    QList<PromptRecord> m_records;
    QStringList m_failures;
    QString m_reportText;
    std::function<void(const QString &)> m_failureHandler;
};

QString promptKindName(PromptKind kind);
