#pragma once
// A Prompter for the command line: every message goes to standard error as its text (UTF-8), and
// questions are answered without asking, with a preset answer.

#include "app/prompter.h"

class QIODevice;

class ConsolePrompter : public Prompter {
public:
    // assumeYes: questions are answered OK/Yes and option dialogs with their preselected option;
    // otherwise Cancel/No and -1. File choosers are always cancelled. `out` defaults to stderr.
    explicit ConsolePrompter(bool assumeYes = false, QIODevice *out = nullptr);
    ~ConsolePrompter() override;

    bool assumesYes() const { return m_assumeYes; }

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
    void write(const QString &line);

    bool m_assumeYes;
    QIODevice *m_out;
    QIODevice *m_ownedOut = nullptr;
};
