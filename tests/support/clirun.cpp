#include "support/clirun.h"

#include <QProcess>
#include <QProcessEnvironment>

CliRun runCli(const QStringList &arguments, const QString &settingsFile)
{
    QProcess process;
    if (!settingsFile.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("CORVANE_INI"), settingsFile);
        process.setProcessEnvironment(environment);
    }
    process.start(QStringLiteral(CORVANE_CLI), arguments);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError()).trimmed()};
}
