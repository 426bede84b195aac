/*
 * Records every prompt as a PromptRecord in call order and answers questions from a queue of typed
 * Answers filled beforehand. Questions go through take, which pops the head of the queue only when
 * its kind matches. Otherwise take leaves the queue alone, marks the record unanswered and reports
 * the failure. Messages, status notes and reports are only recorded. Dialogs run a queued script
 * on their controller, and kept windows run a window script only when one is at the head.
 */
#include "app/scriptedprompter.h"

#include "app/dialogcontroller.h"

#include <QMetaObject>
#include <QObject>
#include <QtGlobal>

// Gives the lower-case names used in transcripts and failure messages; the empty return only
// covers values outside the enum.
QString promptKindName(PromptKind kind)
{
    switch (kind) {
    case PromptKind::Info:
        return QStringLiteral("info");
    case PromptKind::Confirm:
        return QStringLiteral("confirm");
    case PromptKind::Ask:
        return QStringLiteral("ask");
    case PromptKind::OpenFile:
        return QStringLiteral("openFile");
    case PromptKind::SaveFile:
        return QStringLiteral("saveFile");
    case PromptKind::ValidationReport:
        return QStringLiteral("validationReport");
    case PromptKind::Choose:
        return QStringLiteral("choose");
    case PromptKind::Dialog:
        return QStringLiteral("dialog");
    case PromptKind::Window:
        return QStringLiteral("window");
    case PromptKind::Status:
        return QStringLiteral("status");
    }
    return QString();
}

QString ScriptedPrompter::answerKindName(AnswerKind kind)
{
    switch (kind) {
    case AnswerKind::Bool:
        return QStringLiteral("yes/no answer");
    case AnswerKind::File:
        return QStringLiteral("file answer");
    case AnswerKind::Choice:
        return QStringLiteral("choice answer");
    case AnswerKind::Dialog:
        return QStringLiteral("dialog script");
    case AnswerKind::Window:
        return QStringLiteral("window script");
    }
    return QString();
}

ScriptedPrompter::ScriptedPrompter()
{
    // The default handler only warns, so an unexpected prompt does not stop the run.
    m_failureHandler = [](const QString &message) { qWarning("ScriptedPrompter: %s", qUtf8Printable(message)); };
}

ScriptedPrompter::~ScriptedPrompter() = default;

ScriptedPrompter &ScriptedPrompter::answer(bool yes)
{
    m_queue.append({AnswerKind::Bool, yes});
    return *this;
}

ScriptedPrompter &ScriptedPrompter::answerFile(const QString &path)
{
    m_queue.append({AnswerKind::File, path});
    return *this;
}

ScriptedPrompter &ScriptedPrompter::answerDialog(std::function<void(DialogController &)> script)
{
    m_queue.append({AnswerKind::Dialog, QVariant(), std::move(script)});
    return *this;
}

ScriptedPrompter &ScriptedPrompter::answerWindow(std::function<bool(QObject &)> script)
{
    m_queue.append({AnswerKind::Window, QVariant(), {}, std::move(script)});
    return *this;
}

ScriptedPrompter &ScriptedPrompter::answerChoice(int index)
{
    m_queue.append({AnswerKind::Choice, index});
    return *this;
}

QList<PromptRecord> ScriptedPrompter::records(PromptKind kind) const
{
    QList<PromptRecord> result;
    for (const PromptRecord &r : m_records) {
        if (r.kind == kind)
            result.append(r);
    }
    return result;
}

PromptRecord ScriptedPrompter::last() const
{
    return m_records.isEmpty() ? PromptRecord() : m_records.last();
}

QStringList ScriptedPrompter::texts() const
{
    QStringList result;
    for (const PromptRecord &r : m_records)
        result.append(r.text);
    return result;
}

