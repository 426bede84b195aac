// corvane-cli: the program's headless commands.
#include "cli/clicommands.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstring>
#include <memory>

namespace {

// Printing into a PDF file needs fonts, hence a GUI application; it runs on the offscreen platform.
bool asksForPdf(int argc, char **argv)
{
    // Scans every argument after the program name, so --pdf anywhere on the line switches the
    // application type, whether bare or as --pdf=FILE.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pdf") == 0 || std::strncmp(argv[i], "--pdf=", 6) == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    std::unique_ptr<QCoreApplication> app;
    if (asksForPdf(argc, argv)) {
        // Set before the QGuiApplication is constructed, because the platform plugin is chosen
        // during construction.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("corvane-cli"));
    // mid(1) drops the program name before parsing.
    const CliArgs args = CliArgs::parse(QCoreApplication::arguments().mid(1));
    for (const CliCommand &command : cliCommands())
        if (command.name == args.command)
            return command.run(args);
    cliErr() << QStringLiteral("用法：corvane-cli 命令 [选项]") << Qt::endl;
    for (const CliCommand &command : cliCommands())
        cliErr() << QStringLiteral("  corvane-cli ") << command.usage << Qt::endl;
    // Without a command the usage list serves as help and the exit code is 0. An unknown command
    // exits 2.
    return args.command.isEmpty() ? 0 : 2;
}
