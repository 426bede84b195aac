// corvane-cli: the program's headless commands.
#include "cli/clicommands.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("corvane-cli"));
    const CliArgs args = CliArgs::parse(QCoreApplication::arguments().mid(1));
    for (const CliCommand &command : cliCommands())
        if (command.name == args.command)
            return command.run(args);
    cliErr() << QStringLiteral("用法：corvane-cli 命令 [选项]") << Qt::endl;
    for (const CliCommand &command : cliCommands())
        cliErr() << QStringLiteral("  corvane-cli ") << command.usage << Qt::endl;
    return args.command.isEmpty() ? 0 : 2;
}
