/*
 * Turns text copied from a spreadsheet into rows of field → cell text for the master-data windows.
 * askPaste runs the dialogue up to the copied text, pastedFields turns its chosen column numbers
 * into the field list, parsePastedCells reads the text against that list, and pastedTextProblems
 * checks every read cell against its column through columnTextProblem.
 */
#include "masterdata/pastedrows.h"

#include "app/prompter.h"
#include "masterdata/duallist.h"
#include "storage/textlimits.h"

#include <QRegularExpression>
#include <algorithm>

QString pasteCaption()
{
    return QStringLiteral("从EXCEL粘贴明细项目");
}

QString pasteNoColumnMessage()
{
    return QStringLiteral("没有选择要粘贴的项目！");
}

QString pasteNoTextMessage()
{
    return QStringLiteral("没有从EXCEL复制内容！");
}

QStringList pastedFields(const QList<int> &chosenNumbers, const std::function<QString(int)> &fieldOf)
{
    // Sorted and made unique, so {3, 1, 3} gives the fields of 1 and 3, in that order; the order
    // of the cells must match this order.
    QList<int> numbers = chosenNumbers;
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    QStringList fields;
    for (const int n : numbers)
        fields.append(fieldOf(n));
    return fields;
}

QList<PastedCells> parsePastedCells(const QString &text, const QStringList &fields, int maxCells)
{
    // With 5 fields and maxCells 3 only the first 3 cells of a line are read; a shorter line stops
    // at its last cell.
    const int used = std::min<int>(maxCells, int(fields.size()));
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QList<PastedCells> rows;
    // The whole text is trimmed first, so a trailing line end yields no empty last row.
    for (const QString &line : text.trimmed().split(lineEnd)) {
        const QStringList cells = line.split(QLatin1Char('\t'));
        PastedCells row;
        bool any = false;
        for (int i = 0; i < used && i < cells.size(); ++i) {
            const QString &field = fields[i];
            // The index still advances, so the cells after a column without a field stay with
            // their own fields.
            if (field.isEmpty())
                continue;
            const QString cell = cells[i].trimmed();
            row.insert(field, cell);
            // An empty cell is still stored as an empty string; only a row with no text in any
            // read cell is dropped.
            any = any || !cell.isEmpty();
        }
        if (any)
            rows.append(row);
    }
    return rows;
}

QStringList pastedTextProblems(const QList<PastedCells> &rows, QStringView table,
                               const std::function<QString(const QString &field)> &captionOf)
{
    QStringList problems;
    for (int i = 0; i < rows.size(); ++i) {
        QStringList row;
        for (auto it = rows[i].cbegin(); it != rows[i].cend(); ++it) {
            const QString problem = columnTextProblem(captionOf(it.key()), table, it.key(), it.value());
            if (!problem.isEmpty())
                row.append(problem);
        }
        if (!row.isEmpty())
            problems.append(QStringLiteral("第%1行：").arg(i + 1) + row.join(QStringLiteral("；")));
    }
    return problems;
}

std::optional<PasteRequest> askPaste(Prompter &prompter, bool nodeSelected, const QString &noNodeMessage,
                                     const QStringList &labels, const std::function<QString()> &clipboardText)
{
    if (!nodeSelected) {
        prompter.info(noNodeMessage);
        return std::nullopt;
    }
    DualListDialog chooser(pasteCaption(), labels);
    // Cancelling the chooser stops the command without a message.
    if (!prompter.execDialog(chooser))
        return std::nullopt;
    PasteRequest request;
    request.columns = chooser.chosenNumbers();
    if (request.columns.isEmpty()) {
        prompter.info(pasteNoColumnMessage());
        return std::nullopt;
    }
    // Without a hook the text is empty, so the command ends with the no-text message.
    request.text = clipboardText ? clipboardText() : QString();
    if (request.text.trimmed().isEmpty()) {
        prompter.info(pasteNoTextMessage());
        return std::nullopt;
    }
    return request;
}
