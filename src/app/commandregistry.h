#pragma once
// The main window's commands: name, caption, category, enabled state and the handler that runs
// them. The window mirrors them into actions; rights and session state switch them on and off.

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

struct Command {
    QString name;     // key of the rights catalogue, e.g. "savev"
    QString caption;  // menu caption or tool-button text
    QString category; // e.g. "vouch", "book"
    QString hint;     // tool tip; the caption when empty
    QString shortcut; // portable key sequence text, e.g. "Ctrl+S"
    bool enabled = false;   // requested && built
    bool requested = false; // the state last asked for by setEnabled
    // A command whose subsystem is not built yet stays disabled whatever asks to enable it; once
    // built it takes the state last requested.
    bool built = true;
    std::function<void()> handler;

    bool canRun() const { return enabled && built && bool(handler); }
};

class CommandRegistry : public QObject {
    Q_OBJECT
public:
    explicit CommandRegistry(QObject *parent = nullptr);
    ~CommandRegistry() override;

    // Adds a disabled command; adding a name again replaces caption and category and keeps the rest.
    void add(const QString &name, const QString &caption, const QString &category = QString(), bool built = true);
    bool contains(const QString &name) const { return m_byName.contains(name); }
    const Command *find(const QString &name) const; // nullptr for an unknown name
    QStringList names() const;                      // in the order they were added
    QStringList names(const QString &category) const;

    // Each setter returns false for an unknown name.
    bool setEnabled(const QString &name, bool enabled);
    int setEnabled(const QStringList &names, bool enabled); // returns how many were known
    bool isEnabled(const QString &name) const;              // false for an unknown or unbuilt command
    bool setBuilt(const QString &name, bool built);
    bool setCaption(const QString &name, const QString &caption);
    bool setHint(const QString &name, const QString &hint);
    bool setShortcut(const QString &name, const QString &shortcut);
    bool setHandler(const QString &name, std::function<void()> handler);

    // Runs the handler when the command is enabled, built and has one; returns whether it ran.
    bool trigger(const QString &name);

Q_SIGNALS:
    void commandAdded(const QString &name);
    // Caption, hint, shortcut, enabled or built state changed.
    void commandChanged(const QString &name);

private:
    Command *get(const QString &name);
    void updateEnabled(Command &command);

    std::vector<std::unique_ptr<Command>> m_commands;
    QHash<QString, Command *> m_byName;
};
