#pragma once
// Runs the built corvane-cli as a user would, for the tests of its commands.

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

struct CliRun {
    int exitCode = -1; // -1 when the program crashed or did not finish
    QString out;       // standard output as written (a line may begin or end with a tab)
    QString err;       // standard error, trimmed
};

// settingsFile, when given, is the settings file of the run (CORVANE_INI).
CliRun runCli(const QStringList &arguments, const QString &settingsFile = QString());

// Starts one corvane-cli process per argument list, all at once, and waits for every one of them.
std::vector<CliRun> runCliTogether(const QList<QStringList> &argumentLists, const QString &settingsFile = QString());
