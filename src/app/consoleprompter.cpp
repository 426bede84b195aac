/*
 * Answers every Prompter request on a text stream without waiting for input. Each message becomes
 * one UTF-8 line, and each question is answered from the one flag fixed at construction, with that
 * answer echoed in brackets after the text. File choosers come back empty, and dialogs are
 * rejected once their caption is written.
 */
#include "app/consoleprompter.h"

#include "app/dialogcontroller.h"

#include <QFile>
#include <cstdio>

ConsolePrompter::ConsolePrompter(bool assumeYes, QIODevice *out) : m_assumeYes(assumeYes), m_out(out)
{
    // Without a device the prompter opens its own unbuffered QFile on stderr and records it in
    // m_ownedOut, so the destructor deletes only a device it created and never the caller's.
    if (!m_out) {
        auto *file = new QFile;
        file->open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
        m_ownedOut = file;
        m_out = file;
    }
}

ConsolePrompter::~ConsolePrompter()
{
    delete m_ownedOut;
}

void ConsolePrompter::write(const QString &line)
{
    QString text = line;
    // A line that already ends in a newline is written as it is, so no blank line is added.
    if (!text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    m_out->write(text.toUtf8());
}

void ConsolePrompter::doInfo(const QString &text, const QString &title)
{
    write(text);
}

bool ConsolePrompter::doConfirm(const QString &text, const QString &title)
{
    write(text + (m_assumeYes ? QStringLiteral(" [确定]") : QStringLiteral(" [取消]")));
    return m_assumeYes;
}

bool ConsolePrompter::doAsk(const QString &text, const QString &title, bool yesIsDefault)
{
    write(text + (m_assumeYes ? QStringLiteral(" [是]") : QStringLiteral(" [否]")));
    return m_assumeYes;
}

QString ConsolePrompter::doOpenFile(const FileRequest &request)
{
    write(request.caption + QStringLiteral(" [取消]"));
    return QString();
}

QString ConsolePrompter::doSaveFile(const FileRequest &request)
{
    write(request.caption + QStringLiteral(" [取消]"));
    return QString();
}

void ConsolePrompter::doValidationReport(const QString &text)
{
    write(text);
}

int ConsolePrompter::doChoose(const QString &title, const QString &caption, const QStringList &options,
                              int defaultIndex)
{
    // An option is picked only with assumeYes and an in-range default; e.g. three options with
    // default 3, or with default -1, give -1 and the cancel tag.
    const int index = m_assumeYes && defaultIndex >= 0 && defaultIndex < options.size() ? defaultIndex : -1;
    write(title + QStringLiteral(": ") + caption + QStringLiteral(" [")
          + (index >= 0 ? options[index] : QStringLiteral("取消")) + QLatin1Char(']'));
    return index;
}

void ConsolePrompter::doStatus(const QString &text)
{
    write(text);
}

void ConsolePrompter::doExecDialog(DialogController &dialog)
{
    // A console has no windows: the dialog is closed as with its exit button.
    write(dialog.caption());
    dialog.reject();
}

bool ConsolePrompter::doShowWindow(QObject &, WindowMode)
{
    // Nor kept windows: the command ends with its window closed.
    return false;
}

void ConsolePrompter::doCloseValidationReport()
{
    // The report was written to the console; nothing stays open.
}
