#pragma once
// The commands of corvane-cli. Each returns the process exit code. Messages go to standard error in
// Chinese as the program shows them; data to standard output, tab-separated where it is a table.

#include "cli/cliargs.h"

#include <QTextStream>
#include <functional>

struct CliCommand {
    QString name;
    QString usage;
    std::function<int(const CliArgs &)> run;
};

const QList<CliCommand> &cliCommands();

QTextStream &cliOut();
QTextStream &cliErr();
