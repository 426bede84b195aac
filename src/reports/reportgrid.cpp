/*
 * Rewrites the report grid in vta07 in place when a row is deleted or a column is inserted or
 * deleted. Each public function first moves or renumbers the cells inside a
 * WorkTable::UpdateBlock. It then builds an ordered list of (from, to) text pairs, and
 * replaceInCells applies them to every formula cell. A moved reference is tagged with kMark so
 * that a later pair cannot match it again, and the final pair in each list strips the tag.
 */
#include "reports/reportgrid.h"

#include "app/worktable.h"

#include <QList>
#include <utility>

namespace {

// Keeps a rewritten reference from being moved twice while the others are rewritten.
const QString kMark = QStringLiteral("┬");

// Replaces, in every formula cell of every row, each (from, to) pair in turn; each cell is written
// back into its own column.
void replaceInCells(WorkTable &vta07, const QList<std::pair<QString, QString>> &replacements)
{
    for (int row = 0; row < vta07.rowCount(); ++row) {
        for (int column = 1; column <= kReportColumns; ++column) {
            const QString field = formulaField(column);
            const QString before = vta07.text(row, field);
            QString after = before;
            // The pairs run in list order on the same text, so each pair sees what the earlier
            // ones wrote; the kMark tag in the targets relies on this.
            for (const auto &[from, to] : replacements)
                after.replace(from, to);
            // Only cells whose text actually changed are written back.
            if (after != before)
                vta07.setText(row, field, after);
        }
    }
}

// Includes the comma and the closing bracket, so "3" gives ",3]", which cannot match inside
// ",13]".
QString columnRef(const QString &column) { return QLatin1Char(',') + column + QLatin1Char(']'); }

} // namespace

QString formulaField(int column)
{
    // Pads to two digits: 7 gives "a0707" and 30 gives "a0730"; rightJustified does not truncate,
    // so 100 would give "a07100".
    return QStringLiteral("a07") + QString::number(column).rightJustified(2, QLatin1Char('0'));
}

void rewriteAfterRowDelete(WorkTable &vta07, int deletedSn)
{
    WorkTable::UpdateBlock block(vta07);
    const int rows = vta07.rowCount();
    // sn becomes the table position plus one, so the remaining rows are numbered 1 … n without
    // gaps.
    for (int row = rows - 1; row >= 0; --row)
        vta07.setInteger(row, QStringLiteral("sn"), row + 1);

    QList<std::pair<QString, QString>> replacements;
    // Example, deleting row 3 of 5: the pairs are "[3,"→"[错误,", "[4,"→"[┬3,", "[5,"→"[┬4," and
    // "[┬"→"[". A cell "[5,2]+[4,1]" ends as "[4,2]+[3,1]". The tagged "[┬3," no longer matches
    // "[3,".
    replacements.append({QLatin1Char('[') + QString::number(deletedSn) + QLatin1Char(','), QStringLiteral("[错误,")});
    for (int row = 0; row < rows; ++row) {
        const qint64 sn = vta07.integer(row, QStringLiteral("sn"));
        const qint64 oldsn = vta07.integer(row, QStringLiteral("oldsn"));
        // Rows above the deleted one keep their number and get no pair.
        if (sn != oldsn)
            replacements.append({QLatin1Char('[') + QString::number(oldsn) + QLatin1Char(','),
                                 QLatin1Char('[') + kMark + QString::number(sn) + QLatin1Char(',')});
    }
    replacements.append({QLatin1Char('[') + kMark, QStringLiteral("[")});
    replaceInCells(vta07, replacements);
    // oldsn is synced only after the rewrite, so the next delete compares against the numbers the
    // formulas now use.
    for (int row = 0; row < rows; ++row)
        vta07.setInteger(row, QStringLiteral("oldsn"), vta07.integer(row, QStringLiteral("sn")));
}

void insertReportColumn(WorkTable &vta07, int column)
{
    // A column outside 1 … 30 leaves the grid unchanged.
    if (column < 1 || column > kReportColumns)
        return;
    WorkTable::UpdateBlock block(vta07);
    for (int row = 0; row < vta07.rowCount(); ++row) {
        // Copies right to left (29→30 down to column→column+1) so no cell is overwritten before it
        // is copied; the old column 30 text is lost.
        for (int k = kReportColumns - 1; k >= column; --k)
            vta07.setText(row, formulaField(k + 1), vta07.text(row, formulaField(k)));
        vta07.setText(row, formulaField(column), QString());
    }
    QList<std::pair<QString, QString>> replacements;
    for (int k = column; k <= kReportColumns; ++k) {
        // Example, inserting at 29: ",29]"→",30┬]" and ",30]"→",错误┬]", then "┬]"→"]".
        const QString moved = k < kReportColumns ? QString::number(k + 1) : QStringLiteral("错误");
        replacements.append({columnRef(QString::number(k)), columnRef(moved + kMark)});
    }
    replacements.append({kMark + QLatin1Char(']'), QStringLiteral("]")});
    replaceInCells(vta07, replacements);
}

void deleteReportColumn(WorkTable &vta07, int column)
{
    if (column < 1 || column > kReportColumns)
        return;
    WorkTable::UpdateBlock block(vta07);
    for (int row = 0; row < vta07.rowCount(); ++row) {
        // Copies left to right, so each source is read before it is overwritten.
        for (int k = column + 1; k <= kReportColumns; ++k)
            vta07.setText(row, formulaField(k - 1), vta07.text(row, formulaField(k)));
        vta07.setText(row, formulaField(kReportColumns), QString());
    }
    QList<std::pair<QString, QString>> replacements;
    // The deleted column's pair comes first, before any tagged ",n┬]" target could match it.
    replacements.append({columnRef(QString::number(column)), columnRef(QStringLiteral("错误"))});
    for (int k = column + 1; k <= kReportColumns; ++k)
        replacements.append({columnRef(QString::number(k)), columnRef(QString::number(k - 1) + kMark)});
    replacements.append({kMark + QLatin1Char(']'), QStringLiteral("]")});
    replaceInCells(vta07, replacements);
}
