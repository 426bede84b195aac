/*
 * Binds handlers to the registry's commands and keeps the state of the progress strip. bind checks
 * that the command exists and has no handler yet, wraps the handler with an open-book check when
 * asked, and marks the command built. Every progress method rewrites the one ProgressState and
 * then emits progressChanged.
 */
#include "app/workbench.h"

#include <stdexcept>

Workbench::Workbench(Prompter &prompter, SettingsFile settings, QObject *parent)
    : QObject(parent), m_prompter(prompter), m_settings(std::move(settings))
{
}

Workbench::~Workbench() = default;

void Workbench::bind(const QString &command, std::function<void()> handler, Needs needs)
{
    const Command *known = m_commands.find(command);
    // Names must come from the command table; an unknown name is a logic_error.
    if (!known)
        throw std::logic_error("no command " + command.toStdString() + " to bind");
    if (known->handler)
        throw std::logic_error("command " + command.toStdString() + " is bound twice");
    if (needs == Needs::OpenBook) {
        // The open-book check runs each time the command fires, not at bind time, so the same
        // handler works across book changes.
        m_commands.setHandler(command, [this, handler = std::move(handler)] {
            if (isBookOpen())
                handler();
        });
    } else {
        m_commands.setHandler(command, std::move(handler));
    }
    m_commands.setBuilt(command, true);
}

void Workbench::showProgress(int maximum, const QString &message)
{
    // A negative maximum becomes 0, and the value starts again at 0.
    m_progress = {true, 0, qMax(0, maximum), message};
    Q_EMIT progressChanged();
}

void Workbench::setProgressValue(int value)
{
    // Clamped to the current maximum: with maximum 10, a value of 12 shows as 10. Before any
    // showProgress the maximum is 0, so every value becomes 0.
    m_progress.value = qBound(0, value, m_progress.maximum);
    Q_EMIT progressChanged();
}

void Workbench::hideProgress()
{
    m_progress = {};
    Q_EMIT progressChanged();
}

void Workbench::reportProgress(int done, int total)
{
    // Only the first report sets the maximum, taken from its total, with an empty message. Later
    // totals are ignored while the bar stays visible.
    if (!m_progress.visible)
        showProgress(total);
    setProgressValue(done);
}
