#include "books/gridexport.h"

#include "app/prompter.h"
#include "app/worktable.h"
#include "app/worktablemodel.h"

#include <QList>
#include <cmath>
#include <stdexcept>

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The spreadsheet drops a leading quote of a text; a text that really begins with one gets a
// second so that the cell shows it as the grid does.
QString literal(const QString &text)
{
    return text.startsWith(QLatin1Char('\'')) ? QString(QLatin1Char('\'') + text) : text;
}

} // namespace

bool isSpreadsheetNumber(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    while (i < n && isDigit(text[i]))
        ++i, ++digits;
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && isDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
            ++i;
        const qsizetype start = i;
        while (i < n && isDigit(text[i]))
            ++i;
        if (i == start)
            return false;
    }
    if (i != n)
        return false;
    // A value beyond the range of a double ("1e999") is no number the spreadsheet can hold.
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok && std::isfinite(v);
}

namespace {

// An optional sign and at least one digit, nothing else.
bool isWholeNumber(QStringView text)
{
    qsizetype i = (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'))) ? 1 : 0;
    if (i == text.size())
        return false;
    for (; i < text.size(); ++i)
        if (!isDigit(text[i]))
            return false;
    return true;
}

} // namespace

bool isSpreadsheetInteger(QStringView text)
{
    bool ok = false;
    (void)text.toInt(&ok);
    return ok && isWholeNumber(text);
}

void fillGridSheet(Spreadsheet &sheet, const WorkTable &tmpvt, const WorkTableModel &tmpgrd,
                   const QString &titlename)
{
    if (tmpgrd.table() != &tmpvt)
        throw std::invalid_argument("ExporttoExcel: the grid does not show the given working table");

    int r = 0;
    if (!titlename.isEmpty()) {
        sheet.setCell(1, 1, literal(titlename));
        r = 1;
    }

    // Header row h: the captions of the visible columns, numbered without gaps.
    ++r;
    const int h = r;
    QList<int> columns;
    for (int c = 0; c < tmpgrd.columnCount(); ++c)
        if (!tmpgrd.isColumnHidden(c))
            columns.append(c);
    for (int i = 0; i < columns.size(); ++i)
        sheet.setCell(h, i + 1, literal(tmpgrd.headerData(columns[i], Qt::Horizontal).toString()));

    for (int row = 0; row < tmpvt.rowCount(); ++row) {
        ++r;
        for (int i = 0; i < columns.size(); ++i) {
            const int c = columns[i];
            const QString text = tmpgrd.displayText(row, c);
            switch (tmpvt.field(tmpgrd.fieldOfColumn(c)).type) {
            case WorkFieldType::Money:
                if (isSpreadsheetNumber(text))
                    sheet.setCell(r, i + 1, text.toDouble());
                else
                    sheet.setCell(r, i + 1, literal(text));
                break;
            case WorkFieldType::Integer:
                if (isSpreadsheetInteger(text)) {
                    sheet.setCell(r, i + 1, qint32(text.toInt()));
                } else if (isWholeNumber(text) && std::abs(text.toDouble()) < 1e15) {
                    // A whole number beyond 32 bits: still a number, as long as the spreadsheet
                    // shows every digit of it.
                    sheet.setCell(r, i + 1, text.toDouble());
                } else {
                    sheet.setCell(r, i + 1, literal(text));
                }
                break;
            case WorkFieldType::Text:
                sheet.setCell(r, i + 1, isSpreadsheetNumber(text) ? QString(QLatin1Char('\'') + text) : literal(text));
                break;
            case WorkFieldType::Date:
                sheet.setCell(r, i + 1, literal(text));
                break;
            }
        }
    }

    // Header and rows: font size 10, framed, columns fitted. With no visible column there is no
    // such range; the sheet then holds the title only.
    if (columns.isEmpty())
        return;
    Spreadsheet::Range body = sheet.range(QLatin1Char('A') + QString::number(h),
                                          excelcols(int(columns.size()) - 1) + QString::number(h + tmpvt.rowCount()));
    body.setFontSize(10);
    body.setBorders();
    body.autoFit();
}

QString ExporttoExcel(Prompter &prompter, const WorkTable &tmpvt, const WorkTableModel &tmpgrd,
                      const QString &titlename)
{
    Spreadsheet sheet;
    fillGridSheet(sheet, tmpvt, tmpgrd, titlename);
    return sheet.saveAndOpen(prompter, titlename, Prompter::questionTitle());
}
