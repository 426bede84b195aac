#include "output/gridexport.h"

#include "app/prompter.h"
#include "app/worktable.h"
#include "app/worktablemodel.h"

#include <QList>
#include <functional>
#include <optional>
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

namespace {

// Writes the title (when not empty) in A1, the captions of the given grid columns in the next row,
// then one row per row of tmpvt, each cell by writeCell; header and rows get font size 10, thin
// borders and fitted widths. With no column the sheet holds the title only.
void fillSheet(Spreadsheet &sheet, const WorkTable &tmpvt, const WorkTableModel &tmpgrd, const QString &titlename,
               const QList<int> &columns,
               const std::function<void(int sheetRow, int sheetColumn, int row, int column)> &writeCell)
{
    if (tmpgrd.table() != &tmpvt)
        throw std::invalid_argument("grid export: the grid does not show the given working table");
    int r = 0;
    if (!titlename.isEmpty()) {
        sheet.setCell(1, 1, literal(titlename));
        r = 1;
    }
    ++r;
    const int h = r;
    for (int i = 0; i < columns.size(); ++i)
        sheet.setCell(h, i + 1, literal(tmpgrd.headerData(columns[i], Qt::Horizontal).toString()));
    for (int row = 0; row < tmpvt.rowCount(); ++row) {
        ++r;
        for (int i = 0; i < columns.size(); ++i)
            writeCell(r, i + 1, row, columns[i]);
    }
    if (columns.isEmpty())
        return;
    Spreadsheet::Range body = sheet.range(QLatin1Char('A') + QString::number(h),
                                          excelcols(int(columns.size()) - 1) + QString::number(h + tmpvt.rowCount()));
    body.setFontSize(10);
    body.setBorders();
    body.autoFit();
}

// A figure as a grid shows it: "1,234.50", "-12.5", "3". Its value, and the spreadsheet's number
// format that shows it the same way ("#,##0.00" for grouped or two-decimal amounts, the general form
// for other numbers); nullopt for any other text.
struct ShownNumber {
    double value = 0;
    QString format;
};

std::optional<ShownNumber> shownNumber(const QString &text)
{
    const bool grouped = text.contains(QLatin1Char(','));
    QString plain = text;
    plain.remove(QLatin1Char(','));
    if (plain.isEmpty() || !isSpreadsheetNumber(plain) || plain.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        return std::nullopt;
    // A code with leading zeros ("03", "007") is no figure.
    const QString digits = plain.startsWith(QLatin1Char('-')) || plain.startsWith(QLatin1Char('+')) ? plain.mid(1) : plain;
    if (digits.size() > 1 && digits[0] == QLatin1Char('0') && digits[1].isDigit())
        return std::nullopt;
    // Separators only between groups of three digits before the point.
    if (grouped) {
        const QString whole = text.section(QLatin1Char('.'), 0, 0).remove(QLatin1Char('-')).remove(QLatin1Char('+'));
        const QStringList groups = whole.split(QLatin1Char(','));
        if (groups.first().isEmpty() || groups.first().size() > 3)
            return std::nullopt;
        for (qsizetype i = 1; i < groups.size(); ++i)
            if (groups[i].size() != 3)
                return std::nullopt;
    }
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    const qsizetype decimals = point < 0 ? 0 : plain.size() - point - 1;
    ShownNumber number{plain.toDouble(), QString()};
    if (grouped || decimals == 2)
        number.format = QStringLiteral("#,##0") + (decimals > 0 ? QStringLiteral(".") + QString(decimals, QLatin1Char('0')) : QString());
    return number;
}

// A figure as a number in its shown format; any other text as it is.
void setShownCell(Spreadsheet &sheet, int row, int column, const QString &text)
{
    if (const std::optional<ShownNumber> number = shownNumber(text)) {
        sheet.setCell(row, column, number->value);
        if (!number->format.isEmpty())
            sheet.setNumberFormat(row, column, number->format);
        return;
    }
    sheet.setCell(row, column, literal(text));
}

bool isLeftAligned(const WorkTableModel &grid, int column)
{
    // Book columns carry their alignment; without one a text column is left-aligned.
    return !(grid.column(column).alignment & (Qt::AlignRight | Qt::AlignHCenter));
}

} // namespace

void fillGridSheet(Spreadsheet &sheet, const WorkTable &tmpvt, const WorkTableModel &tmpgrd,
                   const QString &titlename)
{
    // The visible columns, numbered without gaps.
    QList<int> columns;
    for (int c = 0; c < tmpgrd.columnCount(); ++c)
        if (!tmpgrd.isColumnHidden(c))
            columns.append(c);
    fillSheet(sheet, tmpvt, tmpgrd, titlename, columns, [&](int r, int column, int row, int c) {
        const QString text = tmpgrd.displayText(row, c);
        switch (tmpvt.field(tmpgrd.fieldOfColumn(c)).type) {
        case WorkFieldType::Money:
            // An amount as a number the spreadsheet shows as the grid does ("1,000.50"), so it sums.
            setShownCell(sheet, r, column, text);
            break;
        case WorkFieldType::Integer:
            if (isSpreadsheetInteger(text)) {
                sheet.setCell(r, column, qint32(text.toInt()));
            } else if (isWholeNumber(text) && std::abs(text.toDouble()) < 1e15) {
                // A whole number beyond 32 bits: still a number, as long as the spreadsheet
                // shows every digit of it.
                sheet.setCell(r, column, text.toDouble());
            } else {
                sheet.setCell(r, column, literal(text));
            }
            break;
        case WorkFieldType::Text:
            sheet.setCell(r, column, isSpreadsheetNumber(text) ? QString(QLatin1Char('\'') + text) : literal(text));
            break;
        case WorkFieldType::Date:
            sheet.setCell(r, column, literal(text));
            break;
        }
    });
}

void fillBookSheet(Spreadsheet &sheet, const WorkTable &tmpvt, const WorkTableModel &tmpgrd, const QString &titlename)
{
    // Every column, hidden or not, every cell as the grid shows it; a number in a left-aligned
    // column stays a text (a voucher number).
    QList<int> columns;
    QList<bool> left;
    for (int c = 0; c < tmpgrd.columnCount(); ++c) {
        columns.append(c);
        left.append(isLeftAligned(tmpgrd, c));
    }
    fillSheet(sheet, tmpvt, tmpgrd, titlename, columns, [&](int r, int column, int row, int c) {
        const QString text = tmpgrd.displayText(row, c);
        if (left[c]) {
            sheet.setCell(r, column, isSpreadsheetNumber(text) ? QString(QLatin1Char('\'') + text) : literal(text));
            return;
        }
        // Figures of a right-aligned or centred column are numbers, shown as the grid shows them.
        setShownCell(sheet, r, column, text);
    });
}

QString ExporttoExcel(Prompter &prompter, const WorkTable &tmpvt, const WorkTableModel &tmpgrd,
                      const QString &titlename)
{
    Spreadsheet sheet;
    fillGridSheet(sheet, tmpvt, tmpgrd, titlename);
    return sheet.saveAndOpen(prompter, titlename, Prompter::questionTitle());
}

QString bookExporttoExcel(Prompter &prompter, const WorkTable &tmpvt, const WorkTableModel &tmpgrd,
                          const QString &titlename)
{
    Spreadsheet sheet;
    fillBookSheet(sheet, tmpvt, tmpgrd, titlename);
    return sheet.saveAndOpen(prompter, titlename, Prompter::questionTitle());
}