// Example: an ask titled T with text Save? answered Yes gives "ask [T] Save? -> true". Messages
// keep an invalid answer, so they get no arrow.
QString ScriptedPrompter::transcript() const
{
    QStringList lines;
    for (const PromptRecord &r : m_records) {
        QString line = promptKindName(r.kind) + QStringLiteral(" [") + r.title + QStringLiteral("] ") + r.text;
        if (r.answer.isValid())
            line += QStringLiteral(" -> ") + r.answer.toString();
        if (r.unanswered)
            line += QStringLiteral(" (unanswered)");
        lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}

void ScriptedPrompter::setFailureHandler(std::function<void(const QString &)> handler)
{
    m_failureHandler = std::move(handler);
}

// The failure handler is kept, so a test's handler stays installed.
void ScriptedPrompter::clear()
{
    m_queue.clear();
    m_records.clear();
    m_failures.clear();
    m_reportText.clear();
}

// Example: with a file answer at the head, a confirm fails with "a file answer is queued, not a
// yes/no answer" and gets the fallback false. The file answer stays for the next file chooser. The
// caller gets the record's answer either way.
QVariant ScriptedPrompter::take(AnswerKind kind, PromptRecord &record, const QVariant &fallback)
{
    QString problem;
    if (m_queue.isEmpty())
        problem = QStringLiteral("no answer queued");
    else if (m_queue.first().kind != kind)
        problem = QStringLiteral("a ") + answerKindName(m_queue.first().kind) + QStringLiteral(" is queued, not a ")
            + answerKindName(kind);
    QVariant value = fallback;
    if (problem.isEmpty()) {
        value = m_queue.takeFirst().value;
    } else {
        record.unanswered = true;
        const QString message = QStringLiteral("unexpected ") + promptKindName(record.kind) + QStringLiteral(" [")
            + record.title + QStringLiteral("] \"") + record.text + QStringLiteral("\": ") + problem;
        m_failures.append(message);
        if (m_failureHandler)
            m_failureHandler(message);
    }
    record.answer = value;
    return value;
}

void ScriptedPrompter::doInfo(const QString &text, const QString &title)
{
    m_records.append({PromptKind::Info, title, text, {}, {}, {}, false});
}

bool ScriptedPrompter::doConfirm(const QString &text, const QString &title)
{
    // Confirm always preselects Cancel. The fallback false makes an unanswered confirm behave like
    // Cancel.
    PromptRecord record{PromptKind::Confirm, title, text, {}, false, {}, false};
    const bool yes = take(AnswerKind::Bool, record, false).toBool();
    m_records.append(record);
    return yes;
}

bool ScriptedPrompter::doAsk(const QString &text, const QString &title, bool yesIsDefault)
{
    PromptRecord record{PromptKind::Ask, title, text, {}, yesIsDefault, {}, false};
    const bool yes = take(AnswerKind::Bool, record, false).toBool();
    m_records.append(record);
    return yes;
}

QString ScriptedPrompter::fileChoice(PromptKind kind, const FileRequest &request)
{
    // File choosers have no title. The caption goes in text, and filter, suffix and start path go
    // in details, in that order.
    PromptRecord record{kind, QString(), request.caption,
                        {request.filter, request.defaultSuffix, request.startPath}, {}, {}, false};
    const QString path = take(AnswerKind::File, record, QString()).toString();
    m_records.append(record);
    return path;
}

QString ScriptedPrompter::doOpenFile(const FileRequest &request)
{
    return fileChoice(PromptKind::OpenFile, request);
}

QString ScriptedPrompter::doSaveFile(const FileRequest &request)
{
    return fileChoice(PromptKind::SaveFile, request);
}

void ScriptedPrompter::doValidationReport(const QString &text)
{
    // The latest text replaces any earlier one, as in the single report window, but each report is
    // still recorded.
    m_reportText = text;
    m_records.append({PromptKind::ValidationReport, questionTitle(), text, {}, {}, {}, false});
}

void ScriptedPrompter::doCloseValidationReport()
{
    m_reportText.clear();
}

int ScriptedPrompter::doChoose(const QString &title, const QString &caption, const QStringList &options,
                               int defaultIndex)
{
    PromptRecord record{PromptKind::Choose, title, caption, options, defaultIndex, {}, false};
    const int index = take(AnswerKind::Choice, record, -1).toInt();
    m_records.append(record);
    return index;
}

void ScriptedPrompter::doStatus(const QString &text)
{
    m_records.append({PromptKind::Status, {}, text, {}, {}, {}, false});
}

void ScriptedPrompter::doExecDialog(DialogController &dialog)
{
    PromptRecord record{PromptKind::Dialog, dialog.caption(), dialog.dialogName(), {}, {}, {}, false};
    std::function<void(DialogController &)> script;
    // The script is copied before take, because a successful take pops it off the queue.
    if (!m_queue.isEmpty() && m_queue.first().kind == AnswerKind::Dialog)
        script = m_queue.first().script;
    // Without a dialog script this records a failure and leaves script empty, so the dialog is
    // rejected below.
    take(AnswerKind::Dialog, record, QVariant());
    m_records.append(record);
    // An index is kept rather than a reference, since the script's appends may reallocate the
    // list.
    const qsizetype recordIndex = m_records.size() - 1; // the script may add message records after it
    if (script)
        script(dialog);
    if (!dialog.isFinished())
        dialog.reject();
    // The record's answer becomes the final accepted state, replacing the empty value set by take.
    m_records[recordIndex].answer = dialog.isAccepted();
}

bool ScriptedPrompter::doShowWindow(QObject &controller, WindowMode mode)
{
    const QString title = mode == WindowMode::Modal ? QStringLiteral("modal") : QStringLiteral("modeless");
    m_records.append({PromptKind::Window, title, QString::fromLatin1(controller.metaObject()->className()), {}, {}, {}, false});
    const qsizetype recordIndex = m_records.size() - 1;
    // A missing window script is not a failure: take is not called, the queue is untouched, the
    // record keeps no answer and the window reports false.
    if (m_queue.isEmpty() || m_queue.first().kind != AnswerKind::Window)
        return false;
    const std::function<bool(QObject &)> script = m_queue.takeFirst().windowScript;
    const bool accepted = script(controller);
    m_records[recordIndex].answer = accepted;
    return accepted;
}
