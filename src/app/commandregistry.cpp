/*
 * Keeps named commands, each owned through a unique_ptr in m_commands in registration order, with
 * m_byName mapping names to the same objects for lookup. Each command has a requested flag set by
 * setEnabled and a built flag set by add or setBuilt, and enabled is kept equal to requested &&
 * built. Changes are announced through commandAdded and commandChanged. trigger runs a command's
 * handler only when canRun allows it.
 */
#include "app/commandregistry.h"

CommandRegistry::CommandRegistry(QObject *parent) : QObject(parent) {}

CommandRegistry::~CommandRegistry() = default;

void CommandRegistry::add(const QString &name, const QString &caption, const QString &category, bool built)
{
    // Adding a name that already exists updates that command in place, keeps its requested flag,
    // hint, shortcut and handler, and emits commandChanged even when nothing changed.
    if (Command *existing = get(name)) {
        existing->caption = caption;
        existing->category = category;
        existing->built = built;
        existing->enabled = existing->requested && built;
        Q_EMIT commandChanged(name);
        return;
    }
    auto command = std::make_unique<Command>();
    command->name = name;
    command->caption = caption;
    command->category = category;
    command->built = built;
    // The map holds raw pointers; these stay valid as the vector grows, because each Command lives
    // in its own heap allocation.
    m_byName.insert(name, command.get());
    m_commands.push_back(std::move(command));
    Q_EMIT commandAdded(name);
}

Command *CommandRegistry::get(const QString &name)
{
    return m_byName.value(name, nullptr);
}

const Command *CommandRegistry::find(const QString &name) const
{
    return m_byName.value(name, nullptr);
}

QStringList CommandRegistry::names() const
{
    QStringList result;
    result.reserve(qsizetype(m_commands.size()));
    for (const auto &command : m_commands)
        result.append(command->name);
    return result;
}

// A linear scan, so the names come out in registration order; an unknown category gives an empty
// list.
QStringList CommandRegistry::names(const QString &category) const
{
    QStringList result;
    for (const auto &command : m_commands) {
        if (command->category == category)
            result.append(command->name);
    }
    return result;
}

void CommandRegistry::updateEnabled(Command &command)
{
    const bool effective = command.requested && command.built;
    // No signal is emitted when the effective state is unchanged.
    if (command.enabled == effective)
        return;
    command.enabled = effective;
    Q_EMIT commandChanged(command.name);
}

bool CommandRegistry::setEnabled(const QString &name, bool enabled)
{
    Command *command = get(name);
    if (!command)
        return false;
    // requested is stored even when the command is not built, so a later setBuilt(true) enables
    // the command again.
    command->requested = enabled;
    updateEnabled(*command);
    return true;
}

// Returns how many names were known; unknown names are skipped, and a name given twice is counted
// twice.
int CommandRegistry::setEnabled(const QStringList &names, bool enabled)
{
    int known = 0;
    for (const QString &name : names)
        known += setEnabled(name, enabled) ? 1 : 0;
    return known;
}

bool CommandRegistry::isEnabled(const QString &name) const
{
    const Command *command = find(name);
    return command && command->enabled && command->built;
}

bool CommandRegistry::setBuilt(const QString &name, bool built)
{
    Command *command = get(name);
    if (!command)
        return false;
    if (command->built != built) {
        command->built = built;
        // The signal fires only when built actually changes.
        command->enabled = command->requested && built;
        Q_EMIT commandChanged(name);
    }
    return true;
}

bool CommandRegistry::setCaption(const QString &name, const QString &caption)
{
    Command *command = get(name);
    if (!command)
        return false;
    // Caption, hint and shortcut setters emit commandChanged on every call, even when the value is
    // the same.
    command->caption = caption;
    Q_EMIT commandChanged(name);
    return true;
}

bool CommandRegistry::setHint(const QString &name, const QString &hint)
{
    Command *command = get(name);
    if (!command)
        return false;
    command->hint = hint;
    Q_EMIT commandChanged(name);
    return true;
}

bool CommandRegistry::setShortcut(const QString &name, const QString &shortcut)
{
    Command *command = get(name);
    if (!command)
        return false;
    command->shortcut = shortcut;
    Q_EMIT commandChanged(name);
    return true;
}

bool CommandRegistry::setHandler(const QString &name, std::function<void()> handler)
{
    Command *command = get(name);
    if (!command)
        return false;
    // Replacing the handler emits no signal.
    command->handler = std::move(handler);
    return true;
}

bool CommandRegistry::trigger(const QString &name)
{
    Command *command = get(name);
    // Returns false both for an unknown name and when canRun refuses.
    if (!command || !command->canRun())
        return false;
    // A copy: the handler may replace itself (or the command) while it runs.
    const std::function<void()> handler = command->handler;
    handler();
    return true;
}
