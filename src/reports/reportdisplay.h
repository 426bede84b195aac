#pragma once
// How a computed report shows in a grid ("报表数据", and the archived reports): row formats, the unit
// divisor, the title row, column alignments (a0610) and widths (a0611), and the display text of a
// cell. ReportDisplayModel keeps the shown rows in a working table (vta07d for the data tab, vta10 for
// the archive: id, repid, sn, format and the raw values a0801 … a0830) and the column layout, which
// the format and alignment commands change until the layout is saved.
//
// A row format holds one character per column: "*" (or a missing character) shows the value as it
// is; 0 … 4 a percentage with that many decimals; 5 … 9 a number with thousands separators and
// (digit − 5) decimals. A formatted cell whose value is 0 or no number shows empty.

#include "output/printedtable.h"
#include "reports/reportgrid.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Db;
class WorkTable;

// 0 "元", 1 "千元", 2 "万元" divide by 1, 1000, 10000; any other unit by 1.
int reportUnitDivisor(int unit);

// The 30 alignments of a0610 ("L", "R", "C" per column); any other length gives 30 × left, and an
// unknown letter left.
QList<Qt::Alignment> parseColumnAlignments(const QString &a0610);
QString columnAlignmentText(const QList<Qt::Alignment> &alignments);
// Sets the width of each column whose part of a0611 ("/w1/w2/…/w30/") is an integer; the others keep
// theirs.
void applyColumnWidths(const QString &a0611, QList<int> &widths);
QString columnWidthText(const QList<int> &widths);

// The format character of column 1 … 30 ("*" when missing).
QChar formatCharacter(const QString &format, int column);
// The format with `character` at the column: 30 characters, "*" where the format had none.
QString formatWithCharacter(const QString &format, int column, QChar character);
// The text a cell shows for its raw value under the format character.
QString formattedCellText(const QString &raw, QChar character, int divisor);
// The figure a spreadsheet gets for a formatted cell: the number and the format code that shows it
// like formattedCellText ("#,##0", "#,##0.00", "0.00%"); nullopt when the cell shows no figure.
// An unformatted cell holding a plain number gives that number with the general form.
std::optional<PrintedCell> spreadsheetFigure(const QString &raw, QChar character, int divisor);

// The header of a report (a06) or an archived report (a09).
struct ReportHeader {
    QString key;
    QString number;  // a0605
    QString name;    // a0606
    QString entity;  // a0607
    QDate from;      // a0608
    QDate to;        // a0609
    int unit = 0;    // a0602
    bool titleRow = false; // a0603
    QString alignments;    // a0610
    QString widths;        // a0611
    QString note;          // a0612
};

class ReportDisplayModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kDefaultWidth = 64;

    // rows: vta07d or vta10.
    explicit ReportDisplayModel(WorkTable &rows, QObject *parent = nullptr);

    // Shows a report: its header from headerTable (a06 or a09) and its rows from rowsTable (a07 or
    // a10). Row 1 of a report with a title row gives the column titles instead of a data row. The
    // row that was current stays current when it is still there. Unsaved changes are dropped.
    // False when the report is not there (the grid is emptied). Throws DbError.
    bool show(Db &db, const QString &headerTable, const QString &rowsTable, const QString &key);
    // No report: titles "1" … "30", no rows (widths and alignments kept).
    void clear();

    bool hasReport() const { return m_header.has_value(); }
    const ReportHeader &header() const { return *m_header; }
    WorkTable &rows() const { return m_rows; }
    int shownRowCount() const;

    QString rawText(int row, int column) const;  // column 1 … 30
    QString cellText(int row, int column) const; // the display text
    QString rowFormat(int row) const;
    QString columnTitle(int column) const; // 0: "行"
    Qt::Alignment alignment(int column) const { return m_alignments.value(column - 1, Qt::AlignLeft); }
    int width(int column) const { return m_widths.value(column - 1, kDefaultWidth); }
    // The highest column holding a value in any shown row (0: none).
    int lastFilledColumn() const;

    // Layout changes, kept until saved: they mark the display modified.
    void setAlignment(int column, Qt::Alignment alignment);
    void setWidth(int column, int width);
    // Puts the format character at the column of the current row, or of every shown row.
    void applyFormat(int column, QChar character, bool wholeColumn);
    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }
    // a0610 and a0611 of the shown layout.
    QString alignmentText() const { return columnAlignmentText(m_alignments); }
    QString widthText() const { return columnWidthText(m_widths); }

    // The printout of the shown report: name, end date, "编制单位：", "货币单位：" and number above
    // columns 1 … lastFilledColumn() with their titles, widths and alignments, one line per shown row.
    PrintedTable printedTable(PaperLayout paper) const;
    // The same table as the spreadsheet export lays it out: the number above the last column, then
    // the entity and "货币：" + unit; figures as numbers.
    PrintedTable sheetTable() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    // Widths or alignments changed (a new report was shown, or a command changed them).
    void layoutShown();

private:
    int divisor() const { return m_header ? reportUnitDivisor(m_header->unit) : 1; }
    PrintedTable tableOf(int columns, bool figures) const;

    WorkTable &m_rows;
    std::optional<ReportHeader> m_header;
    QStringList m_titles;
    QList<Qt::Alignment> m_alignments;
    QList<int> m_widths;
    bool m_modified = false;
};

// The header of the report, from a06 or a09; nullopt when it is not there. Throws DbError.
std::optional<ReportHeader> loadReportHeader(Db &db, const QString &headerTable, const QString &key);
