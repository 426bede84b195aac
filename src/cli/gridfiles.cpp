/*
 * Reads the --xlsx, --pdf and --paper options into GridFiles and writes a command's grid to the
 * files asked for. writeGridFiles wraps the table in a WorkTableModel with the layout's grid
 * columns. It writes the workbook before the PDF, and the first file that fails stops it with exit
 * code 1.
 */
#include "cli/gridfiles.h"

#include "app/worktable.h"
#include "app/worktablemodel.h"
#include "books/booklayout.h"
#include "cli/cliargs.h"
#include "cli/clicommands.h"
#include "output/gridexport.h"
#include "output/print/tablepainter.h"
#include "output/printoptions.h"
#include "output/spreadsheet.h"

bool gridFileOptions(const CliArgs &args, GridFiles *files, int *exitCode)
{
    // An absent option leaves the path untouched. A present but blank one is a usage error with
    // exit code 2.
    const auto fileOption = [&](const QString &name, QString *path) {
        if (!args.has(name))
            return true;
        *path = args.value(name).trimmed();
        if (!path->isEmpty())
            return true;
        *exitCode = cliUsageError(QStringLiteral("请在 --") + name + QStringLiteral(" 后写出文件名"));
        return false;
    };
    // --xlsx is read first, and the || stops there when it fails, so --pdf is then not read.
    if (!fileOption(QStringLiteral("xlsx"), &files->xlsx) || !fileOption(QStringLiteral("pdf"), &files->pdf))
        return false;
    if (args.has(QStringLiteral("paper"))) {
        // The index into paperTexts selects the layout at the same position in papers, for example
        // index 1 gives A4Landscape, so the two lists must stay in the same order. Without --paper
        // the default is kept.
        const int index = PrtrepoptDialog::paperTexts().indexOf(args.value(QStringLiteral("paper")).trimmed());
        static const PaperLayout papers[] = {PaperLayout::A4Portrait, PaperLayout::A4Landscape, PaperLayout::A3Portrait,
                                             PaperLayout::A3Landscape};
        if (index < 0) {
            *exitCode = cliUsageError(QStringLiteral("--paper 应是 ") + PrtrepoptDialog::paperTexts().join(QLatin1Char('|')));
            return false;
        }
        files->paper = papers[index];
    }
    return true;
}

QString gridFileUsage()
{
    return QStringLiteral(" [--xlsx FILE] [--pdf FILE] [--paper ") + PrtrepoptDialog::paperTexts().join(QLatin1Char('|'))
           + QLatin1Char(']');
}

int writeGridFiles(const GridOutput &output, const BookLayout &layout, WorkTable &table)
{
    // With no file asked for, the model is never built.
    if (!output.files.any())
        return 0;
    WorkTableModel grid(&table);
    grid.setColumns(layout.gridColumns());
    // The given widths, or else each layout column's own width in column order; only the PDF uses
    // them.
    QList<int> widths = output.widths;
    if (widths.isEmpty()) {
        for (const BookLayoutColumn &column : layout.columns)
            widths << column.width;
    }
    if (!output.files.xlsx.isEmpty()) {
        Spreadsheet sheet;
        // The workbook is filled from the same table and grid, under the caption.
        fillBookSheet(sheet, table, grid, output.caption);
        QString error;
        if (!sheet.save(output.files.xlsx, &error)) {
            cliErr() << error << Qt::endl;
            return 1;
        }
    }
    if (!output.files.pdf.isEmpty()) {
        QString error;
        const PrintedTable printed = bookPrintedTable(output.source, layout.key, output.caption, grid, widths,
                                                      output.files.paper);
        if (!writePrintedTablePdf(printed, output.files.pdf, &error)) {
            cliErr() << error << Qt::endl;
            return 1;
        }
    }
    return 0;
}
