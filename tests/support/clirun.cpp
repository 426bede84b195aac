/*
 * Runs the built command-line program as a child process and collects its exit code, standard
 * output and standard error. runCliTogether starts every process before it waits on any of them,
 * so the runs overlap. When a settings file is given, the child gets the current environment with
 * CORVANE_INI added.
 */
#include "support/clirun.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <memory>

namespace {

// The wait allows two minutes per process. Waits happen one after another, so in runCliTogether
// the later processes have also had the time of the earlier waits.
const int kRunTimeoutMs = 120000;

std::unique_ptr<QProcess> startCli(const QStringList &arguments, const QString &settingsFile)
{
    auto process = std::make_unique<QProcess>();
    if (!settingsFile.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("CORVANE_INI"), settingsFile);
        process->setProcessEnvironment(environment);
    }
    process->start(QStringLiteral(CORVANE_CLI), arguments);
    return process;
}

CliRun finish(QProcess &process)
{
    process.waitForFinished(kRunTimeoutMs);
    // A crash, or a process still running when the wait times out, gives -1 instead of an exit
    // code. Output is read only after the wait, and only standard error is trimmed.
    return {process.exitStatus() == QProcess::NormalExit && process.state() == QProcess::NotRunning ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError()).trimmed()};
}

} // namespace

CliRun runCli(const QStringList &arguments, const QString &settingsFile)
{
    const std::unique_ptr<QProcess> process = startCli(arguments, settingsFile);
    return finish(*process);
}

std::vector<CliRun> runCliTogether(const QList<QStringList> &argumentLists, const QString &settingsFile)
{
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QStringList &arguments : argumentLists)
        processes.push_back(startCli(arguments, settingsFile));
    std::vector<CliRun> runs;
    for (const auto &process : processes)
        runs.push_back(finish(*process));
    return runs;
}
