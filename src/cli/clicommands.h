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

// Writes the message to standard error and returns 2, the exit code of unusable arguments.
int cliUsageError(const QString &message);

// Runs print, which writes rows to standard output and returns the exit code. A storage failure
// ends it: the rows written so far stay, the message goes to standard error and the code is 1.
int printingRows(const std::function<int()> &print);

class Db;
class QFile;
class Spreadsheet;
struct ImportText;
// Reads an opened import file (decodeImportText): tells a file that is no text on stderr, and the
// encoding on stderr when the file was not UTF-8 ("文件编码：GB18030").
ImportText readImportFile(QFile &file);
// Prints every row of a book table, its columns in table order, tab-separated (integers plain,
// dates yyyy-mm-dd), ordered by orderBy. Returns the exit code: 1 with the backend's message.
int printBookTable(Db &db, const QString &table, const QString &orderBy);
// Saves the workbook at path and prints the path; a failure is told on stderr (exit code 1).
int saveWorkbook(const Spreadsheet &sheet, const QString &path);
