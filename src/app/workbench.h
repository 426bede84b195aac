#pragma once
// What every subsystem works with: the one door to the user, the settings file, the command
// registry, the data module and session of the open book, and the main window's progress strip.
// The shell is one; each subsystem binds the commands it carries in its own commands table.

#include "app/commandregistry.h"
#include "app/datamodule.h"
#include "app/session.h"
#include "storage/settingsfile.h"

#include <QObject>
#include <QString>
#include <functional>

class Prompter;

// The progress bar and red message label of the main window's top strip.
struct ProgressState {
    bool visible = false;
    int value = 0;
    int maximum = 0;
    QString message;
};

class Workbench : public QObject {
    Q_OBJECT
public:
    Workbench(Prompter &prompter, SettingsFile settings, QObject *parent = nullptr);
    ~Workbench() override;

    Prompter &prompter() { return m_prompter; }
    SettingsFile &settings() { return m_settings; }
    CommandRegistry &commands() { return m_commands; }
    const CommandRegistry &commands() const { return m_commands; }
    Tdmdata &dmdata() { return m_dmdata; }
    Session &session() { return m_session; }
    bool isBookOpen() const { return m_session.isOpen(); }

    // When a bound command may run: only with a book open (most), or at any time.
    enum class Needs { OpenBook, Nothing };
    // Gives a command of the command table its handler; from then on the command counts as built
    // (rights and session state switch it on and off). Binding a name twice is a programming error.
    void bind(const QString &command, std::function<void()> handler, Needs needs = Needs::OpenBook);

    // The top strip's progress bar and message label, for long operations.
    const ProgressState &progress() const { return m_progress; }
    void showProgress(int maximum, const QString &message = QString());
    void setProgressValue(int value);
    void stepProgress() { setProgressValue(m_progress.value + 1); }
    void hideProgress();
    // For a long operation that reports (done, total): shows the bar on the first report.
    void reportProgress(int done, int total);

Q_SIGNALS:
    // A book was opened or closed (after the session and the rights changed).
    void bookChanged(bool open);
    // The open book is about to be closed or replaced: windows of its data let go of it.
    void bookClosing();
    void progressChanged();

private:
    Prompter &m_prompter;
    SettingsFile m_settings;
    CommandRegistry m_commands;
    Tdmdata m_dmdata;
    Session m_session;
    ProgressState m_progress;
};
