#pragma once
// Runs the built corvane-cli as a user would, for the tests of its commands.

#include <QString>
#include <QStringList>

struct CliRun {
    int exitCode = -1; // -1 when the program crashed or did not finish
    QString out;       // standard output as written (a line may begin or end with a tab)
    QString err;       // standard error, trimmed
};

// settingsFile, when given, is the settings file of the run (CORVANE_INI).
CliRun runCli(const QStringList &arguments, const QString &settingsFile = QString());
