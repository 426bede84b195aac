/*
 * Turns a stored report header and its rows into the grid's display and into tables for printing
 * or spreadsheet export. The free functions convert between the a0610/a0611 strings and per-column
 * alignment and width lists, and map a row-format character plus the unit divisor to a cell's text
 * or spreadsheet figure. ReportDisplayModel::show loads the header with loadReportHeader, reads
 * the rows ordered by sn into the shared working table and resets the model. cellText, data and
 * tableOf then read the raw values back from that table and format them on every call. The layout
 * commands change the alignment, width and format lists in place and set the modified flag, which
 * show and clear reset.
 */
#include "reports/reportdisplay.h"

#include "app/worktable.h"
#include "common/dates.h"
#include "output/gridexport.h"
#include "reports/reportcatalogue.h"
#include "reports/reportcompute.h"
#include "storage/db.h"
#include "storage/sqltext.h"

#include <cmath>

namespace {

// The number a raw value reads as; nullopt for anything else.
std::optional<double> rawNumber(const QString &raw)
{
    const QString text = raw.trimmed();
    if (!isSpreadsheetNumber(text))
        return std::nullopt;
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// v with `decimals` decimals, "." as the point, "," between thousands when grouped.
QString fixedText(double v, int decimals, bool grouped)
{
    // The 'f' form gives a fixed count of decimals and no exponent, so 1234567.891 with 2 decimals
    // becomes "1234567.89".
    QString text = QString::number(v, 'f', decimals);
    // The sign comes off so that grouping counts only digits; it goes back on at the end.
    bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    // A text made only of zeros and a point means the value rounded to zero, as -0.001 with 2
    // decimals gives "0.00" after the sign is removed.
    if (text.count(QLatin1Char('0')) + text.count(QLatin1Char('.')) == text.size())
        negative = false; // -0.00 shows as 0.00
    if (grouped) {
        const qsizetype point = text.indexOf(QLatin1Char('.'));
        // Commas go in from right to left so earlier positions stay valid: "1234567.89" has its
        // point at 7, so commas go in at 4 and then 1, giving "1,234,567.89"; at > 0 keeps a comma
        // off the front.
        for (qsizetype at = (point < 0 ? text.size() : point) - 3; at > 0; at -= 3)
            text.insert(at, QLatin1Char(','));
    }
    return negative ? QString(QLatin1Char('-') + text) : text;
}

// Format digits 0 … 4 select a percentage and 5 … 9 a grouped number; every other character falls
// outside both tests.
bool isPercent(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('4');
}

bool isGrouped(QChar c)
{
    return c >= QLatin1Char('5') && c <= QLatin1Char('9');
}

QString numberFormatCode(QChar character)
{
    const int digit = character.digitValue();
    // For example '2' gives "0.00%", '7' gives "#,##0.00", and '0' or '5' give "0%" or "#,##0"
    // with no point at all.
    const int decimals = isPercent(character) ? digit : digit - 5;
    const QString fraction = decimals > 0 ? QString(QLatin1Char('.') + QString(decimals, QLatin1Char('0'))) : QString();
    if (isPercent(character))
        return QStringLiteral("0") + fraction + QLatin1Char('%');
    return QStringLiteral("#,##0") + fraction;
}

QStringList numberTitles()
{
    // These "1" … kReportColumns titles are used whenever no title row replaces them.
    QStringList titles;
    for (int column = 1; column <= kReportColumns; ++column)
        titles << QString::number(column);
    return titles;
}

} // namespace

int reportUnitDivisor(int unit)
{
    // For example unit 2 gives 10000, and unit 0 or any unknown unit gives 1, so values then show
    // unscaled.
    return unit == 1 ? 1000 : unit == 2 ? 10000 : 1;
}

QList<Qt::Alignment> parseColumnAlignments(const QString &a0610)
{
    QList<Qt::Alignment> alignments(kReportColumns, Qt::AlignLeft);
    if (a0610.size() != kReportColumns)
        return alignments;
    for (int i = 0; i < kReportColumns; ++i) {
        // The letter is upper-cased, so "r" and "c" are read the same as "R" and "C".
        const QChar c = a0610.at(i).toUpper();
        alignments[i] = c == QLatin1Char('R') ? Qt::AlignRight : c == QLatin1Char('C') ? Qt::AlignHCenter : Qt::AlignLeft;
    }
    return alignments;
}

QString columnAlignmentText(const QList<Qt::Alignment> &alignments)
{
    QString text;
    for (int i = 0; i < kReportColumns; ++i) {
        const Qt::Alignment a = alignments.value(i, Qt::AlignLeft);
        // AlignRight is tested first, so a value carrying both right and centre flags is written
        // as "R"; a missing entry is written as "L".
        text += (a & Qt::AlignRight) ? QLatin1Char('R') : (a & Qt::AlignHCenter) ? QLatin1Char('C') : QLatin1Char('L');
    }
    return text;
}

void applyColumnWidths(const QString &a0611, QList<int> &widths)
{
    // "/64/80/" splits into "", "64", "80" and "", so part number n holds the width of column n
    // and part 0 is the empty text before the first "/".
    const QStringList parts = a0611.split(QLatin1Char('/'));
    for (int column = 1; column <= std::min<int>(kReportColumns, int(widths.size())); ++column) {
        bool ok = false;
        // With "/64/80/", columns 1 and 2 get 64 and 80; column 3 reads the trailing empty part,
        // fails toInt and keeps its width.
        const int width = parts.value(column).trimmed().toInt(&ok);
        if (ok && parts.size() > column + 1) // the part between the column's "/" and the next
            widths[column - 1] = width;
    }
}

QString columnWidthText(const QList<int> &widths)
{
    // The result has the "/w1/w2/…/" shape that applyColumnWidths reads back, with kDefaultWidth
    // for any column the list lacks.
    QString text = QStringLiteral("/");
    for (int i = 0; i < kReportColumns; ++i)
        text += QString::number(widths.value(i, ReportDisplayModel::kDefaultWidth)) + QLatin1Char('/');
    return text;
}

QChar formatCharacter(const QString &format, int column)
{
    // Columns are 1-based; column 0 or one past the end of the format gives "*", so the raw value
    // shows as it is.
    return column >= 1 && column <= format.size() ? format.at(column - 1) : QLatin1Char('*');
}

QString formatWithCharacter(const QString &format, int column, QChar character)
{
    // The format is cut or padded to kReportColumns characters and blanks become "*", so "5" with
    // '7' set at column 3 becomes "5*7" followed by "*" up to column 30.
    QString text = format.left(kReportColumns).leftJustified(kReportColumns, QLatin1Char('*'));
    for (QChar &c : text) {
        if (c == QLatin1Char(' '))
            c = QLatin1Char('*');
    }
    // The column must be 1 … kReportColumns; applyFormat checks that before it calls here.
    text[column - 1] = character;
    return text;
}

QString formattedCellText(const QString &raw, QChar character, int divisor)
{
    // "*" and every other non-digit return the raw text untouched, even when it is not a number.
    if (!isPercent(character) && !isGrouped(character))
        return raw;
    const std::optional<double> v = rawNumber(raw);
    if (!v || *v == 0)
        return QString();
    const int digit = character.digitValue();
    // For example raw 0.1234 under '2' with divisor 1 gives "12.34%", and raw 1234567 under '7'
    // with divisor 1000 gives "1,234.57".
    if (isPercent(character))
        return fixedText(*v * 100 / divisor, digit, false) + QLatin1Char('%');
    return fixedText(*v / divisor, digit - 5, true);
}

std::optional<PrintedCell> spreadsheetFigure(const QString &raw, QChar character, int divisor)
{
    const std::optional<double> v = rawNumber(raw);
    // A cell that is no number gets no figure, so tableOf falls back to its display text.
    if (!v)
        return std::nullopt;
    if (!isPercent(character) && !isGrouped(character))
        return PrintedCell{raw, *v, QString()};
    // A formatted zero shows empty on screen, so it gets no figure and its empty display text is
    // used instead.
    if (*v == 0)
        return std::nullopt;
    // The number is only divided by the unit; a percent code such as "0.00%" scales the value by
    // 100 when the spreadsheet shows it.
    return PrintedCell{formattedCellText(raw, character, divisor), *v / divisor, numberFormatCode(character)};
}

std::optional<ReportHeader> loadReportHeader(Db &db, const QString &headerTable, const QString &key)
{
    // a06 and a09 have the same columns.
    const std::optional<DbRow> row = db.queryOne(QStringLiteral("select * from ") + headerTable
                                                 + QStringLiteral(" where a0601=") + sqlText(key));
    if (!row)
        return std::nullopt;
    // field(2) gives "a0602"; the padding to two digits makes field(10) "a0610".
    const auto field = [](int n) { return QStringLiteral("a06%1").arg(n, 2, 10, QLatin1Char('0')); };
    ReportHeader header;
    header.key = key;
    header.unit = int(row->integer(field(2)));
    // The title row is on only when a0603 is exactly 1.
    header.titleRow = row->integer(field(3)) == 1;
    header.number = row->text(field(5));
    header.name = row->text(field(6));
    header.entity = row->text(field(7));
    header.from = row->date(field(8));
    header.to = row->date(field(9));
    header.alignments = row->text(field(10));
    header.widths = row->text(field(11));
    header.note = row->text(field(12));
    return header;
}

// Until a report is shown there is no header, so the divisor is 1 and the titles are "1" … "30".
ReportDisplayModel::ReportDisplayModel(WorkTable &rows, QObject *parent)
    : QAbstractTableModel(parent),
      m_rows(rows),
      m_titles(numberTitles()),
      m_alignments(kReportColumns, Qt::AlignLeft),
      m_widths(kReportColumns, kDefaultWidth)
{
}

bool ReportDisplayModel::show(Db &db, const QString &headerTable, const QString &rowsTable, const QString &key)
{
    // The current row's id is read before the table is cleared so that the same row can be made
    // current again after the reload.
    const int current = m_rows.currentRow();
    const QString currentId = current >= 0 ? m_rows.text(current, QStringLiteral("id")) : QString();
    std::optional<ReportHeader> header = loadReportHeader(db, headerTable, key);
    // With no header the rows are never queried and the grid is emptied.
    if (!header) {
        clear();
        return false;
    }
    // columns fixes the select order: index 2 is sn and index 3 + column holds the value of that
    // column, which the title-row test and the title copy rely on.
    QStringList columns{QStringLiteral("id"), QStringLiteral("repid"), QStringLiteral("sn"), QStringLiteral("format")};
    for (int column = 1; column <= kReportColumns; ++column)
        columns << valueField(column);
    // Both queries run before beginResetModel, so a DbError thrown by either leaves the shown
    // report and its rows unchanged.
    const DbRows rows = db.query(QStringLiteral("select ") + columns.join(QLatin1Char(',')) + QStringLiteral(" from ")
                                 + rowsTable + QStringLiteral(" where repid=") + sqlText(key) + QStringLiteral(" order by sn"));
    beginResetModel();
    m_header = std::move(header);
    m_titles = numberTitles();
    m_alignments = parseColumnAlignments(m_header->alignments);
    // Widths are not reset first: a column whose part of a0611 is no integer keeps the width it
    // had for the previous report.
    applyColumnWidths(m_header->widths, m_widths);
    {
        WorkTable::UpdateBlock block(m_rows);
        m_rows.clear();
        bool first = true;
        for (const DbRow &row : rows) {
            // Only the first row read, and only when its sn is 1, becomes the titles; otherwise
            // every row is a data row.
            if (first && m_header->titleRow && row.integer(2) == 1) {
                for (int column = 1; column <= kReportColumns; ++column)
                    m_titles[column - 1] = row.text(3 + column);
                first = false;
                continue;
            }
            first = false;
            const int at = m_rows.append();
            for (int i = 0; i < int(columns.size()); ++i)
                m_rows.setText(at, columns[i], row.text(i));
        }
        const int back = currentId.isEmpty() ? -1 : m_rows.locate(QStringLiteral("id"), currentId);
        // When the old row is gone the first row becomes current, or none when nothing was loaded.
        m_rows.setCurrentRow(back >= 0 ? back : (m_rows.isEmpty() ? -1 : 0));
    }
    m_modified = false;
    endResetModel();
    // The signal follows the reset so listeners read the new widths and alignments.
    Q_EMIT layoutShown();
    return true;
}

void ReportDisplayModel::clear()
{
    beginResetModel();
    m_header.reset();
    m_titles = numberTitles();
    m_rows.clear();
    m_modified = false;
    endResetModel();
    Q_EMIT layoutShown();
}

int ReportDisplayModel::shownRowCount() const
{
    return m_rows.rowCount();
}

QString ReportDisplayModel::rawText(int row, int column) const
{
    return m_rows.text(row, valueField(column));
}

QString ReportDisplayModel::rowFormat(int row) const
{
    return m_rows.text(row, QStringLiteral("format"));
}

QString ReportDisplayModel::cellText(int row, int column) const
{
    return formattedCellText(rawText(row, column), formatCharacter(rowFormat(row), column), divisor());
}

QString ReportDisplayModel::columnTitle(int column) const
{
    // Column 0 is the sn column; a column past the titles gets an empty title.
    return column == 0 ? QStringLiteral("行") : m_titles.value(column - 1);
}

int ReportDisplayModel::lastFilledColumn() const
{
    // Each row is scanned from column 30 down only to the best column found so far, so a row
    // filled up to column 5 makes later rows check only 30 … 6; any non-empty raw text counts,
    // even a zero that displays empty.
    int last = 0;
    for (int row = 0; row < m_rows.rowCount(); ++row) {
        for (int column = kReportColumns; column > last; --column) {
            if (!rawText(row, column).isEmpty()) {
                last = column;
                break;
            }
        }
    }
    return last;
}

void ReportDisplayModel::setAlignment(int column, Qt::Alignment alignment)
{
    // An out-of-range column or an unchanged alignment returns without marking the layout
    // modified.
    if (column < 1 || column > kReportColumns || m_alignments[column - 1] == alignment)
        return;
    m_alignments[column - 1] = alignment;
    m_modified = true;
    // std::max keeps the last row at 0 when there are no rows; the header is refreshed too because
    // it uses the same alignment.
    Q_EMIT dataChanged(index(0, column), index(std::max(0, rowCount() - 1), column), {Qt::TextAlignmentRole});
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void ReportDisplayModel::setWidth(int column, int width)
{
    if (column < 1 || column > kReportColumns || m_widths[column - 1] == width)
        return;
    m_widths[column - 1] = width;
    m_modified = true;
}

void ReportDisplayModel::applyFormat(int column, QChar character, bool wholeColumn)
{
    // With no rows there is nothing to format and the modified flag stays as it was.
    if (column < 1 || column > kReportColumns || m_rows.isEmpty())
        return;
    const int current = m_rows.currentRow();
    // With no current row (-1) the single-cell case formats row 0.
    const int first = wholeColumn ? 0 : std::max(0, current);
    const int last = wholeColumn ? m_rows.rowCount() - 1 : first;
    for (int row = first; row <= last; ++row)
        m_rows.setText(row, QStringLiteral("format"), formatWithCharacter(rowFormat(row), column, character));
    m_rows.setCurrentRow(current);
    m_modified = true;
    Q_EMIT dataChanged(index(first, column), index(last, column));
}

// With figures on, each cell first tries spreadsheetFigure and otherwise falls back to the display
// text with no number.
PrintedTable ReportDisplayModel::tableOf(int columns, bool figures) const
{
    PrintedTable table;
    if (m_header) {
        table.title = m_header->name;
        table.subtitle = zqvdatetostr(m_header->to);
    }
    for (int column = 1; column <= columns; ++column)
        table.columns.append({columnTitle(column), width(column), alignment(column)});
    for (int row = 0; row < m_rows.rowCount(); ++row) {
        QList<PrintedCell> cells;
        for (int column = 1; column <= columns; ++column) {
            const QChar character = formatCharacter(rowFormat(row), column);
            std::optional<PrintedCell> figure = figures ? spreadsheetFigure(rawText(row, column), character, divisor())
                                                        : std::nullopt;
            cells.append(figure ? *figure : PrintedCell{cellText(row, column), std::nullopt, QString()});
        }
        table.rows.append(cells);
    }
    return table;
}

PrintedTable ReportDisplayModel::printedTable(PaperLayout paper) const
{
    // Only columns up to the last one holding a value are printed; with none filled the table has
    // no columns.
    PrintedTable table = tableOf(lastFilledColumn(), false);
    table.paper = paper;
    const QString unit = m_header ? reportUnitTexts().value(m_header->unit) : QString();
    // The first header line holds only the report number, in its third slot; the second holds the
    // entity in the first slot and the unit in the third.
    table.headerLines = {{QString(), QString(), m_header ? m_header->number : QString()},
                         {QStringLiteral("编制单位：") + (m_header ? m_header->entity : QString()), QString(),
                          QStringLiteral("货币单位：") + unit}};
    return table;
}

PrintedTable ReportDisplayModel::sheetTable() const
{
    PrintedTable table = tableOf(lastFilledColumn(), true);
    const QString unit = m_header ? reportUnitTexts().value(m_header->unit) : QString();
    table.headerLines = {{QString(), QString(), m_header ? m_header->number : QString()},
                         {m_header ? m_header->entity : QString(), QString(), QStringLiteral("货币：") + unit}};
    return table;
}

int ReportDisplayModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.rowCount();
}

int ReportDisplayModel::columnCount(const QModelIndex &parent) const
{
    // Column 0 shows sn and columns 1 … kReportColumns the values.
    return parent.isValid() ? 0 : kReportColumns + 1;
}

QVariant ReportDisplayModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::TextAlignmentRole)
        return index.column() == 0 ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                   : QVariant(int(alignment(index.column()) | Qt::AlignVCenter));
    if (role != Qt::DisplayRole)
        return {};
    if (index.column() == 0)
        return m_rows.integer(index.row(), QStringLiteral("sn"));
    return cellText(index.row(), index.column());
}

QVariant ReportDisplayModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    return columnTitle(section);
}
