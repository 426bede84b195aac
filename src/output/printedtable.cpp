/*
 * Keeps one process-wide print output in a function-local static; printTable hands the table to it
 * only when one is installed.
 */
#include "output/printedtable.h"

namespace {

PrintedTableOutput &installedOutput()
{
    static PrintedTableOutput output;
    return output;
}

} // namespace

void setPrintedTableOutput(PrintedTableOutput output)
{
    installedOutput() = std::move(output);
}

bool printTable(const PrintedTable &table)
{
    if (!installedOutput())
        return false;
    installedOutput()(table);
    return true;
}
