#pragma once
// The Prompter of the windowed program: real message boxes, file dialogs and option dialogs, and
// the validation report window Tfrmmsg.

#include "app/prompter.h"

#include <QPointer>
#include <functional>

class DialogController;
class QDialog;
class QWidget;
#include "app/ui/frmmsg.h"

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

    // The widget that shows a dialog controller, by DialogController::dialogName().
    using DialogFactory = std::function<QDialog *(DialogController &dialog, QWidget *parent)>;
    static void registerDialog(const QString &dialogName, DialogFactory factory);

protected:
    void doInfo(const QString &text, const QString &title) override;
    bool doConfirm(const QString &text, const QString &title) override;
    bool doAsk(const QString &text, const QString &title, bool yesIsDefault) override;
    QString doOpenFile(const FileRequest &request) override;
    QString doSaveFile(const FileRequest &request) override;
    void doValidationReport(const QString &text) override;
    int doChoose(const QString &title, const QString &caption, const QStringList &options,
                 int defaultIndex) override;
    void doExecDialog(DialogController &dialog) override;

private:
    QString chooseFile(const FileRequest &request, bool save);

    QPointer<QWidget> m_parent;
    QPointer<Tfrmmsg> m_report;
};
